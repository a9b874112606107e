// Judging of notes: timing windows, combo, gauge, score, J-PTS, long notes, PRESSURE, the
// class of a result, and the lane steps that arm notes and miss the ones that passed.
#pragma once

#include <array>
#include <cstdint>

namespace play {

// JudgeKind: LastJudge holds it; JudgeCounts is indexed by 4 - kind.
inline constexpr int32_t kJudgeNone = -1;
inline constexpr int32_t kJudgePoor = 0;
inline constexpr int32_t kJudgeBad = 1;
inline constexpr int32_t kJudgeGood = 2;
inline constexpr int32_t kJudgeGreat = 3;
inline constexpr int32_t kJudgePerfect = 4;

// BombKind of a lane.
inline constexpr uint8_t kBombNone = 0;
inline constexpr uint8_t kBombGood = 1;
inline constexpr uint8_t kBombGreat = 2;
inline constexpr uint8_t kBombPerfect = 3;

// Packed red + 256 * green + 65536 * blue.
constexpr int32_t PackColour(int32_t r, int32_t g, int32_t b) { return r + 256 * g + 65536 * b; }
inline constexpr int32_t kColourPerfect = PackColour(255, 255, 0);
inline constexpr int32_t kColourGreat = PackColour(0, 255, 0);
inline constexpr int32_t kColourGood = PackColour(0, 0, 255);
inline constexpr int32_t kColourBad = PackColour(255, 0, 255);
inline constexpr int32_t kColourPoor = PackColour(255, 0, 0);
inline constexpr int32_t kColourNone = PackColour(128, 128, 128);  // a press that judged nothing

// The timing of a note that passed the judge line unplayed.
inline constexpr float kMissTiming = 48.0f;

// Colour of the last judgement, stored with recorded presses.
inline int32_t JudgeColour = kColourNone;
// Signed difference remembered by the consistency rule, per lane group (11-19, 21-29). Kept
// for the whole run, not reset between plays.
inline std::array<float, 2> PrevDiff{};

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

void ResetJudge();  // JudgeColour and PrevDiff to their start-up values (tests)

}  // namespace play
