// The song-select screen: one presented frame of the list screens (the juke lists, a juke list's
// songs, the courses, and the same screens while a song is picked for a course).
//
// Frame order, written once here and followed by DrawSongSelect:
//   1. lost-display check (nothing drawn or presented when drawing may not go on)
//   2. clock
//   3. clear check of one list entry (missing files removed, played/cleared/replay marks)
//   4. select music fade-in
//   5. wheel slide easing
//   6. black, then the background (grey in course mode), then the TAB cross-fade
//   7. cursor kept inside the list
//   8. panels (information, ranking, speeds, options, notes, badges, course, preview, position)
//   9. wheel rows with the selected row's header and the title box, then the course song list
//  10. message log (Debug), the list message
//  11. selection bar and list-position dot
//  12. wipes of a decision or a return
//  13. presentation without the status overlay
//
// Text in the window fonts (titles, artists and genres are often Japanese) goes through the
// screen text cache, so a resting wheel rasterises nothing; the bitmap fonts get only what they
// can draw. The geometry of every moving part is a function below, of the times and offsets it
// depends on, so that tests can pin it row by row.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/surface.h"

namespace songselect {

// --- Wheel geometry ----------------------------------------------------------------------------
inline constexpr int32_t kWheelRowsAbove = 6;

// The list entry shown on a row: ListCursor - row wrapped into 0..last (rows above the selected
// one show earlier entries). -1 for an empty list.
int32_t WheelEntryIndex(int32_t cursor, int32_t row, int32_t last);
// The rectangle of a row: at rest row +6 (top) is (70, 108, 230, 124), the selected row 0
// (45, 254, 212, 270), row -6 (70, 401, 230, 417); the selected row moves right by 180 x
// |scroll| and stays at y 254; slide and intro push the left edges right.
platform::Rect WheelRowRect(int32_t row, float scroll, float slide, float introMs);
// The row's brightness for the selected row's red: N((50 (row + 6) - introMs) x 255 / 200) in
// 1..255.
int32_t WheelRowBrightness(int32_t row, float introMs);
// The colour of a row that is not selected, from its entry's marks.
platform::Rgb WheelRowColour(bool courseMode, bool cleared, bool played, bool hasReplay);
// The selected row's colour at nowMs.
platform::Rgb SelectedRowColour(bool courseMode, int32_t brightness, int32_t nowMs);
// The title box's colour at nowMs: c = |128 - ((nowMs \ 3) mod 256)|.
platform::Rgb TitleBoxColour(bool courseMode, int32_t nowMs);
// The row's text in a state: "☆" or "★" (replay), level, blank, title in the song list; "★",
// stars, blank, title for a course; the title alone otherwise.
std::string WheelRowText(int32_t gameState, int32_t index, bool hasReplay, int32_t level, const std::string& title);

// The selection bar's cut from the left: N(|scroll| x 180).
int32_t SelectionBarCut(float scroll);
// The list-position dot's top-left: on a circle of radius 16 around (246, 256).
struct Point {
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const Point&) const = default;
};
Point ListDotPosition(int32_t last, int32_t cursor, float scroll);

// --- Course song list --------------------------------------------------------------------------
// The first song of the page shown: five per page, a page a second since the last cursor move,
// and one empty page after a count that is a multiple of 5 (10 songs: 0, 5, 10, 0, ...).
int32_t CoursePageFirst(int32_t count, int32_t nowMs, int32_t cursorMoveMs);

// --- Panels ------------------------------------------------------------------------------------
// The stars' slide (0 at a cursor move, 1 from 200 ms on).
double StarSlide(int32_t nowMs, int32_t cursorMoveMs);
// Star i (1..level) of a row of stars with its origin at (x0, y0): (N(x0 + 10 i t),
// N(y0 - 3 max(0, sin(nowMs - 30 i) degrees))).
Point StarPosition(int32_t i, double t, int32_t nowMs, int32_t x0, int32_t y0);
// The first ranking place's x: N(322 + max(0, 200 - dt)), 522 right after a move.
int32_t FirstPlaceX(int32_t dt);
// Places 2..10 (i = 1..9): where the row stands dt ms after a cursor move, or nothing while it
// is outside 40 < y < 160. They slide in 50 ms apart (place 10 settles at dt 650), and from
// 3200 ms on run up as a ticker restarting every 7 s.
std::optional<Point> RankingPlacePosition(int32_t i, int32_t dt);
// The beat lamp of the preview: N(pos - measureStart) \ N(48 x measureLength); -1 when the
// measure length gives no beat.
int32_t BeatLampIndex(double chartPos, int32_t measureStartPos, float measureLength);
// Which option label of a note-option sum (Hidden 1, Sudden 2, Stealth 4): states 0..3 for the
// sums 1..4, -1 for no label.
int32_t NoteOptionLabelState(bool hidden, bool sudden, bool stealth);

// --- Clear check -------------------------------------------------------------------------------
// One step of the check (step 3 of the frame); false when it emptied the list and went back to
// the juke lists (the frame then ends without drawing).
bool RunClearCheck();
// Where the score or replay file of a chart is looked for: the ro_score copy when it exists,
// else the file beside the chart.
std::string ChartSideFile(const std::string& chartPath, const char* ext);

// --- Screen ------------------------------------------------------------------------------------
// Steps 1 to 12 on the back buffer; false when nothing may be presented (a lost display, or the
// clear check went back to the juke lists).
bool ComposeSongSelect();
// The frame, composed and presented.
void DrawSongSelect();

// Every row of the wheel fades in again, and the clear check starts again on the course list
// (courses are checked as the songs of a juke list are).
void RestartListRows();

// Random numbers of the screen (the note-count flicker, the noise windows); seeded at start-up,
// fixed by tests.
void SeedScreenRandom(uint32_t seed);

void ResetSongSelectScreen();

}  // namespace songselect
