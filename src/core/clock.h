// The millisecond clock and the values fixed for the whole run.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace core {

inline int32_t NowMs = 0;
inline uint32_t TimeBase = 0;
inline std::string AppPath;  // program folder, no trailing separator

// The timer's finest and coarsest period in milliseconds.
struct TimerCapabilities {
  uint32_t PeriodMin = 0;
  uint32_t PeriodMax = 0;
};
inline TimerCapabilities TimerCaps{};

inline std::array<std::string, 8> ClassNames{};
inline std::array<float, 16> JudgeWindowTable{};
inline bool ConsistencyBonusOn = false;

void InitAppPath();
void InitConstants();
void InitJudgeWindowTable();
void InitTimer();
void QuitTimer();
// Milliseconds since InitTimer (32-bit wrap-safe); also stores the value in NowMs.
int32_t GetTime();
// now - start in wrapping 32-bit arithmetic, as the millisecond clock wraps: 5 ms after a
// start of 0x7FFFFFFE is 5, not a negative number.
inline int32_t MsSince(int32_t start, int32_t now = NowMs) {
  return static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(start));
}

// AppPath + "/_kvrfiles".
std::string DataPath();

// The AppPath rule for a given program folder: a trailing separator is added when missing and
// then the last character dropped ("/opt/kvr" -> "/opt/kvr", "/opt/kvr/" -> "/opt/kvr", "/" -> "").
std::string AppPathFromFolder(std::string_view folder);

void ResetClock();  // back to the start-up state (tests)

}  // namespace core
