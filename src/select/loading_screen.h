// The loading screen between a decision and the play: the stage picture zooming out from its
// centre to the full screen, or, for a chart without one, a title card assembling in the first
// second; the list screen captured at the decision falling away in tiles over it; and, while a
// course is read, a "NOW LOADING" line with the number and title of the song being read.
//
// The screen keeps no state: every animation is a function of el, the time since
// TransitionStartMs, so its caller steers it by that value (the final layout is any el of 1000
// or more). Layers, bottom to top: black, stage picture, tiles, title card, course line, message
// log, status overlay.
#pragma once

#include <cstdint>

#include "platform/surface.h"

namespace songselect {

// The part of the 640 x 480 stage picture stretched onto the screen el ms into the zoom:
// z = (500 - el)^2 / 500, k = N(z) \ 2, (N(1.28 k), N(0.96 k), 640 - N(1.28 k), 480 - N(0.96 k)).
// el 250 -> (79, 60, 561, 420); el 0 -> empty (no picture drawn).
platform::Rect StageZoomSource(float el);

// The title card at el: the band, the two lines (y and the end of the left one, the start of the
// right one), the title and subtitle spacing, the echo's spacing (< 0: none), and the artist's
// and genre's x and spacing (shown only when artistShown).
struct TitleCardLayout {
  platform::Rect band{};
  int32_t leftLineY = 0;
  int32_t leftLineEnd = 0;
  int32_t rightLineY = 0;
  int32_t rightLineStart = 0;
  double titleSpacing = 0;
  double echoSpacing = -1;
  bool artistShown = false;
  int32_t artistX = 0;  // right edge of the artist
  int32_t genreX = 0;   // left edge of the genre
  double artistSpacing = 0;
};
TitleCardLayout TitleCardAt(float el);

// The fall of a tile with the given delay at el: p = ((el \ 10) / 50), the delay times p^4.
// el 250, delay 480 -> 30.
double TileFall(int32_t elMs, int32_t tileDelay);

// Draws and presents one frame.
void DrawLoading();

// The romanised artist and genre kept between frames (tests).
void ResetLoadingScreen();

}  // namespace songselect
