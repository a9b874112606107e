/*
 * Shows the BGA in two stages: ChangeBGA draws the current images onto a canvas in ddsBGA, and
 * DrawBGA copies or stretches the result to the back buffer. DrawBGA asks play::AdvanceBga what
 * the frame needs and calls ChangeBGA only when told to recompose, so image lookup and on-demand
 * loading happen on changes and not on each frame. The two share ddsBGA, ddsBgaStretched and the
 * ids in play::Frame, where -1 means no image. Stage pictures and course images have their own
 * loaders, which leave the slot empty on failure.
 */
#include "draw/bga.h"

#include <algorithm>
#include <string>

#include "chart/chart_hooks.h"
#include "chart/chart_model.h"
#include "chart/chart_resources.h"
#include "core/log.h"
#include "core/settings.h"
#include "core/utils.h"
#include "draw/primitives.h"
#include "draw/skin.h"
#include "media/image.h"
#include "media/screen.h"
#include "platform/image.h"
#include "platform/numbers.h"
#include "platform/paths.h"
#include "play/play_clock.h"
#include "play/play_frame.h"
#include "play/play_screen_state.h"
#include "play/play_state.h"

namespace draw {

namespace {

constexpr uint32_t kWait = platform::kBltWait;
constexpr uint32_t kKeyWait = platform::kBltSrcColorKey | platform::kBltWait;

bool IsId(int32_t id) { return id >= 0 && id < chart::kIdCount; }

// The canvas: the top-left 256 x 256 of ddsBGA, as much of it as the surface holds.
platform::Rect Canvas(const platform::Surface& bga) {
  return platform::Rect{0, 0, std::min(kBgaCanvas, bga.Width()), std::min(kBgaCanvas, bga.Height())};
}

bool AreaIs256() {
  return media::Screen.BgaWidth == kBgaCanvas && media::Screen.BgaHeight == kBgaCanvas;
}

platform::Rect Area() {
  return platform::Rect{BgaX, BgaY, BgaX + media::Screen.BgaWidth, BgaY + media::Screen.BgaHeight};
}

// The chart image of id as ChangeBGA finds it: in a course the song's preloaded image is taken
// over (or loaded) once per song; elsewhere a bitmap left for on-demand loading is loaded now.
platform::Surface* ResolveImage(int32_t id) {
  if (!IsId(id)) return nullptr;
  if (chart::Options.CourseMode) {
    if (chart::BmpLoaded[static_cast<size_t>(id)] == 0) {
      const int32_t song = chart::Options.CourseSongIndex;
      if (chart::IsCourseImageRow(song) && chart::CourseBgaSurface[static_cast<size_t>(song)][static_cast<size_t>(id)]) {
        chart::TakeCourseImage(song, id);
      } else {
        chart::LoadBGAImage(id);
        if (chart::IsCourseImageRow(song)) chart::CourseBgaLoaded[static_cast<size_t>(song)][static_cast<size_t>(id)] = true;
      }
      // Marked even when no image came of it, so a missing or broken file is not tried again at
      // each change while the mark stands.
      chart::BmpLoaded[static_cast<size_t>(id)] = 255;
    }
  } else if (!chart::ddsBMP[static_cast<size_t>(id)] && core::Config.BMPLoadmode == 1) {
    chart::LoadBGAImage(id);
  }
  return chart::ddsBMP[static_cast<size_t>(id)].get();
}

// The image's own rectangle (BmpRect), never more than the surface holds.
platform::Rect ImageRect(int32_t id, const platform::Surface& image) {
  platform::Rect r = chart::BmpRect[static_cast<size_t>(id)];
  r.left = std::max(0, r.left);
  r.top = std::max(0, r.top);
  r.right = std::min(r.right, image.Width());
  r.bottom = std::min(r.bottom, image.Height());
  return r;
}

// A BGA area other than 256 x 256 without RealtimeStretch: the composition is stretched to it
// once per change, and each frame only copies that.
bool StretchOnChange() { return !AreaIs256() && !core::Config.RealtimeStretch; }

// The canvas stretched into ddsBgaStretched, made in the area's size when it has none of it.
void StretchComposition(const platform::Surface& bga) {
  const int32_t w = media::Screen.BgaWidth, h = media::Screen.BgaHeight;
  if (w <= 0 || h <= 0) return;
  auto& out = ddsBgaStretched;
  // The surface is kept from change to change and remade only when the area's size or the depth
  // differs. If creation fails the pointer is null and DrawBGA falls back to stretching the canvas
  // each frame.
  if (!out || out->Width() != w || out->Height() != h || out->Depth() != bga.Depth())
    out = platform::Surface::Create(w, h, bga.Depth());
  if (out) out->Blt(platform::Rect{0, 0, w, h}, bga, Canvas(bga), kWait);
}

// Copies an image onto the canvas at its place, cut to the canvas.
void PutOnCanvas(platform::Surface& bga, int32_t id, uint32_t flags) {
  platform::Surface* image = ResolveImage(id);
  if (!image) return;
  const platform::Rect src = ImageRect(id, *image);
  // An image wider than the canvas gets a negative x: at 300 pixels wide it is (256 - 300) / 2 =
  // -22, so 22 columns are cut from each side.
  BltFastClipped(&bga, Canvas(bga), BgaCanvasX(src.Width()), 0, image, src, flags);
}

}  // namespace

void ResetBga() {
  ddsStagePicture.reset();
  ddsBgaStretched.reset();
  rcStagePicture = platform::Rect{0, 0, 640, 480};
}

int32_t BgaCanvasX(int32_t imageWidth) { return (kBgaCanvas - imageWidth) / 2; }

platform::Rect StagePictureRect(int32_t a, int32_t b) {
  constexpr double c = 640, d = 480;
  if (a <= 0 || b <= 0) return platform::Rect{};
  if (c / d >= static_cast<double>(a) / b) {
    const int32_t h = platform::RoundHalfEven32(d * (a / c));
    const int32_t top = (b - h) / 2;
    return platform::Rect{0, top, a, top + h};
  }
  // The area is wider than 4:3 here. For 400 x 200, w = 640 * (200 / 480) rounds to 267 and left =
  // (400 - 267) / 2 = 66, giving (66, 0, 333, 200).
  const int32_t w = platform::RoundHalfEven32(c * (b / d));
  const int32_t left = (a - w) / 2;
  return platform::Rect{left, 0, left + w, b};
}

void ChangeBGA() {
  if (core::Config.NoBGA) return;
  platform::Surface* bga = media::ddsBGA.get();
  if (!bga) return;
  // Cleared first because the images may cover only part of the canvas, and the last composition
  // would show around them.
  bga->BltColorFill(platform::Rect{}, 0);
  const int32_t base = play::Frame.BgaBaseId;
  const int32_t layer = play::Frame.BgaLayerId;
  if (core::Config.Debug) {
    core::AddBootLogLine("ChangeBGA : " + std::to_string(base) + "/" + std::to_string(layer), true);
  }
  if (base == -1 && layer == -1) {
    if (!ddsStagePicture) return;
    // Letterboxed for the area; on the canvas in the proportion that the stretch onto the area
    // turns back into that rectangle.
    platform::Rect r = StagePictureRect(media::Screen.BgaWidth, media::Screen.BgaHeight);
    const platform::Rect canvas = Canvas(*bga);
    if (!AreaIs256() && media::Screen.BgaWidth > 0 && media::Screen.BgaHeight > 0) {
      auto scale = [](int32_t v, int32_t from, int32_t to) {
        return platform::RoundHalfEven32(static_cast<double>(v) * to / from);
      };
      // With a 400 x 200 area, (66, 0, 333, 200) becomes (42, 0, 213, 256) on a 256 x 256 canvas;
      // stretching that to the area brings back nearly the same rectangle.
      r = platform::Rect{scale(r.left, media::Screen.BgaWidth, canvas.right),
                         scale(r.top, media::Screen.BgaHeight, canvas.bottom),
                         scale(r.right, media::Screen.BgaWidth, canvas.right),
                         scale(r.bottom, media::Screen.BgaHeight, canvas.bottom)};
    }
    bga->Blt(r, *ddsStagePicture, rcStagePicture, kWait);
  } else {
    if (base != -1) PutOnCanvas(*bga, base, kWait);
    // The layer goes on second and with the colour key, so the base shows through its key-coloured
    // pixels.
    if (layer != -1) PutOnCanvas(*bga, layer, kKeyWait);
  }
  if (StretchOnChange()) StretchComposition(*bga);
}

void DrawBGA() {
  platform::Surface* back = media::ddsBack.get();
  platform::Surface* bga = media::ddsBGA.get();
  const play::BgaStep step = play::AdvanceBga();
  if (step.Poor) {
    const int32_t id = play::Frame.PoorBgaId;
    // Read straight from ddsBMP and not through ResolveImage, so a POOR image that is not loaded
    // yet is not loaded here.
    platform::Surface* poor = IsId(id) ? chart::ddsBMP[static_cast<size_t>(id)].get() : nullptr;
    if (!poor || !back) return;  // the area stays as the frame left it
    const platform::Rect src = ImageRect(id, *poor);
    // This wipes the composition: afterwards ddsBGA holds black or the POOR image until ChangeBGA
    // runs again. ddsBgaStretched is left alone.
    if (bga) bga->BltColorFill(platform::Rect{}, 0);
    if (AreaIs256()) {
      // Whole and unscaled at the area's corner, cut to the area.
      BltFastClipped(back, Area(), BgaX, BgaY, poor, src, kWait);
    } else if (bga) {
      BltFastClipped(bga, Canvas(*bga), BgaCanvasX(src.Width()), 0, poor, src, kWait);
      back->Blt(Area(), *bga, Canvas(*bga), kWait);
    }
    return;
  }
  if (step.Recompose) ChangeBGA();
  if (play::Frame.BgaBaseId == -1 && play::Frame.BgaLayerId == -1) return;
  if (!back || !bga) return;
  if (AreaIs256()) {
    back->BltFast(BgaX, BgaY, *bga, Canvas(*bga), kWait);
  } else if (StretchOnChange() && ddsBgaStretched) {
    back->BltFast(BgaX, BgaY, *ddsBgaStretched, ddsBgaStretched->Bounds(), kWait);
  } else {
    back->Blt(Area(), *bga, Canvas(*bga), kWait);
  }
}

void ReleaseStagePicture() { ddsStagePicture.reset(); }

bool LoadStagePicture(const std::string& path) {
  if (ddsStagePicture) ddsStagePicture->BltColorFill(platform::Rect{}, 0);
  // Dropped before the path is checked, so a failure below leaves no picture instead of the
  // previous one.
  ddsStagePicture.reset();
  const std::string file = platform::ResolvePath(path);
  if (path.empty() || !core::FileExists(file)) return false;
  platform::Image image;
  if (!platform::LoadPictureFile(file, image)) return false;
  platform::SurfacePtr picture = platform::ImageToSurface(image, media::Screen.ScreenDepth);
  if (!picture) return false;
  // A full 640 x 480 surface whatever the picture's size, so rcStagePicture and the 4:3
  // letterboxing still hold; a 320 x 240 picture sits in the top-left corner.
  ddsStagePicture = platform::Surface::Create(640, 480, media::Screen.ScreenDepth);
  if (!ddsStagePicture) return false;
  rcStagePicture = platform::Rect{0, 0, 640, 480};
  ddsStagePicture->BltColorFill(platform::Rect{}, 0);
  const platform::Rect cut{0, 0, std::min(640, picture->Width()), std::min(480, picture->Height())};
  ddsStagePicture->BltFast(0, 0, *picture, cut, kWait);
  return true;
}

void coursebmsdbga(int32_t song, int32_t id) {
  if (!chart::IsCourseImageRow(song) || !IsId(id)) return;
  auto& surface = chart::CourseBgaSurface[static_cast<size_t>(song)][static_cast<size_t>(id)];
  // Emptied first: when the file is missing or unreadable the slot stays null, and ResolveImage
  // then goes through LoadBGAImage instead.
  surface.reset();
  const std::string& path = chart::CourseBgaPath[static_cast<size_t>(song)][static_cast<size_t>(id)];
  const std::string file = platform::ResolvePath(path);
  if (path.empty() || !core::FileExists(file)) return;
  core::WriteLog("coursebmsdbga(song,bgaid): " + path);
  platform::SurfacePtr made;
  platform::Rect rect;
  media::LoadImageFile(file, made, rect);
  if (!made) return;
  // Key 0 makes black transparent when the image is drawn as a layer; a base image is copied
  // without the key flag.
  made->SetColorKey(0);
  chart::CourseBgaRect[static_cast<size_t>(song)][static_cast<size_t>(id)] = platform::Rect{0, 0, made->Width(), made->Height()};
  surface = std::move(made);
}

// Both surfaces are cleared, since DrawBGA may copy ddsBgaStretched without a new composition and
// would show the previous play's picture.
void ClearBga() {
  if (media::ddsBGA) media::ddsBGA->BltColorFill(platform::Rect{}, 0);
  if (ddsBgaStretched) ddsBgaStretched->BltColorFill(platform::Rect{}, 0);
}

}  // namespace draw
