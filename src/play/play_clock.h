// The play clock: milliseconds to chart positions, tempo changes, chart STOPs, pauses and seeking.
// Its state, PlayClock, is in play_state.h.
//
// A chart position is 1/192 of a four-beat measure (48 per beat). At B beats per minute one
// position lasts 1250 / B ms, so the clock advances B / 1250 positions per millisecond.
// Invariant after every clock update: ChartPos = ElapsedMs * UnitsPerMs + PosOffset.
#pragma once

#include <cstdint>
#include <string>

#include "play/play_state.h"

namespace play {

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

// The tempo change and the STOP of a chart object at position pos, found due in a frame after
// the clock has passed pos: each takes effect at the time the clock reached pos, not at the
// frame's. A tempo change rebases the clock there and recomputes ChartPos (so the objects due
// at the new tempo follow in the same frame); a STOP freezes ChartPos at pos and ends its length
// after that time. While the clock is paused or frozen they act as SetBPM and StartChartStop.
void ChangeTempoAt(float bpm, double pos);
void StartChartStopAt(int32_t stopId, double pos);

// Restarts the clock at position 0 with the header BPM (the play loop's start).
void RestartPlayClock();

void ResetPlayClock();  // start-up state (tests)

}  // namespace play
