// Judging of notes: timing windows, combo, gauge, score, J-PTS, long notes, PRESSURE, the
// class of a result, and the lane steps that arm notes and miss the ones that passed. The
// judgement values and the judging state (JudgeColour, PrevDiff) are in play_state.h.
#pragma once

#include <cstdint>

#include "play/play_state.h"

namespace play {

// Judges note objIndex. timing: ChartPos - note position (positive is late), 0 to compute it
// now, kMissTiming for a passed note. stored carries a recorded difference in (useStored)
// and the used difference out. True when the note was used up (judged, or a long-note hold
// begun); false when nothing changed or the press was too early.
bool JudgeNote(int32_t objIndex, float timing, bool useStored, float& stored);

// The lane's key went up: ends a long-note hold, else stops the lane's key sound.
void ReleaseLane(int32_t lane);

// PRESSURE: freezes the chart; the frame processing fails the play 1000 ms later.
void StopOnFail();

// ClassIndex 0 (SS) .. 6 (E) of a J-PTS ratio; 0.95 -> 0, 0.2999 -> 6.
uint8_t ClassFromRatio(float ratio);
// The class of player p's result (ratio 0 without judgements).
uint8_t ResultClass(int32_t p);

// After a press that returned true (or a late miss): the armed note's NextInLane becomes
// armed when it already lies behind ChartPos, else the lane waits (-1).
void AdvanceLaneNextNote(int32_t lane);

// The late miss after each play-screen frame: an armed note 48 units or more behind ChartPos is
// judged missed (47.9 behind is not yet), its lane's next note is armed when it too has passed,
// one note per lane and frame; a lane whose armed note lies ahead takes its sound for empty
// presses. Lanes 17 and 27 count as 16 and 26.
void JudgeLateNotes();

void ResetJudge();  // Judging to its start-up values (tests)

}  // namespace play
