// Per-frame processing: due objects by channel, late sounds, STOP with tempo, long-note ends,
// replay events, escape, the preview mode, easing, per-note random, arming and late misses.
#include <cmath>

#include "play_fixture.h"
#include "play/play_screen_state.h"

namespace playtest {
namespace {

using play::Lanes;
using play::PlayClock;
using play::Stats;

class PlayFrameTest : public PlayTest {
 protected:
  // Frame at time ms of a clock started at 0 (120 BPM: 0.096 positions per ms).
  void FrameAt(int32_t ms) {
    At(ms);
    play::PlayFrame();
  }
};

// At 1500 ms the clock is at 144: the sound at 96 is 48 behind and skipped, the one at 97 plays.
TEST_F(PlayFrameTest, LateBackgroundSoundIsSkipped) {
  ChartBuilder().Add(96, 1, 5).Add(97, 1, 6).Add(1000, 1, 7).Finish();
  sounds.Chart({"#5", "#6", "#7"});
  StartClock(0);
  FrameAt(1500);
  sounds.Poll();
  EXPECT_EQ(sounds.played, (std::vector<std::string>{"#6"}));
  EXPECT_EQ(PlayClock.NextObject, 2);
}

// A STOP and a tempo change at one position, STOP first: the tempo waits for the resume.
TEST_F(PlayFrameTest, TempoDuringStopTakesEffectAtResume) {
  chart::StopTable[0][1] = 96;  // 1000 ms at 120 BPM
  ChartBuilder().Add(192, 9, 1).Add(192, 3, 240).Add(5000, 11).Finish();
  StartClock(0);
  FrameAt(2000);  // position 192 exactly
  EXPECT_TRUE(PlayClock.Paused);
  EXPECT_FLOAT_EQ(PlayClock.CurrentBpm, 240);
  EXPECT_FLOAT_EQ(PlayClock.SavedBpm, 240);
  EXPECT_FLOAT_EQ(PlayClock.EffectiveBpm, 0);
  FrameAt(2999);
  EXPECT_DOUBLE_EQ(PlayClock.ChartPos, 192);
  FrameAt(3000);
  EXPECT_FALSE(PlayClock.Paused);
  FrameAt(3100);
  EXPECT_NEAR(PlayClock.ChartPos, 192 + 100 * 0.192, 0.5);
}

// Held long notes end at the frame the clock reaches their end, on both players' lanes.
TEST_F(PlayFrameTest, HeldLongNotesEndAtTheirEndOnEveryLane) {
  ChartBuilder b;
  for (int32_t lane : {11, 16, 19, 21, 26, 29}) b.LongNote(96, lane, 96);
  b.Finish();
  chart::Prepared.PlayerCount = 2;
  StartClock(0);
  FrameAt(1000);  // 96: the heads are due
  for (int32_t lane : {11, 16, 19, 21, 26, 29}) {
    EXPECT_TRUE(Lanes[lane].LongNoteHold.Active) << lane;
    float d = 0;
    // The head index of this lane.
    int32_t head = -1;
    for (int32_t i = 0; i < chart::ObjectCount; ++i) {
      if (chart::ChartObjects[static_cast<size_t>(i)].Channel == lane) head = i;
    }
    EXPECT_TRUE(play::JudgeNote(head, 0, false, d));
  }
  FrameAt(1999);
  EXPECT_EQ(Stats[0].JPtsMax + Stats[1].JPtsMax, 0);
  FrameAt(2000);  // 192: every end
  EXPECT_EQ(Stats[0].JudgeCounts[0], 3);
  EXPECT_EQ(Stats[1].JudgeCounts[0], 3);
  for (int32_t lane : {11, 16, 19, 21, 26, 29}) EXPECT_FALSE(Lanes[lane].LongNoteHold.Active);
}

// Replay playback: setting events set the setting and press no lane; lane events press and
// release through the channel map.
TEST_F(PlayFrameTest, ReplayEventsByCode) {
  ChartBuilder().Note(40, 11).Finish();
  for (int c = 0; c < 100; ++c) chart::ChannelRemap[static_cast<size_t>(c)] = static_cast<uint8_t>(c);
  core::Config.ShowRec = true;
  play::ReplayBuffer.assign(10, {});
  play::ReplayBuffer[0] = {.Pos = 10, .Code = play::kReplayHiSpeed1P, .Value = 250};
  play::ReplayBuffer[1] = {.Pos = 20, .Code = 11, .Value = 5};  // judged with its value
  play::ReplayBuffer[2] = {.Pos = 200, .Code = -11, .Value = 0};
  play::ReplayEventCount = 3;
  StartClock(0);
  FrameAt(150);  // 14.4
  EXPECT_FLOAT_EQ(core::Config.ActHiSpeed[0], 2.5f);
  for (int lane = 11; lane <= 29; ++lane) EXPECT_FALSE(Lanes[lane].LaneHeld) << lane;
  FrameAt(300);  // 28.8: the note at 40 is 11.2 away, but the recorded 5 counts
  EXPECT_TRUE(Lanes[11].LaneHeld);
  EXPECT_EQ(Stats[0].LastJudge, play::kJudgeGreat);
  EXPECT_EQ(Lanes[11].LaneNextNote, -1);
  FrameAt(2500);
  EXPECT_FALSE(Lanes[11].LaneHeld);
  EXPECT_EQ(play::ReplayCursor, 3);
}

TEST_F(PlayFrameTest, EscapeHeldMoreThan500msStartsTheFade) {
  ChartBuilder().Note(96000, 11).Finish();
  StartClock(0);
  play::Flags.EscHeld = true;
  play::Flags.EscHeldSinceMs = 1000;
  FrameAt(1500);
  EXPECT_EQ(play::Flags.TransitionEffect, play::kTransitionNone);
  FrameAt(1501);
  EXPECT_EQ(play::Flags.TransitionEffect, play::kTransitionFadeOut);
  EXPECT_EQ(play::Flags.ExitAfterTransition, 1);
  EXPECT_FALSE(play::Flags.EscHeld);
  ASSERT_EQ(play::ReplayEventCount, 1);
  EXPECT_EQ(play::ReplayBuffer[0].Code, play::kReplayEnd);
  EXPECT_EQ(play::ReplayBuffer[0].Pos, 144);
}

// The preview: no late miss, no rendering, no easing.
TEST_F(PlayFrameTest, MinimumModeOnlyProcessesObjects) {
  ChartBuilder().Note(96, 11).Finish();
  int renders = 0;
  play::Hooks.RenderPlayFrame = [&](int32_t) { ++renders; };
  chart::Options.MinimumMode = true;
  StartClock(0);
  Lanes[11].LaneNextNote = 0;
  Stats[0].Gauge = 50;
  FrameAt(5000);
  EXPECT_EQ(renders, 0);
  EXPECT_FALSE(chart::ChartObjects[0].Judged);
  EXPECT_EQ(Stats[0].ShownGauge, 22);
  EXPECT_FALSE(play::Flags.Playing);
}

// Shown values ease at 10 (gauge) and 18 (score, J-PTS) per second of frames; below those
// rates, and for the hi-speed below 10 fps, they take the value at once instead of swinging
// past it.
TEST_F(PlayFrameTest, EasingByFrameRate) {
  struct Case {
    double fps;
    bool scoreAtOnce, hiSpeedAtOnce;
  };
  const Case cases[] = {{60, false, false}, {17.9, true, false}, {9, true, true},
                        {1, true, true},    {0, true, true},     {NAN, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fps);
    ResetAll();
    SetUp();
    media::Screen.FPS = c.fps;
    Stats[0].Score = 1000;
    Stats[0].JPts = 90;
    Stats[0].Gauge = 80;
    Stats[0].HiSpeedTarget = 3;
    play::SmoothTimerProc();
    if (c.scoreAtOnce) {
      EXPECT_EQ(Stats[0].ShownScore, 1000);
      EXPECT_EQ(Stats[0].ShownJPts, 90);
    } else {
      EXPECT_NEAR(Stats[0].ShownScore, 1000 * 18 / 60.0, 1e-9);
      EXPECT_NEAR(Stats[0].ShownGauge, 22 + 58 * 10 / 60.0, 1e-4);
    }
    if (c.hiSpeedAtOnce) {
      EXPECT_FLOAT_EQ(core::Config.ActHiSpeed[0], 3);
      EXPECT_EQ(Stats[0].HiSpeedTarget, 0);
    } else {
      EXPECT_GT(core::Config.ActHiSpeed[0], 1);
      EXPECT_LT(core::Config.ActHiSpeed[0], 3);
      for (int i = 0; i < 300; ++i) play::SmoothTimerProc();
      EXPECT_EQ(Stats[0].ShownScore, 1000);
      EXPECT_FLOAT_EQ(core::Config.ActHiSpeed[0], 3);
      EXPECT_EQ(Stats[0].HiSpeedTarget, 0);
    }
  }
}

// Per-note random: notes not yet in view move to a player-1 key lane (never the turntable),
// moved notes at one position never share a lane, and eight notes at one position (one more
// than there are lanes) do not make it loop forever.
TEST_F(PlayFrameTest, RandomizeIncomingNotes) {
  ChartBuilder b;
  b.Note(100, 11);  // within 256 / hi-speed: stays
  for (int i = 0; i < 8; ++i) b.Note(300, 11);
  b.Note(350, 12).Note(500, 13);  // 500 is beyond 384: not looked at
  b.Finish();
  PosNow(0);
  for (int round = 0; round < 50; ++round) {
    play::RandomizeIncomingNotes();
    EXPECT_EQ(chart::ChartObjects[0].Channel, 11);
    uint32_t seen = 0;
    int moved = 0;
    for (int i = 1; i <= 8; ++i) {
      int32_t ch = chart::ChartObjects[static_cast<size_t>(i)].Channel;
      EXPECT_TRUE((ch >= 11 && ch <= 15) || ch == 18 || ch == 19) << ch;
      if (!(seen & (1u << ch))) ++moved;
      seen |= 1u << ch;
    }
    EXPECT_EQ(moved, 7) << "seven lanes, one note keeps its old one";
    EXPECT_EQ(chart::ChartObjects[10].Channel, 13);
  }
}

// A key press judged the note of an automatic lane before it was due: autoplay leaves it.
TEST_F(PlayFrameTest, AutoplayDoesNotJudgeAPressedNoteAgain) {
  ChartBuilder().Note(96, 11).Finish();
  Lanes[11].AutoLane = true;
  StartClock(0);
  Lanes[11].LaneNextNote = 0;
  PosNow(94);
  EXPECT_TRUE(Press(11));
  FrameAt(1000);
  EXPECT_EQ(Stats[0].JPtsMax, 18);
  EXPECT_EQ(Stats[0].Combo, 1);
}

// Arming: a note 59 ahead arms an empty lane when a person plays, 60 ahead does not.
// Late miss: 47.9 behind is not yet missed, 48 is; two passed notes go one per frame.
TEST_F(PlayFrameTest, ArmingAndLateMiss) {
  ChartBuilder().Note(100, 11).Note(110, 11).Note(500, 12).Finish();
  PosNow(40);
  play::WalkNotes(play::NoteWalkGeometry{}, nullptr);
  EXPECT_EQ(Lanes[11].LaneNextNote, -1);
  PosNow(41);
  core::Config.UserPlay = false;
  play::WalkNotes(play::NoteWalkGeometry{}, nullptr);
  EXPECT_EQ(Lanes[11].LaneNextNote, -1);
  core::Config.UserPlay = true;
  play::WalkNotes(play::NoteWalkGeometry{}, nullptr);
  EXPECT_EQ(Lanes[11].LaneNextNote, 0);

  PosNow(147.9);
  play::JudgeLateNotes();
  EXPECT_FALSE(chart::ChartObjects[0].Judged);
  EXPECT_EQ(Lanes[11].LaneSound, 1) << "an empty press sounds like the armed note";
  PosNow(400);  // a long stall: both notes passed
  Stats[0].Combo = 4;
  play::JudgeLateNotes();
  EXPECT_TRUE(chart::ChartObjects[0].Judged);
  EXPECT_FALSE(chart::ChartObjects[1].Judged);
  EXPECT_EQ(Lanes[11].LaneNextNote, 1);
  EXPECT_EQ(Stats[0].Combo, 0);
  play::JudgeLateNotes();
  EXPECT_TRUE(chart::ChartObjects[1].Judged);
  EXPECT_EQ(Lanes[11].LaneNextNote, -1);
  EXPECT_EQ(Stats[0].JudgeCounts[4], 2);
  EXPECT_FLOAT_EQ(Stats[0].Gauge, 22 - 12);
}

TEST_F(PlayFrameTest, RenderPastTheLastObjectDoesNothing) {
  ChartBuilder().Note(100, 11).Finish();
  StartScreen(17);
  play::RenderPlayFrame(chart::ObjectCount + 1);
  EXPECT_EQ(frames, 0);
  play::RenderPlayFrame(chart::ObjectCount);
  EXPECT_EQ(frames, 1);
}

// 30 s into a 60 s chart: column 30000 / 60000 * 285 = 142.5 -> 142.
TEST_F(PlayFrameTest, GaugeGraphColumnByTime) {
  ChartBuilder().Note(5760, 11).Finish();  // 60000 ms at 120 BPM
  ASSERT_EQ(chart::Prepared.SongLengthMs, 60000);
  StartClock(0);
  Stats[0].Gauge = 40;
  FrameAt(30000);
  EXPECT_EQ(Stats[0].GaugeGraph[142].Max, 40);
  EXPECT_EQ(Stats[0].GaugeGraph[142].Min, 40);
  EXPECT_EQ(Stats[0].GaugeGraph[143].Max, 0);
}

// Closing transitions end the play when their time is up; the message line runs out.
TEST_F(PlayFrameTest, TransitionsAndMessageAgeWithoutDrawing) {
  ChartBuilder().Note(100000, 11).Finish();
  At(1000);
  play::Flags.TransitionEffect = play::kTransitionFadeOut;
  play::Flags.TransitionStartMs = 1000;
  play::Flags.ExitAfterTransition = 1;
  At(1200);
  play::AdvancePlayTransition();
  EXPECT_FALSE(play::Flags.StopRequest);
  At(1201);
  play::AdvancePlayTransition();
  EXPECT_TRUE(play::Flags.StopRequest);
  EXPECT_EQ(play::Flags.TransitionEffect, play::kTransitionNone);

  At(0);
  play::ShowMessage("ABCDEF");
  At(1199);
  play::AgeMessageLine();
  EXPECT_EQ(media::OnScreenMessage.MessageText, "ABCDEF");
  At(1300);  // n = 3: two characters go
  play::AgeMessageLine();
  EXPECT_EQ(media::OnScreenMessage.MessageText, "CDEF");
  for (int i = 0; i < 5 && media::OnScreenMessage.MessageShown; ++i) play::AgeMessageLine();
  EXPECT_FALSE(media::OnScreenMessage.MessageShown);
}

}  // namespace
}  // namespace playtest

namespace playtest {
namespace {

// Sounds are preloaded ahead of the clock; one whose file does not load is passed over like a
// loaded one, so the frames after it do not walk the objects behind it again.
TEST_F(PlayFrameTest, PreloadPassesOverASoundThatFailedToLoad) {
  ChartBuilder().Add(50, 1, 5).Add(60, 1, 6).Add(1000, 1, 7).Finish();
  sounds.OnDemand("#5", /*fileExists=*/false);
  sounds.OnDemand("#6");
  StartClock(0);
  FrameAt(0);  // 0: both within 120
  EXPECT_FALSE(sounds.Loaded("#5"));
  EXPECT_TRUE(sounds.Loaded("#6"));
  EXPECT_EQ(play::Frame.PreloadCursor, 2);
}

// A course song change: the next song's header, judge windows and BGA state; the sounds of
// the song before are released; the EX score of the song that ended is kept. Course sounds
// missing ahead of the clock are loaded by their own key.
TEST_F(PlayFrameTest, CourseSongChange) {
  ChartBuilder().Add(96, -2, 1).Note(200, 11, 5).Finish();
  chart::Options.CourseMode = true;
  chart::Options.CourseSongIndex = 0;
  chart::ChartHeader song1;
  song1.Title = "second";
  song1.Artist = "b";
  song1.Rank = 0;
  play::Hooks.CourseSong = [&](int32_t i) { return i == 1 ? &song1 : nullptr; };
  // Song 0's sounds, one still sounding; song 1's sound 5 named but not loaded yet.
  sounds.Chart({"c0#3", "c0#4"});
  sounds.Start("c0#4");
  sounds.OnDemand("c1#5");
  Stats[0].JudgeCounts = {3, 2, 0, 0, 0};
  play::Frame.BgaBaseId = 7;
  StartClock(0);
  FrameAt(1000);  // 96: the change
  EXPECT_EQ(play::Frame.CourseSongExScore[0], 8);
  EXPECT_EQ(chart::Options.CourseSongIndex, 1);
  EXPECT_EQ(chart::CurrentChart.Title, "second");
  EXPECT_EQ(chart::Prepared.JudgeWindows, (std::array<float, 4>{1, 2, 6, 8}));
  EXPECT_EQ(play::Frame.BgaBaseId, -1);
  EXPECT_EQ(media::OnScreenMessage.MessageText, "Song: [2] second / b");
  EXPECT_FALSE(media::ChartSounds.item("c0#3")) << "song 0's sounds are released";
  EXPECT_TRUE(media::ChartSounds.item("c0#4")) << "but not the one still sounding";
  EXPECT_TRUE(sounds.Loaded("c1#5")) << "the note at 200 is within 120: loaded by its own key";

  // A change to a song that does not exist changes nothing.
  ResetAll();
  SetUp();
  ChartBuilder().Add(96, -2, 9).Finish();
  chart::Options.CourseMode = true;
  StartClock(0);
  FrameAt(1000);
  EXPECT_EQ(chart::Options.CourseSongIndex, 0);
}

}  // namespace
}  // namespace playtest
