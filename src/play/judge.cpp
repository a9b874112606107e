#include "play/judge.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "chart/chart_hooks.h"
#include "chart/chart_model.h"
#include "chart/chart_prepare.h"
#include "core/clock.h"
#include "core/log.h"
#include "core/settings.h"
#include "play/engine_links.h"
#include "play/play_clock.h"
#include "play/play_state.h"
#include "platform/numbers.h"

namespace play {

namespace {

// What each judgement does, by row. A difference d earns the first row whose window (index
// into JudgeWindows, inclusive) holds it; POOR takes the rest. At #RANK 2 (3, 6, 18, 24) a
// press 7 positions off is GOOD, 24 off is BAD, 25 off is POOR.
struct JudgeRule {
  int32_t Kind;
  int32_t Window;  // index into JudgeWindows, -1 for POOR
  bool KeepsCombo;
  float GaugeNormalGainFactor;  // times GaugeGain (normal gauge); BAD and POOR use GaugeLoss
  float GaugeExDelta;           // survival gauge
  float GaugeLoss;              // normal gauge, BAD and POOR
  double ScoreFactor;           // times ScorePerNote
  bool ScoreWithExGauge;
  int32_t Colour;
  uint8_t Bomb;
};

constexpr JudgeRule kJudgeRules[] = {
    {.Kind = kJudgePerfect, .Window = 0, .KeepsCombo = true, .GaugeNormalGainFactor = 1.0f,
     .GaugeExDelta = 0.05f, .GaugeLoss = 0, .ScoreFactor = 2.0, .ScoreWithExGauge = true,
     .Colour = kColourPerfect, .Bomb = kBombPerfect},
    {.Kind = kJudgeGreat, .Window = 1, .KeepsCombo = true, .GaugeNormalGainFactor = 1.0f,
     .GaugeExDelta = 0.025f, .GaugeLoss = 0, .ScoreFactor = 1.0, .ScoreWithExGauge = true,
     .Colour = kColourGreat, .Bomb = kBombGreat},
    {.Kind = kJudgeGood, .Window = 2, .KeepsCombo = true, .GaugeNormalGainFactor = 1.0f / 3,
     .GaugeExDelta = 0.01f, .GaugeLoss = 0, .ScoreFactor = 0.5, .ScoreWithExGauge = false,
     .Colour = kColourGood, .Bomb = kBombGood},
    {.Kind = kJudgeBad, .Window = 3, .KeepsCombo = false, .GaugeNormalGainFactor = 0,
     .GaugeExDelta = -1.0f, .GaugeLoss = 1.0f, .ScoreFactor = 0, .ScoreWithExGauge = false,
     .Colour = kColourBad, .Bomb = kBombNone},
    {.Kind = kJudgePoor, .Window = -1, .KeepsCombo = false, .GaugeNormalGainFactor = 0,
     .GaugeExDelta = -2.0f, .GaugeLoss = 3.0f, .ScoreFactor = 0, .ScoreWithExGauge = false,
     .Colour = kColourPoor, .Bomb = kBombNone},
};

// A passed note costs this much more of the normal gauge: 3 + 3 = 6 in all.
constexpr float kMissExtraLoss = 3.0f;

// Class thresholds on the J-PTS ratio in percent: 95 SS, 90 S, 80 A, 70 B, 50 C, 30 D, else E.
constexpr float kClassThresholds[] = {95, 90, 80, 70, 50, 30};

bool ValidObject(int32_t i) { return i >= 0 && i < chart::ObjectCount; }

// Basic's Format(x, "+0.00;-0.00") and Format(g, "+00.0J;-00.0J") for the debug line.
std::string SignedFixed(double v, int width, int decimals, const char* suffix) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%c%0*.*f%s", v < 0 ? '-' : '+', width, decimals, std::fabs(v),
                suffix);
  return buf;
}

void SetComboDigits(PlayerStats& s) {
  if (s.Combo <= 0) {
    s.ComboDigitCount = -1;
    return;
  }
  char digits[16];
  int n = std::snprintf(digits, sizeof digits, "%d", s.Combo);
  if (n > kComboDigitsMax) n = kComboDigitsMax;
  s.ComboDigitCount = static_cast<int16_t>(n - 1);
  for (int i = 0; i < n; ++i) s.ComboDigits[i] = static_cast<int16_t>(digits[i] - '0');
}

void UpdateComboGraph(PlayerStats& s, int32_t notes) {
  if (notes <= 0) return;  // no notes, no share to plot
  // x: judged share of the notes on 0..285; y: combo share on 0..200. 50 of 100 notes
  // judged with combo 50: x = 50 * 285 / 100 = 142, y = 50 * 200 / 100 = 100.
  int64_t x = static_cast<int64_t>(s.JPtsMax / 18) * kGraphWidth / notes;
  int64_t y64 = static_cast<int64_t>(s.Combo) * 200 / notes;
  // Early POORs and endless plays judge more than the chart's notes: the graph ends at 300.
  if (x < 0 || x >= kGraphPoints) return;
  float y = static_cast<float>(y64);
  auto& pt = s.ComboGraph[static_cast<size_t>(x)];
  if (y > pt.Max || pt.Max == 0) pt.Max = y;
  if (y < pt.Min || pt.Min == 0) pt.Min = y;
}

}  // namespace

bool JudgeNote(int32_t objIndex, float timing, bool useStored, float& stored) {
  if (!ValidObject(objIndex)) return false;
  auto& o = chart::ChartObjects[objIndex];
  const int32_t lane = o.Channel;
  if (lane < kLaneFirst || lane > kLaneLast || lane == 20) return false;
  const int32_t side = lane / 10 - 1;
  if (Flags.TransitionEffect == kTransitionFailFadeOut) return false;

  const auto& windows = chart::Prepared.JudgeWindows;
  if (timing == 0) timing = static_cast<float>(PlayClock.ChartPos - o.Pos);
  const bool early = timing <= -windows[3];

  float d;
  if (useStored) {
    d = stored;
  } else if (core::ConsistencyBonusOn) {
    // A press that repeats the previous offset more closely than it misses the note counts
    // as exact: 1 late after 1 late gives d = 0.
    float absTiming = std::fabs(timing);
    if (absTiming < windows[0]) {
      d = std::fabs(timing - Judging.PrevDiff[side]) < absTiming ? 0.0f : absTiming;
      Judging.PrevDiff[side] = timing;
    } else {
      Judging.PrevDiff[side] = 0;
      d = absTiming;
    }
  } else {
    d = std::fabs(timing);
  }

  LaneState& ls = Lanes[lane];
  // A long-note head starts the hold; it is judged with this difference when the hold ends.
  if (o.LnLength > 0 && !o.Judged && !ls.LongNoteHold.Holding && d != kMissTiming && !early) {
    ls.LongNoteHold = LongNoteHoldState{.Active = true,
                                        .Holding = true,
                                        .StartPos = o.Pos,
                                        .EndPos = o.Pos + o.LnLength,
                                        .NoteIndex = objIndex,
                                        .PressDiff = d};
    o.Judged = true;
    stored = d;
    return true;
  }

  stored = d;
  int32_t p = chart::Prepared.PlayerOfSide[side];
  if (p < 0 || p > 1) p = 0;
  PlayerStats& s = Stats[p];

  if (Flags.MissShown) Frame.BgaDirty = true;
  Flags.MissShown = false;

  core::GetTime();
  const int32_t now = core::NowMs;
  if (ls.AutoLane) {
    ls.BombKind = kBombPerfect;
    ls.BombStartMs = now;
  }

  const JudgeRule* rule = &kJudgeRules[4];
  for (const auto& r : kJudgeRules) {
    if (r.Window >= 0 && d <= windows[r.Window]) {
      rule = &r;
      break;
    }
  }
  s.LastJudge = rule->Kind;
  Judging.JudgeColour = rule->Colour;

  if (rule->KeepsCombo) {
    s.Combo += 1;
    if (Options.ExGauge) {
      s.Gauge += rule->GaugeExDelta;
    } else {
      s.Gauge += chart::Prepared.GaugeGain[p] * rule->GaugeNormalGainFactor;
    }
    if (!Options.ExGauge || rule->ScoreWithExGauge)
      s.Score += rule->ScoreFactor * chart::Prepared.ScorePerNote[p];
    o.Judged = true;
    ls.BombKind = rule->Bomb;
    ls.BombStartMs = now;
  } else {
    s.Gauge -= Options.ExGauge ? -rule->GaugeExDelta : rule->GaugeLoss;
    Flags.MissShown = true;
    Flags.MissPos = platform::RoundHalfEven32(PlayClock.ChartPos);
    s.ShownGauge = std::max(0.0f, s.Gauge - 20);
    if (rule->Kind == kJudgePoor && d == kMissTiming && !Options.ExGauge) s.Gauge -= kMissExtraLoss;
    if (!early) {
      if (Options.OptPressure && Flags.TransitionEffect != kTransitionFailFadeOut) StopOnFail();
      if (s.Combo > 10) {
        s.ComboBreakShown = true;
        s.ComboBreakStartMs = now;
        s.ComboBreakValue = static_cast<float>(s.Combo);
      }
      s.Combo = 0;
      o.Judged = true;
    }
  }

  s.JudgeCounts[static_cast<size_t>(4 - s.LastJudge)] += 1;
  if (s.Combo > s.MaxCombo) s.MaxCombo = s.Combo;
  if (s.Combo > 0 && s.Combo % 100 == 0) {
    s.ComboMilestoneShown = true;
    s.ComboMilestoneStartMs = now;
    s.ComboMilestoneValue = static_cast<float>(s.Combo);
  }

  if (s.Gauge > 100) s.Gauge = 100;
  // The survival gauge fails when it reaches 0, not only below it: an empty survival gauge
  // that still plays on would contradict the clear rule ("a gauge that reached 0 has failed").
  if (Options.ExGauge && s.Gauge <= 0) {
    s.Gauge = 0;
    if (!Flags.Failed) {
      Flags.Failed = true;
      Flags.FailedAtMs = now;
    }
  } else if (s.Gauge < 0) {
    s.Gauge = 0;
  }

  // J-PTS: 18 - d, doubled when negative; d = 20 gives -4.
  float g = d < 18 ? 18 - d : 2 * (18 - d);
  if (core::Config.Debug && s.JPtsMax > 0 && s.JPts / s.JPtsMax < g) {
    core::WriteLog("Judge: " + SignedFixed(g / 18.0 - s.JPts / s.JPtsMax, 1, 2, "") + " " +
                   SignedFixed(g, 4, 1, "J"));
  }
  s.JPts += g;
  s.JPtsMax += 18;

  UpdateComboGraph(s, chart::NoteCount[p]);
  s.LastJudgeMs = now;
  SetComboDigits(s);
  if (s.ComboHiSpeed) s.HiSpeedTarget = static_cast<float>(s.Combo) / 100.0f + 1.0f;

  return !early;
}

void ReleaseLane(int32_t lane) {
  if (lane < kLaneFirst || lane > kLaneLast) return;
  LaneState& ls = Lanes[lane];
  auto& hold = ls.LongNoteHold;
  if (!hold.Active) return;
  if (hold.Holding) {
    float diff = hold.PressDiff;
    if (PlayClock.ChartPos + chart::Prepared.JudgeWindows[2] >= hold.EndPos) {
      // Released within the GOOD window before the end, or later: the press decides.
      hold.Active = false;
      hold.Holding = false;
      JudgeNote(hold.NoteIndex, diff, true, diff);
    } else {
      hold.Holding = false;  // Active stays until the end passes
      float miss = kMissTiming;
      JudgeNote(hold.NoteIndex, kMissTiming, true, miss);
    }
    return;
  }
  StopChartSound(ls.LaneSound);
}

void StopOnFail() {
  Flags.FailStop = true;
  Flags.FailStopMs = core::GetTime();
  links::ChartSoundsPauseAll();
  links::PlaySystemSound("FAILED");
  PlayClock.SavedBpm = PlayClock.CurrentBpm;
  SetBPM(0);
}

uint8_t ClassFromRatio(float ratio) {
  // In 32-bit floats as stored: 0.95f * 100 rounds to exactly 95 (SS).
  float r = ratio * 100.0f;
  uint8_t cls = 0;
  for (float t : kClassThresholds) {
    if (r >= t) return cls;
    ++cls;
  }
  return cls;
}

uint8_t ResultClass(int32_t p) {
  if (p < 0 || p > 1) return ClassFromRatio(0);
  const auto& s = Stats[p];
  return ClassFromRatio(s.JPtsMax == 0 ? 0.0f : s.JPts / static_cast<float>(s.JPtsMax));
}

void AdvanceLaneNextNote(int32_t lane) {
  if (lane < kLaneFirst || lane > kLaneLast) return;
  LaneState& ls = Lanes[lane];
  int32_t armed = ls.LaneNextNote;
  int32_t next = ValidObject(armed) ? chart::ChartObjects[armed].NextInLane : -1;
  if (ValidObject(next) && chart::ChartObjects[next].Pos < PlayClock.ChartPos) {
    ls.LaneNextNote = next;
  } else {
    ls.LaneNextNote = -1;
  }
}

void JudgeLateNotes() {
  int32_t players = chart::Prepared.PlayerCount >= 2 ? 2 : 1;
  const int32_t last = players * 10 + 9;
  for (int32_t c = kLaneFirst; c <= last; ++c) {
    int32_t lane = c == 17 ? 16 : c == 27 ? 26 : c;
    LaneState& ls = Lanes[lane];
    int32_t armed = ls.LaneNextNote;
    if (armed == -1) continue;
    if (!ValidObject(armed)) {
      ls.LaneNextNote = -1;
      continue;
    }
    const auto& o = chart::ChartObjects[armed];
    if (PlayClock.ChartPos - o.Pos >= 48) {
      float zero = 0;
      JudgeNote(armed, kMissTiming, false, zero);
      Stats[lane / 10 - 1].Combo = 0;
      // One passed note per lane and frame; the walk arms later notes when they come near.
      AdvanceLaneNextNote(lane);
    } else {
      ls.LaneSound = o.Value;
    }
  }
}

void ResetJudge() { Judging = {}; }

}  // namespace play
