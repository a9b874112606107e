// The play screen: DrawPlayScreen composes one frame on ddsBack from the skin tables and the
// play state, in layers from the first to the last (the order is written once, at the top of
// DrawPlayScreen in draw/play_screen.cpp); RenderPlayFrame draws it, judges the notes that
// passed unplayed and presents it. The play state the frame changes is changed only through the
// steps of play/play_screen_state.h, which a headless play runs in the same order.
//
// The layout rules are pure functions below, each with a worked example; the drawing code
// applies them. A step that cannot be done (no skin image, a clip or index out of its table, an
// empty rectangle, a division by zero) draws nothing and the frame goes on.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "draw/skin.h"
#include "platform/surface.h"
#include "play/play_screen_state.h"

namespace draw {

// --- Play-screen group (reset: ResetPlayScreen) --------------------------------------------

inline constexpr int kTiles = 300;
struct PlayScreenState {
  // The screen's own random numbers (the gauge flicker, the jitter of a broken combo): drawing
  // never takes numbers from the play's generator, so a drawn play and a headless one pick the
  // same random lanes and hi-speeds.
  std::mt19937 ScreenRng{5489u};
  // The tile shatter: tile i is the 32 x 32 square of column i mod 20, row i \ 20, falling
  // TileDelay(i) pixels (480 to 960) during the 500 ms of the transition.
  std::array<platform::Rect, kTiles> TileRects{};
  std::array<int16_t, kTiles> TileDelay{};
};
inline PlayScreenState PlayScreen{};
double ScreenRandom();  // uniform in [0, 1)

void ResetPlayScreen();

// --- The frame -----------------------------------------------------------------------------

// One complete play-screen frame on ddsBack (not presented).
void DrawPlayScreen();
// One play frame: DrawPlayScreen, the late misses, the message log, the presentation. Nothing
// when objIndex is past ObjectCount or the display is lost.
void RenderPlayFrame(int32_t objIndex);
// Advances every listed clip to the frame of the play time (mode 1) or the chart position
// within the measure (mode 2).
void UpdateClipFrames();
// Seeds the screen's generator from the clock and fills TileRects and TileDelay.
void InitTileTable();

// Fills the play engine's drawing hooks with the routines above and the BGA's (called from
// draw::WireHooks).
void WirePlayScreenHooks();

// --- Layout rules --------------------------------------------------------------------------

// The frame a clip shows: mode 1 (ElapsedMs \ nearest(Speed)) mod Frames, mode 2
// nearest(unitsIntoMeasure / Speed) mod Frames. None (the clip keeps its rectangle) for mode 0,
// a Speed that rounds to 0 (mode 1) or is 0 (mode 2), no frames, or a negative frame number.
// Mode 1, Speed 100, 4 frames: 1450 ms is frame 2, 1600 ms frame 0; mode 2, Speed 12: 36
// units into the measure is frame 3.
std::optional<int32_t> ClipFrameIndex(const SkinClip& clip, int32_t elapsedMs, double unitsIntoMeasure);

struct ClipCopy {
  platform::Rect Src;
  int32_t X = 0;
  int32_t Y = 0;
};

// The key beam of one frame at lane x: the upper Height x level rows of the beam ending at
// y = Height (level 1: the whole beam at (x, 0)); a full beam whole at (x, 0).
std::optional<ClipCopy> BeamCopy(const SkinClip& beam, int32_t laneX, const play::BeamStep& step);

// A progress bar (LenPos entry pos, clip k): it empties from its top, shift = Height x
// elapsed \ length; in the first 5 units of each beat (r = nearest(ChartPos - MeasureStartPos)
// mod nearest(beatUnits) <= 4) only an 8 f pixel strip shows, f = 1 - (r / beat)^2, lowered by
// nearest(elapsed x Height x RealHiSpeed x f) \ length. Height 100, 30000 of 60000 ms: from 50
// pixels below the clip's top. None when elapsed is not below a positive length. A beat too
// short to round to one unit has no pulse.
std::optional<ClipCopy> ProgressBarCopy(const SkinPos& pos, const SkinClip& k, int32_t elapsedMs,
                                        int32_t songLengthMs, double chartPos, int32_t measureStartPos,
                                        double beatUnits, float realHiSpeed);

// The whole percent the gauge bar shows: more than 300 ms after the last judgement
// floor(floor(shown) - 0.100000024 x u x 100) (a flicker of up to 10 points), else
// floor(shown) - e \ 20; never below 0.
int32_t GaugeShownValue(float shownGauge, int32_t msSinceJudge, double u);
// len(v) = nearest((nearest(v x width / 100) \ nearest(step)) x step); 73 of 200 in steps of 4
// is 144. None when the step rounds to 0.
std::optional<int32_t> GaugeLength(int32_t value, int32_t width, float gaugeStep);

struct GaugeBarCopy {
  platform::Rect BarSrc, BarDst;
  platform::Rect TipSrc, TipDst;
};
// The bar and its tip (the step just below floor(shown)); P3 1 grows to the right from X, any
// other P3 to the left from X + Width. Width 200, step 4, shown 73.6, just judged: bar 0..144,
// tip 144..148.
std::optional<GaugeBarCopy> GaugeBar(const SkinPos& gp, const SkinClip& k, float gaugeStep,
                                     float shownGauge, int32_t msSinceJudge, double u);

// The title marquee: the first pad characters from character k = (elapsed \ 200) mod length + 1
// on, wrapping. "ABCDEFGHIJ", pad 4: 0 ms "ABCD", 1800 ms "JABC". Empty text: nothing.
std::string MarqueeText(std::string_view text, int32_t pad, int32_t elapsedMs);
// elapsed x 99 \ length: 30000 of 60000 is 49, never 100. None for a length of 0.
std::optional<int32_t> ProgressPercent(int32_t elapsedMs, int32_t songLengthMs);
// The fan level of a gauge: below 20 level 0, from 20 level 1, from 80 level 2, 100 level 3;
// -1 (no fan) below 0 or from 120.
int32_t FanLevel(float gauge);
// The class image rises (nearest(ChartPos) mod 48) \ 12 pixels: 0 to 3 through each beat.
int32_t ClassImageRise(double chartPos);

// The bomb's top-left corner: centred on the lane's note clip and on the judge line y.
std::pair<int32_t, int32_t> BombPlace(int32_t laneX, int32_t noteWidth, const SkinClip& bomb, int32_t judgeY);

// The judgement image's zoom: (d - 900) \ 3 in its last 100 ms, else 12 - 1.5 r in the first 8
// units of a beat (r = nearest(ChartPos) mod 48), else 0; 0 with DontStretch. d 950: 16.
float JudgeZoom(int32_t msSinceJudge, double chartPos, bool dontStretch);
// The destination of the judgement image: its clip at (X, Y), wider by w + b on the left and 2b
// on the right (w = nearest(20 x (max(0, 100 - d) / 100)^2), b = nearest(ChartPos) mod 192
// when below 8), taller by nearest(z) \ 2 above and below. d 0 at 2 units into a measure: 22
// further left, 4 further right.
platform::Rect JudgeImageRect(const SkinPos& j, const SkinClip& k, int32_t msSinceJudge, double chartPos,
                              float zoom, bool dontStretch);
// The milestone swell of the combo digits, s ms after the milestone: nearest(((1000 - s) /
// 100)^2), 100 at once and 25 after 500 ms.
float MilestoneZoom(int32_t msSinceMilestone);
// The swell of the digits right after a judgement, when no milestone swells them: e = 100 - d
// for d < 100 (else 0, also returned in swell for the badges' offset) and z = (nearest(e) \ 5)
// x 2 when the combo ends in 0, x 1 otherwise; z stays 0 with DontStretch. Combo 120 at d 10:
// 36; combo 121: 18.
float ComboSwellZoom(int32_t msSinceJudge, int16_t lastDigit, float milestoneZoom, bool dontStretch, float& swell);
// Digit i of count + 1 at x: it bobs by 3 sin(i x (180 \ (count + 1)) + ChartPos / 24 x 180)
// degrees and grows by z, split about evenly above and below.
platform::Rect ComboDigitRect(int32_t i, int32_t digitCount, int32_t x, int32_t judgeY, float zoom,
                              double chartPos, int32_t fontWidth, int32_t fontHeight);

// The wipe percent of a closing (1: e \ 2), opening (2: 100 - e \ 2) or failure (3: e / 20)
// transition; none for other values.
std::optional<float> TransitionWipePercent(int32_t effect, int32_t elapsedMs);
// y of tile i in the shatter, f = (e \ 10) / 50: nearest((i \ 20) x 32 + delay x f^4); at
// 250 ms a tile with delay 480 has fallen 30 pixels.
int32_t TileY(int32_t i, int16_t delay, int32_t elapsedMs);
// The source rectangle of the stage-picture zoom at t ms: t' = nearest((500 - t)^2 / 500),
// k = t' \ 2, (nearest(1.28 k), nearest(0.96 k), 640 - left, 480 - top); 250 ms: (79, 60,
// 561, 420).
platform::Rect StageZoomSource(int32_t t, const platform::Rect& picture);

// Long-note bodies. A long note in the walk: tiles from its start (top t0 = y + NoteYOffset)
// upward every h pixels for k = 0, h, ... up to its length L in pixels, t = t0 - k, stopping
// above the screen, drawn while above the judge line. 96 units at hi-speed 2 with 16-pixel
// tiles: 13 tiles.
template <typename F>
void ForEachLongNoteTile(int32_t startTop, int64_t length, int32_t h, int32_t judgeLineY, F&& tile) {
  if (h <= 0 || length < 0) return;
  int64_t k = 0;
  // Tiles at or below the judge line are not drawn; start at the first one above it.
  if (startTop >= judgeLineY) k = (static_cast<int64_t>(startTop) - judgeLineY) / h * h;
  for (; k <= length; k += h) {
    const int64_t t = startTop - k;
    if (t < 0) break;
    if (t < judgeLineY) tile(static_cast<int32_t>(t));
  }
}
// A held long note: tiles at NoteYOffset + yy for yy = y, y + h, ... up to the judge line (the
// body always reaches the full judge line); tiles below the screen are left out.
template <typename F>
void ForEachHeldLongNoteTile(int32_t y, int32_t noteYOffset, int32_t h, int32_t judgeLineY, F&& tile) {
  if (h <= 0) return;
  for (int64_t yy = y; yy <= judgeLineY; yy += h) {
    const int64_t top = noteYOffset + yy;
    if (top >= 480) break;
    tile(static_cast<int32_t>(top));
  }
}

}  // namespace draw
