// The play clock: milliseconds to chart positions, tempo changes, chart STOPs, pauses and seeking.
//
// A chart position is 1/192 of a four-beat measure (48 per beat). At B beats per minute one
// position lasts 1250 / B ms, so the clock advances B / 1250 positions per millisecond.
// Invariant after every clock update: ChartPos = ElapsedMs * UnitsPerMs + PosOffset.
#pragma once

#include <cstdint>
#include <string>

namespace play {

// Why the clock is paused. Pauses of different reasons do not end each other: the end of a
// chart STOP does not end a user pause made after it, and the clock runs again only when the
// last reason is gone.
enum PauseReason : uint8_t {
  kPauseUser = 1,         // F12
  kPauseStop = 2,         // a chart STOP
  kPauseLostDisplay = 4,  // the display device was lost
};

struct PlayClockState {
  int32_t PlayStartMs = 0;      // NowMs at which ElapsedMs is 0
  int32_t ElapsedMs = 0;        // play time; frozen while Paused
  double ChartPos = 0;          // current chart position
  double UnitsPerMs = 0;        // EffectiveBpm / 1250
  int32_t PosOffset = 0;        // keeps ChartPos continuous across tempo changes
  float EffectiveBpm = 0;       // chart BPM x play speed, 0 while stopped
  float CurrentBpm = 0;         // chart BPM without the play speed
  int32_t NextObject = 0;       // first chart object not yet processed
  double CurrentMeasure = 0;    // measure of the last measure line passed
  int32_t MeasureStartPos = 0;  // position of that measure line
  bool Paused = false;          // any pause reason is held
  uint8_t PauseReasons = 0;     // PauseReason bits
  uint8_t SoundPauseReasons = 0;  // reasons whose pause paused the chart sounds
  int32_t PausedElapsedMs = 0;  // ElapsedMs frozen at the pause
  float SavedBpm = 0;           // chart BPM to restore when the pause or freeze ends
  bool StopPending = false;     // a chart STOP is running
  int32_t StopResumeMs = 0;     // NowMs at which the running STOP ends
};

inline PlayClockState PlayClock{};

// Changes the tempo (a chart BPM, without the play speed) without a jump of ChartPos.
// SetBPM(0) freezes ChartPos while ElapsedMs runs on.
void SetBPM(float bpm);

// Pauses the clock; time 0 means "now" (the current ElapsedMs is frozen). A reason already held
// does nothing; a further reason only joins the held ones.
void BMSPause(int32_t time, bool pauseSounds, PauseReason reason = kPauseUser);
// Ends the pause of one reason; time -1 means now. A user resume during a STOP ends the STOP
// early. The clock runs again only when no reason is left.
void BMSResume(int32_t time, bool resumeSounds, PauseReason reason = kPauseUser);
// Paused by F12 (keys do not judge then); a STOP alone still lets keys judge.
bool PausedByUser();

// Places the clock at a measure (byPosition false) or a chart position (byPosition true).
void SeekPlayPosition(int32_t target, bool byPosition);

// "mm:ss"; 185000 -> "03:05", 6000000 -> "100:00". Negative times count as 0.
std::string FormatMinSec(int32_t ms);

// First steps of every frame, after GetTime: ends a due STOP at StopResumeMs exactly, then
// ElapsedMs and ChartPos.
void UpdatePlayClock();

// A chart STOP object (channel 9) with stop number stopId becomes due now.
void StartChartStop(int32_t stopId);

// Restarts the clock at position 0 with the header BPM (the play loop's start).
void RestartPlayClock();

void ResetPlayClock();  // start-up state (tests)

}  // namespace play
