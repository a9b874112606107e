// What chart loading reads from, and hands to, the subsystems above it. The options are set by
// the song select and the course loader; the hooks are filled at start-up by the wiring of the
// play engine, the renderer and the song select. Every hook has a harmless default, so the
// reader and preparation work alone (tools, tests).
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "chart/chart_model.h"

namespace chart {

// --- Load options group ----------------------------------------------------------------------
struct LoadOptions {
  // 0 the chart's own mode, 1 single play (player-2 notes folded onto player 1), 2 two players
  // (player-1 notes copied to player 2), 3 double play (copied to the right-hand lanes).
  uint8_t ForcedPlayer = 0;
  bool OptRandom = false;    // shuffle player 1's key lanes
  bool Opt4DMode = false;    // random speed factor per object
  bool MinimumMode = false;  // the preview's slimmed-down load
  bool CourseMode = false;
  int32_t CourseSongIndex = 0;
  bool LoadCancel = false;
};
inline LoadOptions Options{};
void ResetLoadOptions();

// --- Hooks group -----------------------------------------------------------------------------
// Every hook is empty by default; its caller then does what the comment says.
struct ChartHooks {
  // A chart that cannot be loaded (too many objects): the song select's play road reports it
  // (select). Default: written to the message log only.
  std::function<void(const std::string& title, const std::string& text)> ChartRefused;
  // Trailing blanks of the title marquee, from the skin (draw). Default 0.
  std::function<int32_t()> ScrollerPad;
  // The survival gauge option (play). Default false.
  std::function<bool()> ExGauge;
  // The play clock's position offset back to 0, every load (play). Default: nothing.
  std::function<void()> ResetPlayClockOffset;
  // The eased score displays and the replay event count back to 0, every load (play).
  // Default: nothing.
  std::function<void()> ResetPlayCounters;
  // The play clock's start tempo: current tempo, tempo times play speed, positions per ms
  // (play). Default: nothing.
  std::function<void(float currentBpm, float effectiveBpm, double unitsPerMs)> SetPlayClockTempo;
  // The one-line status message ("WAV LOAD: 1F") (play). Default: not shown.
  std::function<void(const std::string& text)> ShowMessage;
  // A course song's image, loaded for its course slot (draw, the BGA). Default: not loaded.
  std::function<void(int32_t song, int32_t id)> LoadCourseImage;
  // The stage picture of a course song, and its release (draw, the BGA). Default: nothing.
  std::function<void(const std::string& path)> LoadStagePicture;
  std::function<void()> ReleaseStagePicture;
  // One frame of the loading screen (select). Default: nothing drawn.
  std::function<void()> DrawLoading;
  // The songs of the course to read, in playing order; the course list owns them (select).
  // Each song's Rank, PlayLevel and Bpm are written back after its read. Default: none.
  std::function<std::span<ChartHeader>()> CourseSongs;

  // Every hook by name and whether it is filled (the wiring check).
  std::vector<std::pair<std::string_view, bool>> Filled() const {
    return {{"ChartRefused", bool(ChartRefused)},
            {"ScrollerPad", bool(ScrollerPad)},
            {"ExGauge", bool(ExGauge)},
            {"ResetPlayClockOffset", bool(ResetPlayClockOffset)},
            {"ResetPlayCounters", bool(ResetPlayCounters)},
            {"SetPlayClockTempo", bool(SetPlayClockTempo)},
            {"ShowMessage", bool(ShowMessage)},
            {"LoadCourseImage", bool(LoadCourseImage)},
            {"LoadStagePicture", bool(LoadStagePicture)},
            {"ReleaseStagePicture", bool(ReleaseStagePicture)},
            {"DrawLoading", bool(DrawLoading)},
            {"CourseSongs", bool(CourseSongs)}};
  }
};
inline ChartHooks Hooks{};

// Fills the hooks of the media layer that chart loading answers: the chart's images go with the
// display at shut-down.
void WireHooks();

// Every group of the layer (chart model, load options, prepared values, chart resources) and the
// hooks back to their start-up values.
void ResetAll();

}  // namespace chart
