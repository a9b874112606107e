#include "select/select_images.h"

#include <string>

#include "core/clock.h"
#include "core/log.h"
#include "media/gray_blt.h"
#include "media/screen.h"
#include "platform/image.h"
#include "platform/numbers.h"
#include "platform/paths.h"

namespace songselect {

namespace {

// An image of the data folder, decoded; false when the file cannot be read.
bool LoadDataImage(const char* name, platform::Image& image) {
  return platform::LoadBmpFile(platform::ResolvePath(core::DataPath() + "/" + name), image);
}

// The image as an off-screen surface of its own size in the display's depth; empty when the
// file cannot be read.
platform::SurfacePtr SurfaceFromDataFile(const char* name) {
  platform::Image image;
  if (!LoadDataImage(name, image)) return nullptr;
  return platform::ImageToSurface(image, media::Screen.ScreenDepth);
}

void KeyBlack(platform::SurfacePtr& surface) {
  if (surface) surface->SetColorKey(0);
}

}  // namespace

platform::Rect MakeRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  return platform::Rect{left, top, right, bottom};
}

platform::Rect MakeRectWH(int32_t x, int32_t y, int32_t width, int32_t height) {
  return platform::Rect{x, y, x + width, y + height};
}

void FillSelectTables(std::mt19937& rng) {
  Rects.StarRect = MakeRect(0, 0, 20, 20);
  for (int32_t r = 0; r < 4; ++r) Rects.RankRects[r] = MakeRect(0, 20 + 19 * r, 70, 39 + 19 * r);
  for (int32_t b = 0; b < 4; ++b) Rects.BeatRects[b] = MakeRect(20 * b, 120, 20 * b + 20, 140);
  for (int32_t t = 0; t < 6; ++t) Rects.ModeTagRects[t] = MakeRect(100, 62 + 12 * t, 132, 74 + 12 * t);
  // Option 11, state 0: left 136 + 56 x 1, top 48 x 2 -> (192, 96, 248, 108).
  for (int32_t o = 0; o < 12; ++o) {
    for (int32_t s = 0; s < 4; ++s) {
      Rects.OptionLabelRects[o][s] = MakeRectWH(136 + 56 * (o % 5), 12 * s + 48 * (o / 5), 56, 12);
    }
  }
  for (int32_t l = 0; l < 10; ++l) Rects.PanelLabelRects[l] = MakeRect(80, 12 * l, 130, 12 * l + 12);
  Rects.ListDotRect = MakeRect(0, 140, 12, 152);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (platform::Rect& r : Rects.NoStageRects) {
    const double u = unit(rng);
    const double v = unit(rng);
    r = MakeRectWH(platform::RoundHalfEven32(u * kNoStageWindowW), platform::RoundHalfEven32(v * kNoStageWindowH),
                   kNoStageWindowW, kNoStageWindowH);
  }
  Rects.PreviewSrcRect = MakeRect(0, 0, 192, 144);
  Rects.PreviewDstRect = MakeRect(432, 16, 624, 160);
  Rects.SelectBgRect = MakeRect(0, 0, 640, 480);

  // Large digits: glyph g (1..10 are "0".."9") at x (g - 1) x 9; glyph 0 would lie left of the
  // sheet and is never drawn, glyphs 11..15 are empty.
  NumFonts.SSNumFontLarge = draw::SkinNumFont{};
  for (int32_t g = 0; g <= 10; ++g) {
    NumFonts.SSNumFontLarge.Glyphs[g] = MakeRect((g - 1) * 9, 100, (g - 1) * 9 + 9, 118);
  }
  NumFonts.SSNumFontLarge.Width = 9;
  NumFonts.SSNumFontLarge.Height = 18;
  NumFonts.SSNumFontLarge.Spacing = 0;
  // Small glyphs "/", "0".."9", "-", ".", ":" at a pitch of 9 from x 1; ":" is (118, 152, 126, 166).
  NumFonts.SSNumFontSmall = draw::SkinNumFont{};
  for (int32_t g = 0; g <= 13; ++g) NumFonts.SSNumFontSmall.Glyphs[g] = MakeRect(9 * g + 1, 152, 9 * g + 9, 166);
  NumFonts.SSNumFontSmall.Width = 8;
  NumFonts.SSNumFontSmall.Height = 14;
  NumFonts.SSNumFontSmall.Spacing = 1;
}

void InitSSRects() {
  for (int32_t p = 1; p <= 3; ++p) Rects.PlayerBadgeRects[p] = MakeRectWH(136, 104 + 16 * p, 57, 17);
  for (int32_t k = 0; k < 2; ++k) Rects.KeysBadgeRects[k] = MakeRectWH(192, 120 + 16 * k, 57, 17);
  Rects.BgaBadgeRects[1] = MakeRectWH(248, 120, 57, 17);
}

void LoadSS() {
  InitSSRects();
  ddsSelectObj.reset();
  ddsNoStage.reset();
  // Both backgrounds from one decoding of the file (this runs again after every play).
  platform::Image background;
  const bool haveBackground = LoadDataImage("ssbg.bmp", background);
  ddsSelectBg = haveBackground ? platform::ImageToSurface(background, media::Screen.ScreenDepth) : nullptr;
  ddsSelectBgGray = haveBackground ? platform::ImageToSurface(background, media::Screen.ScreenDepth) : nullptr;
  core::WriteLog("[LoadSS] SongSelect Surface created. VRAM FREE:0");
  if (ddsSelectBgGray) media::GrayBlt(*ddsSelectBgGray, 640, 480, *ddsSelectBgGray);
  ddsSelectObj = SurfaceFromDataFile("ssobj.bmp");
  ddsSelectObj2 = SurfaceFromDataFile("ssobj2.bmp");
  core::WriteLog("[LoadSS] SSObj Surface created. VRAM FREE:0");
  ddsNoStage = SurfaceFromDataFile("ssnostg.bmp");
  core::WriteLog("[LoadSS] SSNOSTG Surface created. VRAM FREE:0");
  KeyBlack(ddsSelectObj);
  KeyBlack(ddsSelectObj2);
  KeyBlack(ddsNoStage);
}

void ReleaseSSSurfaces() {
  ddsSelectBg.reset();
  ddsSelectBgGray.reset();
  ddsSelectObj.reset();
  ddsNoStage.reset();
}

void ResetSelectImages() {
  ddsSelectBg.reset();
  ddsSelectBgGray.reset();
  ddsSelectObj.reset();
  ddsSelectObj2.reset();
  ddsNoStage.reset();
  Rects = {};
  NumFonts = {};
}

}  // namespace songselect
