#include "play/play_clock.h"

#include <algorithm>
#include <cmath>

#include "chart/chart_hooks.h"
#include "chart/chart_model.h"
#include "chart/chart_prepare.h"
#include "core/clock.h"
#include "core/log.h"
#include "core/settings.h"
#include "play/engine_links.h"
#include "play/play_state.h"
#include "platform/numbers.h"

namespace play {

namespace {

float PlaySpeed() { return core::Config.RealHiSpeed; }

// Milliseconds that `units` positions last at the tempo bpm x play speed; 0 when the tempo
// does not move the chart (a tempo of 0 would make the length endless).
double UnitsToMs(double units, double bpm) {
  double unitsPerMs = bpm * PlaySpeed() / 1250.0;
  if (!(unitsPerMs > 0) || !(units > 0)) return 0;
  return units / unitsPerMs;
}

using core::MsSince;

int32_t AddMs(int32_t base, int32_t delta) {
  return static_cast<int32_t>(static_cast<uint32_t>(base) + static_cast<uint32_t>(delta));
}

}  // namespace

namespace {

// The tempo change itself: from play time atMs on the clock runs at bpm x play speed, ChartPos
// unchanged at atMs. 150 -> 300 BPM at 2000 ms moves the offset by -(300 - 150) / 1250 * 2000
// = -240, so 2000 * 0.24 - 240 = 2000 * 0.12 = 240.
void SetBPMAt(float bpm, double atMs) {
  auto& c = PlayClock;
  ShowMessage("BPM CHANGE : " + platform::FormatFloat(bpm));
  float effective = bpm * PlaySpeed();
  core::WriteLog("BPM->" + platform::FormatFloat(effective) + " ( " + platform::FormatFloat(bpm) +
                 " * " + platform::FormatFloat(PlaySpeed()) + " )");
  c.PosOffset -= (static_cast<double>(effective) - c.EffectiveBpm) / 1250.0 * atMs;
  c.EffectiveBpm = effective;
  c.UnitsPerMs = effective / 1250.0;
  links::ChartSoundsSetScaleAll(PlaySpeed());
}

}  // namespace

void SetBPM(float bpm) { SetBPMAt(bpm, PlayClock.ElapsedMs); }

void BMSPause(int32_t time, bool pauseSounds, PauseReason reason) {
  auto& c = PlayClock;
  if (c.PauseReasons & reason) return;
  bool wasPaused = c.Paused;
  c.PauseReasons |= reason;
  c.Paused = true;
  core::WriteLog("[BMSPause]");
  if (pauseSounds) {
    if (c.SoundPauseReasons == 0) links::ChartSoundsPauseAll();
    c.SoundPauseReasons |= reason;
  }
  if (wasPaused) return;  // the clock is frozen already; the first pause holds its values
  c.PausedElapsedMs = time != 0 ? time : c.ElapsedMs;
  c.SavedBpm = c.CurrentBpm;
  SetBPM(0);
}

void BMSResume(int32_t time, bool resumeSounds, PauseReason reason) {
  auto& c = PlayClock;
  if (!c.Paused) return;
  if (!(c.PauseReasons & reason)) {
    // F12 while only a STOP holds the clock ends the STOP early.
    if (reason != kPauseUser || !(c.PauseReasons & kPauseStop)) return;
    reason = kPauseStop;
  }
  if (reason == kPauseStop) c.StopPending = false;
  c.PauseReasons &= static_cast<uint8_t>(~reason);
  if (c.SoundPauseReasons & reason) {
    c.SoundPauseReasons &= static_cast<uint8_t>(~reason);
    // The PRESSURE freeze keeps its sounds paused until it ends.
    if (c.SoundPauseReasons == 0 && resumeSounds && !Flags.FailStop) links::ChartSoundsResumeAll();
  }
  if (c.PauseReasons != 0) return;

  core::WriteLog("[BMSResume] BPM:" + platform::FormatFloat(c.SavedBpm));
  c.Paused = false;
  if (time == -1) time = core::GetTime();
  c.PlayStartMs = AddMs(time, -c.PausedElapsedMs);
  SetBPM(c.SavedBpm);
  core::WriteLog("[Resumed]");
}

bool PausedByUser() { return PlayClock.Paused && (PlayClock.PauseReasons & kPauseUser); }

void UpdatePlayClock() {
  auto& c = PlayClock;
  if (c.StopPending && MsSince(c.StopResumeMs) >= 0) {
    BMSResume(c.StopResumeMs, false, kPauseStop);
    c.StopPending = false;
  }
  c.ElapsedMs = c.Paused ? c.PausedElapsedMs : MsSince(c.PlayStartMs);
  c.ChartPos = c.ElapsedMs * c.UnitsPerMs + c.PosOffset;
}

void StartChartStop(int32_t stopId) {
  auto& c = PlayClock;
  // Stop numbers outside the table count as length 0; so do negative lengths, which would
  // move the chart forward.
  const double length = chart::StopLength(chart::Options.CourseSongIndex, stopId);
  // Measured at the chart's tempo, not at UnitsPerMs: that is 0 while another STOP or the
  // PRESSURE freeze holds the clock. 192 units at 120 BPM and speed 1.0: 192 / 0.096 = 2000 ms.
  int32_t durationMs = platform::RoundHalfEven32(UnitsToMs(length, c.CurrentBpm));
  if (c.StopPending) {
    // A STOP due while another runs follows it: their lengths add up.
    c.StopResumeMs = AddMs(c.StopResumeMs, durationMs);
  } else {
    c.StopResumeMs = AddMs(core::NowMs, durationMs);
  }
  c.StopPending = true;
  BMSPause(c.ElapsedMs, false, kPauseStop);
}

namespace {

// The play time (ms, with its fraction) at which the running clock reached pos: 238.8 at 150
// BPM and offset 0 was reached at 1990 ms. Never after now (a due object has been reached).
double ElapsedAt(double pos) {
  const auto& c = PlayClock;
  return std::min((pos - c.PosOffset) / c.UnitsPerMs, static_cast<double>(c.ElapsedMs));
}

bool ClockRuns() { return !PlayClock.Paused && PlayClock.UnitsPerMs > 0; }

}  // namespace

void ChangeTempoAt(float bpm, double pos) {
  auto& c = PlayClock;
  if (!ClockRuns()) {
    SetBPM(bpm);
    return;
  }
  // From pos at the time the clock reached it on at the new rate: 150 -> 300 BPM at 238.8,
  // reached at 1990 ms, with the frame at 2000 ms gives ChartPos 238.8 + 10 x 0.24 = 241.2.
  SetBPMAt(bpm, ElapsedAt(pos));
  c.ChartPos = c.ElapsedMs * c.UnitsPerMs + c.PosOffset;
}

void StartChartStopAt(int32_t stopId, double pos) {
  auto& c = PlayClock;
  if (!ClockRuns() || c.StopPending) {
    StartChartStop(stopId);
    return;
  }
  const double length = chart::StopLength(chart::Options.CourseSongIndex, stopId);
  const double startMs = ElapsedAt(pos);
  // 192 units at 120 BPM from 1990.4 ms on: the chart goes on 2000 ms later, at 3990 ms play time.
  const int32_t pausedMs = platform::RoundHalfEven32(startMs);
  c.StopResumeMs =
      AddMs(c.PlayStartMs, platform::RoundHalfEven32(startMs + UnitsToMs(length, c.CurrentBpm)));
  c.StopPending = true;
  BMSPause(pausedMs, false, kPauseStop);
  // Frozen at the STOP's own position, from its own time on.
  c.PausedElapsedMs = pausedMs;
  c.ElapsedMs = pausedMs;
  c.PosOffset = pos;
  c.ChartPos = pos;
}

void SeekPlayPosition(int32_t target, bool byPosition) {
  auto& c = PlayClock;
  Frame.BgaBaseId = -1;
  Frame.BgaLayerId = -1;
  Frame.BgaDirty = true;

  const int32_t count = chart::ObjectCount;
  int32_t lastPos = count > 0 ? chart::ChartObjects[count - 1].Pos : 0;
  bool inRange = byPosition ? (target >= 0 && target <= lastPos)
                            : (target >= 0 && target <= chart::LastMeasure);
  if (!inRange) {
    core::WriteLog("Err: Range over");
    return;
  }

  c.CurrentBpm = chart::CurrentChart.Bpm;
  c.EffectiveBpm = c.CurrentBpm * PlaySpeed();
  c.UnitsPerMs = c.EffectiveBpm / 1250.0;
  Frame.LaneSoundCursor = 0;
  Frame.PreloadCursor = 0;
  c.NextObject = 0;
  c.PosOffset = 0;
  Frame.PoorBgaId = 0;
  Flags.MissShown = false;

  int32_t i = 0;
  if (target != 0) {
    for (; i < count; ++i) {
      const auto& o = chart::ChartObjects[i];
      if (byPosition ? (o.Pos >= target) : (o.Channel == -1 && o.Measure == target)) break;
      if (o.Channel != 3) continue;
      // The tempo change applies at its own position, as the frames would have applied it.
      double e = c.UnitsPerMs > 0 ? (o.Pos - c.PosOffset) / c.UnitsPerMs : 0;
      double effective = static_cast<double>(o.Bpm) * PlaySpeed();
      c.PosOffset -= (effective - c.EffectiveBpm) / 1250.0 * e;
      c.CurrentBpm = o.Bpm;
      c.EffectiveBpm = c.CurrentBpm * PlaySpeed();
      c.UnitsPerMs = c.EffectiveBpm / 1250.0;
    }
  }
  if (!byPosition) target = i < count ? chart::ChartObjects[i].Pos : lastPos;
  if (i > 0) c.NextObject = i - 1;

  double e = c.UnitsPerMs > 0 ? (target - c.PosOffset) / c.UnitsPerMs : 0;
  c.PlayStartMs = AddMs(core::GetTime(), -platform::RoundHalfEven32(e));
  c.ChartPos = target;
  c.ElapsedMs = MsSince(c.PlayStartMs);
}

void RestartPlayClock() {
  auto& c = PlayClock;
  c.PosOffset = 0;
  c.CurrentBpm = chart::CurrentChart.Bpm;
  c.EffectiveBpm = c.CurrentBpm * PlaySpeed();
  c.UnitsPerMs = c.EffectiveBpm / 1250.0;
  c.StopPending = false;
  c.StopResumeMs = 0;
  // A STOP left running by the previous play has no resume any more: drop it, so the new play
  // does not wait for a resume that never comes. A user pause stays (the play starts paused).
  c.PauseReasons &= static_cast<uint8_t>(~kPauseStop);
  c.SoundPauseReasons &= static_cast<uint8_t>(~kPauseStop);
  if (c.PauseReasons == 0) c.Paused = false;
}

std::string FormatMinSec(int32_t ms) {
  if (ms < 0) ms = 0;
  int32_t minutes = ms / 60000;
  int32_t seconds = (ms % 60000) / 1000;
  std::string text = minutes < 10 ? "0" + std::to_string(minutes) : std::to_string(minutes);
  text += ':';
  if (seconds < 10) text += '0';
  text += std::to_string(seconds);
  return text;
}

void ResetPlayClock() { PlayClock = PlayClockState{}; }

}  // namespace play
