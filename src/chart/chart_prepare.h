// Chart preparation: measure lines, sorting, positions from measure lengths, long notes,
// duplicates, lane links, length, the chart identifier and the per-chart play values.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace chart {

// --- Per-chart play values group -------------------------------------------------------------
struct PreparedValues {
  int32_t SongLengthMs = 0;
  int32_t ChartId = 0;  // stored in replay files
  // The player whose statistics lanes 11-19 (entry 0) and 21-29 (entry 1) feed.
  std::array<int32_t, 2> PlayerOfSide{0, 1};
  uint8_t PlayerCount = 1;
  std::array<float, 2> GaugeGain{};
  std::array<double, 2> ScorePerNote{};
  std::array<float, 4> JudgeWindows{};
  std::string ScrollerText;
};
inline PreparedValues Prepared{};
void ResetPreparedValues();

// The per-chart values a play reads, from the header and the note counts: the default #TOTAL
// (notes of player 1 + 100), GaugeGain, ScorePerNote, PlayerCount and JudgeWindows. The last
// steps of BMSPrepare; charts built in memory (tests) take their values from it too.
void SetPlayValues();

// Runs once after every load. Returns false when the load is refused (too many objects): the
// objects are then emptied so that nothing plays.
bool BMSPrepare();

// Sorts ChartObjects[0 .. ObjectCount-1] by Pos. Stable: objects at one position keep the order
// they were read in, so the first of two notes at one lane position is the one kept, and of two
// tempo changes at one position the one read last is in force.
void SortObjects();

// Playing length in ms: the time the last object is reached under all tempo changes (stops and
// the play speed not counted).
int32_t GetBMSLength();

// The chart identifier: notes x (PlayLevel + 1) + (Rank + 1) x Bpm + length, in floating point,
// rounded half to even. 500 notes, level 7, rank 2, 150 BPM, 120000 ms -> 124450.
int32_t ChartIdOf(int64_t notes, int32_t playLevel, int32_t rank, float bpm, int32_t lengthMs);

}  // namespace chart
