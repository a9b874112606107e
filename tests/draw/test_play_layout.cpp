// The layout rules of the play screen, each a table of its edge cases.
#include <gtest/gtest.h>

#include <vector>

#include "draw/bga.h"
#include "draw/play_screen.h"
#include "draw/play_screen_fixture.h"

namespace draw {
namespace {

using platform::Rect;

// The clip's top-left corner is fixed at (10, 20), so CurrentRect is (10, 20, 10 + w, 20 + h) and
// the source coordinates expected in the tables below carry that offset. The defaults give one
// frame in mode 0, a clip that does not animate.
SkinClip MakeClip(int32_t w, int32_t h, int16_t frames = 1, uint8_t mode = 0, float speed = 0) {
  return drawtest::ClipAt(10, 20, w, h, frames, mode, speed);
}

TEST(PlayLayout, ClipFramesInBothModes) {
  struct Row {
    const char* name;
    uint8_t mode;
    float speed;
    int16_t frames;
    int32_t elapsedMs;
    double units;
    int32_t frame;  // -1: the clip keeps its rectangle
  };
  // Mode 1 divides time by the rounded speed: 1450 / 100 is 14 whole frames, and 14 mod 4 is frame
  // 2. Mode 2 divides the position: 36 / 12 is 3, while 0.5 goes to 0 and 1.5 to 2. A speed or
  // frame count of 0 cannot serve as a divisor, so those rows expect no index.
  const Row rows[] = {
      {"time: 1450 ms at 100 ms per frame", 1, 100, 4, 1450, 0, 2},
      {"time: wraps at 1600 ms", 1, 100, 4, 1600, 0, 0},
      {"time: a speed that rounds to 0", 1, 0.4f, 4, 1450, 0, -1},
      {"time: 0.6 rounds to 1 ms per frame", 1, 0.6f, 4, 7, 0, 3},
      {"position: on the measure line", 2, 12, 4, 0, 0, 0},
      {"position: 36 units into the measure", 2, 12, 4, 0, 36, 3},
      {"position: 6 units rounds half to even", 2, 12, 4, 0, 6, 0},
      {"position: 18 units rounds half to even", 2, 12, 4, 0, 18, 2},
      {"position: before the measure line", 2, 12, 4, 0, -12, -1},
      {"position: speed 0", 2, 0, 4, 0, 36, -1},
      {"still clip", 0, 100, 4, 1450, 36, -1},
      {"no frames", 1, 100, 0, 1450, 0, -1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const auto frame = ClipFrameIndex(MakeClip(8, 8, r.frames, r.mode, r.speed), r.elapsedMs, r.units);
    EXPECT_EQ(frame.value_or(-1), r.frame);
  }
}

TEST(PlayLayout, BeamSlidesBehindItsHeight) {
  const SkinClip beam = MakeClip(20, 100);
  struct Row {
    play::BeamStep step;
    bool drawn;
    int32_t srcBottom, y;
  };
  // The copy takes the top Level * 100 rows and moves down by the remainder, so its lower edge
  // stays at y 100. Level 0.5 copies source rows 20 to 70 to y 50; level 0.8 copies 20 to 100 to y
  // 20.
  const Row rows[] = {
      {{.Draw = true, .Full = false, .Level = 1}, true, 120, 0},
      {{.Draw = true, .Full = false, .Level = 0.5f}, true, 70, 50},
      {{.Draw = true, .Full = false, .Level = 0.8f}, true, 100, 20},
      {{.Draw = true, .Full = true, .Level = 1}, true, 120, 0},
      {{.Draw = false, .Full = false, .Level = 0}, false, 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.step.Level);
    const auto copy = BeamCopy(beam, 300, r.step);
    // A mismatch ends the test here, before an absent copy could be dereferenced; the next line
    // skips the row that rightly has none.
    ASSERT_EQ(copy.has_value(), r.drawn);
    if (!copy) continue;
    EXPECT_EQ(copy->Src.top, 20);
    EXPECT_EQ(copy->Src.bottom, r.srcBottom);
    EXPECT_EQ(copy->X, 300);
    EXPECT_EQ(copy->Y, r.y);
  }
}

TEST(PlayLayout, ProgressBar) {
  const SkinClip k = MakeClip(4, 100);
  const SkinPos pos{.Id = 1, .X = 50, .Y = 60, .P3 = 0, .P4 = 0};
  struct Row {
    const char* name;
    int32_t elapsedMs, lengthMs;
    double chartPos, beat;
    float realHiSpeed;
    bool drawn;
    int32_t srcTop, srcBottom, y;
  };
  // Half the time removes half of the 100 rows: the source starts at 20 + 50 = 70 and the copy at
  // 60 + 50 = 110. Up to 4 units after a beat the strip is 8 rows high and its drop is scaled by f
  // * RealHiSpeed. At 3 units f is 0.996, so 49.8 is cut to 49 and y is 109.
  const Row rows[] = {
      {"half way, between pulses", 30000, 60000, 30, 48, 1, true, 70, 120, 110},
      {"half way, on the beat: an 8-pixel strip", 30000, 60000, 48, 48, 1, true, 70, 78, 110},
      {"3 units after the beat: f = 1 - (3/48)^2", 30000, 60000, 51, 48, 1, true, 70, 78, 109},
      {"4 units after the beat still pulses", 0, 60000, 52, 48, 1, true, 20, 28, 60},
      {"5 units after the beat: the whole bar", 0, 60000, 53, 48, 1, true, 20, 120, 60},
      {"the pulse's drop is times RealHiSpeed", 30000, 60000, 48, 48, 2, true, 70, 78, 160},
      {"a beat too short to round to a unit: no pulse", 30000, 60000, 48, 0.4, 1, true, 70, 120, 110},
      {"at the end: hidden", 60000, 60000, 0, 48, 1, false, 0, 0, 0},
      {"no length: hidden", 0, 0, 0, 48, 1, false, 0, 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // The measure starts at 0, so ChartPos is the position inside it.
    const auto copy = ProgressBarCopy(pos, k, r.elapsedMs, r.lengthMs, r.chartPos, 0, r.beat, r.realHiSpeed);
    ASSERT_EQ(copy.has_value(), r.drawn);
    if (!copy) continue;
    EXPECT_EQ(copy->Src.top, r.srcTop);
    EXPECT_EQ(copy->Src.bottom, r.srcBottom);
    EXPECT_EQ(copy->X, 50);
    EXPECT_EQ(copy->Y, r.y);
  }
}

TEST(PlayLayout, GaugeLengthAndTip) {
  const SkinClip k = MakeClip(200, 10);  // CurrentRect (10, 20, 210, 30)
  const SkinPos right{.Id = 1, .X = 100, .Y = 400, .P3 = 1, .P4 = 0};
  // P3 picks the direction: 1 grows rightward from X, 0 grows leftward from X plus the clip's
  // width.
  const SkinPos left{.Id = 1, .X = 100, .Y = 400, .P3 = 0, .P4 = 0};
  struct Row {
    const char* name;
    const SkinPos* pos;
    float shown;
    int32_t sinceJudge;
    // Sets how deep the flicker goes. Passing it in makes both extremes repeatable: 0 takes
    // nothing off and 0.999 takes off 10 points.
    double u;
    int32_t barLeft, barRight, tipLeft, tipRight;  // destination x, relative to X
  };
  // The gauge is cut to whole points, scaled to 200 pixels, then cut to a multiple of the step: 73
  // * 2 = 146 becomes 144. Ten points less gives 63 * 2 = 126, hence 124. The tip is one step wide
  // and sits at the unreduced length, so it holds still while the bar moves.
  const Row rows[] = {
      {"just judged: 73 in steps of 4 is 144", &right, 73.6f, 0, 0, 0, 144, 144, 148},
      {"100 ms later the bar shrinks, the tip stays", &right, 73.6f, 100, 0, 0, 136, 144, 148},
      {"flicker at its top", &right, 73.6f, 301, 0, 0, 144, 144, 148},
      {"flicker at its bottom: 10 points less", &right, 73.6f, 301, 0.999, 0, 124, 144, 148},
      {"an empty gauge: no bar, the tip at 0", &right, 0, 0, 0, 0, 0, 0, 4},
      {"growing to the left from X + width", &left, 73.6f, 0, 0, 56, 200, 52, 56},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const auto g = GaugeBar(*r.pos, k, 4, r.shown, r.sinceJudge, r.u);
    ASSERT_TRUE(g.has_value());
    EXPECT_EQ(g->BarDst.left - 100, r.barLeft);
    EXPECT_EQ(g->BarDst.right - 100, r.barRight);
    EXPECT_EQ(g->TipDst.left - 100, r.tipLeft);
    EXPECT_EQ(g->TipDst.right - 100, r.tipRight);
    // The source is the same stretch of the clip.
    EXPECT_EQ(g->BarSrc.right - g->BarSrc.left, g->BarDst.right - g->BarDst.left);
    EXPECT_EQ(g->TipSrc.left - k.CurrentRect.left, g->TipDst.left - 100);
    EXPECT_EQ(g->BarDst.top, 400);
    EXPECT_EQ(g->BarDst.bottom, 410);
  }
  // Unlike an empty gauge, which still returns a bar of zero width and a tip, a zero step returns
  // nothing at all.
  EXPECT_FALSE(GaugeBar(right, k, 0.4f, 50, 0, 0).has_value()) << "a step that rounds to 0";
}

TEST(PlayLayout, MarqueePercentFanClass) {
  struct Marquee {
    const char* text;
    int32_t pad, ms;
    const char* shown;
  };
  // The text shifts by one character every 200 ms and wraps: 1800 ms starts at index 9, "J", then
  // continues with "ABC"; 2000 ms is back at the start. A short text is not filled up to pad, as
  // "BCAB" for a pad of 6 shows.
  const Marquee marquees[] = {
      {"ABCDEFGHIJ", 4, 0, "ABCD"},     {"ABCDEFGHIJ", 4, 1800, "JABC"}, {"ABCDEFGHIJ", 4, 2000, "ABCD"},
      {"ABCDEFGHIJ", 4, 399, "BCDE"},   {"ABC", 6, 200, "BCAB"},         {"", 4, 0, ""},
      {"ABCDEFGHIJ", 0, 0, ""},
  };
  for (const Marquee& m : marquees) {
    SCOPED_TRACE(testing::Message() << m.text << " " << m.ms);
    EXPECT_EQ(MarqueeText(m.text, m.pad, m.ms), m.shown);
  }
  // The scale runs to 99 and is cut, not rounded: half of 99 is 49.5, which gives 49.
  EXPECT_EQ(ProgressPercent(30000, 60000).value_or(-1), 49);
  EXPECT_EQ(ProgressPercent(59999, 60000).value_or(-1), 98);
  EXPECT_EQ(ProgressPercent(60000, 60000).value_or(-1), 99) << "never 100";
  EXPECT_FALSE(ProgressPercent(100, 0).has_value());

  // Each lower bound belongs to its band: 0 to below 20 is level 0, to below 80 level 1, to below
  // 100 level 2, to below 120 level 3. Outside that range the result is -1.
  const std::pair<float, int32_t> fans[] = {{19.9f, 0}, {20, 1}, {79.9f, 1}, {80, 2}, {99.9f, 2},
                                            {100, 3},   {0, 0},  {-0.1f, -1}, {119.9f, 3}, {120, -1}};
  for (const auto& [gauge, level] : fans) {
    SCOPED_TRACE(gauge);
    EXPECT_EQ(FanLevel(gauge), level);
  }
  // The position is rounded before it is split into quarters of a 48-unit beat: 59.5 becomes 60,
  // which is 12 into the second beat and so rises by 1.
  const std::pair<double, int32_t> rises[] = {{0, 0}, {11, 0}, {12, 1}, {47, 3}, {48, 0}, {59.5, 1}};
  for (const auto& [pos, rise] : rises) {
    SCOPED_TRACE(pos);
    EXPECT_EQ(ClassImageRise(pos), rise);
  }
}

TEST(PlayLayout, JudgementZoomStretchAndDigits) {
  struct Zoom {
    int32_t d;
    double chartPos;
    bool still;
    float z;
  };
  // Late in the display the zoom follows time: 50 ms past 900 gives 50 / 3, cut to 16. Earlier it
  // pulses with the beat as 12 - 1.5 * units, so 3 units give 7.5 and 8 give 0; 51 is again 3 into
  // a beat. At 901 ms on a beat the time rule already applies, hence 0 and not 12.
  const Zoom zooms[] = {{950, 20, false, 16}, {1000, 20, false, 33}, {901, 0, false, 0},
                        {500, 3, false, 7.5f}, {500, 8, false, 0},   {500, 51, false, 7.5f},
                        {950, 20, true, 0}};
  for (const Zoom& z : zooms) {
    SCOPED_TRACE(testing::Message() << z.d << " at " << z.chartPos);
    EXPECT_FLOAT_EQ(JudgeZoom(z.d, z.chartPos, z.still), z.z);
  }

  const SkinPos j{.Id = 1, .X = 100, .Y = 200, .P3 = 0, .P4 = 0};
  const SkinClip k = MakeClip(96, 24);
  struct Stretch {
    const char* name;
    int32_t d;
    double chartPos;
    bool still;
    Rect r;
  };
  // Height comes from the zoom, half above and half below: 16 adds 8 on each side, and 9 adds 4.
  // Width is separate: it starts 20 wider on the left and shrinks with time, and the 950 ms row
  // shows that zoom alone leaves it unchanged.
  const Stretch stretches[] = {
      {"just judged: 20 further left", 0, 20, false, {80, 200, 196, 224}},
      {"2 units into a measure: 22 left, 4 right, zoom 9", 0, 194, false, {78, 196, 200, 228}},
      {"50 ms on: w = 5", 50, 20, false, {95, 200, 196, 224}},
      {"950 ms: zoom 16, 8 above and below", 950, 20, false, {100, 192, 196, 232}},
      {"DontStretch: its own size", 0, 194, true, {100, 200, 196, 224}},
  };
  for (const Stretch& s : stretches) {
    SCOPED_TRACE(s.name);
    EXPECT_EQ(JudgeImageRect(j, k, s.d, s.chartPos, JudgeZoom(s.d, s.chartPos, s.still), s.still), s.r);
  }

  // Starts at a value that no call is expected to produce, so the first check proves that the
  // out-parameter was written.
  float swell = -1;
  EXPECT_FLOAT_EQ(ComboSwellZoom(10, 0, 0, false, swell), 36) << "combo 120";
  EXPECT_FLOAT_EQ(swell, 90);
  EXPECT_FLOAT_EQ(ComboSwellZoom(10, 1, 0, false, swell), 18) << "combo 121";
  EXPECT_FLOAT_EQ(ComboSwellZoom(10, 1, 25, false, swell), 25) << "a milestone wins";
  EXPECT_FLOAT_EQ(swell, 0);
  // The milestone call left 0 in swell, so the 90 checked next must come from this call even
  // though the zoom is 0.
  EXPECT_FLOAT_EQ(ComboSwellZoom(10, 1, 0, true, swell), 0) << "DontStretch keeps the offset";
  EXPECT_FLOAT_EQ(swell, 90);
  EXPECT_FLOAT_EQ(ComboSwellZoom(100, 1, 0, false, swell), 0);
  // The milestone falls off as a square: halfway through its 1000 ms, 100 * 0.5 * 0.5 leaves 25.
  EXPECT_FLOAT_EQ(MilestoneZoom(0), 100);
  EXPECT_FLOAT_EQ(MilestoneZoom(500), 25);
  EXPECT_FLOAT_EQ(MilestoneZoom(1000), 0);

  // Digits of 18 x 24 from x 300 at judge y 200: a quarter beat in, the first digit is 3 up.
  EXPECT_EQ(ComboDigitRect(0, 2, 300, 200, 0, 0, 18, 24), (Rect{300, 200, 318, 224}));
  // 12 units are a quarter of a 48-unit beat, the crest of the wave. The next digit runs a quarter
  // ahead, so it reaches the same height at 0 units.
  EXPECT_EQ(ComboDigitRect(0, 2, 300, 200, 0, 12, 18, 24), (Rect{300, 197, 318, 221}));
  EXPECT_EQ(ComboDigitRect(1, 1, 318, 200, 0, 0, 18, 24), (Rect{318, 197, 336, 221})) << "90 degrees on";
  // The swell is split evenly, 18 above and 18 below, and the width does not change.
  EXPECT_EQ(ComboDigitRect(0, 0, 300, 200, 36, 0, 18, 24), (Rect{300, 182, 318, 242})) << "swell 36";
}

TEST(PlayLayout, TransitionsTilesAndStageZoom) {
  struct Wipe {
    int32_t effect, e;
    float percent;
  };
  // Effect 1 closes over 200 ms and stops at 100, effect 2 runs the same span backwards, and
  // effect 3 takes 2000 ms without a cap, so 2001 ms gives 100.05.
  const Wipe wipes[] = {{1, 100, 50}, {1, 200, 100}, {1, 201, 100}, {2, 0, 100}, {2, 100, 50},
                        {3, 500, 25}, {3, 1500, 75}, {3, 2001, 100.05f}};
  for (const Wipe& w : wipes) {
    SCOPED_TRACE(testing::Message() << w.effect << " at " << w.e);
    EXPECT_FLOAT_EQ(TransitionWipePercent(w.effect, w.e).value_or(-1), w.percent);
  }
  EXPECT_FALSE(TransitionWipePercent(200, 100).has_value());

  // The fall is the delay times the fourth power of e / 500, added to the row's top: at 250 ms,
  // 480 / 16 = 30. At 499 ms the time counts as 490, and 0.98 to the fourth times 480 rounds to
  // 443.
  EXPECT_EQ(TileY(0, 480, 250), 30);
  EXPECT_EQ(TileY(20, 480, 250), 62) << "row 1";
  EXPECT_EQ(TileY(0, 480, 259), 30) << "f steps every 10 ms";
  EXPECT_EQ(TileY(0, 480, 499), 443);
  EXPECT_EQ(TileY(299, 960, 500), 14 * 32 + 960);

  const Rect picture{0, 0, 640, 480};
  // The source grows outward from the picture's centre; at 250 ms it covers 360 of the 480 rows.
  EXPECT_EQ(StageZoomSource(250, picture), (Rect{79, 60, 561, 420}));
  EXPECT_EQ(StageZoomSource(0, picture), (Rect{320, 240, 320, 240})) << "the empty centre";
  EXPECT_EQ(StageZoomSource(500, picture), picture);
}

TEST(PlayLayout, BgaPlacesAndBombs) {
  // Centres an image on the 256-pixel canvas: (256 - 200) / 2 = 28. A wider image gets a negative
  // x, where -22.5 is cut to -22.
  EXPECT_EQ(BgaCanvasX(200), 28);
  EXPECT_EQ(BgaCanvasX(256), 0);
  EXPECT_EQ(BgaCanvasX(301), -22) << "toward zero";
  // The picture keeps a 4:3 shape inside the area: 256 wide allows 192 high, leaving 32 above and
  // below. An area without width yields an empty rectangle.
  EXPECT_EQ(StagePictureRect(256, 256), (Rect{0, 32, 256, 224}));
  EXPECT_EQ(StagePictureRect(640, 240), (Rect{160, 0, 480, 240})) << "a wide area fills the height";
  EXPECT_EQ(StagePictureRect(0, 256), Rect{});

  const SkinClip bomb = MakeClip(64, 64);
  // The bomb is centred on the lane and the judge line: 100 + 10 - 32 = 78, with half of 21 cut to
  // 10, and 400 - 32 = 368.
  EXPECT_EQ(BombPlace(100, 21, bomb, 400), (std::pair<int32_t, int32_t>{78, 368}));
}

TEST(PlayLayout, LongNoteTiles) {
  // 96 units at hi-speed 2 with 16-pixel tiles: 13 tiles from the start upward.
  std::vector<int32_t> tiles;
  ForEachLongNoteTile(300, 192, 16, 480, [&](int32_t t) { tiles.push_back(t); });
  // Both ends count: 192 / 16 is 12 steps plus the tile at the start itself.
  ASSERT_EQ(tiles.size(), 13u);
  EXPECT_EQ(tiles.front(), 300);
  EXPECT_EQ(tiles.back(), 108);

  struct Row {
    const char* name;
    int32_t startTop;
    int64_t length;
    int32_t h, judgeLineY;
  };
  // Tiles that are left out must not shift the others, whose spacing is counted from startTop.
  // From 100000 in steps of 7 the first tile above the line is 474, not 479, and the last one on
  // the screen is 5.
  const Row rows[] = {
      {"stops above the screen", 100, 192, 16, 480},
      {"starts below the judge line", 530, 192, 16, 480},
      {"far below: only the part above the line", 100000, 100100, 7, 480},
      {"one-pixel tiles", 200, 50, 1, 480},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    std::vector<int32_t> got, want;
    ForEachLongNoteTile(r.startTop, r.length, r.h, r.judgeLineY, [&](int32_t t) { got.push_back(t); });
    // A plain walk over every step serves as the reference: it passes over tiles at or below the
    // line and stops at the first negative one.
    for (int64_t k = 0; k <= r.length; k += r.h) {  // the rule as written
      const int64_t t = r.startTop - k;
      if (t < 0) break;
      if (t < r.judgeLineY) want.push_back(static_cast<int32_t>(t));
    }
    EXPECT_EQ(got, want);
  }
  int calls = 0;
  ForEachLongNoteTile(300, 192, 0, 480, [&](int32_t) { ++calls; });
  EXPECT_EQ(calls, 0) << "a tile height of 0 never tiles";

  // A held long note whose end is far above: from y 0 down to the judge line.
  tiles.clear();
  // Tiles go downward here, from -8 in steps of 16; 472 is the last below 480, which makes 31.
  ForEachHeldLongNoteTile(0, -8, 16, 480, [&](int32_t t) { tiles.push_back(t); });
  ASSERT_EQ(tiles.size(), 31u);
  EXPECT_EQ(tiles.front(), -8);
  EXPECT_EQ(tiles.back(), 472);
  tiles.clear();
  // With the judge line far below the screen, the 480-pixel height ends the tiling instead, so 464
  // is the last.
  ForEachHeldLongNoteTile(0, 0, 16, 30000, [&](int32_t t) { tiles.push_back(t); });
  EXPECT_EQ(tiles.back(), 464) << "nothing below the screen";
}

}  // namespace
}  // namespace draw
