// Arbitrary chart text through the header scanner: no crash, no hang, no division by zero, and
// the fields it sets keep the ranges a list entry relies on.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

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
  return 0;
}
