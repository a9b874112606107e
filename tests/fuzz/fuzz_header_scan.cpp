// Arbitrary chart text through the header scanner: no crash, no hang, no division by zero, and
// the fields it sets keep the ranges a list entry relies on.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "chart/bms_reader.h"
#include "chart/chart_hooks.h"
#include "chart/chart_model.h"
#include "core/settings.h"
#include "platform/text.h"
#include "select/header_scan.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  chart::ChartHeader entry;
  entry.LengthMs = -12345;  // kept only when the chart has no finite time
  songselect::ScanChartHeader(text, "/fuzz/chart.bms", entry);
  Check(entry.FilePath == "/fuzz/chart.bms");
  Check(std::isfinite(entry.Bpm) && entry.Bpm > 0);
  Check(entry.WavCount >= 0 && entry.BmpCount >= 0);
  Check(static_cast<size_t>(entry.WavCount) + static_cast<size_t>(entry.BmpCount) <= size);
  // Time never runs backwards: a finite length is at least 0.
  Check(entry.LengthMs == -12345 || entry.LengthMs >= 0);

  // Where the scan and the reader read alike (no random blocks, no "RAN" prefix that only the
  // scan takes for #RANK), they find the same lines and the same values.
  const std::string upper = platform::ToUpperAscii(text);
  for (const char* word : {"RAN", "IF", "END"})
    if (upper.find(word) != std::string::npos) return 0;
  static const bool init = [] {
    core::Config.numObjs = 65535;
    chart::InitDigitTables();
    return true;
  }();
  (void)init;
  chart::BMSInit();
  chart::BMSReadText(text, "/fuzz/chart.bms");
  const chart::ChartHeader& read = chart::CurrentChart;
  Check(entry.Title == read.Title && entry.Artist == read.Artist && entry.Genre == read.Genre);
  Check(entry.Player == read.Player && entry.PlayLevel == read.PlayLevel && entry.Rank == read.Rank);
  Check(entry.Total == read.Total && entry.VolWav == read.VolWav && entry.Bpm == read.Bpm);
  return 0;
}
