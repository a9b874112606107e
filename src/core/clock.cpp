#include "core/clock.h"

#include "core/log.h"
#include "platform/clock.h"
#include "platform/paths.h"

namespace core {

namespace {
// The timer of this platform counts in whole milliseconds and has no resolution to set, so it
// reports the caps the multimedia timer of a PC usually reports.
constexpr TimerCapabilities kPlatformTimerCaps{.PeriodMin = 1, .PeriodMax = 1000000};

constexpr std::string_view kClassNameList = "SS,S,A,B,C,D,E,F";

// Judge-window limits per rank row, as multiples of (rank + 1): PERFECT, GREAT, GOOD, BAD.
constexpr std::array<int, 4> kJudgeWindowFactors{1, 2, 6, 8};
}  // namespace

std::string AppPathFromFolder(std::string_view folder) {
  std::string path(folder);
  if (path.empty() || path.back() != '/') path += '/';
  path.pop_back();
  return path;
}

void InitAppPath() { AppPath = AppPathFromFolder(platform::ExecutableDir()); }

std::string DataPath() { return AppPath + "/_kvrfiles"; }

void InitConstants() {
  std::string_view rest = kClassNameList;
  for (auto& name : ClassNames) {
    size_t comma = rest.find(',');
    name = std::string(rest.substr(0, comma));
    rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
  }
  ConsistencyBonusOn = true;
  InitJudgeWindowTable();
}

void InitJudgeWindowTable() {
  // Rank 2 row: 3 * {1, 2, 6, 8} = 3, 6, 18, 24.
  for (int rank = 0; rank < 4; ++rank) {
    for (int k = 0; k < 4; ++k) {
      JudgeWindowTable[static_cast<size_t>(rank * 4 + k)] =
          static_cast<float>((rank + 1) * kJudgeWindowFactors[static_cast<size_t>(k)]);
    }
  }
}

void InitTimer() {
  DebugLog("begin", 1, "InitTimer");
  TimerCaps = kPlatformTimerCaps;
  DebugLog("> CAPS: min " + std::to_string(TimerCaps.PeriodMin) + "ms, max " +
           std::to_string(TimerCaps.PeriodMax) + "ms");
  DebugLog("BeginPeriod with " + std::to_string(TimerCaps.PeriodMin) + "ms");
  uint32_t oldBase = TimeBase;
  TimeBase = platform::SystemClock().NowMs();
  // Lines logged before the base was set carry times of the old base; move them onto the new
  // one, so they age like every later line instead of looking written in the far future.
  RebaseLogTimes(static_cast<int32_t>(TimeBase - oldBase));
  DebugLog("BaseTime set to " + std::to_string(TimeBase), -1);
}

void QuitTimer() { DebugLog("timeEndPeriod"); }

int32_t GetTime() {
  // Unsigned subtraction stays right across the counter's wrap: 5 - 0xFFFFFFFB = 10.
  NowMs = static_cast<int32_t>(platform::SystemClock().NowMs() - TimeBase);
  return NowMs;
}

void ResetClock() {
  NowMs = 0;
  TimeBase = 0;
  AppPath.clear();
  TimerCaps = {};
  ClassNames = {};
  JudgeWindowTable = {};
  ConsistencyBonusOn = false;
}

}  // namespace core
