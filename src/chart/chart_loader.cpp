/*
 * Drives a single load from path to playable chart, turning a missing file into -1 and a failed
 * preparation into 0.
 */
#include "chart/chart_loader.h"

#include "chart/bms_reader.h"
#include "chart/chart_hooks.h"
#include "chart/chart_model.h"
#include "chart/chart_prepare.h"
#include "chart/chart_resources.h"
#include "core/log.h"
#include "core/utils.h"
#include "platform/paths.h"

namespace chart {

int32_t BMSLoad(const std::string& path) {
  LinkChartResources();
  core::WriteLog("[BMSLoad] " + core::GetFileNamePart(path), 1);
  // Runs before the file check, so a load returning -1 has already discarded the previous chart's
  // objects.
  BMSInit();
  // Lists made on Windows may spell the path in another letter case.
  const std::string onDisk = platform::ResolvePath(path);
  if (!core::FileExists(onDisk)) {
    core::WriteLog("file not exist.", -1);
    return -1;
  }
  // Cleared just before reading, so a cancel left from an earlier load cannot affect this one.
  Options.LoadCancel = false;
  BMSRead(onDisk);
  const bool prepared = BMSPrepare();
  core::WriteLog("loaded.", -1);
  return prepared ? 1 : 0;
}

}  // namespace chart
