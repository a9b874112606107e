// The play state a play-screen frame changes, and where the note walk places objects.
#include "play/play_screen_state.h"

#include <cmath>
#include <vector>

#include "play_fixture.h"

namespace playtest {
namespace {

using play::Lanes;
using play::Stats;

// The base height is judge line minus distance x hi-speed x speed factor, so 100 ahead at factor
// 1.5 gives 480 - 150 = 330. Vexa and Accel then bend that whole-number height in separate steps.
TEST(Placement, HiSpeedVexaAccel) {
  struct Row {
    const char* name;
    double distance;
    float hiSpeed;
    float factor;
    int32_t judgeLineY;
    bool vexa, accel;
    int32_t y;
  };
  // Each step rounds before the next one starts: Vexa turns 240 into 339 (from 339.4), and Accel
  // then gives 339 x 339 / 480 = 239.4, so 239. Carrying the unrounded root through would give
  // 240.
  const Row rows[] = {
      {"240 ahead at hi-speed 1", 240, 1, 1, 480, false, false, 240},
      {"hi-speed 2 doubles the distance", 100, 2, 1, 480, false, false, 280},
      {"speed factor 1.5", 100, 1, 1.5f, 480, false, false, 330},
      {"Vexa: sqrt(480 x 240)", 240, 1, 1, 480, true, false, 339},
      {"Accel: (240 / 480)^2 x 480", 240, 1, 1, 480, false, true, 120},
      {"Vexa then Accel", 240, 1, 1, 480, true, true, 239},
      {"Vexa leaves y 0 alone", 480, 1, 1, 480, true, false, 0},
      {"Vexa leaves a negative y alone", 500, 1, 1, 480, true, false, -20},
      {"Accel with judge line 0 leaves y", -10, 1, 1, 0, false, true, 10},
      {"halves round to even: 0.5 ahead", 0.5, 1, 1, 481, false, false, 480},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    int32_t y = play::PlaceObjectY(r.distance, r.hiSpeed, r.factor, r.judgeLineY);
    // Vexa has to run before Accel. Both bend the height relative to the same judge line, and the
    // combined row holds for this order.
    if (r.vexa) y = play::ApplyVexa(y, r.judgeLineY);
    if (r.accel) y = play::ApplyAccel(y, r.judgeLineY);
    EXPECT_EQ(y, r.y);
  }
  EXPECT_EQ(play::ApplyVexa(100, -480), 100) << "no root of a negative number";
}

// Sudden hides what is still far above the judge line and Hidden what is already close to it. With
// both on, only a band stays visible: 120 and 124 show, while 119 and 124.5 do not. Stealth hides
// the note at 300 without either of them.
TEST(Placement, SuddenHiddenStealthEdges) {
  struct Row {
    bool sudden, hidden, stealth;
    double above;
    bool hiddenNow;
  };
  const Row rows[] = {
      {true, false, false, 125, true},   {true, false, false, 124, false},
      {false, true, false, 119, true},   {false, true, false, 120, false},
      {true, true, false, 119, true},    {true, true, false, 120, false},
      {true, true, false, 124, false},   {true, true, false, 124.5, true},
      {false, false, true, 300, true},   {false, false, false, -5, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.sudden << r.hidden << r.stealth << " " << r.above);
    core::ResetConfig();
    core::Config.Sudden = r.sudden;
    core::Config.Hidden = r.hidden;
    core::Config.Stealth = r.stealth;
    EXPECT_EQ(play::HiddenByNoteOptions(r.above), r.hiddenNow);
  }
  // This test has no fixture to restore the settings, so the last row's options are cleared here
  // before other tests run.
  core::ResetConfig();
}

// Writes both kinds of callback into one list, so a test can check the order in which lines and
// notes arrive as well as their places. It copies the values out of the walked object, so the
// entries do not depend on that object after the callback returns.
struct Recorder final : play::NoteWalkVisitor {
  struct Seen {
    bool line;
    int32_t index, player, y;
    bool visible;
  };
  std::vector<Seen> seen;
  void MeasureLine(const play::WalkedObject& o) override { seen.push_back({true, o.Index, o.Player, o.Y, o.Visible}); }
  void LaneNote(const play::WalkedObject& o) override { seen.push_back({false, o.Index, o.Player, o.Y, o.Visible}); }
};

class NoteWalkTest : public PlayTest {};

// A measure line belongs to no lane and is reported once for each player, at that player's own
// hi-speed: 480 - 100 = 380 and 480 - 200 = 280. The note in lane 21 is reported for player 1
// only, which makes three entries from two objects.
TEST_F(NoteWalkTest, TwoPlayersWithTwoHiSpeeds) {
  ChartBuilder().Add(100, -1, 0).Note(100, 21).Finish();
  chart::Prepared.PlayerCount = 2;
  core::Config.ActHiSpeed = {1.0f, 2.0f};
  Recorder r;
  play::WalkNotes(play::NoteWalkGeometry{.JudgeLineY = 480, .HalfJudgeLine = false, .Players = 2}, &r);
  ASSERT_EQ(r.seen.size(), 3u);
  EXPECT_TRUE(r.seen[0].line);
  EXPECT_EQ(r.seen[0].y, 380) << "player 0 at hi-speed 1";
  EXPECT_EQ(r.seen[1].y, 280) << "player 1 at hi-speed 2";
  EXPECT_FALSE(r.seen[2].line);
  EXPECT_EQ(r.seen[2].player, 1);
  EXPECT_EQ(r.seen[2].y, 280);
}

// The walk ends at the first object above the screen once every player has met one; a note
// 59 ahead arms its lane, 60 ahead does not, and nothing arms without a person playing.
TEST_F(NoteWalkTest, EndsAboveTheScreenAndArmsNearNotes) {
  // At hi-speed 1 the notes land at 421, 420, 80, -120 and -220. The fourth is the first with a
  // negative height, so it and the fifth never reach the visitor.
  ChartBuilder().Note(59, 11).Note(60, 12).Note(400, 13).Note(600, 14).Note(700, 15).Finish();
  Recorder r;
  const play::NoteWalkGeometry g{.JudgeLineY = 480, .HalfJudgeLine = false, .Players = 1};
  core::Config.UserPlay = false;
  play::WalkNotes(g, &r);
  EXPECT_EQ(Lanes[11].LaneNextNote, -1);
  ASSERT_EQ(r.seen.size(), 3u) << "600 ahead is above the screen and ends the walk";
  EXPECT_EQ(r.seen[2].y, 80);
  core::Config.UserPlay = true;
  // The visitor may be null: the walk then reports nothing but still arms the lanes, so arming
  // does not depend on drawing.
  play::WalkNotes(g, nullptr);
  EXPECT_EQ(Lanes[11].LaneNextNote, 0);
  EXPECT_EQ(Lanes[12].LaneNextNote, -1);
  // At hi-speed 10 the note 59 ahead lies above a judge line of 480: the walk ends before it.
  Lanes[11].LaneNextNote = -1;
  // The height is now 480 - 590 = -110, so the end of the walk takes precedence over arming,
  // although the note is still only 59 ahead.
  core::Config.ActHiSpeed = {10.0f, 10.0f};
  play::WalkNotes(g, nullptr);
  EXPECT_EQ(Lanes[11].LaneNextNote, -1);
}

// Two players with Accel: a measure line above player 0's screen is not folded back onto it.
TEST_F(NoteWalkTest, AccelDoesNotFoldObjectsAboveTheScreen) {
  // Player 0's line is at 480 - 700 = -220. Squaring would lose the sign and put it at about 101,
  // in plain view, so Accel must skip negative heights. The walk still goes on to player 1, whose
  // half hi-speed gives 480 - 350 = 130.
  ChartBuilder().Add(700, -1, 0).Finish();
  core::Config.Accel = true;
  core::Config.ActHiSpeed = {1.0f, 0.5f};
  Recorder r;
  play::WalkNotes(play::NoteWalkGeometry{.JudgeLineY = 480, .HalfJudgeLine = false, .Players = 2}, &r);
  ASSERT_EQ(r.seen.size(), 2u);
  EXPECT_EQ(r.seen[0].y, -220) << "above the screen: left where it is";
  EXPECT_EQ(r.seen[1].y, 35) << "player 1: 130 folded to nearest((130 / 480)^2 x 480)";
}

// The half judge line places the notes from half the judge line's height: 100 ahead at 140.
TEST_F(NoteWalkTest, HalfJudgeLineHalvesTheBaseline) {
  // The baseline is 480 / 2 = 240, and the distance itself is not halved: 240 - 100 = 140.
  ChartBuilder().Note(100, 11).Finish();
  Recorder r;
  play::WalkNotes(play::NoteWalkGeometry{.JudgeLineY = 480, .HalfJudgeLine = true, .Players = 1}, &r);
  ASSERT_EQ(r.seen.size(), 1u);
  EXPECT_EQ(r.seen[0].y, 140);
}

// A hidden note is still passed to the visitor, marked as not visible, instead of being skipped.
// Arming ignores visibility, otherwise notes could not be hit under the Hidden option.
TEST_F(NoteWalkTest, HiddenNotesStillArm) {
  ChartBuilder().Note(30, 11).Finish();
  core::Config.Hidden = true;
  Recorder r;
  play::WalkNotes(play::NoteWalkGeometry{}, &r);
  ASSERT_EQ(r.seen.size(), 1u);
  EXPECT_FALSE(r.seen[0].visible);
  EXPECT_EQ(Lanes[11].LaneNextNote, 0);
}

class BeamTest : public PlayTest {};

TEST_F(BeamTest, EasesAtSixtyAndFourFramesPerSecond) {
  // Pressed at 60 fps: 0.8 of the remaining height per frame, then idle.
  media::Screen.FPS = 60;
  Lanes[11].BeamTarget = 1;
  const float rise[] = {0.8f, 0.96f, 0.992f};
  for (float want : rise) {
    // AdvanceBeam takes the step by reference and may lower it, so each simulated frame starts
    // again from a fresh value.
    float step = static_cast<float>(1.0 / media::Screen.FPS);
    const play::BeamStep b = play::AdvanceBeam(11, step);
    EXPECT_NEAR(b.Level, want, 1e-5);
  }
  // After three frames only 0.008 of the height remains, which is close enough for the lane to
  // stop easing.
  EXPECT_EQ(Lanes[11].BeamTarget, play::kBeamIdle);
  Lanes[11].LaneHeld = true;
  float step = 1.0f / 60;
  const play::BeamStep held = play::AdvanceBeam(11, step);
  EXPECT_TRUE(held.Full) << "idle with the key held: the whole beam";

  // Released at 4 fps: the step is 0.2, factor 1.92 per frame: the level swings below 0 and
  // draws nothing, then settles and goes idle.
  media::Screen.FPS = 4;
  Lanes[12].BeamTarget = 0;
  Lanes[12].BeamLevel = 1;
  step = 0.25f;
  play::BeamStep b = play::AdvanceBeam(12, step);
  EXPECT_FLOAT_EQ(step, 0.2f);
  // The first falling frame takes 9.6 x 0.2 = 1.92 of the level and a further 0.01: 1 - 1.92 -
  // 0.01 = -0.93.
  EXPECT_NEAR(Lanes[12].BeamLevel, -0.93f, 1e-5);
  EXPECT_FALSE(b.Draw);
  int frames = 0;
  // Each frame leaves about -0.92 of the previous level, so the swings change sign but shrink. The
  // limit of 100 frames turns a beam that never settles into a failed check instead of an endless
  // loop.
  while (Lanes[12].BeamTarget != play::kBeamIdle && frames < 100) {
    b = play::AdvanceBeam(12, step);
    ++frames;
  }
  EXPECT_LT(frames, 100);
}

// One step variable serves all lanes of a frame. Lane 11 lowers it from 0.033 to 0.02, and lane 12
// then falls by 9.6 x 0.02 + 0.01 = 0.202, to 0.798.
TEST_F(BeamTest, LoweredStepHoldsForTheLaterLanesAndTurntablesShareTheBeam) {
  media::Screen.FPS = 30;
  Lanes[11].BeamTarget = 1;
  Lanes[12].BeamTarget = 0;
  Lanes[12].BeamLevel = 1;
  float step = static_cast<float>(1.0 / 30);
  play::AdvanceBeam(11, step);
  EXPECT_FLOAT_EQ(step, 0.02f);
  play::AdvanceBeam(12, step);
  EXPECT_NEAR(Lanes[12].BeamLevel, static_cast<float>(1 - 9.6 * 0.02f - 0.01), 1e-6);

  Lanes[16].BeamTarget = play::kBeamIdle;
  Lanes[17].LaneHeld = true;  // the turntable's second direction
  EXPECT_TRUE(play::AdvanceBeam(16, step).Full);
  // The other turntable has no key held, so its idle beam draws nothing; the held lane 17 counts
  // for lane 16 alone.
  Lanes[26].BeamTarget = play::kBeamIdle;
  EXPECT_FALSE(play::AdvanceBeam(26, step).Draw);
}

class ScreenStepsTest : public PlayTest {};

// The animation lasts 4 x 30 = 120 ms and its last millisecond is included: 120 ms after the start
// the bomb stays, at 121 ms the call clears its kind and reports the end.
TEST_F(ScreenStepsTest, BombsEndAfterTheirAnimation) {
  At(1000);
  Lanes[11].BombKind = play::kBombGreat;
  Lanes[11].BombStartMs = 1000;
  At(1120);
  EXPECT_FALSE(play::EndBombIfOver(11, 4 * 30.0));
  EXPECT_EQ(Lanes[11].BombKind, play::kBombGreat);
  At(1121);
  EXPECT_TRUE(play::EndBombIfOver(11, 4 * 30.0));
  EXPECT_EQ(Lanes[11].BombKind, 0);
}

// The result is the index of the player whose judgement is drawn, or -1 for none, so 0 means
// player 0 and not "nothing". The second argument is the flash phase. The display lasts 1000 ms
// inclusive, and the first call after that also resets the stored judgement to -1.
TEST_F(ScreenStepsTest, JudgementDisplayBlinksAndEnds) {
  At(5000);
  Stats[0].LastJudge = play::kJudgeGreat;
  Stats[0].LastJudgeMs = 5000;
  EXPECT_EQ(play::JudgeDisplayPlayer(0, false), -1) << "GREAT blinks";
  EXPECT_EQ(play::JudgeDisplayPlayer(0, true), 0);
  Stats[0].LastJudge = play::kJudgePerfect;
  EXPECT_EQ(play::JudgeDisplayPlayer(0, false), 0) << "PERFECT shows in every frame";
  At(6000);
  EXPECT_EQ(play::JudgeDisplayPlayer(0, false), 0);
  At(6001);
  EXPECT_EQ(play::JudgeDisplayPlayer(0, false), -1);
  EXPECT_EQ(Stats[0].LastJudge, -1);
  Stats[1].LastJudge = -1;
  EXPECT_EQ(play::JudgeDisplayPlayer(1, true), -1) << "no judgement yet";

  // A broken combo shows 1500 ms, cleared in the first flash frame after, which still draws.
  Stats[0].ComboBreakShown = true;
  Stats[0].ComboBreakStartMs = 6001;
  EXPECT_FALSE(play::ComboBreakFrame(0, false));
  At(7501);
  EXPECT_TRUE(play::ComboBreakFrame(0, true));
  EXPECT_TRUE(Stats[0].ComboBreakShown);
  At(7502);
  EXPECT_FALSE(play::ComboBreakFrame(0, false)) << "only flash frames advance it";
  EXPECT_TRUE(play::ComboBreakFrame(0, true));
  EXPECT_FALSE(Stats[0].ComboBreakShown);
}

// A measure is 192 positions, so an image that starts at 100 lasts through 292 and ends at 292.5.
TEST_F(ScreenStepsTest, PoorImageForOneMeasure) {
  play::Flags.MissShown = true;
  play::Flags.MissPos = 100;
  PosNow(292);
  EXPECT_TRUE(play::AdvanceBga().Poor);
  EXPECT_TRUE(play::Flags.MissShown);
  PosNow(292.5);
  EXPECT_TRUE(play::AdvanceBga().Poor) << "the frame that ends it still shows it";
  EXPECT_FALSE(play::Flags.MissShown);
  const play::BgaStep next = play::AdvanceBga();
  EXPECT_FALSE(next.Poor);
  // With the poor image gone, the background must be composed once more. The step hands that
  // request to the caller and clears the dirty flag, so it is not repeated.
  EXPECT_TRUE(next.Recompose);
  EXPECT_FALSE(play::Frame.BgaDirty);
}

// Without NOVSync each call flips the phase. With it the phase comes from the clock modulo 11 ms,
// so calls at 3 and 14 ms agree and neither flips it, while 22 ms gives 0 and turns it off.
TEST_F(ScreenStepsTest, FlashPhase) {
  core::Config.NOVSync = false;
  play::Flags.FlashPhase = false;
  play::AdvanceFlashPhase();
  EXPECT_TRUE(play::Flags.FlashPhase);
  play::AdvanceFlashPhase();
  EXPECT_FALSE(play::Flags.FlashPhase);
  core::Config.NOVSync = true;
  At(3);
  play::AdvanceFlashPhase();
  EXPECT_TRUE(play::Flags.FlashPhase);
  At(14);  // 14 mod 11 = 3
  play::AdvanceFlashPhase();
  EXPECT_TRUE(play::Flags.FlashPhase);
  At(22);
  play::AdvanceFlashPhase();
  EXPECT_FALSE(play::Flags.FlashPhase);
}

// The closing wipe fades the chart sounds to silence in 200 ms while the chart plays; the failure
// fade keeps them for a second, then lowers them to -5000 at 2000 ms; each ends the play after.
TEST_F(ScreenStepsTest, TransitionTimingAndVolumes) {
  sounds.Chart({"#1"});
  struct Row {
    int32_t effect;
    bool playing;
    int32_t e;
    int32_t volume;
    bool ended;
  };
  // The closing wipe sets the volume to -50 x e, so 100 ms gives -5000. The failure fade uses -5 x
  // (e - 1000), which is positive during the first second and gives -2500 at 1500 ms. The end
  // tests are strict: 200 and 2000 ms still run, 201 and 2001 ms end. Effect 2 ends on the wipe's
  // timing but leaves the volume alone.
  const Row rows[] = {
      {play::kTransitionFadeOut, true, 100, -5000, false},
      {play::kTransitionFadeOut, true, 200, -10000, false},
      {play::kTransitionFadeOut, true, 201, 0, true},  // -10050 is refused: the volume stays
      {play::kTransitionFadeOut, false, 100, 0, false},      // the chart is over: no fade
      {play::kTransitionFailFadeOut, true, 500, 0, false},   // +2500 is refused
      {play::kTransitionFailFadeOut, true, 1500, -2500, false},
      {play::kTransitionFailFadeOut, true, 2000, -5000, false},
      {play::kTransitionFailFadeOut, true, 2001, -5005, true},
      {2, true, 200, 0, false},
      {2, true, 201, 0, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.effect << " at " << r.e);
    // Every row starts again from full volume, so a refused or absent change shows up as 0 and not
    // as the previous row's level.
    media::ChartSounds.item("#1")->CurrentVolume(0);
    play::Flags.StopRequest = false;
    play::Flags.Playing = r.playing;
    play::Flags.ExitAfterTransition = 1;
    play::Flags.TransitionEffect = r.effect;
    play::Flags.TransitionStartMs = 1000;
    At(1000 + r.e);
    play::AdvancePlayTransition();
    EXPECT_EQ(media::ChartSounds.item("#1")->CurrentVolume(), r.volume);
    EXPECT_EQ(play::Flags.StopRequest, r.ended);
    EXPECT_EQ(play::Flags.TransitionEffect == play::kTransitionNone, r.ended);
  }
  // The tile shatter ends at 500 ms without ending the play; the stage zoom becomes it.
  play::Flags.StopRequest = false;
  play::Flags.TransitionEffect = play::kTransitionStageZoom;
  play::Flags.TransitionStartMs = 1000;
  At(1501);
  play::AdvancePlayTransition();
  EXPECT_EQ(play::Flags.TransitionEffect, play::kTransitionTileShatter);
  // The shatter must start from the moment of the change. If it kept the zoom's start at 1000, it
  // would already be over at 1999.
  EXPECT_EQ(play::Flags.TransitionStartMs, 1501);
  At(1999);
  play::AdvancePlayTransition();
  EXPECT_EQ(play::Flags.TransitionEffect, play::kTransitionTileShatter);
  At(2001);
  play::AdvancePlayTransition();
  EXPECT_EQ(play::Flags.TransitionEffect, play::kTransitionNone);
  EXPECT_FALSE(play::Flags.StopRequest);
}

}  // namespace
}  // namespace playtest
