// The geometry of the song-select screens, pinned row by row: the wheel at rest and scrolled, its
// wrap, the selection bar and list dot, the ranking slide and ticker, the stars, the course
// pages, the sprite rectangles, and the loading screen's zoom, tiles and title card.
#include <gtest/gtest.h>

#include <ostream>
#include <random>

#include "core/game_state.h"
#include "select/loading_screen.h"
#include "select/select_images.h"
#include "select/song_select_screen.h"

namespace platform {
void PrintTo(const Rect& r, std::ostream* os) {
  *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}
}  // namespace platform

namespace songselect {
void PrintTo(const Point& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }

namespace {

using platform::Rect;

// The intro countdown long past (it has no lower bound): no row waits any more.
constexpr float kRest = -10000.0f;

TEST(WheelGeometry, ThirteenRowsAtRestAndHalfScrolled) {
  struct Row {
    int32_t row;
    Rect rest;
    Rect half;  // WheelScroll 0.5: rows shift up half a step; the selected row moves right 90
  };
  const Row rows[] = {
      {6, {70, 108, 230, 124}, {74, 95, 234, 111}},   {5, {63, 132, 223, 148}, {66, 120, 226, 136}},
      {4, {57, 156, 217, 172}, {60, 144, 220, 160}},  {3, {52, 181, 212, 197}, {54, 169, 214, 185}},
      {2, {48, 205, 208, 221}, {50, 193, 210, 209}},  {1, {46, 230, 206, 246}, {47, 218, 207, 234}},
      {0, {45, 254, 212, 270}, {135, 254, 212, 270}}, {-1, {46, 279, 206, 295}, {45, 266, 205, 282}},
      {-2, {48, 303, 208, 319}, {47, 291, 207, 307}}, {-3, {52, 327, 212, 343}, {50, 315, 210, 331}},
      {-4, {57, 352, 217, 368}, {54, 340, 214, 356}}, {-5, {63, 376, 223, 392}, {60, 364, 220, 380}},
      {-6, {70, 401, 230, 417}, {66, 389, 226, 405}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.row);
    EXPECT_EQ(WheelRowRect(r.row, 0.0f, 1.0f, kRest), r.rest);
    EXPECT_EQ(WheelRowRect(r.row, 0.5f, 1.0f, kRest), r.half);
  }
}

TEST(WheelGeometry, SlideAndIntroPushTheLeftEdgesRight) {
  // A list just shown: slide 3 puts every row 400 to the right, the intro of 1000 ms a further
  // (1000 - 60 row) x (row + 7) more: the lower rows come in last.
  EXPECT_EQ(WheelRowRect(0, 0, 3.0f, kRest).left, 45 + 400);
  EXPECT_EQ(WheelRowRect(0, 0, 1.0f, 1000.0f).left, 45 + 7000);
  EXPECT_EQ(WheelRowRect(-6, 0, 1.0f, 1000.0f).left, 70 + 1360);
  // The intro's share ends at 60 x row: row 5 is in place at 300 ms, row -6 has no share left.
  EXPECT_EQ(WheelRowRect(5, 0, 1.0f, 300.0f).left, 63);
  EXPECT_EQ(WheelRowRect(-6, 0, 1.0f, -360.0f).left, 70);
  EXPECT_EQ(WheelRowRect(-6, 0, 1.0f, -359.0f).left, 71);
  // The right edge does not move: a row still sliding in is empty and draws nothing.
  EXPECT_EQ(WheelRowRect(0, 0, 3.0f, kRest).right, 212);
}

TEST(WheelGeometry, AShortListWrapsAroundTheWheel) {
  // Three entries, the cursor on entry 1: rows +6 .. -6 show 1 - row wrapped into 0..2.
  const int32_t expected[] = {1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1};
  for (int32_t row = 6, k = 0; row >= -6; --row, ++k) {
    SCOPED_TRACE(row);
    EXPECT_EQ(WheelEntryIndex(1, row, 2), expected[k]);
  }
  EXPECT_EQ(WheelEntryIndex(0, 0, -1), -1) << "an empty list has no entry";
  EXPECT_EQ(WheelEntryIndex(0, 0, 0), 0);
}

TEST(WheelGeometry, BrightnessColoursAndTexts) {
  // The selected row's red rises from 1 as the intro falls from 300 ms to 100 ms.
  EXPECT_EQ(WheelRowBrightness(0, 1000.0f), 1);
  EXPECT_EQ(WheelRowBrightness(0, 300.0f), 1);
  EXPECT_EQ(WheelRowBrightness(0, 200.0f), 128);  // N(100 x 255 / 200) = N(127.5)
  EXPECT_EQ(WheelRowBrightness(0, 100.0f), 255);
  EXPECT_EQ(WheelRowBrightness(6, -500.0f), 255);
  struct Marks {
    bool course, cleared, played, replay;
    platform::Rgb colour;
  };
  const Marks marks[] = {
      {false, true, true, true, {255, 255, 0}},      {false, true, true, false, {0, 255, 255}},
      {false, false, true, true, {204, 204, 170}},   {false, false, true, false, {170, 170, 170}},
      {false, false, false, true, {255, 255, 255}},  // a replay alone: white with "★"
      {false, false, false, false, {255, 255, 255}}, {true, true, true, false, {192, 192, 192}},
      {true, false, true, false, {128, 128, 128}},
  };
  for (const Marks& m : marks) {
    SCOPED_TRACE(testing::Message() << m.course << m.cleared << m.played << m.replay);
    EXPECT_EQ(WheelRowColour(m.course, m.cleared, m.played, m.replay), m.colour);
  }
  EXPECT_EQ(SelectedRowColour(false, 200, 1234), (platform::Rgb{200, 34, 0}));
  EXPECT_EQ(SelectedRowColour(true, 200, 300), (platform::Rgb{150, 150, 150}));  // 128 + 44 \ 2
  EXPECT_EQ(TitleBoxColour(false, 0), (platform::Rgb{255, 255, 255}));            // c = 128, 2c capped
  EXPECT_EQ(TitleBoxColour(false, 384), (platform::Rgb{255, 128, 0}));            // 384 \ 3 = 128: c = 0
  EXPECT_EQ(TitleBoxColour(true, 384), (platform::Rgb{128, 128, 128}));
  EXPECT_EQ(WheelRowText(core::kStateSongList, 4, false, 7, "曲"), "☆7 曲");
  EXPECT_EQ(WheelRowText(core::kStateSongList, 4, true, 7, "曲"), "★7 曲");
  EXPECT_EQ(WheelRowText(core::kStateCourseList, 2, false, 5, "C"), "★5 C");
  EXPECT_EQ(WheelRowText(core::kStateCourseList, 0, false, 0, "[MAKE NEW COURSE]"), "[MAKE NEW COURSE]");
  EXPECT_EQ(WheelRowText(core::kStateJukeLists, 3, true, 3, "list"), "list");
}

TEST(WheelGeometry, SelectionBarAndListDot) {
  EXPECT_EQ(SelectionBarCut(0), 0);
  EXPECT_EQ(SelectionBarCut(0.5f), 90) << "the bar's left part starts at 27 + 90 = 117";
  EXPECT_EQ(SelectionBarCut(-2), 360);
  // The dot runs once round a circle of radius 16: the top at the first entry, the bottom half
  // way through.
  EXPECT_EQ(ListDotPosition(9, 0, 0), (Point{246, 240}));
  EXPECT_EQ(ListDotPosition(9, 5, 0), (Point{246, 272}));
  EXPECT_EQ(ListDotPosition(3, 1, 0), (Point{262, 256}));
}

TEST(CourseSongList, PagesOfFiveOneSecondEach) {
  // Ten songs: 1-5, 6-10 and an empty page, a second each, starting over.
  const int32_t move = 5000;
  const int32_t firsts[] = {0, 5, 10, 0, 5};
  for (int32_t s = 0; s < 5; ++s) {
    SCOPED_TRACE(s);
    EXPECT_EQ(CoursePageFirst(10, move + 1000 * s + 999, move), firsts[s]);
  }
  EXPECT_EQ(CoursePageFirst(5, 99999, 0), 0) << "five songs are one page";
  EXPECT_EQ(CoursePageFirst(7, 6000, 5000), 5);
  EXPECT_EQ(CoursePageFirst(7, 7000, 5000), 0);
}

TEST(RankingPanel, FirstPlaceAndPlacesTwoToTenSlideIn) {
  EXPECT_EQ(FirstPlaceX(0), 522);
  EXPECT_EQ(FirstPlaceX(100), 422);
  EXPECT_EQ(FirstPlaceX(200), 322);
  EXPECT_EQ(FirstPlaceX(5000), 322);
  // Each place 50 ms after the one above: place 2 settles at 250 ms, place 10 (i = 9) at 650.
  // Rows at y 160 and below are not drawn until the ticker brings them up.
  struct Case {
    int32_t i, dt;
    bool shown;
    Point at;
  };
  const Case cases[] = {
      {1, 0, true, {572, 60}},    {1, 250, true, {322, 60}},  {5, 0, true, {772, 140}},
      {5, 450, true, {322, 140}}, {6, 0, false, {}},           {9, 650, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "i " << c.i << " dt " << c.dt);
    const std::optional<Point> p = RankingPlacePosition(c.i, c.dt);
    ASSERT_EQ(p.has_value(), c.shown);
    if (c.shown) {
      EXPECT_EQ(*p, c.at);
    }
  }
}

TEST(RankingPanel, TheTickerFromThreeSecondsOn) {
  struct Case {
    int32_t i, dt;
    bool shown;
    Point at;
  };
  const Case cases[] = {
      {1, 3200, true, {322, 58}},   // the ticker starts with place 2 at y 58
      {1, 3300, true, {347, 58}},   // y 53 pinned at 58, pushed right (58 - 53)^2
      {1, 3560, false, {}},         // y 40: gone
      {2, 3200, true, {322, 78}},   // place 3 below it
      {9, 3200, false, {}},         // place 10 at y 218
      {9, 4640, true, {338, 140}},  // y 378 - 4640 \ 20 = 146: pinned at 140, (146 - 142)^2
      {1, 7000, false, {}},         // restart: place 2 enters from 218
      {1, 8200, true, {578, 140}},  // y 158: pinned, (158 - 142)^2 = 256
      {1, 14000, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "i " << c.i << " dt " << c.dt);
    const std::optional<Point> p = RankingPlacePosition(c.i, c.dt);
    ASSERT_EQ(p.has_value(), c.shown);
    if (c.shown) {
      EXPECT_EQ(*p, c.at);
    }
  }
}

TEST(InformationPanel, StarsSlideAndBob) {
  EXPECT_DOUBLE_EQ(StarSlide(5000, 5000), 0.0);
  EXPECT_DOUBLE_EQ(StarSlide(5100, 5000), 0.5);
  EXPECT_DOUBLE_EQ(StarSlide(5200, 5000), 1.0);
  // Settled, a level of 12 ends at 351 + 120; at nowMs 30 i + 90 a star stands 3 higher.
  EXPECT_EQ(StarPosition(12, 1.0, 360 + 30 * 12 + 180, 351, 292), (Point{471, 292}));
  EXPECT_EQ(StarPosition(12, 1.0, 30 * 12 + 90, 351, 292), (Point{471, 289}));
  EXPECT_EQ(StarPosition(3, 0.5, 90 + 90, 351, 292), (Point{366, 289}));
  EXPECT_EQ(StarPosition(1, 0.0, 0, 340, 273).x, 340) << "right after a move every star is at the origin";
}

TEST(InformationPanel, BeatLampAndNoteOptionLabels) {
  // 192 positions a 4/4 measure: four beats of 48.
  EXPECT_EQ(BeatLampIndex(1000.0, 1000, 4.0f / 4 * 4), 0);
  EXPECT_EQ(BeatLampIndex(1100.0, 1000, 4.0f), 0);  // 100 \ 192
  EXPECT_EQ(BeatLampIndex(1000.0 + 100, 1000, 1.0f), 2);  // 100 \ 48
  EXPECT_EQ(BeatLampIndex(1000.0 + 191, 1000, 1.0f), 3);
  EXPECT_EQ(BeatLampIndex(1000.0 + 192, 1000, 1.0f), -1) << "a fifth beat draws nothing";
  EXPECT_EQ(BeatLampIndex(1000.0, 1000, 0.0f), -1) << "a measure of length 0 gives no lamp";
  struct Row {
    bool h, s, st;
    int32_t state;
  };
  const Row rows[] = {{false, false, false, -1}, {true, false, false, 0}, {false, true, false, 1},
                      {true, true, false, 2},    {false, false, true, 3},  {true, false, true, -1},
                      {false, true, true, -1},   {true, true, true, -1}};
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.h << r.s << r.st);
    EXPECT_EQ(NoteOptionLabelState(r.h, r.s, r.st), r.state);
  }
}

TEST(SelectImages, RectanglesAndNumberFonts) {
  std::mt19937 rng(7);
  FillSelectTables(rng);
  InitSSRects();
  EXPECT_EQ(Rects.OptionLabelRects[11][0], (Rect{192, 96, 248, 108}));
  EXPECT_EQ(Rects.OptionLabelRects[4][3], (Rect{360, 36, 416, 48}));
  EXPECT_EQ(Rects.OptionLabelRects[0][0], (Rect{136, 0, 192, 12}));
  EXPECT_EQ(Rects.RankRects[3], (Rect{0, 77, 70, 96}));
  EXPECT_EQ(Rects.ModeTagRects[5], (Rect{100, 122, 132, 134}));
  EXPECT_EQ(Rects.ModeTagRects[3], (Rect{100, 98, 132, 110}));
  EXPECT_EQ(Rects.BeatRects[2], (Rect{40, 120, 60, 140}));
  EXPECT_EQ(Rects.PanelLabelRects[4], (Rect{80, 48, 130, 60}));
  EXPECT_EQ(Rects.StarRect, (Rect{0, 0, 20, 20}));
  EXPECT_EQ(Rects.ListDotRect, (Rect{0, 140, 12, 152}));
  EXPECT_EQ(NumFonts.SSNumFontSmall.Glyphs[13], (Rect{118, 152, 126, 166}));
  EXPECT_EQ(NumFonts.SSNumFontLarge.Glyphs[10], (Rect{81, 100, 90, 118}));
  EXPECT_EQ(NumFonts.SSNumFontLarge.Glyphs[1], (Rect{0, 100, 9, 118}));
  EXPECT_EQ(NumFonts.SSNumFontLarge.Glyphs[11], Rect{}) << "glyphs 11 to 15 are empty";
  EXPECT_EQ(Rects.PlayerBadgeRects[0], Rect{});
  EXPECT_EQ(Rects.PlayerBadgeRects[1], (Rect{136, 120, 193, 137}));
  EXPECT_EQ(Rects.PlayerBadgeRects[3], (Rect{136, 152, 193, 169}));
  EXPECT_EQ(Rects.KeysBadgeRects[1], (Rect{192, 136, 249, 153}));
  EXPECT_EQ(Rects.BgaBadgeRects[0], Rect{});
  EXPECT_EQ(Rects.BgaBadgeRects[1], (Rect{248, 120, 305, 137}));
  EXPECT_EQ(Rects.PreviewDstRect, (Rect{432, 16, 624, 160}));
  for (const Rect& r : Rects.NoStageRects) {
    EXPECT_EQ(r.Width(), 192);
    EXPECT_EQ(r.Height(), 144);
    EXPECT_TRUE(r.left >= 0 && r.left <= 192 && r.top >= 0 && r.top <= 144) << "inside the 384 x 288 sheet";
  }
  EXPECT_EQ(MakeRectWH(10, 20, 30, 40), (Rect{10, 20, 40, 60}));
  ResetSelectImages();
}

TEST(LoadingScreenGeometry, StageZoomAndTiles) {
  EXPECT_EQ(StageZoomSource(250.0f), (Rect{79, 60, 561, 420}));
  const Rect start = StageZoomSource(0.0f);
  EXPECT_EQ(start, (Rect{320, 240, 320, 240})) << "empty: no picture at the very start";
  EXPECT_EQ(StageZoomSource(500.0f), (Rect{0, 0, 640, 480}));
  EXPECT_DOUBLE_EQ(TileFall(250, 480), 30.0);  // p = 0.5, 480 x 0.0625
  EXPECT_DOUBLE_EQ(TileFall(259, 480), 30.0);  // p moves in 10 ms steps
  EXPECT_DOUBLE_EQ(TileFall(500, 960), 960.0);
  EXPECT_DOUBLE_EQ(TileFall(0, 960), 0.0);
}

TEST(LoadingScreenGeometry, TitleCardAssembles) {
  const TitleCardLayout at250 = TitleCardAt(250.0f);
  EXPECT_EQ(at250.band, (Rect{240, 235, 400, 245}));
  EXPECT_EQ(at250.leftLineEnd, 40);
  EXPECT_EQ(at250.leftLineY, 201);
  EXPECT_EQ(at250.rightLineStart, 600);
  EXPECT_EQ(at250.rightLineY, 279);
  EXPECT_DOUBLE_EQ(at250.titleSpacing, 155.0);
  EXPECT_LT(at250.echoSpacing, 0) << "no echo before 500 ms";
  EXPECT_FALSE(at250.artistShown);

  const TitleCardLayout at650 = TitleCardAt(650.0f);
  EXPECT_DOUBLE_EQ(at650.titleSpacing, 5.0 - 150.0 / 250);
  EXPECT_DOUBLE_EQ(at650.echoSpacing, 165.0 / 16);  // (150 / 300)^4 x 165
  EXPECT_TRUE(at650.artistShown);
  EXPECT_EQ(at650.artistX, 58);  // (150 / 500)^2 x 640 = 57.6
  EXPECT_EQ(at650.genreX, 582);

  // From 1000 ms on (also long after, and after TransitionStartMs moved 2000 ms back) the final
  // layout stands.
  for (float el : {1000.0f, 2000.0f, 100000.0f}) {
    SCOPED_TRACE(el);
    const TitleCardLayout l = TitleCardAt(el);
    EXPECT_EQ(l.band, (Rect{0, 220, 640, 260}));
    EXPECT_EQ(l.leftLineY, 220);
    EXPECT_EQ(l.leftLineEnd, 640);
    EXPECT_EQ(l.rightLineY, 260);
    EXPECT_EQ(l.rightLineStart, 0);
    EXPECT_DOUBLE_EQ(l.titleSpacing, 3.0);
    EXPECT_LT(l.echoSpacing, 0);
    EXPECT_EQ(l.artistX, 640);
    EXPECT_EQ(l.genreX, 0);
    EXPECT_DOUBLE_EQ(l.artistSpacing, 0.0);
  }
}

}  // namespace
}  // namespace songselect
