// Reading plus preparation of arbitrary chart text: no crash, no hang, no write past a table,
// and the prepared model keeps the invariants the play engine relies on.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "chart/bms_reader.h"
#include "chart/chart_hooks.h"
#include "chart/chart_model.h"
#include "chart/chart_prepare.h"
#include "core/clock.h"
#include "core/settings.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool init = [] {
    core::Config.numObjs = 65535;
    core::Config.RealHiSpeed = 1.0f;
    core::InitJudgeWindowTable();
    return true;
  }();
  (void)init;
  // The first byte picks the load options, so the forced modes and the shuffle are covered.
  const uint8_t options = size > 0 ? data[0] : 0;
  chart::ResetLoadOptions();
  chart::Options.ForcedPlayer = options & 3;
  chart::Options.OptRandom = options & 4;
  chart::Options.Opt4DMode = options & 8;
  chart::Options.MinimumMode = options & 16;
  core::Config.numObjs = (options & 32) ? 200 : 65535;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  chart::BMSInit();
  const chart::ReadResult read = chart::BMSReadText(text, "/fuzz/chart.bms");
  if (read == chart::ReadResult::kRefused) return 0;
  const bool prepared = chart::BMSPrepare();
  Check(chart::ObjectCount <= chart::ObjectCapacity);
  Check(chart::ObjectCount == static_cast<int32_t>(chart::ChartObjects.size()));
  Check(chart::LaneSoundCount <= chart::kLaneSoundCapacity);
  if (!prepared) return 0;
  for (int32_t i = 0; i < chart::ObjectCount; ++i) {
    const chart::ChartObject& o = chart::ChartObjects[i];
    if (i > 0) Check(chart::ChartObjects[i - 1].Pos <= o.Pos);
    Check(o.LnLength >= 0);
    Check(o.Offset >= 0 && o.Offset <= 191);
    if (o.NextInLane != -1) {
      Check(o.NextInLane > i && o.NextInLane < chart::ObjectCount);
      Check(chart::ChartObjects[o.NextInLane].Channel == o.Channel);
    }
    if (o.Channel == chart::kChannelTempo) Check(o.Bpm > 0);
  }
  return 0;
}
