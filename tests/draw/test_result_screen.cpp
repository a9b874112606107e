// The result screen: its rules as tables (count-up, graph dots, course EX scores, scroll step,
// band, clear decision), and whole screens run frame by frame on the manual clock with images
// made in the test, probed by pixels.
#include "draw/result_screen.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <tuple>
#include <span>
#include <utility>
#include <vector>

#include "chart/chart_model.h"
#include "chart/chart_prepare.h"
#include "chart/chart_hooks.h"
#include "chart/course_chart.h"
#include "platform/encode.h"
#include "platform/pump.h"
#include "draw/skin.h"
#include "draw/skin_positions.h"
#include "media/screen_fixture.h"
#include "play/play_frame.h"
#include "play/play_state.h"

namespace draw {
namespace {

using platform::Rect;
using namespace screentest;

TEST(ResultRules, CountUp) {
  struct Row {
    int64_t n;
    int32_t t;
    int64_t shown;
  } rows[] = {
      {1234, 1000, 617}, {1234, 2000, 1234}, {1, 1999, 0}, {1, 2000, 1}, {0, 2000, 0}, {7, 0, 0},
      {2000000000, 1999, 1999000000},  // no overflow on large counts
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.n) + " at " + std::to_string(r.t));
    EXPECT_EQ(CountedValue(r.n, r.t), r.shown);
  }
  EXPECT_EQ(CountedScore(1001, 1000), 500);  // the remainder dropped
  EXPECT_EQ(CountedScore(1001, 2000), 1001);
  EXPECT_EQ(CountedScore(1563.25f, 2000), 1563);  // J-PTS: 3126500 \ 2000
}

TEST(ResultRules, GraphDots) {
  struct Row {
    const char* name;
    bool gauge;
    play::GraphPoint point;
    std::vector<int32_t> rows;
  } rows[] = {
      {"gauge column without data: the zero line", true, {0, 0}, {174}},
      {"gauge at exactly 80", true, {80, 80}, {48}},
      {"gauge at 79", true, {79, 79}, {50}},
      {"gauge 100 down to 97: 0 and 4.71 -> rows 0 and 3 (5 not reached)", true, {100, 97}, {17, 20}},
      {"combo column without data", false, {0, 0}, {270}},
      {"combo 120 down to 100: 31 (30.8) to 38 (38.5 to even)", false, {120, 100}, {224, 227, 230}},
      {"combo 200: the top row", false, {200, 200}, {193}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(r.gauge ? GaugeDotRows(r.point) : ComboDotRows(r.point), r.rows);
  }
  EXPECT_EQ(GaugeDotSprite(48), 0);
  EXPECT_EQ(GaugeDotSprite(49), 1);
  EXPECT_EQ(GaugeDotSprite(174), 1);
}

TEST(ResultRules, SpritesAndFonts) {
  EXPECT_EQ(ResultLabelRect(0), (Rect{161, 288, 225, 299}));
  EXPECT_EQ(ResultLabelRect(8), (Rect{161, 384, 225, 395}));
  EXPECT_EQ(ResultLabelRect(10), (Rect{226, 300, 306, 311}));
  EXPECT_EQ(ResultLabelRect(13), (Rect{226, 336, 274, 347}));
  const SkinNumFont f = ResultNumberFont(4);
  EXPECT_EQ(f.Glyphs[1], (Rect{1, 416, 17, 448}));     // "0" of font 4
  EXPECT_EQ(f.Glyphs[10], (Rect{145, 416, 161, 448}));  // "9"
  EXPECT_EQ(f.Glyphs[0], (Rect{-15, 416, 1, 448}));    // "/" left of the sheet
  EXPECT_EQ(f.Glyphs[11], Rect{});
}

TEST(ResultRules, ScrollStepAndTiles) {
  struct Row {
    int32_t nowMs;
    int32_t s;
  } rows[] = {{0, 0}, {19, 0}, {20, 1}, {6399, 319}, {6400, 0}, {12821, 1}, {-1, 319}};
  for (const Row& r : rows) EXPECT_EQ(ResultScrollStep(r.nowMs), r.s) << r.nowMs;

  // Every pixel of the screen is under a tile at every step, and what a pixel shows of its
  // tile (its place in the tile and the row's parity) is the same at step 320 as at step 0:
  // the pattern starts over without a jump.
  auto seen = [](int32_t s, int32_t px, int32_t py) {
    int32_t r = 0;
    for (const TilePosition& t : ResultTilePositions(s)) {
      if (px >= t.x && px < t.x + 160 && py >= t.y && py < t.y + 120)
        return std::tuple<int32_t, int32_t, int32_t>{px - t.x, py - t.y, (r / kResultTileColumns) % 2};
      ++r;
    }
    return std::tuple<int32_t, int32_t, int32_t>{-1, -1, -1};
  };
  for (int32_t s = 0; s < 320; s += 7) {
    for (int32_t py = 0; py < 480; py += 13) {
      for (int32_t px = 0; px < 640; px += 17) {
        ASSERT_NE(std::get<0>(seen(s, px, py)), -1) << "bare at step " << s << " (" << px << ", " << py << ")";
      }
    }
  }
  for (int32_t py = 0; py < 480; py += 11)
    for (int32_t px = 0; px < 640; px += 9) EXPECT_EQ(seen(320, px, py), seen(0, px, py));
}

TEST(ResultRules, BandOpensFromTheMiddle) {
  EXPECT_EQ(ResultBand(0), (Rect{0, 240, 640, 240}));
  EXPECT_EQ(ResultBand(100), (Rect{0, 120, 640, 360}));
  EXPECT_EQ(ResultBand(200), (Rect{0, 0, 640, 480}));
  EXPECT_EQ(ResultBand(2000), (Rect{0, 0, 640, 480}));
}

// The play, chart and course values the screen reads, back at their start-up values.
void ResetResultInputs() {
    play::ResetPlayState();
    play::ResetPlayFrame();
    chart::ResetLoadOptions();
    chart::ResetPreparedValues();
    chart::Hooks.CourseSongs = nullptr;
    play::Frame.CourseSongExScore.fill(0);
}

class ResultState : public ::testing::Test {
 protected:
  void SetUp() override { ResetResultInputs(); }
  void TearDown() override { ResetResultInputs(); }
};

TEST_F(ResultState, ClearedByTheClearRuleForEveryGauge) {
  struct Row {
    const char* name;
    uint8_t playerCount;
    int32_t secondSide;  // the player lanes 21-29 feed
    float gauge0, gauge1;
    bool cleared;
  } rows[] = {
      {"one player, normal gauge, 85", 1, 1, 85, 22, true},
      {"one player, normal gauge, 79", 1, 1, 79, 22, false},
      {"one player, normal gauge, exactly 80", 1, 1, 80, 22, true},
      {"one player, survival gauge failed: player 2's untouched 100 does not count", 1, 1, 60, 100, false},
      {"one player, survival gauge survived", 1, 1, 100, 100, true},
      {"double play, survival gauge failed", 2, 0, 0, 100, false},
      {"two players, the second cleared", 2, 1, 50, 90, true},
      {"two players, both below 80", 2, 1, 50, 60, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    chart::Prepared.PlayerCount = r.playerCount;
    chart::Prepared.PlayerOfSide = {0, r.secondSide};
    play::Stats[0].Gauge = r.gauge0;
    play::Stats[1].Gauge = r.gauge1;
    EXPECT_EQ(ResultCleared(), r.cleared);
  }
}

TEST_F(ResultState, CourseExScoresAndTheList) {
  std::vector<chart::ChartHeader> songs(3);
  chart::Hooks.CourseSongs = [&] { return std::span<chart::ChartHeader>(songs); };
  struct Row {
    const char* name;
    bool courseMode;
    int32_t songIndex;
    std::vector<int32_t> before;  // running totals written at the song changes
    std::array<int32_t, 5> counts;
    std::vector<int32_t> after;
  } rows[] = {
      // 420 = 2 x 200 + 20 at the end of the third song.
      {"three songs", true, 2, {100, 250, 0}, {200, 20, 0, 0, 0}, {100, 150, 170}},
      {"stopped in the second song; the third keeps what it held", true, 1, {100, 0, 77}, {100, 50, 0, 0, 0}, {100, 150, 77}},
      {"not a course: nothing changes", false, 2, {100, 250, 5}, {200, 20, 0, 0, 0}, {100, 250, 5}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    play::Frame.CourseSongExScore.fill(0);
    for (size_t i = 0; i < r.before.size(); ++i) play::Frame.CourseSongExScore[i] = r.before[i];
    chart::Options.CourseMode = r.courseMode;
    chart::Options.CourseSongIndex = r.songIndex;
    play::Stats[0].JudgeCounts = r.counts;
    SplitCourseExScores();
    for (size_t i = 0; i < r.after.size(); ++i)
      EXPECT_EQ(play::Frame.CourseSongExScore[i], r.after[i]) << i;
  }
  chart::Options.CourseMode = true;
  play::Frame.CourseSongExScore = {};
  play::Frame.CourseSongExScore[0] = 100;
  play::Frame.CourseSongExScore[1] = 150;
  play::Frame.CourseSongExScore[2] = 170;
  EXPECT_EQ(CourseListTexts(), (std::vector<std::string>{"1. 100", "2. 150", "3. 170"}));

  // A song index past the table (an endless run counts on) writes nothing outside it, and the
  // songs within it are still split; a course longer than the table lists only the table.
  play::Frame.CourseSongExScore.fill(10);
  for (int i = 0; i < play::kCourseSongsMax; ++i)
    play::Frame.CourseSongExScore[size_t(i)] = 10 * (i + 1);
  chart::Options.CourseSongIndex = 200;
  SplitCourseExScores();
  EXPECT_EQ(play::Frame.CourseSongExScore[0], 10);
  EXPECT_EQ(play::Frame.CourseSongExScore[127], 10);
  songs.resize(255);
  EXPECT_EQ(CourseListTexts().size(), size_t(play::kCourseSongsMax));
}

// ---- whole screens ----------------------------------------------------------------------------

constexpr Pixel kBlack{0, 0, 0};
constexpr Pixel kGraphBg{0, 0, 96};
constexpr Pixel kDot0{255, 255, 0};
constexpr Pixel kDot1{0, 255, 255};
constexpr Pixel kFrame{128, 128, 128};
constexpr Pixel kClearTile{0, 200, 0};
constexpr Pixel kFailTile{200, 0, 0};
Pixel DigitColour(int32_t font, int32_t digit) {
  return Pixel{uint8_t(40 + 20 * digit), uint8_t(100 + 30 * font), 7};
}
Pixel LabelColour(int32_t label) { return Pixel{250, uint8_t(10 * label), 250}; }

std::string Solid(int32_t w, int32_t h, Pixel p) { return BmpBytes(w, h, std::vector<Pixel>(size_t(w) * size_t(h), p)); }

// res_tips.bmp with every sprite a solid block of its own colour.
std::string TipsSheet() {
  const int32_t w = 320, h = 460;
  std::vector<Pixel> px(size_t(w) * size_t(h), kBlack);
  auto fill = [&](Rect r, Pixel p) {
    for (int32_t y = std::max(0, r.top); y < r.bottom; ++y)
      for (int32_t x = std::max(0, r.left); x < r.right; ++x) px[size_t(y) * size_t(w) + size_t(x)] = p;
  };
  fill(kResultGraphBgRect, kGraphBg);
  fill(kResultDotRects[0], kDot0);
  fill(kResultDotRects[1], kDot1);
  for (int32_t l = 0; l <= 13; ++l) fill(ResultLabelRect(l), LabelColour(l));
  for (int32_t v = 0; v < 5; ++v) {
    const SkinNumFont f = ResultNumberFont(v);
    for (int32_t d = 0; d <= 9; ++d) fill(f.Glyphs[size_t(d + 1)], DigitColour(v, d));
  }
  return BmpBytes(w, h, px);
}

// res_back.bmp: black (transparent) with a 4-pixel frame.
std::string FrameImage() {
  std::vector<Pixel> px(640 * 480, kBlack);
  for (int32_t y = 0; y < 480; ++y)
    for (int32_t x = 0; x < 640; ++x)
      if (x < 4 || y < 4 || x >= 636 || y >= 476) px[size_t(y) * 640 + size_t(x)] = kFrame;
  return BmpBytes(640, 480, px);
}

class ResultScreen : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    ResetResultInputs();
    core::AppPath = temp.path();
    temp.Write("_kvrfiles/res_tips.bmp", TipsSheet());
    temp.Write("_kvrfiles/res_back.bmp", FrameImage());
    temp.Write("_kvrfiles/res_clr.bmp", Solid(160, 120, kClearTile));
    temp.Write("_kvrfiles/res_fal.bmp", Solid(160, 120, kFailTile));
    StartScreen(3);
    play::Flags.StopRequest = true;  // the play ended
    display.onPresent = [this](const platform::Surface& frame) { OnPresent(frame); };
  }
  void TearDown() override {
    display.onPresent = nullptr;
    ResetResultInputs();
    ResetPrimitives();
    SkinNumFonts = {};
    Positions.JudgeCountPos = {};
    core::AppPath.clear();
    ScreenTest::TearDown();
  }

  // Every present moves the clock on by a frame. The opening wipe presents 12 frames (elapsed
  // 0, 20, ... 200, then its last picture); the screen's own frames follow, frame n (from 0) at
  // count-up time 20 n.
  static constexpr int32_t kFrameMs = 20;
  static constexpr int kOpeningPresents = 12;
  void OnPresent(const platform::Surface& frame) {
    ++presents;
    const int n = presents - kOpeningPresents - 1;
    if (n >= 0 && !ended) {
      frameStep[n] = ResultScrollStep(core::NowMs);
      frameMs[n] = core::NowMs;
      // The whole picture is presented, the band opening inside it (never a stretched strip).
      if (frame.Width() != 640 || frame.Height() != 480) ++partialFrames;
      if (wanted.count(n)) {
        auto copy = platform::Surface::Create(640, 480, platform::PixelDepth::k32);
        copy->BltFast(0, 0, frame, frame.Bounds(), 0);
        frames[n] = std::move(copy);
      }
      if (n == turntableFrame) play::Lanes[16].LaneHeld = true;
      if (n == lostFrame && onLost) onLost();
      if (n == keyFrame) {
        play::Lanes[11].LaneHeld = true;
        ended = true;
        lastLoopFrame = n;
      }
    }
    clock.Advance(kFrameMs);
  }

  Pixel At(int n, int32_t x, int32_t y) {
    const platform::Surface* f = frames.at(n).get();
    const platform::Rgb c = platform::RawToRgb(platform::PixelDepth::k32, f->GetPixel(x, y));
    return Pixel{c.r, c.g, c.b};
  }
  static bool Same(Pixel a, Pixel b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

  void Stats() {
    auto& s = play::Stats[0];
    s.JudgeCounts = {1234, 56, 7, 8, 9};
    s.Score = 1001;
    s.JPts = 550.5f;
    s.MaxCombo = 1000;
    s.Gauge = 85;
    s.GaugeGraph[0] = {80, 80};
    s.GaugeGraph[10] = {79, 79};
    s.ComboGraph[0] = {120, 100};
    chart::NoteCount = {1314, 0};
  }

  int presents = 0;
  int turntableFrame = -1;
  int lostFrame = -1;
  int partialFrames = 0;
  std::function<void()> onLost;
  int keyFrame = 200;
  int lastLoopFrame = -1;
  bool ended = false;
  std::set<int> wanted;
  std::map<int, platform::SurfacePtr> frames;
  std::map<int, int32_t> frameStep;
  std::map<int, int32_t> frameMs;
};

TEST_F(ResultScreen, FramesProbedByPixels) {
  Stats();
  wanted = {0, 5, 25, 50, 110};
  keyFrame = 110;
  ShowResult();

  EXPECT_EQ(partialFrames, 0);
  // Frame 0: the band is the middle line, nothing shows.
  EXPECT_TRUE(Same(At(0, 320, 240), kBlack));
  EXPECT_TRUE(Same(At(0, 600, 250), kBlack));
  // t = 100: rows 120 to 359 show, above and below stay black.
  EXPECT_TRUE(Same(At(5, 600, 250), kClearTile));
  EXPECT_TRUE(Same(At(5, 600, 119), kBlack));
  EXPECT_TRUE(Same(At(5, 600, 360), kBlack));
  EXPECT_TRUE(Same(At(5, 2, 200), kFrame));

  // t = 500: the graphs have unrolled to h = 70 (0.25 x 279 = 69.75): the gauge dot at 80 shows,
  // the zero line (row 174) not yet.
  EXPECT_TRUE(Same(At(25, 19, 8 + 48), kDot0));
  EXPECT_FALSE(Same(At(25, 24, 8 + 174), kDot1));
  EXPECT_TRUE(Same(At(25, 20, 8 + 60), kGraphBg));

  // t = 1000: the whole graphs; PERFECT 1234 counted to 617, the score 1001 to 500.
  EXPECT_TRUE(Same(At(50, 19, 8 + 48), kDot0));     // gauge at 80: dot 0 at row 48
  EXPECT_TRUE(Same(At(50, 29, 8 + 50), kDot1));     // column 10 at 79: dot 1 at row 50
  EXPECT_TRUE(Same(At(50, 24, 8 + 174), kDot1));    // column 5 without data: the zero line
  EXPECT_TRUE(Same(At(50, 19, 8 + 224), kDot0));    // combo 120..100: rows 224 to 232
  EXPECT_TRUE(Same(At(50, 19, 8 + 232), kDot0));
  EXPECT_TRUE(Same(At(50, 19, 8 + 233), kGraphBg));
  EXPECT_TRUE(Same(At(50, 339, 8 + 174), kDot1));   // player 2's graph, without data: the zero line
  const int32_t flash = frameStep.at(50) % 5;
  // "617" right-aligned in 5 cells of 16 at x 81: cells 2, 3, 4.
  EXPECT_TRUE(Same(At(50, 81 + 32 + 8, 320), DigitColour(flash, 6)));
  EXPECT_TRUE(Same(At(50, 81 + 48 + 8, 320), DigitColour(flash, 1)));
  EXPECT_TRUE(Same(At(50, 81 + 64 + 8, 320), DigitColour(flash, 7)));
  EXPECT_FALSE(Same(At(50, 81 + 16 + 8, 320), DigitColour(flash, 0)));  // leading zeros not drawn
  EXPECT_TRUE(Same(At(50, 16 + 2, 306), LabelColour(flash)));            // the first row's label frame
  // Score 500 in 7 cells at x 209 with font 1: cells 4, 5, 6.
  EXPECT_TRUE(Same(At(50, 209 + 64 + 8, 384), DigitColour(1, 5)));
  EXPECT_TRUE(Same(At(50, 209 + 96 + 8, 384), DigitColour(1, 0)));
  // GREAT 56 -> 28 in font 1 at y 336; the labels of rows 2 and 9..13.
  EXPECT_TRUE(Same(At(50, 81 + 48 + 8, 352), DigitColour(1, 2)));
  EXPECT_TRUE(Same(At(50, 81 + 64 + 8, 352), DigitColour(1, 8)));
  EXPECT_TRUE(Same(At(50, 18, 338), LabelColour(5)));
  EXPECT_TRUE(Same(At(50, 162, 434), LabelColour(13)));
  EXPECT_TRUE(Same(At(50, 304 + 162, 306), LabelColour(9)));  // player 2's column too

  // t = 2200: final values. The note count 1314 in font 0 at x 241: cells 1..4.
  EXPECT_TRUE(Same(At(110, 241 + 16 + 8, 320), DigitColour(0, 1)));
  EXPECT_TRUE(Same(At(110, 241 + 64 + 8, 320), DigitColour(0, 4)));
  EXPECT_TRUE(Same(At(110, 81 + 16 + 8, 320), DigitColour(frameStep.at(110) % 5, 1)));  // 1234

  EXPECT_EQ(core::GameState, core::kStateResult);
  EXPECT_EQ(media::Screen.rcScreenSrc, (Rect{0, 0, 640, 480}));
  EXPECT_FALSE(play::Flags.Playing);
}

TEST_F(ResultScreen, FailedPlayShowsTheFailedTiles) {
  play::Options.ExGauge = true;
  play::Stats[0].Gauge = 40;
  play::Stats[1].Gauge = 100;  // the survival gauge's start, untouched in a one-player play
  wanted = {60};
  keyFrame = 60;
  ShowResult();
  const Pixel p = At(60, 600, 295);  // between the graphs and the table
  EXPECT_TRUE(Same(p, kFailTile)) << int(p.r) << "," << int(p.g) << "," << int(p.b);
}

TEST_F(ResultScreen, OnlyAKeyLaneEndsTheScreen) {
  turntableFrame = 20;  // held from t = 400 on
  keyFrame = 150;
  ShowResult();
  // The turntable never ended it; the key lane ended it after the frame it was seen in.
  EXPECT_EQ(lastLoopFrame, 150);
  EXPECT_EQ(presents, kOpeningPresents + 151 + kOpeningPresents);
}

// A display lost in the middle of the screen: nothing is drawn while it is gone (the screen
// waits in CheckLostSurfaces, 50 ms a look), then the surfaces come back and the screen goes on
// drawing until the key.
TEST_F(ResultScreen, ALostDisplayIsWaitedOutAndTheScreenGoesOn) {
  platform::Timer back(300, [this] { display.SetLost(false); });
  int presentsWhenLost = 0;
  lostFrame = 30;
  onLost = [&] {
    display.SetLost(true);
    back.SetEnabled(true);
    presentsWhenLost = presents;
  };
  keyFrame = 40;
  wanted = {40};
  ShowResult();
  back.SetEnabled(false);
  EXPECT_EQ(lastLoopFrame, 40);
  EXPECT_GT(presentsWhenLost, 0);
  EXPECT_GE(frameMs.at(31) - frameMs.at(30), 300) << "no frame while the display was gone";
  EXPECT_FALSE(media::Screen.SurfacesLost);
  // The frame after the loss is drawn in full again (t = 300 + 10 x 20 + the wait, the band open).
  EXPECT_TRUE(Same(At(40, 600, 295), kFailTile));
}

TEST_F(ResultScreen, CourseListInTheSkinsNumberFont) {
  // The skin's number font 3 (player 1's POOR count font): glyph g a 6 x 10 cell of its colour.
  auto sheet = platform::Surface::Create(96, 10, platform::PixelDepth::k32);
  sheet->SetColorKey(0);
  for (int g = 0; g < 14; ++g) {
    SkinNumFonts[3].Glyphs[size_t(g)] = Rect{6 * g, 0, 6 * g + 6, 10};
    sheet->BltColorFill(SkinNumFonts[3].Glyphs[size_t(g)], platform::RgbToRaw(platform::PixelDepth::k32, {uint8_t(10 + 15 * g), 9, 9}));
  }
  SkinNumFonts[3].Width = 6;
  SkinNumFonts[3].Height = 10;
  SkinNumFonts[3].Surface = 7;
  Positions.JudgeCountPos[0][0].Id = 3;
  SkinSurfaceOfSlot = [&](uint8_t slot) { return slot == 7 ? sheet.get() : nullptr; };
  std::vector<chart::ChartHeader> songs(3);
  chart::Hooks.CourseSongs = [&] { return std::span<chart::ChartHeader>(songs); };
  chart::Options.CourseMode = true;
  chart::Options.CourseSongIndex = 2;
  play::Frame.CourseSongExScore[0] = 100;
  play::Frame.CourseSongExScore[1] = 250;
  play::Stats[0].JudgeCounts = {200, 20, 0, 0, 0};
  wanted = {110};
  keyFrame = 110;
  ShowResult();
  auto glyph = [](int g) { return Pixel{uint8_t(10 + 15 * g), 9, 9}; };
  // "1. 100" at (400, 240), "3. 170" at (400, 268): glyph 2 is "1", 12 ".", 1 "0", 8 "7".
  EXPECT_TRUE(Same(At(110, 401, 241), glyph(2)));
  EXPECT_TRUE(Same(At(110, 407, 241), glyph(12)));
  EXPECT_TRUE(Same(At(110, 431, 241), glyph(1)));
  EXPECT_TRUE(Same(At(110, 401, 269), glyph(4)));   // "3"
  EXPECT_TRUE(Same(At(110, 425, 269), glyph(8)));   // "7" of 170
  EXPECT_TRUE(Same(At(110, 425, 255), glyph(6)));   // "5" of "2. 150"
}

}  // namespace
}  // namespace draw

namespace draw {
namespace {

// The generated data folder's result images on a played-looking result: every sprite where the
// screen cuts it. The frame is also written to result_frame.png beside the data folder (in the
// build) to look at.
TEST_F(ResultScreen, TheGeneratedImagesMakeAWholeScreen) {
  const std::string data = KVR_DATA_DIR;
  core::AppPath = data.substr(0, data.rfind('/'));
  auto& s = play::Stats[0];
  s.JudgeCounts = {812, 95, 12, 3, 7};
  s.MaxCombo = 402;
  s.Score = 183456;
  s.JPts = 1563.25f;
  s.Gauge = 92;
  chart::NoteCount = {929, 0};
  // A gauge that climbs from 22, dips and ends high; a combo that breaks twice.
  for (int x = 0; x < kResultGraphColumns; ++x) {
    const float g = std::min(100.0f, 22.0f + x * 0.45f - (x > 150 && x < 190 ? (x - 150) * 0.8f : 0.0f));
    s.GaugeGraph[size_t(x)] = {g + 1.5f, g - 1.5f};
    const float combo = float(x % 110) * 1.6f;
    s.ComboGraph[size_t(x)] = {combo + 2, std::max(0.0f, combo - 2)};
    play::Stats[1].GaugeGraph[size_t(x)] = {22, 22};
  }
  wanted = {110};
  keyFrame = 110;
  ShowResult();
  ASSERT_TRUE(platform::SavePng(*frames.at(110), core::AppPath + "/result_frame.png"));
  auto lit = [&](int32_t x, int32_t y) { return !Same(At(110, x, y), kBlack); };
  EXPECT_TRUE(lit(20, 300 + 8)) << "PERFECT label";
  EXPECT_TRUE(lit(81 + 64 + 8, 304 + 16)) << "the last digit of 812";
  EXPECT_TRUE(lit(160 + 10, 340)) << "MAX COMBO label";
  EXPECT_TRUE(lit(20, 60)) << "the gauge area";
}

}  // namespace
}  // namespace draw
