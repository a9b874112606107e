// Judging: windows by rank with inclusive edges, the early POOR, gauge, score, J-PTS, combo
// display triggers, long notes, PRESSURE, the class of a result and the consistency rule.
#include <cmath>

#include "play_fixture.h"

namespace playtest {
namespace {

using play::Lanes;
using play::Stats;

class JudgeTest : public PlayTest {
 protected:
  // One note on lane 11 at position 960, armed, with the clock at 960 + late.
  void OneNote(int32_t rank, double late) {
    ChartBuilder().Rank(rank).Note(960, 11).Note(1920, 11).Finish();
    Lanes[11].LaneNextNote = 0;
    PosNow(960 + late);
  }
};

// Timeline per row: note at 960 on lane 11, press at 960 + late.
TEST_F(JudgeTest, WindowsByRankWithInclusiveEdges) {
  struct Case {
    int32_t rank;
    double late;
    int32_t kind;
  };
  const Case cases[] = {
      {2, 3, play::kJudgePerfect}, {2, -3, play::kJudgePerfect}, {2, 3.01, play::kJudgeGreat},
      {2, 6, play::kJudgeGreat},   {2, 7, play::kJudgeGood},      {2, 18, play::kJudgeGood},
      {2, 24, play::kJudgeBad},    {2, -23.5, play::kJudgeBad},    {2, 25, play::kJudgePoor},
      {0, 1, play::kJudgePerfect}, {0, 2, play::kJudgeGreat},     {0, 8, play::kJudgeBad},
      {0, 9, play::kJudgePoor},    {3, 4, play::kJudgePerfect},   {3, 32, play::kJudgeBad},
      {1, 12, play::kJudgeGood},   {1, 16.5, play::kJudgePoor},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "rank " << c.rank << " late " << c.late);
    ResetAll();
    SetUp();
    OneNote(c.rank, c.late);
    Stats[0].Combo = 5;
    EXPECT_TRUE(Press(11));
    EXPECT_EQ(Stats[0].LastJudge, c.kind);
    EXPECT_EQ(Stats[0].JudgeCounts[static_cast<size_t>(4 - c.kind)], 1);
    EXPECT_TRUE(chart::ChartObjects[0].Judged) << "the note is used up";
    EXPECT_EQ(Stats[0].Combo, c.kind >= play::kJudgeGood ? 6 : 0);
    EXPECT_EQ(Lanes[11].LaneNextNote, -1) << "the next note lies ahead";
  }
}

// Press 33 early at rank 3 (BAD window 32): a POOR that counts but keeps combo and note.
TEST_F(JudgeTest, EarlyPoorKeepsComboAndNote) {
  OneNote(3, -33);
  Stats[0].Combo = 7;
  float gaugeBefore = Stats[0].Gauge;
  EXPECT_FALSE(Press(11));
  EXPECT_EQ(Stats[0].LastJudge, play::kJudgePoor);
  EXPECT_EQ(Stats[0].JudgeCounts[4], 1);
  EXPECT_EQ(Stats[0].Combo, 7);
  EXPECT_EQ(Stats[0].JPtsMax, 18);
  EXPECT_FLOAT_EQ(Stats[0].Gauge, gaugeBefore - 3);
  EXPECT_TRUE(play::Flags.MissShown);
  EXPECT_FALSE(chart::ChartObjects[0].Judged);
  EXPECT_EQ(Lanes[11].LaneNextNote, 0) << "still armed";
  PosNow(960);
  EXPECT_TRUE(Press(11));
  EXPECT_EQ(Stats[0].LastJudge, play::kJudgePerfect);
  EXPECT_EQ(Stats[0].Combo, 8);
}

TEST_F(JudgeTest, GaugeAndScoreDeltas) {
  struct Case {
    bool ex;
    double late;  // 48 is the passed-note timing
    float gauge, delta;
    double score;
  };
  // 100 notes on lane 11, Total 200: GaugeGain 2, ScorePerNote 1000.
  const Case cases[] = {
      {false, 0, 50, 2, 2000},       {false, 5, 50, 2, 1000},  {false, 10, 50, 2.0f / 3, 500},
      {false, 20, 50, -1, 0},        {false, 30, 50, -3, 0},   {false, 48, 50, -6, 0},
      {false, 30, 2, -3, 0},         {false, 0, 99, 1, 2000},  // clamped to 0..100
      {true, 0, 50, 0.05f, 2000},    {true, 5, 50, 0.025f, 1000}, {true, 10, 50, 0.01f, 0},
      {true, 20, 50, -1, 0},         {true, 30, 50, -2, 0},    {true, 48, 50, -2, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "ex " << c.ex << " late " << c.late);
    ResetAll();
    SetUp();
    ChartBuilder b;
    for (int i = 0; i < 100; ++i) b.Note(960 + 96 * i, 11);
    b.Finish();
    chart::Prepared.GaugeGain[0] = 2;
    play::Options.ExGauge = c.ex;
    Stats[0].Gauge = c.gauge;
    Lanes[11].LaneNextNote = 0;
    PosNow(960 + c.late);
    float stored = 0;
    if (c.late == 48) {
      play::JudgeNote(0, play::kMissTiming, false, stored);
    } else {
      Press(11);
    }
    EXPECT_NEAR(Stats[0].Gauge, std::clamp(c.gauge + c.delta, 0.0f, 100.0f), 1e-4);
    EXPECT_DOUBLE_EQ(Stats[0].Score, c.score);
  }
}

// The survival gauge fails the play when it reaches 0, not only below it.
TEST_F(JudgeTest, SurvivalGaugeFailsAtZero) {
  OneNote(2, 30);
  play::Options.ExGauge = true;
  Stats[0].Gauge = 2;
  At(4321);
  Press(11);
  EXPECT_EQ(Stats[0].Gauge, 0);
  EXPECT_TRUE(play::Flags.Failed);
  EXPECT_EQ(play::Flags.FailedAtMs, 4321);

  // The normal gauge stops at 0 and plays on.
  ResetAll();
  SetUp();
  OneNote(2, 30);
  Stats[0].Gauge = 1;
  Press(11);
  EXPECT_EQ(Stats[0].Gauge, 0);
  EXPECT_FALSE(play::Flags.Failed);
}

TEST_F(JudgeTest, JPtsPerJudgement) {
  const std::pair<double, float> cases[] = {{0, 18}, {3, 15}, {17.5, 0.5f}, {18, 0}, {20, -4}, {30, -24}};
  for (auto [late, gain] : cases) {
    SCOPED_TRACE(late);
    ResetAll();
    SetUp();
    OneNote(2, late);
    Press(11);
    EXPECT_FLOAT_EQ(Stats[0].JPts, gain);
    EXPECT_EQ(Stats[0].JPtsMax, 18);
  }
}

TEST_F(JudgeTest, ComboBreakAndMilestones) {
  for (int32_t combo : {10, 11}) {
    ResetAll();
    SetUp();
    OneNote(2, 20);  // BAD
    Stats[0].Combo = combo;
    At(777);
    Press(11);
    EXPECT_EQ(Stats[0].ComboBreakShown, combo == 11) << combo;
    if (combo == 11) {
      EXPECT_EQ(Stats[0].ComboBreakValue, 11);
      EXPECT_EQ(Stats[0].ComboBreakStartMs, 777);
    }
  }
  ResetAll();
  SetUp();
  ChartBuilder b;
  for (int i = 0; i < 250; ++i) b.Note(960 + 12 * i, 11);
  b.Finish();
  std::vector<float> milestones;
  for (int i = 0; i < 250; ++i) {
    Lanes[11].LaneNextNote = i;
    PosNow(960 + 12 * i);
    Stats[0].ComboMilestoneShown = false;
    Press(11);
    if (Stats[0].ComboMilestoneShown) milestones.push_back(Stats[0].ComboMilestoneValue);
  }
  EXPECT_EQ(milestones, (std::vector<float>{100, 200}));
  EXPECT_EQ(Stats[0].MaxCombo, 250);
  EXPECT_EQ(Stats[0].ComboDigitCount, 2);
  EXPECT_EQ(Stats[0].ComboDigits[0], 2);
  EXPECT_EQ(Stats[0].ComboDigits[2], 0);
}

// A combo past five digits (endless plays) keeps every digit.
TEST_F(JudgeTest, LongCombosKeepAllDigits) {
  OneNote(2, 0);
  Stats[0].Combo = 1234566;
  Press(11);
  ASSERT_EQ(Stats[0].ComboDigitCount, 6);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(Stats[0].ComboDigits[static_cast<size_t>(i)], i + 1);
}

// With the rule on, at rank 3 (PERFECT window 4): 1 late then 1 late again.
TEST_F(JudgeTest, ConsistencyRule) {
  core::ConsistencyBonusOn = true;
  ChartBuilder().Rank(3).Note(960, 11).Note(1152, 11).Note(1344, 11).Finish();
  float d = -1;
  Lanes[11].LaneNextNote = 0;
  PosNow(961);
  Press(11, &d);
  EXPECT_EQ(d, 1);
  EXPECT_FLOAT_EQ(Stats[0].JPts, 17);
  Lanes[11].LaneNextNote = 1;
  PosNow(1153);
  Press(11, &d);
  EXPECT_EQ(d, 0);
  EXPECT_FLOAT_EQ(Stats[0].JPts, 17 + 18);
  // Outside the PERFECT window the memory is cleared.
  Lanes[11].LaneNextNote = 2;
  PosNow(1344 + 10);
  Press(11, &d);
  EXPECT_EQ(d, 10);
  EXPECT_EQ(play::Judging.PrevDiff[0], 0);
}

// Long note 960..1152 on lane 11 (GOOD window 18 at rank 2).
TEST_F(JudgeTest, LongNotePressAndRelease) {
  struct Case {
    double releaseAt;
    int32_t kind;
    float gaugeDelta;
  };
  // Pressed 2 late: d = 2 (PERFECT).
  const Case cases[] = {
      {1152 - 18, play::kJudgePerfect, 0},  // within the GOOD window before the end
      {1152 + 5, play::kJudgePerfect, 0},   // after the end (an automatic end would come first)
      {1152 - 19, play::kJudgePoor, -6},    // too early: POOR with the missed-note penalty
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.releaseAt);
    ResetAll();
    SetUp();
    ChartBuilder().LongNote(960, 11, 192).Note(2000, 11).Finish();
    chart::Prepared.GaugeGain[0] = 0;
    Lanes[11].LaneNextNote = 0;
    PosNow(962);
    EXPECT_TRUE(Press(11));
    auto& hold = Lanes[11].LongNoteHold;
    EXPECT_TRUE(hold.Active && hold.Holding);
    EXPECT_EQ(hold.EndPos, 1152);
    EXPECT_EQ(Stats[0].JPtsMax, 0) << "judged at the end of the hold";
    float gauge = Stats[0].Gauge;
    PosNow(c.releaseAt);
    play::ReleaseLane(11);
    EXPECT_EQ(Stats[0].LastJudge, c.kind);
    EXPECT_EQ(Stats[0].JudgeCounts[static_cast<size_t>(4 - c.kind)], 1);
    EXPECT_FLOAT_EQ(Stats[0].Gauge, gauge + c.gaugeDelta);
    EXPECT_FALSE(hold.Holding);
    EXPECT_EQ(hold.Active, c.kind == play::kJudgePoor) << "an early release waits for the end";
  }
}

// PRESSURE: the first BAD that is not early freezes the chart with "FAILED" and fails the
// play 1000 ms later; an early POOR does not trigger it.
TEST_F(JudgeTest, PressureFreezesThenFails) {
  ChartBuilder().Rank(2).Note(960, 11).Note(5000, 11).Finish();
  play::Options.OptPressure = true;
  StartClock(0);
  Lanes[11].LaneNextNote = 0;
  PosNow(960 - 30);
  Press(11);  // early
  EXPECT_FALSE(play::Flags.FailStop);
  At(10000);
  play::UpdatePlayClock();
  const double frozen = play::PlayClock.ChartPos;
  PosNow(960 + 20);  // BAD
  sounds.Chart({"#1"});
  sounds.System({"FAILED"});
  sounds.Start("#1");
  Press(11);
  EXPECT_TRUE(play::Flags.FailStop);
  EXPECT_TRUE(sounds.Paused("#1"));
  sounds.Poll();
  EXPECT_EQ(sounds.system, (std::vector<std::string>{"FAILED"}));
  At(11000);
  play::PlayFrame();
  EXPECT_NEAR(play::PlayClock.ChartPos, frozen, 0.5) << "frozen";
  EXPECT_FALSE(play::Flags.Failed);
  At(11001);
  play::PlayFrame();
  EXPECT_TRUE(play::Flags.Failed);
  EXPECT_FALSE(play::Flags.FailStop);
  EXPECT_FALSE(sounds.Paused("#1"));
}

TEST(ClassFromRatio, Thresholds) {
  const std::pair<float, int> cases[] = {{1.0f, 0},  {0.95f, 0}, {0.9499f, 1}, {0.9f, 1},
                                         {0.8f, 2},  {0.7f, 3},  {0.5f, 4},    {0.3f, 5},
                                         {0.2999f, 6}, {0.0f, 6}, {-1.0f, 6}};
  for (auto [ratio, cls] : cases) EXPECT_EQ(play::ClassFromRatio(ratio), cls) << ratio;
}

// Judgements past the chart's notes (early POORs, no notes) never write past the graph.
TEST_F(JudgeTest, ComboGraphStaysInRange) {
  ChartBuilder().Note(960, 11).Finish();
  for (int i = 0; i < 40; ++i) {
    Lanes[11].LaneNextNote = 0;
    PosNow(900);
    Press(11);  // early POOR, counted again and again
  }
  chart::NoteCount = {0, 0};
  PosNow(960);
  Press(11);
  EXPECT_EQ(Stats[0].JPtsMax, 41 * 18);
  EXPECT_EQ(Stats[0].ComboGraph[0].Max, 0);
}

TEST_F(JudgeTest, NothingDuringFailureFadeOrForBadIndex) {
  OneNote(2, 0);
  float s = 0;
  EXPECT_FALSE(play::JudgeNote(-1, 0, false, s));
  EXPECT_FALSE(play::JudgeNote(99, 0, false, s));
  play::Flags.TransitionEffect = play::kTransitionFailFadeOut;
  EXPECT_FALSE(play::JudgeNote(0, 0, false, s));
  EXPECT_EQ(Stats[0].JPtsMax, 0);
}

}  // namespace
}  // namespace playtest
