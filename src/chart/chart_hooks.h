// What chart loading reads from, and hands to, the subsystems above it. The options are set by
// the song select and the course loader; the hooks are filled at start-up by the sound and image
// loader, the play engine, the renderer and the shell. Every hook has a harmless default, so
// the reader and preparation work alone (tools, tests).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace chart {

// --- Load options group ----------------------------------------------------------------------
// 0 the chart's own mode, 1 single play (player-2 notes folded onto player 1), 2 two players
// (player-1 notes copied to player 2), 3 double play (copied to the right-hand lanes).
inline uint8_t ForcedPlayer = 0;
inline bool OptRandom = false;    // shuffle player 1's key lanes
inline bool Opt4DMode = false;    // random speed factor per object
inline bool MinimumMode = false;  // the preview's slimmed-down load
inline bool CourseMode = false;
inline int32_t CourseSongIndex = 0;
inline bool LoadCancel = false;
void ResetLoadOptions();

// --- Hooks group -----------------------------------------------------------------------------
struct ChartHooks {
  // #WAVxx / #BMPxx definitions (folder already prefixed). Defaults record the definition in
  // WavDefined / BmpFile only.
  std::function<void(int32_t id, const std::string& file)> DefineChartSound;
  std::function<void(int32_t id, const std::string& file)> DefineChartImage;
  // End of preparation: release the sounds the new chart does not define.
  std::function<void()> RemoveUndefinedChartSounds;
  // A chart that cannot be loaded (too many objects). Default: written to the message log.
  std::function<void(const std::string& title, const std::string& text)> ChartRefused;
  // Trailing blanks of the title marquee, from the skin. Default 0.
  std::function<int32_t()> ScrollerPad;
  // The survival gauge option. Default false.
  std::function<bool()> ExGauge;
  // The play clock's position offset back to 0 (every load).
  std::function<void()> ResetPlayClockOffset;
  // The eased score displays and the replay event count back to 0 (every load).
  std::function<void()> ResetPlayCounters;
  // The play clock's start tempo: current tempo, tempo times play speed, positions per ms.
  std::function<void(float currentBpm, float effectiveBpm, double unitsPerMs)> SetPlayClockTempo;
};
inline ChartHooks Hooks{};
void ResetChartHooks();

}  // namespace chart
