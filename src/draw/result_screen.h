// The result screen after a play: the CLEARED or FAILED tiles drifting behind the frame image,
// each player's gauge and combo graphs unrolling, the counts, score and J-PTS counting up over
// two seconds, and in a course the EX score of every song. It runs its own frame loop until a
// key lane is pressed.
//
// Images (data folder): res_back.bmp the frame, res_clr.bmp / res_fal.bmp the background tile,
// res_tips.bmp the sprite sheet (graph background, dots, labels, five number fonts); the
// rectangles below are fixed to the pixel.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "draw/primitives.h"
#include "platform/surface.h"
#include "play/play_state.h"

namespace draw {

// --- Sprites of res_tips.bmp (right and bottom exclusive) -------------------------------------
inline constexpr platform::Rect kResultGraphBgRect{1, 1, 304, 280};
inline constexpr std::array<platform::Rect, 2> kResultDotRects{{
    {165, 396, 168, 399},  // dot 0: gauge above the top band's edge (y < 32), every combo dot
    {165, 399, 168, 402},  // dot 1: the rest of the gauge
}};
// Labels 0..13: 0-4 the first row's five frames, 5-8 the rows 2-5 on the left; 9, 10 and 11-13
// the right column's rows 1-2 and 3-5.
platform::Rect ResultLabelRect(int32_t label);
// Number font v (0..4): glyph i (0 "/", 1..10 "0".."9") is (16i - 15, 288 + 32v)-(16i + 1,
// 320 + 32v), 16 x 32; the other glyphs are empty.
SkinNumFont ResultNumberFont(int32_t v);

inline constexpr int32_t kResultGraphW = 304;
inline constexpr int32_t kResultGraphH = 280;
inline constexpr int32_t kResultGraphColumns = 286;  // graph columns 0..285

// --- The rules, one function each ----------------------------------------------------------

// A count shown at count-up time t (0..2000 ms): n x t \ 2000. 1234 at 1000 -> 617.
int64_t CountedValue(int64_t n, int32_t t);
// A score or J-PTS: (value x t, rounded half to even) \ 2000. 1001 at 1000 -> 500.
int64_t CountedScore(double value, int32_t t);

// The graph rows a column's dots go to, top to bottom, every third row from its maximum's row.
// Gauge: y(v) = (100 - v) / 100 x 157 rounded, dots at y + 17 (80 -> 48). Combo: y(v) =
// (200 - v) / 200 x 77 rounded, dots at y + 193 (100..120 -> 224, 227, 230).
std::vector<int32_t> GaugeDotRows(const play::GraphPoint& point);
std::vector<int32_t> ComboDotRows(const play::GraphPoint& point);
// The dot sprite of a gauge dot at graph row y: 0 above row 17 + 32, else 1.
inline int32_t GaugeDotSprite(int32_t row) { return row - 17 < 32 ? 0 : 1; }

// The scroll step of the background, one step every 20 ms: (nowMs mod 6400) \ 20, 0..319.
int32_t ResultScrollStep(int32_t nowMs);

// Where the background tiles go at scroll step s: six rows of six tiles at a pitch of 160 x 120,
// y = 120 r - 0.75 s rounded, even rows at x = 160 (i - 2) + s, odd rows at 160 i - s. Six rows
// (not five) so that the bottom of the screen is covered at every step.
struct TilePosition {
  int32_t x = 0;
  int32_t y = 0;
};
inline constexpr int32_t kResultTileRows = 6;
inline constexpr int32_t kResultTileColumns = 6;
std::vector<TilePosition> ResultTilePositions(int32_t s);

// The visible band at count-up time t: 240 - 1.2 t to 240 + 1.2 t, rounded, within the screen.
platform::Rect ResultBand(int32_t t);

// Whether the result is shown as cleared: player 1's gauge at 80 or more, as the score file and
// the replay judge a clear; in a play of two players also when player 2's gauge is. A player
// who did not play (one player, double play) keeps the start gauge, which must not decide: with
// the survival gauge that start is 100.
bool ResultCleared();

// The course's running EX totals (written at every song change) become the EX score of each
// song, up to the song the play reached (CourseSongIndex): 100, 250, 420 -> 100, 150, 170.
// Only in course mode, and only within the score table.
void SplitCourseExScores();

// The course list's lines, "1. 100" and so on, one per song of the course (within the table).
std::vector<std::string> CourseListTexts();

// The screen itself: returns once a key lane was pressed (the turntable lanes do not count)
// and the play that led here had ended by a stop request.
void ShowResult();

}  // namespace draw
