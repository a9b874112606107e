// The program's screens told apart in a screenshot of its window (640 x 480), each by a few
// pixels of what our skins, images and forms draw there.
#pragma once

#include "program_session.h"

#ifdef KVR_HAVE_XLIB_HEADERS

namespace programtest {

// Play (default.brd, one player): the red judge line across the lanes (most of it: a bomb or a
// judgement may cover some), the title letters of the right-hand column.
inline bool IsPlayScreen(const platform::Surface& s) {
  int red = 0;
  for (int x = 20; x <= 170; x += 25) {
    const auto c = PixelAt(s, x, 378);
    red += c.r > 150 && c.g < 100 && c.b < 110;
  }
  return red >= 4 && BrightPixels(s, platform::Rect{525, 15, 560, 390}, 120) > 200;
}

// Result: the combo graph's orange base line, the graph's dark navy inside, the labels.
inline bool IsResultScreen(const platform::Surface& s) {
  const auto base = PixelAt(s, 150, 278);
  const auto inside = PixelAt(s, 20, 150);
  return base.r > 220 && base.g > 140 && base.g < 210 && base.b < 110 && Luma(inside) < 40 &&
         inside.b > inside.r && BrightPixels(s, platform::Rect{16, 8, 60, 20}, 100) > 10;
}

// The song select (our song-select images): the selection bar's light frame, the cursor's yellow
// arrow beside it, the cyan line over the information panel.
inline bool IsSongSelectScreen(const platform::Surface& s) {
  const auto bar = PixelAt(s, 214, 262);
  const auto arrow = PixelAt(s, 30, 262);
  auto cyan = [&](int x, int y) {
    const auto c = PixelAt(s, x, y);
    return c.r < 140 && c.g > 180 && c.b > 220;
  };
  return bar.r > 200 && bar.g > 230 && bar.b > 230 && arrow.r > 230 && arrow.g > 170 && arrow.b < 150 &&
         cyan(310, 186) && cyan(500, 186);
}

// The song select showing a juke list's songs: the information panel's labels (LEVEL, RANK,
// NOTES), which the list of juke lists leaves out.
inline bool IsSongListScreen(const platform::Surface& s) {
  return IsSongSelectScreen(s) && BrightPixels(s, platform::Rect{315, 290, 360, 350}, 100) > 40;
}
inline bool IsJukeListScreen(const platform::Surface& s) {
  return IsSongSelectScreen(s) && BrightPixels(s, platform::Rect{315, 290, 360, 350}, 100) == 0;
}

// The ranking's name entry: black but for the system font's lines, "YOU RANKED IN ..." on top
// and the column heads below it.
inline bool IsNameEntryScreen(const platform::Surface& s) {
  return BrightPixels(s, platform::Rect{10, 30, 200, 42}, 100) > 30 &&
         BrightPixels(s, platform::Rect{20, 60, 460, 72}, 100) > 60 &&
         BrightPixels(s, platform::Rect{0, 0, 640, 28}, 40) == 0 && Luma(PixelAt(s, 630, 470)) == 0;
}

// The start-up menu: the light form, its top note in dark ink.
inline bool IsMenuScreen(const platform::Surface& s) {
  const auto back = PixelAt(s, 600, 40);
  int ink = 0;
  for (int y = 8; y < 26; ++y) {
    for (int x = 10; x < 630; ++x) ink += Luma(PixelAt(s, x, y)) < 110;
  }
  return back.r > 220 && back.g > 220 && back.b > 220 && ink > 300;
}

}  // namespace programtest

#endif
