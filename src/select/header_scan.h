// The chart header scanner: one song-list entry from a chart file without loading the chart.
// It reads the text and splits its lines as the chart reader does, with the same command
// prefixes and value positions, and times the chart from its measure lengths and channel-3 tempo
// changes at whole tempos. It differs from the reader where a list entry needs less:
// - no #RANDOM blocks: every line is read and the last value wins;
// - #WAV and #BMP lines are only counted, #STAGEFILE is kept, #BPMxx and stops do not count;
// - the time ends at the start of the last measure (the reader's ends one measure later).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "chart/chart_model.h"

namespace songselect {

// Fills SongList[index] from the chart at path. A missing file leaves the entry untouched;
// an index outside the list does nothing.
void ScanBMSHeader(const std::string& path, int32_t index);

// The same on an entry and the file's bytes (CP932). FilePath := path; Player, PlayLevel, Rank,
// Bpm and Total start from the reader's defaults (1, 3, 2, 120, 0), the counts of #WAV and #BMP
// lines are set, and every other field keeps its value unless the chart sets it. LengthMs keeps
// its value when the header tempo rounds to 0 (no finite time).
void ScanChartHeader(std::string_view bytes, const std::string& path, chart::ChartHeader& entry);

}  // namespace songselect
