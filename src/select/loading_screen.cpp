/*
 * Draws the frames shown between a decision and the play, working each one out afresh from the
 * milliseconds since TransitionStartMs. StageZoomSource, TitleCardAt and TileFall turn that time
 * into geometry, and DrawLoading paints with it from back to front, so the order of its steps is
 * the layering. A frame also clears TransitionEffect once the tiles have had their 500 ms.
 */
#include "select/loading_screen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "chart/chart_hooks.h"
#include "core/clock.h"
#include "core/log.h"
#include "core/settings.h"
#include "draw/bga.h"
#include "draw/play_screen.h"
#include "draw/primitives.h"
#include "media/bitmap_font.h"
#include "media/screen.h"
#include "platform/numbers.h"
#include "platform/ttf.h"
#include "play/play_state.h"
#include "select/bitmap_text.h"
#include "select/course_file.h"
#include "select/song_list.h"
#include "select/song_select.h"
#include "select/song_select_state.h"

namespace songselect {

namespace {

using platform::Rect;

int32_t N(double v) { return platform::RoundHalfEven32(v); }

// The band's raw value: a dark grey in 5-6-5 (red 5, green 10, blue 5), written as it stands at
// every depth.
constexpr uint32_t kBandRaw = 0x2945;

// A horizontal line from x0 up to x1 (the end point left out, as a line drawn by the surface).
void HorizontalLine(platform::Surface& s, int32_t x0, int32_t x1, int32_t y) {
  // The span is clipped by hand before the fill; an empty one, such as the left line's 0 to 0 at
  // the start, draws nothing.
  x0 = std::max(x0, 0);
  x1 = std::min(x1, s.Width());
  if (x0 >= x1 || y < 0 || y >= s.Height()) return;
  s.BltColorFill(Rect{x0, y, x1, y + 1}, platform::RgbToRaw(s.Depth(), s.foreColor));
}

void BigText(const std::string& text, int32_t x, int32_t y, const char* font, int32_t align, double spacing) {
  media::FontBMP.DrawText(media::ddsBack.get(), x, y, text, font, align, static_cast<float>(spacing));
}

const chart::ChartHeader* SelectedEntry() {
  // The cursor is checked against the vector's size as well as SongListLast, since the two are
  // separate values. On null the caller leaves out artist and genre.
  if (ListCursor < 0 || ListCursor > SongListLast || static_cast<size_t>(ListCursor) >= SongList.size()) return nullptr;
  return &SongList[static_cast<size_t>(ListCursor)];
}

}  // namespace

// Valid for el 0 to 500 only: the square is symmetric about 500, so el 750 would give the same
// crop as 250 and the picture would zoom back in. DrawLoading stops calling it past 500.
Rect StageZoomSource(float el) {
  const double rest = 500.0 - static_cast<double>(el);
  const double z = rest * rest / 500;
  const int32_t k = N(z) / 2;
  const int32_t dx = N(1.28 * k);
  const int32_t dy = N(0.96 * k);
  return Rect{dx, dy, 640 - dx, 480 - dy};
}

// Band and lines finish at 500 ms, the texts at 1000, and the caps on el hold the final layout
// afterwards. At el 250, a is 80 and b is 40: the band is (240, 235, 400, 245), the left line runs
// to 40 at y 201 and the right one starts at 600 at y 279. At 500 the lines lie at 220 and 260,
// the band's edges.
TitleCardLayout TitleCardAt(float elIn) {
  TitleCardLayout l;
  // The whole milliseconds of el, never below 0 (a frame drawn before the decision's time).
  double el = std::max(0.0, std::floor(static_cast<double>(elIn)));
  const double m = std::min(el, 500.0);
  const double a = (m / 500) * (m / 500) * 320;
  l.band = Rect{N(320 - a), N(240 - a / 16), N(320 + a), N(240 + a / 16)};
  const double b = std::pow(m / 500, 4) * 640;
  l.leftLineY = N(200 + b / 32);
  l.leftLineEnd = N(b);
  l.rightLineY = N(280 - b / 32);
  l.rightLineStart = N(640 - b);
  el = std::min(el, 1000.0);
  // The spacing closes from 165 to 5 by 500 ms, slowly at first (155 at 250), then eases to 3 at
  // 1000.
  double c = 165 - std::pow(std::min(el, 500.0) / 500, 4) * 160;
  if (el > 500) c -= (el - 500) / 250;
  l.titleSpacing = c;
  if (el > 500 && el < 800) l.echoSpacing = std::pow(std::min(el - 500, 300.0) / 300, 4) * 165;
  if (el > 500) {
    // Artist and genre cross in opposite directions: at el 750, e is 160, so they stand at 160 and
    // 480 with spacing 480; at 1000 they reach 640 and 0 with spacing 0.
    const double e = std::pow(std::min(el - 500, 500.0) / 500, 2) * 640;
    l.artistShown = true;
    l.artistX = N(e);
    l.genreX = N(640 - e);
    l.artistSpacing = 640 - e;
  }
  return l;
}

double TileFall(int32_t elMs, int32_t tileDelay) {
  const float p = static_cast<float>(elMs / 10) / 50.0f;
  const double p2 = static_cast<double>(p) * p;
  return tileDelay * p2 * p2;
}

void DrawLoading() {
  platform::Surface* back = media::ddsBack.get();
  // 1.-2.
  if (back) back->BltColorFill(Rect{0, 0, 640, 480}, 0);
  core::GetTime();
  const int32_t elMs = MsSince(play::Flags.TransitionStartMs);
  const auto el = static_cast<float>(elMs);
  if (back) {
    // 3.
    const platform::Surface* picture = draw::ddsStagePicture.get();
    if (picture) {
      // From 500 ms on the crop is the whole picture, so a plain copy replaces the stretch;
      // DontStretch skips the zoom altogether.
      if (el > 500 || core::Config.DontStretch) {
        back->BltFast(0, 0, *picture, draw::rcStagePicture, platform::kBltWait);
      } else {
        back->Blt(Rect{0, 0, 640, 480}, *picture, StageZoomSource(el), platform::kBltWait);
      }
    }
    // 4.
    if (play::Flags.TransitionEffect == play::kTransitionTileShatter) {
      const float p = static_cast<float>(elMs / 10) / 50.0f;
      if (media::ddsCapture) {
        for (int32_t i = 0; i < draw::kTiles; ++i) {
          // Tiles form rows of 20, each 32 pixels square: tile 45 starts at x 160, y 64, and its
          // own delay sets how far it has dropped.
          const int32_t y = N((i / 20) * 32 + TileFall(elMs, draw::PlayScreen.TileDelay[static_cast<size_t>(i)]));
          draw::BltFastClipped(back, Rect{0, 0, 640, 480}, (i % 20) * 32, y, media::ddsCapture.get(),
                               draw::PlayScreen.TileRects[static_cast<size_t>(i)], platform::kBltWait);
        }
      }
      // Cleared after drawing, and also when there is no capture, so the effect cannot linger.
      if (p >= 1) play::Flags.TransitionEffect = play::kTransitionNone;
    }
    // 5.
    if (!picture) {
      const TitleCardLayout l = TitleCardAt(el);
      // Early on the band has width but no height: both edges round to 240 until 80 ms.
      if (l.band.left < l.band.right && l.band.top < l.band.bottom) back->BltColorFill(l.band, kBandRaw);
      back->foreColor = platform::Rgb{255, 255, 255};
      HorizontalLine(*back, 0, l.leftLineEnd, l.leftLineY);
      HorizontalLine(*back, l.rightLineStart, 640, l.rightLineY);
      BigText(ListScreen.MainTitle, 320, 228, "bigfont", 2, l.titleSpacing);
      BigText(ListScreen.SubTitle, 320, 253, "smallfont", 2, l.titleSpacing);
      if (l.echoSpacing >= 0) BigText(ListScreen.MainTitle, 320, 228, "bigfont", 2, l.echoSpacing);
      if (l.artistShown) {
        // The bitmap font has Latin glyphs only: the artist and genre go in romanised form, as
        // the title and subtitle do.
        const chart::ChartHeader* e = SelectedEntry();
        if (e) {
          BigText(BitmapFontText(e->Artist), l.artistX, 260, "bigfont", 1, l.artistSpacing);
          BigText(BitmapFontText(e->Genre), l.genreX, 194, "bigfont", 0, l.artistSpacing);
        }
      }
    }
    // 6.
    if (chart::Options.CourseMode) {
      const int32_t w = media::Screen.SysCharW;
      const int32_t h = media::Screen.SysCharH;
      draw::DrawSysText(200, 400 - h, "NOW LOADING");
      // The second modulo keeps the count in 0 to 3 even for a negative clock; it becomes a string
      // length below, where a negative value would turn huge.
      const int32_t dots = static_cast<int32_t>(((core::NowMs / 200) % 4 + 4) % 4);
      draw::DrawSysText(200 + 11 * w, 400 - h, std::string(static_cast<size_t>(dots), '.'));
      back->foreColor = platform::Rgb{255, 255, 255};
      const int32_t song = chart::Options.CourseSongIndex;
      std::string line = platform::FormatInt(int64_t{song} + 1) + ". ";
      // An index outside the course leaves just the number on the line.
      if (song >= 0 && static_cast<size_t>(song) < CourseSongs.size()) line += CourseSongs[static_cast<size_t>(song)].Title;
      platform::DrawTextAt(*back, 200 + 15 * w, 398 - h, line);
    }
  }
  // 7.-8.
  core::DrawBootLog(true);
  media::PresentFrame(false, false);
}

void ResetLoadingScreen() { ResetBitmapFontTexts(); }

}  // namespace songselect
