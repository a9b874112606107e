#include "chart/course_chart.h"

#include "chart/bms_reader.h"
#include "chart/chart_hooks.h"
#include "chart/chart_prepare.h"
#include "chart/chart_resources.h"
#include "core/log.h"
#include "core/settings.h"
#include "core/utils.h"
#include "platform/paths.h"

namespace chart {
namespace {

void ReleaseStagePicture() {
  if (Hooks.ReleaseStagePicture) Hooks.ReleaseStagePicture();
}

}  // namespace

void BMSLoadCourse() {
  LinkChartResources();
  MakeCourseImageRows();
  Options.MinimumMode = false;
  BMSInit();
  const std::span<ChartHeader> songs =
      Hooks.CourseSongs ? Hooks.CourseSongs() : std::span<ChartHeader>{};
  const int32_t songCount = static_cast<int32_t>(songs.size());
  LnObj.assign(songs.size() + 1, LnObjEntry{});
  Options.CourseMode = true;
  MeasureBase = 0;
  LastMeasure = 0;
  core::WriteLog("[BMSLoad:Course] numsongs:" + std::to_string(songCount));

  for (int32_t s = 0; s < songCount; ++s) {
    if (Options.LoadCancel) return;
    ChartHeader& song = songs[static_cast<size_t>(s)];
    ReleaseStagePicture();
    if (!song.StageFile.empty() && core::Config.CourseLoadMode == 2 &&
        Hooks.LoadStagePicture)
      Hooks.LoadStagePicture(core::GetPathPart(song.FilePath) + song.StageFile);

    const int32_t basePos = ObjectCount > 0 ? ChartObjects[ObjectCount - 1].Pos : 0;
    Options.CourseSongIndex = s;
    // Song 0 starts at measure 2; each later one two measures after the highest so far, the
    // measure between holding its song change (highest 40 -> next song from 42 + 2 = 44).
    MeasureBase = LastMeasure + 2;
    LastMeasure = LastMeasure + 2;
    core::WriteLog("*** loading " + std::to_string(s) + " : BasePos=" + std::to_string(basePos) +
                   " NumObjs=" + std::to_string(ObjectCount));
    if (Hooks.DrawLoading) Hooks.DrawLoading();

    // Course files made on Windows may spell the path with backslashes or in another case.
    BMSRead(platform::ResolvePath(song.FilePath));
    if (!LnObj[static_cast<size_t>(s)].On)
      LnObj[static_cast<size_t>(s)] = LnObjEntry{true, kNoLnObjId};
    song.Rank = CurrentChart.Rank;
    song.PlayLevel = CurrentChart.PlayLevel;
    song.Bpm = CurrentChart.Bpm;
  }
  if (Options.LoadCancel) return;
  ReleaseStagePicture();
  Options.CourseSongIndex = 0;
  MeasureBase = 0;
  BMSPrepare();
}

}  // namespace chart
