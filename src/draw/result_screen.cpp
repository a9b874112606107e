/*
 * Runs the result screen: ShowResult prepares the pictures, then draws frame after frame until a
 * key lane has been held and play::Flags.StopRequest is set. One elapsed time, held at 2000 ms,
 * drives the counting numbers, the growing graphs and the opening band, while the tiles scroll on
 * the separate core::NowMs. The helpers above it turn such times, or the play results, into
 * positions, values and texts. media::Screen.rcScreenSrc carries the band from frame to frame and
 * clips the tiles and number text, so it gets its full height back on the way out.
 */
#include "draw/result_screen.h"

#include <algorithm>
#include <span>

#include "chart/chart_model.h"
#include "chart/chart_prepare.h"
#include "chart/chart_hooks.h"
#include "chart/course_chart.h"
#include "core/clock.h"
#include "core/game_state.h"
#include "draw/skin.h"
#include "draw/skin_positions.h"
#include "media/image.h"
#include "media/screen.h"
#include "media/sound.h"
#include "platform/numbers.h"
#include "play/play_frame.h"

namespace draw {

platform::Rect ResultLabelRect(int32_t label) {
  if (label >= 0 && label <= 8) return {161, 288 + 12 * label, 225, 299 + 12 * label};
  if (label == 9 || label == 10) {
    const int32_t v = label - 9;
    return {226, 288 + 12 * v, 306, 299 + 12 * v};
  }
  // Labels 11 to 13 continue the column of 9 and 10 at the same 12-pixel pitch (288 + 2 x 12 =
  // 312), only narrower.
  if (label >= 11 && label <= 13) {
    const int32_t v = label - 11;
    return {226, 312 + 12 * v, 274, 323 + 12 * v};
  }
  return {};
}

// Cuts font v from row v of the sheet: "0" is glyph 1 at x 1..17, and font 2 spans y 352..384.
// Glyphs 11 to 15 keep empty rectangles, which BltFastClipped does not draw, so these fonts show
// no minus, point or colon.
SkinNumFont ResultNumberFont(int32_t v) {
  SkinNumFont font;
  font.Width = 16;
  font.Height = 32;
  font.Spacing = 0;
  // Glyph 0 ("/") gets the cell left of "0", which starts left of the sheet: it never draws.
  for (int32_t i = 0; i <= 10; ++i)
    font.Glyphs[static_cast<size_t>(i)] = {16 * i - 15, 288 + 32 * v, 16 * i + 1, 320 + 32 * v};
  return font;
}

// Truncates while counting and reaches exactly n at t 2000: 1234 shows 308 at 500 ms. The 64-bit
// product keeps large counts from overflowing.
int64_t CountedValue(int64_t n, int32_t t) { return n * t / 2000; }

// The product is rounded first and the division truncates, so the final value loses its fraction:
// 1234.5 ends as 1234.
int64_t CountedScore(double value, int32_t t) { return platform::RoundHalfEven64(value * t) / 2000; }

namespace {

// Rows from the maximum's row to the minimum's in steps of 3, each moved down by `top`.
std::vector<int32_t> DotRows(const play::GraphPoint& p, double full, double height, int32_t top) {
  // Higher values give smaller rows. For the gauge (full 100, height 157, top 17), a maximum of 80
  // is row 31 and a minimum of 76 row 38, so the dots lie at 48, 51 and 54. Equal values give one
  // dot; the minimum's own row is hit only when the distance is a multiple of 3.
  auto row = [&](float v) { return platform::RoundHalfEven32((full - v) / full * height); };
  std::vector<int32_t> rows;
  for (int32_t y = row(p.Max); y <= row(p.Min); y += 3) rows.push_back(y + top);
  return rows;
}

}  // namespace

std::vector<int32_t> GaugeDotRows(const play::GraphPoint& point) { return DotRows(point, 100, 157, 17); }

std::vector<int32_t> ComboDotRows(const play::GraphPoint& point) { return DotRows(point, 200, 77, 193); }

int32_t ResultScrollStep(int32_t nowMs) {
  // The remainder takes the dividend's sign: a clock before its start still gives 0..319.
  int32_t m = nowMs % 6400;
  if (m < 0) m += 6400;
  return m / 20;
}

// Even rows move right and odd rows left by s while all rise by 0.75 s. Over a full cycle of 320
// steps that is two columns and two rows, which keeps the alternation of the rows, so the wrap
// from 319 to 0 continues the pattern.
std::vector<TilePosition> ResultTilePositions(int32_t s) {
  std::vector<TilePosition> tiles;
  const int32_t y0 = platform::RoundHalfEven32(0.75 * s);
  for (int32_t r = 0; r < kResultTileRows; ++r) {
    for (int32_t i = 0; i < kResultTileColumns; ++i) {
      const int32_t x = r % 2 == 0 ? 160 * (i - 2) + s : 160 * i - s;
      tiles.push_back({x, 120 * r - y0});
    }
  }
  return tiles;
}

// The band opens evenly around row 240: 120..360 at 100 ms, the whole screen from 200 ms on.
platform::Rect ResultBand(int32_t t) {
  const int32_t half = platform::RoundHalfEven32(1.2 * t);
  return {0, std::max(0, 240 - half), 640, std::min(480, 240 + half)};
}

// One gauge of at least 80 is enough. The second one counts only when two players take part and
// side 1 belongs to player index 1.
bool ResultCleared() {
  if (play::Stats[0].Gauge >= 80) return true;
  const bool secondPlayed =
      chart::Prepared.PlayerCount >= 2 && chart::Prepared.PlayerOfSide[1] == 1;
  return secondPlayed && play::Stats[1].Gauge >= 80;
}

// Treats the entries as running totals and turns them into scores per song: 100, 250, 450 become
// 100, 150, 200. It changes them in place, so a second run on the same entries would subtract
// again.
void SplitCourseExScores() {
  if (!chart::Options.CourseMode) return;
  const int32_t song = chart::Options.CourseSongIndex;
  if (song < 0) return;
  auto& ex = play::Frame.CourseSongExScore;
  const auto& counts = play::Stats[0].JudgeCounts;
  if (song < play::kCourseSongsMax) ex[static_cast<size_t>(song)] = counts[0] * 2 + counts[1];
  // Goes from the last song down so that each step still subtracts an unreduced total; upwards,
  // 450 would lose 150 instead of 250.
  for (int32_t i = std::min(song, play::kCourseSongsMax - 1); i >= 1; --i)
    ex[static_cast<size_t>(i)] -= ex[static_cast<size_t>(i - 1)];
}

std::vector<std::string> CourseListTexts() {
  std::vector<std::string> lines;
  const size_t songs = chart::Hooks.CourseSongs ? chart::Hooks.CourseSongs().size() : 0;
  // The course may list more songs than the score table holds, so the rows stop at the table's
  // end.
  const size_t rows = std::min(songs, static_cast<size_t>(play::kCourseSongsMax));
  for (size_t i = 0; i < rows; ++i)
    lines.push_back(std::to_string(i + 1) + ". " +
                    std::to_string(play::Frame.CourseSongExScore[i]));
  return lines;
}

namespace {

constexpr uint32_t kKeyed = platform::kBltSrcColorKey | platform::kBltWait;

void PlaySystemSound(const char* key, bool loop) {
  if (media::SoundPtr s = media::SystemSounds.item(key)) s->bufferPlay(true, loop ? -1 : 0);
}

void StopSystemSound(const char* key) {
  if (media::SoundPtr s = media::SystemSounds.item(key)) s->bufferStop();
}

// Any key lane held; the turntables (16, 26), their second directions (17, 27) and 20 are not.
bool KeyLaneHeld() {
  for (int32_t lane = play::kLaneFirst; lane <= play::kLaneLast; ++lane) {
    if (lane == 16 || lane == 17 || lane == 20 || lane == 26 || lane == 27) continue;
    if (play::Lanes[static_cast<size_t>(lane)].LaneHeld) return true;
  }
  return false;
}

// One player's graphs, drawn dot by dot once: the background sprite, then every column's run
// of gauge dots and combo dots.
platform::SurfacePtr BuildGraph(const play::PlayerStats& stats, const platform::Surface* tips) {
  platform::SurfacePtr graph =
      platform::Surface::Create(kResultGraphW, kResultGraphH, media::Screen.ScreenDepth);
  if (!graph) return nullptr;
  // Black becomes the transparent colour, so the keyed copy in ShowResult lets the background show
  // through the graph.
  graph->SetColorKey(0);
  if (!tips) return graph;
  graph->BltFast(0, 0, *tips, kResultGraphBgRect, platform::kBltWait);
  for (int32_t x = 0; x < kResultGraphColumns; ++x) {
    for (int32_t y : GaugeDotRows(stats.GaugeGraph[static_cast<size_t>(x)]))
      graph->BltFast(x + 9, y, *tips, kResultDotRects[static_cast<size_t>(GaugeDotSprite(y))], kKeyed);
    // Drawn after the gauge dots of the same column, so combo dots lie on top where the two meet.
    for (int32_t y : ComboDotRows(stats.ComboGraph[static_cast<size_t>(x)]))
      graph->BltFast(x + 9, y, *tips, kResultDotRects[0], kKeyed);
  }
  return graph;
}

void CopySprite(platform::Surface* back, const platform::Surface* sheet, platform::Rect r, int32_t x, int32_t y) {
  if (back && sheet) back->BltFast(x, y, *sheet, r, kKeyed);
}

}  // namespace

// Blocks until the player leaves, presenting its own frames, and clears play::Flags.Playing before
// the closing fade.
void ShowResult() {
  // Preparation.
  core::GameState = core::kStateResult;
  if (media::ddsBack) media::ddsBack->BltColorFill(platform::Rect{}, 0);
  std::array<SkinNumFont, 5> fonts;
  for (int32_t v = 0; v < 5; ++v) fonts[static_cast<size_t>(v)] = ResultNumberFont(v);
  int32_t fadeMs = 0;
  FadeScreen(2, fadeMs);
  // Taken after the opening fade, so the count does not start during it; the image loading below
  // already counts towards the elapsed time.
  const int32_t t0 = core::GetTime();
  SplitCourseExScores();

  const std::string data = core::DataPath() + "/";
  platform::SurfacePtr back, tips, tile;
  platform::Rect size{};
  media::LoadImageFile(data + "res_back.bmp", back, size);
  media::LoadImageFile(data + "res_tips.bmp", tips, size);
  std::array<platform::SurfacePtr, 2> graphs;
  for (size_t p = 0; p < 2; ++p) graphs[p] = BuildGraph(play::Stats[p], tips.get());
  const bool cleared = ResultCleared();
  media::LoadImageFile(data + (cleared ? "res_clr.bmp" : "res_fal.bmp"), tile, size);
  PlaySystemSound(cleared ? "CLEARED" : "FAILED", false);
  PlaySystemSound("PTSCOUNT", true);
  play::ClearKeyState();
  // The band starts empty at the middle row, so the first frame's tiles are clipped away
  // completely.
  media::Screen.rcScreenSrc.top = 240;
  media::Screen.rcScreenSrc.bottom = 240;

  // Each frame: background, frame, band, graphs, table, course list, present, keys.
  bool keyPressed = false;
  bool counting = true;
  while (true) {
    // A lost display shows nothing until it is back; keys still end the screen meanwhile.
    if (!media::CheckLostSurfaces()) {
      keyPressed = keyPressed || KeyLaneHeld();
      if (keyPressed && play::Flags.StopRequest) break;
      continue;
    }
    platform::Surface* screen = media::ddsBack.get();
    if (screen) screen->BltColorFill(media::Screen.rcScreenSrc, 0);

    int32_t t = core::GetTime() - t0;
    int32_t h = 279;
    if (t < 1000) {
      const double u = t / 1000.0;
      // The graphs are uncovered from the top with growing speed: 70 rows at 500 ms, all 279 after
      // one second.
      h = platform::RoundHalfEven32(u * u * 279);
    } else if (t > 2000) {
      if (counting) StopSystemSound("PTSCOUNT");
      counting = false;
      // Holding t here keeps the numbers at their final values; counting makes the sound stop only
      // once.
      t = 2000;
    }
    t = std::max(t, 0);
    const int32_t s = ResultScrollStep(core::NowMs);

    if (tile) {
      for (const TilePosition& p : ResultTilePositions(s))
        BltFastClipped(screen, media::Screen.rcScreenSrc, p.x, p.y, tile.get(), tile->Bounds(),
                       platform::kBltWait);
    }
    if (back && screen) screen->BltFast(0, 0, *back, back->Bounds(), kKeyed);
    // The tiles above were clipped to the previous frame's band; the number text below is clipped
    // to this new one.
    media::Screen.rcScreenSrc = ResultBand(t);

    const platform::Rect graphRect{0, 0, 303, h};
    for (size_t p = 0; p < 2; ++p) {
      if (screen && graphs[p]) screen->BltFast(p == 0 ? 10 : 330, 8, *graphs[p], graphRect, kKeyed);
    }

    if (tips) {
      platform::Surface* sheet = tips.get();
      for (int32_t i = 0; i < 2; ++i) {
        const int32_t X = 304 * i;
        const play::PlayerStats& st = play::Stats[static_cast<size_t>(i)];
        const auto count = [&](int32_t n) { return std::to_string(CountedValue(n, t)); };
        // s advances every 20 ms, so label and font of the first row change together at that pace.
        const int32_t flash = s % 5;  // the first row cycles through five looks
        const int32_t lefts[5] = {flash, 5, 6, 7, 8};
        const int32_t fontsOfRows[5] = {flash, 1, 2, 3, 4};
        for (int32_t row = 0; row < 5; ++row) {
          const int32_t y = 304 + 32 * row;
          CopySprite(screen, sheet, ResultLabelRect(lefts[row]), 16 + X, y);
          // The sheet is passed as a non-null surface, so the font's own skin slot is not looked
          // up.
          DrawNumberText(fonts[static_cast<size_t>(fontsOfRows[row])], 81 + X, y,
                         count(st.JudgeCounts[static_cast<size_t>(row)]), 5, sheet, 0);
          CopySprite(screen, sheet, ResultLabelRect(9 + row), 160 + X, y);
        }
        DrawNumberText(fonts[0], 241 + X, 304, count(chart::NoteCount[static_cast<size_t>(i)]), 5, sheet, 0);
        DrawNumberText(fonts[2], 241 + X, 336, count(st.MaxCombo), 5, sheet, 0);
        // Seven 16-pixel cells from 209 and five from 241 both end at 321, which lines the scores
        // up with the counts above them.
        DrawNumberText(fonts[1], 209 + X, 368, std::to_string(CountedScore(st.Score, t)), 7, sheet, 0);
        DrawNumberText(fonts[1], 209 + X, 400, std::to_string(CountedScore(st.JPts, t)), 7, sheet, 0);
      }
    }

    if (chart::Options.CourseMode) {
      const SkinNumFont& font = SkinNumFonts[Positions.JudgeCountPos[0][0].Id];
      const std::vector<std::string> lines = CourseListTexts();
      for (size_t i = 0; i < lines.size(); ++i) {
        // Left null for each line so that DrawNumberText fetches the image of the skin font's
        // slot.
        platform::Surface* own = nullptr;
        DrawNumberText(font, 400, 240 + 14 * static_cast<int32_t>(i), lines[i], 0, own, 0);
      }
    }

    // Outside the band the screen is black, and the whole picture is presented: the band opens
    // from the middle at the picture's own scale in any window.
    const platform::Rect band = media::Screen.rcScreenSrc;
    if (screen) {
      // The background, graphs and labels are copied without the band's clip, so these fills are
      // what hides them outside it.
      if (band.top > 0) screen->BltColorFill(platform::Rect{0, 0, 640, band.top}, 0);
      if (band.bottom < 480) screen->BltColorFill(platform::Rect{0, band.bottom, 640, 480}, 0);
    }
    media::Screen.rcScreenSrc = platform::Rect{0, 0, 640, 480};
    media::PresentFrame(false, false);
    // The next frame clears and clips its tiles with this band, so it must survive the
    // presentation.
    media::Screen.rcScreenSrc = band;

    // The key press is remembered, so the key may be released before StopRequest arrives; neither
    // alone ends the screen.
    keyPressed = keyPressed || KeyLaneHeld();
    if (keyPressed && play::Flags.StopRequest) break;
  }

  // Both outcome sounds are stopped whichever one was started, and the counting loop too, because
  // the screen can end before 2000 ms.
  StopSystemSound("FAILED");
  StopSystemSound("CLEARED");
  StopSystemSound("PTSCOUNT");
  media::Screen.rcScreenSrc.top = 0;
  media::Screen.rcScreenSrc.bottom = 480;
  play::Flags.Playing = false;
  // The opening fade left 200 in this variable; 0 asks for the default length again.
  fadeMs = 0;
  FadeScreen(1, fadeMs);
}

}  // namespace draw
