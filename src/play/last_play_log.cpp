/*
 * Turns the results of a play into a text block and appends it to a log in the program folder. The
 * scores come from the shared Stats, so the append must run before those are reset. Formatting
 * touches no file; the text is encoded only on its way to disk.
 */
#include "play/last_play_log.h"

#include <algorithm>

#include "chart/chart_prepare.h"
#include "core/clock.h"
#include "platform/numbers.h"
#include "platform/paths.h"
#include "platform/records.h"
#include "platform/text.h"
#include "play/play_clock.h"
#include "play/play_state.h"

namespace play {

std::string FormatLastPlayBlock(int32_t number, const chart::ChartHeader& chart,
                                int32_t playerCount) {
  using platform::FormatInt;
  std::string out;
  out += FormatInt(number) + ">\t\u2605" + FormatInt(chart.PlayLevel) + " [" + chart.Genre + "] " +
         chart.Title + " / " + chart.Artist + "\t<" + FormatMinSec(chart.LengthMs) + ">\r\n";
  // Keeps the index into Stats at 0 or 1: a count of 0 still writes one player, 3 writes two.
  int32_t players = std::clamp(playerCount, 1, 2);
  for (int32_t p = 0; p < players; ++p) {
    const PlayerStats& s = Stats[static_cast<size_t>(p)];
    out += FormatInt(p + 1) + "P> SCORE:" + platform::FormatDouble(s.Score) +
           " JPTS:" + platform::FormatFloat(s.JPts) + "\r\n";
    // JudgeNote counts into slot 4 - LastJudge. Presses judged too early count as well, so the sum
    // can exceed the chart's notes.
    out += "    [JG:" + FormatInt(s.JudgeCounts[0]) + " GR:" + FormatInt(s.JudgeCounts[1]) +
           " GO:" + FormatInt(s.JudgeCounts[2]) + " BA:" + FormatInt(s.JudgeCounts[3]) +
           " PO:" + FormatInt(s.JudgeCounts[4]) + "]\r\n";
  }
  out += "\r\n";
  return out;
}

std::string LastPlayLogPath() { return core::AppPath + "/lastplay.txt"; }

void AppendLastPlay(int32_t number, const chart::ChartHeader& header) {
  std::string bytes =
      platform::EncodeFileLines(FormatLastPlayBlock(number, header, chart::Prepared.PlayerCount));
  // A failed write (a full disk) leaves the file as it was, never half a block.
  platform::AppendToFile(LastPlayLogPath(), bytes);
}

void DeleteLastPlay() { platform::RemoveFile(LastPlayLogPath()); }

}  // namespace play
