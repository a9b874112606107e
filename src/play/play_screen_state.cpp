/*
 * Advances the timed state of a play-screen frame and places the falling objects against the judge
 * line. Most steps both report what to draw and change the shared Stats, Lanes, Flags or Frame, so
 * calling one twice in a frame moves that state twice. The note walk also arms lanes: it stores a
 * near note in LaneNextNote, where PlayKeyDown finds the note to judge. PlayScreenStateSteps reads
 * the clock once and then runs the steps in frame order without drawing.
 */
#include "play/play_screen_state.h"

#include <algorithm>
#include <cmath>

#include "chart/chart_model.h"
#include "chart/chart_prepare.h"
#include "core/clock.h"
#include "core/settings.h"
#include "media/screen.h"
#include "play/play_clock.h"
#include "play/play_frame.h"
#include "play/play_state.h"
#include "platform/numbers.h"

namespace play {

namespace {

using core::MsSince;

bool ValidLane(int32_t lane) { return lane >= kLaneFirst && lane <= kLaneLast; }

// One measure: the POOR image shows this long after a miss.
constexpr double kPoorBgaUnits = 192;
// Arming distance: a note nearer than this (and ahead) waits for its key.
constexpr double kArmAhead = 60;

// The beam's easing constants (9.6 and 0.01 in 64 bits, 48 and the lowered steps in 32 bits).
constexpr double kBeamFall = 9.6;
constexpr double kBeamFallBias = 0.01;
constexpr float kBeamRise = 48.0f;
// Below 5 fps the plain step would swing the beam wider each frame: 4 fps gives a factor of 1 -
// 9.6 x 0.25 = -1.4. With 0.2 the factor is -0.92, which dies out.
constexpr float kBeamSlowFallStep = 0.2f;
// Closes 48 x 0.02 = 0.96 of the gap per frame. At 20 fps the plain step 0.05 would multiply the
// gap by 1 - 2.4 = -1.4, and the beam would never settle.
constexpr float kBeamSlowRiseStep = 0.02f;
constexpr float kBeamArrived = 0.01f;

}  // namespace

void AdvanceFlashPhase() {
  if (core::Config.NOVSync) {
    // The clock decides here, not the frame count: NowMs 25 gives 25 % 11 = 3, which is odd, so
    // the phase is set.
    Flags.FlashPhase = (core::NowMs % 11) % 2 != 0;
  } else {
    Flags.FlashPhase = !Flags.FlashPhase;
  }
}

BgaStep AdvanceBga() {
  BgaStep step;
  if (Flags.MissShown) {
    step.Poor = true;
    if (PlayClock.ChartPos - Flags.MissPos > kPoorBgaUnits) {
      Flags.MissShown = false;
      // The ending frame still reports Poor; the dirty mark makes the next frame recompose the
      // picture. A mark raised during the miss also waits until then, as this branch never clears
      // it.
      Frame.BgaDirty = true;
    }
    return step;
  }
  step.Recompose = Frame.BgaDirty;
  Frame.BgaDirty = false;
  return step;
}

BeamStep AdvanceBeam(int32_t lane, float& step) {
  BeamStep out;
  if (!ValidLane(lane)) return out;
  LaneState& ls = Lanes[static_cast<size_t>(lane)];
  if (ls.BeamTarget != kBeamIdle) {
    if (ls.BeamTarget == 0) {
      if (media::Screen.FPS < 5) step = kBeamSlowFallStep;
      // At 60 fps a full beam falls to 1 - 0.16 - 0.01 = 0.83 in its first frame. The bias is
      // taken once per frame, whatever the step.
      ls.BeamLevel = static_cast<float>(ls.BeamLevel + (0 - ls.BeamLevel) * kBeamFall * step - kBeamFallBias);
    } else {
      if (media::Screen.FPS < 50) step = kBeamSlowRiseStep;
      ls.BeamLevel = (static_cast<float>(ls.BeamTarget) - ls.BeamLevel) * kBeamRise * step + ls.BeamLevel;
    }
    if (ls.BeamLevel > 0) {
      out.Draw = true;
      out.Level = ls.BeamLevel;
    }
    // Once idle, the next frame takes the held-key branch below, so a risen beam stays full while
    // the key is down.
    if (std::fabs(ls.BeamLevel - static_cast<float>(ls.BeamTarget)) < kBeamArrived) ls.BeamTarget = kBeamIdle;
    return out;
  }
  // Idle: the full beam while the key is down (the turntable's second direction counts too).
  bool held = ls.LaneHeld;
  if (lane == 16) held = held || Lanes[17].LaneHeld;
  if (lane == 26) held = held || Lanes[27].LaneHeld;
  if (held) {
    out.Draw = true;
    out.Full = true;
    out.Level = 1;
  }
  return out;
}

bool EndBombIfOver(int32_t lane, double animationMs) {
  if (!ValidLane(lane)) return false;
  LaneState& ls = Lanes[static_cast<size_t>(lane)];
  if (ls.BombKind == 0) return false;
  if (animationMs < MsSince(ls.BombStartMs)) {
    ls.BombKind = 0;
    return true;
  }
  return false;
}

int32_t JudgeDisplayPlayer(int32_t side, bool flash) {
  if (side < 0 || side > 1) return -1;
  const int32_t a = chart::Prepared.PlayerOfSide[static_cast<size_t>(side)];
  if (a < 0 || a > 1) return -1;
  PlayerStats& s = Stats[static_cast<size_t>(a)];
  const bool shows = s.LastJudge == 4 || (s.LastJudge >= 0 && flash);
  if (!shows) return -1;
  // Reached only in frames that show the judgement, so a blinking one expires in a flash frame.
  if (MsSince(s.LastJudgeMs) > 1000) {
    s.LastJudge = -1;
    return -1;
  }
  // A kind outside the judgement table has no image.
  if (s.LastJudge > 4) return -1;
  return a;
}

bool ComboBreakFrame(int32_t player, bool flash) {
  if (player < 0 || player > 1) return false;
  PlayerStats& s = Stats[static_cast<size_t>(player)];
  if (!s.ComboBreakShown || !flash) return false;
  if (MsSince(s.ComboBreakStartMs) > 1500) s.ComboBreakShown = false;
  return true;
}

bool ComboMilestoneFrame(int32_t player, bool flash) {
  if (player < 0 || player > 1) return false;
  PlayerStats& s = Stats[static_cast<size_t>(player)];
  if (!s.ComboMilestoneShown || !flash) return false;
  if (MsSince(s.ComboMilestoneStartMs) > 1000) s.ComboMilestoneShown = false;
  return true;
}

int32_t PlaceObjectY(double distance, float hiSpeed, float speedFactor, int32_t base) {
  // Halves go to the even number: 99.5 ahead at speed 1 from base 480 gives 380.5, placed at 380.
  return platform::RoundHalfEven32(base - distance * hiSpeed * speedFactor);
}

int32_t ApplyVexa(int32_t y, int32_t judgeLineY) {
  if (y <= 0) return y;
  // The judge line itself stays put, while objects above it move down: y 120 with the line at 480
  // gives ratio 4 and 2 x 120 = 240.
  const double ratio = static_cast<double>(judgeLineY) / y;
  if (ratio < 0) return y;
  return platform::RoundHalfEven32(std::sqrt(ratio) * y);
}

int32_t ApplyAccel(int32_t y, int32_t judgeLineY) {
  if (judgeLineY == 0) return y;
  // Squaring drops the sign: y -240 with the line at 480 would come out at +120, so WalkNotes
  // calls this only for y >= 0.
  const double r = static_cast<double>(y) / judgeLineY;
  return platform::RoundHalfEven32(r * r * judgeLineY);
}

bool HiddenByNoteOptions(double pixelsAbove) {
  const auto& c = core::Config;
  if (c.Sudden && pixelsAbove > 124) return true;
  // Negative values count too, so Hidden also covers notes already past the judge line.
  if (c.Hidden && pixelsAbove < 120) return true;
  return c.Stealth;
}

void ArmLaneNote(int32_t index) {
  if (index < 0 || index >= chart::ObjectCount) return;
  const auto& o = chart::ChartObjects[static_cast<size_t>(index)];
  if (!IsNoteLane(o.Channel)) return;
  LaneState& ls = Lanes[static_cast<size_t>(o.Channel)];
  const double ahead = o.Pos - PlayClock.ChartPos;
  // The lane must be empty, so the first note the walk meets keeps it and later ones wait. Notes
  // at or behind the current position are not armed here.
  if (ls.LaneNextNote == -1 && core::Config.UserPlay && !o.Judged && ahead > 0 && ahead < kArmAhead) {
    ls.LaneNextNote = index;
  }
}

void WalkNotes(const NoteWalkGeometry& g, NoteWalkVisitor* visitor) {
  const int32_t players = std::clamp(g.Players, 0, 2);
  // Only the straight placement uses the halved line; Vexa, Accel and the below-the-line test
  // still measure from the full JudgeLineY.
  const int32_t base = g.HalfJudgeLine ? g.JudgeLineY / 2 : g.JudgeLineY;
  const double chartPos = PlayClock.ChartPos;
  const auto& hs = core::Config.ActHiSpeed;
  const bool vexa = core::Config.Vexa;
  const bool accel = core::Config.Accel;
  // With fewer than two players the second flag starts set, so the first player alone can end the
  // walk.
  bool done[2] = {false, players < 2};
  const int32_t end = std::min<int32_t>(chart::ObjectCount, static_cast<int32_t>(chart::ChartObjects.size()));

  // Steps 3 to 8 of one object for one player: placement, the done flag, Vexa, visibility,
  // the below-the-line test and Accel. False: the object is not drawn for this player; the
  // walk's end is reported through allDone.
  auto place = [&](const chart::ChartObject& o, int32_t p, WalkedObject& w, bool& allDone) {
    const float speed = hs[static_cast<size_t>(p)];
    w.Y = PlaceObjectY(w.Distance, speed, o.SpeedFactor, base);
    // Tested before Vexa and Accel bend y. The flag stays set for the rest of the walk, and the
    // object that completes both flags is neither armed nor passed to the visitor.
    if (w.Y < 0) done[p] = true;
    if (done[0] && done[1]) {
      allDone = true;
      return false;
    }
    if (vexa) w.Y = ApplyVexa(w.Y, g.JudgeLineY);
    if (w.Y < 0) w.Visible = false;
    // The whole object, long note included, lies below the judge line.
    if (w.Y - o.LnLength * static_cast<double>(speed) * o.SpeedFactor > g.JudgeLineY) return false;
    // Above the screen Accel would fold y back onto it; such objects stay where they are.
    if (accel && w.Y >= 0) w.Y = ApplyAccel(w.Y, g.JudgeLineY);
    return true;
  };

  for (int32_t i = std::max(0, PlayClock.NextObject); i < end; ++i) {
    const chart::ChartObject& o = chart::ChartObjects[static_cast<size_t>(i)];
    const bool measureLine = o.Channel == chart::kChannelMeasureLine;
    if (!measureLine && (o.Channel < 10 || o.Channel > 29)) continue;
    bool allDone = false;
    WalkedObject w{.Index = i, .Player = 0, .Y = 0, .Visible = true, .Distance = o.Pos - chartPos};
    if (measureLine) {
      for (int32_t p = 0; p < players; ++p) {
        // Each player gets a fresh copy, because place changes Y and Visible.
        WalkedObject line = w;
        line.Player = p;
        const bool drawn = place(o, p, line, allDone);
        if (allDone) return;
        if (drawn && visitor) visitor->MeasureLine(line);
      }
      continue;
    }
    // Channels 10 to 19 give player 0 and 20 to 29 player 1; the filter above keeps this index
    // within the two-entry tables.
    const int32_t p = o.Channel / 10 - 1;
    w.Player = p;
    // SpeedFactor, Vexa and Accel do not count here: a note 100 ahead at hi-speed 2 is 200 pixels
    // above, so Sudden hides it wherever it is drawn.
    w.Visible = !HiddenByNoteOptions(w.Distance * hs[static_cast<size_t>(p)]);
    const bool drawn = place(o, p, w, allDone);
    if (allDone) return;
    if (!drawn || !IsNoteLane(o.Channel)) continue;
    // Arming ignores Visible and the visitor, so hidden notes and plays without a screen can still
    // be judged.
    ArmLaneNote(i);
    if (visitor) visitor->LaneNote(w);
  }
}

void PlayScreenStateSteps() {
  // DrawPlayScreen's order (draw/play_screen.cpp), with an empty skin: every clip has no
  // frames, so every bomb is over at once and the judgement image (and what follows it in the
  // judgement display) cannot be drawn.
  core::GetTime();
  AdvanceFlashPhase();
  const int32_t drawLimit = core::Config.DRAWLIMIT;
  if (drawLimit < 3) AdvanceBga();
  const int32_t lastLane = (chart::Prepared.PlayerCount - 1) * 10 + 19;
  // One variable for the whole loop, since AdvanceBeam may lower it for later lanes. An FPS of 0
  // lies under both of its limits, so the infinite step is replaced before use.
  float step = static_cast<float>(1.0 / media::Screen.FPS);
  for (int32_t c = kLaneFirst; c <= lastLane && c <= kLaneLast; ++c) {
    // PlayKeyDown puts both turntable directions on lanes 16 and 26, so 17 and 27 have no beam of
    // their own to advance.
    if (c == 17 || c == 27) continue;
    AdvanceBeam(c, step);
  }
  // Has to run before the walk, which arms each note in the lane it has at that moment.
  if (Options.OptExRandom) RandomizeIncomingNotes();
  WalkNotes(NoteWalkGeometry{.JudgeLineY = kNoSkinJudgeLineY,
                             .HalfJudgeLine = Options.OptHalfJudgeLine,
                             .Players = chart::Prepared.PlayerCount},
            nullptr);
  for (int32_t c = kLaneFirst; c <= lastLane && c <= kLaneLast; ++c) {
    if (c == 17 || c == 27) continue;
    EndBombIfOver(c, 0);
  }
  // A double chart has one judgement display fewer than its player count: 2 - 1 = 1.
  const int32_t shownPlayers =
      chart::Prepared.PlayerCount - (chart::CurrentChart.Player == chart::kPlayerDouble ? 1 : 0);
  // The result is not needed; the call is made because it ends judgements older than a second.
  for (int32_t p = 0; p < shownPlayers && p < 2; ++p) JudgeDisplayPlayer(p, Flags.FlashPhase);
  AdvancePlayTransition();
  AgeMessageLine();
}

}  // namespace play
