#include "chart/chart_hooks.h"
#include "chart/chart_model.h"
#include "chart/chart_prepare.h"
#include "chart/chart_resources.h"
#include "media/media_hooks.h"

namespace chart {

void WireHooks() {
  // The display goes at exit; the chart's images go with it (its sounds stay for the sound side).
  media::Hooks.ReleaseChartImages = [] { UnloadBMS(true); };
}

void ResetAll() {
  ResetChartModel();
  ResetLoadOptions();
  ResetPreparedValues();
  ResetChartResources();
  Hooks = {};
}

}  // namespace chart
