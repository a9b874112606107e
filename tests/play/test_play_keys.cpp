// Play keys: the function keys, lane presses through the key map, what a press records, and
// the key sounds with their volumes during the closing fades.
#include <gtest/gtest.h>

#include <set>

#include "core/game_state.h"
#include "chart/chart_hooks.h"
#include "chart/chart_model.h"
#include "core/clock.h"
#include "core/keymap.h"
#include "core/settings.h"
#include "platform/clock.h"
#include "play/engine_links.h"
#include "play/judge.h"
#include "play/play_screen_state.h"
#include "play/play_clock.h"
#include "play/play_keys.h"
#include "play/play_state.h"
#include "play/replay.h"
#include "play_fixture.h"

namespace play {
namespace {

// Scan codes bound for these tests: Z lane 11, Space turntable left 16, A turntable right 17,
// Enter the enter function 3.
constexpr int16_t kZ = 44, kSpace = 57, kA = 30, kEnter = 28;

class PlayKeysTest : public playtest::PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    core::ResetConfig();  // the defaults, not the settings of a player
    core::KeyMap[kZ] = 11;
    core::KeyMap[kSpace] = 16;
    core::KeyMap[kA] = 17;
    core::KeyMap[kEnter] = core::kKeyEnter;
    clock.Set(10000);
    core::InitTimer();
    core::Config.UserRec = true;
    PrepareReplayForPlay();
    // A running clock at 120 BPM from position 0.
    PlayClock.CurrentBpm = 120;
    PlayClock.EffectiveBpm = 120;
    PlayClock.UnitsPerMs = 120.0 / 1250;
    PlayClock.PlayStartMs = core::GetTime();
    core::GameState = core::kStatePlaying;
  }
  void Frame(uint32_t ms) {
    clock.Advance(ms);
    core::GetTime();
    UpdatePlayClock();
  }
  static void Course(bool on, int32_t song) {
    chart::Options.CourseMode = on;
    chart::Options.CourseSongIndex = song;
  }
};

TEST_F(PlayKeysTest, F12DuringAStopResumesAtOnceAndAgainPauses) {
  Frame(1000);
  // A chart STOP holds the clock; keys still judge during it.
  PlayClock.StopPending = true;
  PlayClock.StopResumeMs = core::NowMs + 2000;
  BMSPause(PlayClock.ElapsedMs, false, kPauseStop);
  ASSERT_TRUE(PlayClock.Paused);
  PlayKeyDown(kZ);
  EXPECT_TRUE(Lanes[11].LaneHeld);

  Frame(100);
  double held = PlayClock.ChartPos;
  PlayKeyDown(kCodeF12);  // ends the STOP early
  EXPECT_FALSE(PlayClock.Paused);
  Frame(500);
  EXPECT_GT(PlayClock.ChartPos, held);

  PlayKeyDown(kCodeF12);  // pauses
  EXPECT_TRUE(PlayClock.Paused);
  EXPECT_TRUE(PausedByUser());
  double paused = PlayClock.ChartPos;
  Frame(3000);
  EXPECT_EQ(PlayClock.ChartPos, paused);
}

TEST_F(PlayKeysTest, LanesIgnoredWhilePausedButEscapeStillArms) {
  PlayKeyDown(kCodeF12);
  ASSERT_TRUE(PausedByUser());
  Lanes[11].LaneSound = 35;
  sounds.Chart({"#35"});
  int32_t before = ReplayEventCount;
  PlayKeyDown(kZ);
  EXPECT_FALSE(Lanes[11].LaneHeld);
  EXPECT_EQ(Lanes[11].BeamTarget, 0);
  sounds.Poll();
  EXPECT_TRUE(sounds.played.empty());
  EXPECT_EQ(ReplayEventCount, before);

  clock.Advance(40);
  PlayKeyDown(kCodeEscape);
  EXPECT_TRUE(Flags.EscHeld);
  EXPECT_EQ(Flags.EscHeldSinceMs, core::NowMs);
}

TEST_F(PlayKeysTest, TurntableDirectionsFoldIntoTheTurntableLane) {
  Frame(500);  // ChartPos 48
  PlayKeyDown(kA);  // turned right
  EXPECT_TRUE(Lanes[17].LaneHeld);
  EXPECT_FALSE(Lanes[16].LaneHeld);
  EXPECT_EQ(Lanes[16].BeamTarget, 1);
  EXPECT_EQ(Lanes[17].BeamTarget, 0);
  ASSERT_EQ(ReplayEventCount, 1);
  EXPECT_EQ(ReplayBuffer[0].Code, 16);
  EXPECT_EQ(ReplayBuffer[0].Pos, 48);

  PlayKeyDown(kSpace);  // turned left: the last one pressed wins
  EXPECT_TRUE(Lanes[16].LaneHeld);
  EXPECT_FALSE(Lanes[17].LaneHeld);
  EXPECT_EQ(ReplayBuffer[1].Code, 16);
}

TEST_F(PlayKeysTest, PressWithoutArmedNoteSoundsAndRecordsGrey) {
  Lanes[11].LaneSound = 35;
  sounds.OnDemand("#35");
  Judging.JudgeColour = kColourPerfect;
  Frame(250);  // ChartPos 24
  PlayKeyDown(kZ);
  EXPECT_TRUE(sounds.Loaded("#35")) << "loaded on demand";
  sounds.Poll();
  EXPECT_EQ(sounds.played, std::vector<std::string>{"#35"});
  EXPECT_EQ(sounds.volumes, std::vector<int32_t>{0});
  ASSERT_EQ(ReplayEventCount, 1);
  EXPECT_EQ(ReplayBuffer[0], (ReplayKeyRecord{24, 11, 0, kColourNone, 0}));
}

TEST_F(PlayKeysTest, OnlyLaneFunctionsReachTheLanes) {
  PlayKeyDown(kEnter);  // bound to the enter function
  PlayKeyDown(100);     // bound to nothing
  PlayKeyDown(-5);      // no input code
  PlayKeyDown(401);
  for (const LaneState& l : Lanes) {
    EXPECT_FALSE(l.LaneHeld);
    EXPECT_EQ(l.BeamTarget, 0);
  }
  EXPECT_EQ(ReplayEventCount, 0);
}

TEST_F(PlayKeysTest, ScratchSideKeysToggleAndTell) {
  int applied = 0;
  Hooks.ApplyScratchSide = [&] { ++applied; };
  PlayKeyDown(kCodeF1);
  EXPECT_TRUE(core::Config.ScratchRight[0]);
  EXPECT_EQ(media::OnScreenMessage.MessageText, "1P SCRATCH: Right");
  PlayKeyDown(kCodeF2);
  PlayKeyDown(kCodeF2);
  EXPECT_FALSE(core::Config.ScratchRight[1]);
  EXPECT_EQ(media::OnScreenMessage.MessageText, "2P SCRATCH: Left");
  EXPECT_EQ(applied, 3);
}

TEST_F(PlayKeysTest, ShownReplayIgnoresKeys) {
  core::Config.ShowRec = true;
  PlayKeyDown(kZ);
  EXPECT_FALSE(Lanes[11].LaneHeld);
}

TEST(KeySoundVolume, DuringTheClosingFades) {
  struct Row {
    int32_t transition;
    int32_t sinceMs;
    int32_t volume;
  };
  const Row rows[] = {
      {kTransitionNone, 500, 0},           {kTransitionTileShatter, 100, 0},
      {kTransitionFadeOut, 0, 0},          {kTransitionFadeOut, 100, -5000},
      {kTransitionFadeOut, 200, -10000},   {kTransitionFadeOut, 5000, -10000},
      {kTransitionFailFadeOut, 0, 0},      {kTransitionFailFadeOut, 1000, 0},
      {kTransitionFailFadeOut, 1500, -2500}, {kTransitionFailFadeOut, 2000, -5000},
      {kTransitionFailFadeOut, 1 << 30, -10000},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(KeySoundVolume(r.transition, 1000, 1000 + r.sinceMs), r.volume)
        << r.transition << " after " << r.sinceMs;
  }
}

TEST_F(PlayKeysTest, ChartSoundsByIdentifierAndCourse) {
  sounds.OnDemand("#35", /*fileExists=*/false);
  sounds.Chart({"c2#575", "c2#1295"});
  chart::WavDefined[0] = 1;
  PlayChartSound(-1);
  PlayChartSound(chart::kIdCount);
  PlayChartSound(36);  // not defined
  PlayChartSound(35);  // its file loads nothing: silent
  EXPECT_EQ(media::OnScreenMessage.MessageText, "WAV LOAD: 23") << "a load was tried";
  EXPECT_FALSE(sounds.Loaded("#35"));
  sounds.Poll();
  EXPECT_TRUE(sounds.played.empty());

  Course(true, 2);
  Flags.TransitionEffect = kTransitionFailFadeOut;
  Flags.TransitionStartMs = core::NowMs - 1500;
  PlayChartSound(575);  // course sounds are never loaded on demand
  PlayChartSound(1295);  // ZZ, the last identifier
  sounds.Poll();
  EXPECT_EQ(sounds.played, (std::vector<std::string>{"c2#575", "c2#1295"}));
  EXPECT_EQ(sounds.volumes, (std::vector<int32_t>{-2500, -2500}));
  chart::Options.MinimumMode = true;
  PlayChartSound(575);
  sounds.Poll();
  EXPECT_EQ(sounds.played.size(), 2u);
}

TEST_F(PlayKeysTest, StopInCourseModeOnlyWithCourseLoadMode2) {
  sounds.Chart({"#35", "c1#35"});
  sounds.Start("#35");
  sounds.Start("c1#35");
  Course(true, 1);
  core::Config.CourseLoadMode = 2;
  StopChartSound(35);
  EXPECT_FALSE(sounds.Playing("c1#35"));
  EXPECT_TRUE(sounds.Playing("#35"));
  core::Config.CourseLoadMode = 0;
  StopChartSound(35);
  EXPECT_FALSE(sounds.Playing("#35"));
  sounds.Start("#35");
  Course(false, 0);
  StopChartSound(35);
  EXPECT_FALSE(sounds.Playing("#35"));
  StopChartSound(36);  // not defined: nothing
}

}  // namespace
}  // namespace play

namespace playtest {
namespace {

class PlayKeysOnAChart : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    core::ResetKeyMap();
    core::KeyMap[44] = 11;  // Z
    core::Config.UserRec = true;
    play::PrepareReplayForPlay();
    // 120 BPM: 0.096 positions per ms. Notes on lane 11 at 96 and 110.
    ChartBuilder().Note(96, 11, 5).Note(110, 11, 6).Finish();
    sounds.Chart({"#5", "#6"});
    StartClock(0);
  }
};

TEST_F(PlayKeysOnAChart, PressJudgesTheArmedNoteAndRecordsItsTiming) {
  At(500);  // position 48: the note at 96 is 48 ahead and gets armed
  play::UpdatePlayClock();
  play::WalkNotes(play::NoteWalkGeometry{}, nullptr);
  play::JudgeLateNotes();  // the armed note lends its sound to the lane
  ASSERT_EQ(play::Lanes[11].LaneNextNote, 0);

  At(1010);  // position 96.96: 0.96 late, a PERFECT
  play::UpdatePlayClock();
  play::PlayKeyDown(44);
  EXPECT_TRUE(chart::ChartObjects[0].Judged);
  EXPECT_EQ(play::Stats[0].JudgeCounts[0], 1);
  // The next note (110) is still ahead: the lane waits for it to be armed.
  EXPECT_EQ(play::Lanes[11].LaneNextNote, -1);
  sounds.Poll();
  EXPECT_EQ(sounds.played, std::vector<std::string>{"#5"});
  ASSERT_EQ(play::ReplayEventCount, 1);
  const play::ReplayKeyRecord& r = play::ReplayBuffer[0];
  EXPECT_EQ(r.Code, 11);
  EXPECT_EQ(r.Pos, 97);
  EXPECT_NEAR(r.Value, 0.96f, 1e-4);
  EXPECT_EQ(r.Colour, play::kColourPerfect);
}

TEST_F(PlayKeysOnAChart, FailedPlayJudgesNothingButStillSounds) {
  At(500);
  play::UpdatePlayClock();
  play::WalkNotes(play::NoteWalkGeometry{}, nullptr);
  play::JudgeLateNotes();  // the armed note lends its sound to the lane
  play::Flags.Failed = true;
  At(1010);
  play::UpdatePlayClock();
  play::PlayKeyDown(44);
  EXPECT_FALSE(chart::ChartObjects[0].Judged);
  EXPECT_EQ(play::Lanes[11].LaneNextNote, 0);
  EXPECT_EQ(play::ReplayBuffer[0].Colour, play::kColourNone);
}

}  // namespace
}  // namespace playtest
