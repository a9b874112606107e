// The play clock: tempo changes, play speed, STOPs, pause reasons, seeking and the time text.
#include "play_fixture.h"

namespace playtest {
namespace {

using play::PlayClock;

class PlayClockTest : public PlayTest {};

// Position and rate around a tempo change: the position is continuous at the change and
// moves at the new rate afterwards.
TEST_F(PlayClockTest, TempoChangeKeepsPositionContinuous) {
  struct Case {
    float speed, bpm0, bpm1;
    int32_t changeAtMs;
    double rateAfter;  // positions per ms after the change
  };
  const Case cases[] = {
      {1.0f, 150, 300, 2000, 0.24},  // the rate doubles
      {1.5f, 120, 120, 1000, 0.144},  // speed 1.5: 180 effective BPM, 1250/180 ms a position
      {1.0f, 120, 60, 3000, 0.048},
      {2.0f, 100, 0, 1000, 0.0},  // tempo 0 freezes the position
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bpm0 << "->" << c.bpm1 << " x" << c.speed);
    ResetAll();
    SetUp();
    core::Config.RealHiSpeed = c.speed;
    ChartBuilder().Bpm(c.bpm0).Finish();
    StartClock(0);
    EXPECT_FLOAT_EQ(PlayClock.EffectiveBpm, c.bpm0 * c.speed);
    At(c.changeAtMs);
    play::UpdatePlayClock();
    double before = PlayClock.ChartPos;
    play::SetBPM(c.bpm1);
    play::UpdatePlayClock();
    EXPECT_NEAR(PlayClock.ChartPos, before, 0.5) << "no jump at the change";
    At(c.changeAtMs + 1000);
    play::UpdatePlayClock();
    EXPECT_NEAR(PlayClock.ChartPos - before, c.rateAfter * 1000, 0.5);
    EXPECT_EQ(PlayClock.ChartPos, PlayClock.ElapsedMs * PlayClock.UnitsPerMs + PlayClock.PosOffset);
  }
}

// A tempo change or a STOP found due by a frame that has run past it takes effect at its own
// position. 150 BPM (0.12 positions per ms) from 0: position 240 is reached at 2000 ms; the
// frame comes at 2010 ms, when the old tempo has reached 241.2.
//   tempo 300 at 240 -> ChartPos 240 + 10 x 0.24 = 242.4 (at the frame: 241.2)
//   tempo 300 at 240, then 75 at 241.2 (reached at 2005 ms) -> 241.2 + 5 x 0.06 = 241.5
//   STOP of 192 at 240 (1600 ms at 150 BPM) -> frozen at 240 until 2000 + 1600 ms
TEST_F(PlayClockTest, TempoChangesAndStopsLandAtTheirOwnPositions) {
  struct Row {
    const char* what;
    std::vector<std::pair<double, float>> tempos;  // position, tempo
    bool stop;
    double posAtFrame;
    int32_t resumeMs;  // StopResumeMs, 0 without a STOP
  } rows[] = {
      {"one change", {{240, 300}}, false, 242.4, 0},
      {"two changes in one frame", {{240, 300}, {241.2, 75}}, false, 241.5, 0},
      {"a STOP", {}, true, 240, 3600},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    ResetAll();
    SetUp();
    chart::StopTable[0][1] = 192;
    ChartBuilder().Bpm(150).Finish();
    StartClock(0);
    At(2010);
    play::UpdatePlayClock();
    for (auto [pos, bpm] : r.tempos) play::ChangeTempoAt(bpm, pos);
    if (r.stop) play::StartChartStopAt(1, 240);
    EXPECT_NEAR(PlayClock.ChartPos, r.posAtFrame, 1e-9);
    EXPECT_EQ(PlayClock.StopResumeMs, r.resumeMs);
    // The invariant holds with the rebased offset, and the clock runs on from there.
    EXPECT_DOUBLE_EQ(PlayClock.ChartPos, PlayClock.ElapsedMs * PlayClock.UnitsPerMs + PlayClock.PosOffset);
    At(4000);
    play::UpdatePlayClock();
    const double rate = r.tempos.empty() ? 0.12 : r.tempos.back().second / 1250.0;
    const double expected = r.stop ? 240 + (4000 - 3600) * 0.12 : r.posAtFrame + 1990 * rate;
    EXPECT_NEAR(PlayClock.ChartPos, expected, 1e-9);
  }
}

// 192 positions of STOP: 2000 ms at 120 BPM, 1000 ms at play speed 2. Frames of 17 ms end it
// exactly at StopResumeMs, so the time lost to the frame grid is not added.
TEST_F(PlayClockTest, StopLengthAndExactResumeWith17msFrames) {
  for (float speed : {1.0f, 2.0f}) {
    SCOPED_TRACE(speed);
    ResetAll();
    SetUp();
    core::Config.RealHiSpeed = speed;
    chart::StopTable[0][1] = 192;
    ChartBuilder().Bpm(120).Finish();
    StartClock(0);
    At(500);
    play::UpdatePlayClock();
    const double frozenAt = PlayClock.ChartPos;
    play::StartChartStop(1);
    const int32_t expectedMs = speed == 1.0f ? 2000 : 1000;
    EXPECT_EQ(PlayClock.StopResumeMs, 500 + expectedMs);
    int32_t t = 500;
    while (t < 500 + expectedMs + 100) {
      t += 17;
      At(t);
      play::UpdatePlayClock();
      if (t < 500 + expectedMs) {
        EXPECT_EQ(PlayClock.ChartPos, frozenAt) << "at " << t;
      }
    }
    // As if the clock had run on from the resume time exactly.
    const double rate = 120 * speed / 1250.0;
    EXPECT_FALSE(PlayClock.Paused);
    EXPECT_FALSE(PlayClock.StopPending);
    EXPECT_NEAR(PlayClock.ChartPos, frozenAt + (t - (500 + expectedMs)) * rate, 0.5);
  }
}

// Two STOPs due in one frame follow each other; a STOP at tempo 0 or without a table entry
// lasts 0 ms (no division by zero, no endless stop).
TEST_F(PlayClockTest, StopsInOneFrameAddUpAndDegenerateStopsLastNothing) {
  chart::StopTable[0][1] = 96;   // 1000 ms at 120 BPM
  chart::StopTable[0][2] = 48;   // 500 ms
  ChartBuilder().Bpm(120).Finish();
  StartClock(0);
  At(100);
  play::UpdatePlayClock();
  play::StartChartStop(1);
  play::StartChartStop(2);  // UnitsPerMs is 0 now: measured at the chart tempo instead
  EXPECT_EQ(PlayClock.StopResumeMs, 100 + 1500);

  ResetAll();
  SetUp();
  chart::StopTable[0][1] = 96;
  ChartBuilder().Bpm(0).Finish();
  StartClock(0);
  play::StartChartStop(1);
  EXPECT_EQ(PlayClock.StopResumeMs, 0);
  play::StartChartStop(999);  // outside the table
  At(1);
  play::UpdatePlayClock();
  EXPECT_FALSE(PlayClock.Paused);
}

TEST_F(PlayClockTest, PauseAndResumeFiveSecondsLater) {
  ChartBuilder().Bpm(150).Finish();
  StartClock(1000);
  At(3000);
  play::UpdatePlayClock();
  const double pos = PlayClock.ChartPos;
  const int32_t elapsed = PlayClock.ElapsedMs;
  sounds.Chart({"#1"});
  sounds.Start("#1");
  play::BMSPause(0, true);
  EXPECT_TRUE(sounds.Paused("#1"));
  At(8000);
  play::UpdatePlayClock();
  EXPECT_EQ(PlayClock.ChartPos, pos);
  EXPECT_EQ(PlayClock.ElapsedMs, elapsed);
  play::BMSResume(-1, true);
  EXPECT_FALSE(sounds.Paused("#1"));
  play::UpdatePlayClock();
  EXPECT_NEAR(PlayClock.ChartPos, pos, 0.5);
  At(8100);
  play::UpdatePlayClock();
  EXPECT_EQ(PlayClock.ElapsedMs, elapsed + 100);
}

// The pause reasons stay apart: a STOP's scheduled end does not end a user pause made after
// F12 ended the STOP early, nor a lost-display pause, and the sounds the user paused come back
// with the user's resume.
TEST_F(PlayClockTest, StopEndDoesNotEndOtherPauses) {
  chart::StopTable[0][1] = 192;  // 2000 ms
  ChartBuilder().Bpm(120).Finish();
  StartClock(0);
  At(1000);
  play::UpdatePlayClock();
  play::StartChartStop(1);  // ends at 3000
  EXPECT_FALSE(play::PausedByUser()) << "keys still judge during a STOP";
  At(1500);
  play::BMSResume(-1, true);  // F12 during the STOP ends it early
  EXPECT_FALSE(PlayClock.Paused);
  play::UpdatePlayClock();
  const double pos = PlayClock.ChartPos;
  sounds.Chart({"#1"});
  sounds.Start("#1");
  play::BMSPause(0, true);  // F12 again: user pause
  At(3500);                 // past the STOP's old end
  play::UpdatePlayClock();
  EXPECT_TRUE(PlayClock.Paused);
  EXPECT_TRUE(play::PausedByUser());
  EXPECT_EQ(PlayClock.ChartPos, pos);
  EXPECT_TRUE(sounds.Paused("#1"));
  play::BMSResume(-1, true);
  EXPECT_FALSE(PlayClock.Paused);
  EXPECT_FALSE(sounds.Paused("#1"));

  // A lost display during a STOP outlasts it.
  At(4000);
  play::UpdatePlayClock();
  play::StartChartStop(1);  // ends at 6000
  play::BMSPause(0, true, play::kPauseLostDisplay);
  At(6100);
  play::UpdatePlayClock();
  EXPECT_TRUE(PlayClock.Paused);
  EXPECT_FALSE(PlayClock.StopPending);
  play::BMSResume(-1, true, play::kPauseLostDisplay);
  EXPECT_FALSE(PlayClock.Paused);
}

TEST_F(PlayClockTest, SeekRangeErrorsChangeNothing) {
  ChartBuilder().MeasureLines(4).Note(400, 11).Finish();
  StartClock(0);
  At(700);
  play::UpdatePlayClock();
  const auto before = PlayClock;
  for (auto [target, byPos] : {std::pair{5, false}, {-1, false}, {-1, true}, {769, true}}) {
    core::ResetLog();
    play::SeekPlayPosition(target, byPos);
    EXPECT_EQ(PlayClock.ChartPos, before.ChartPos);
    EXPECT_EQ(PlayClock.PlayStartMs, before.PlayStartMs);
    EXPECT_EQ(core::BootLog[0].Text, "Err: Range over");
  }
}

// Seeking by position past a tempo change uses the tempo in force there, and the clock then
// runs on from the target as the frames would have brought it there.
TEST_F(PlayClockTest, SeekByPositionAfterTempoChange) {
  ChartBuilder().Bpm(120).MeasureLines(8).Add(384, 3, 240).Note(960, 11).Finish();
  At(10000);
  play::SeekPlayPosition(768, true);
  EXPECT_EQ(PlayClock.ChartPos, 768);
  EXPECT_FLOAT_EQ(PlayClock.CurrentBpm, 240);
  EXPECT_DOUBLE_EQ(PlayClock.UnitsPerMs, 0.192);
  // 384 positions at 120 BPM (4000 ms) + 384 at 240 (2000 ms).
  EXPECT_EQ(PlayClock.ElapsedMs, 6000);
  At(10100);
  play::UpdatePlayClock();
  EXPECT_NEAR(PlayClock.ChartPos, 768 + 19.2, 0.5);
  // The object before the target is processed again by the next frame.
  EXPECT_EQ(chart::ChartObjects[static_cast<size_t>(PlayClock.NextObject)].Pos, 576);

  // By measure: the measure line's position.
  play::SeekPlayPosition(2, false);
  EXPECT_EQ(PlayClock.ChartPos, 384);
}

TEST(FormatMinSec, Table) {
  const std::pair<int32_t, const char*> cases[] = {
      {0, "00:00"}, {59999, "00:59"}, {60000, "01:00"}, {185000, "03:05"}, {6000000, "100:00"},
  };
  for (auto [ms, text] : cases) EXPECT_EQ(play::FormatMinSec(ms), text) << ms;
}

}  // namespace
}  // namespace playtest
