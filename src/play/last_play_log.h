// lastplay.txt: a plain-text summary of each play since the current selection started, for the
// player and for other programs. Nothing reads it back.
#pragma once

#include <cstdint>
#include <string>

#include "chart/chart_model.h"

namespace play {

// One block, UTF-8 with CR LF line ends: the chart line, a score line and a count line per
// player (players 1..playerCount from Stats), and an empty line.
std::string FormatLastPlayBlock(int32_t number, const chart::ChartHeader& header,
                                int32_t playerCount);

// <program folder>/lastplay.txt
std::string LastPlayLogPath();

// Appends the block of the play just ended (the stored form of text: CP932 where it holds the
// line) for the players in play (PlayerCount). Failures are skipped silently; a failed write
// cuts the file back to its old length.
void AppendLastPlay(int32_t number, const chart::ChartHeader& header);
// Deletes the file; a missing file is no error.
void DeleteLastPlay();

}  // namespace play
