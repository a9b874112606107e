// The on-screen message log (BootLog) and the block trace (DebugLog).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace core {

struct BootLogLine {
  int32_t TimeMs = 0;
  std::string Text;
};

inline constexpr int kBootLogLines = 37;

// The message log group.
inline std::array<BootLogLine, kBootLogLines + 1> BootLog{};
inline int32_t BootLogCount = 0;
inline int32_t LogIndent = 0;

// Appends one line at the current indentation, then applies the change (never below 0).
void WriteLog(std::string_view text, int32_t indentChange = 0);
void SetLogLine(std::string_view text, int32_t unusedMs = 0);
void AddBootLogLine(std::string_view text, bool newLine);
void ExpireBootLog();

// Block trace: level > 0 opens a block with tag, 0 is a plain line, < 0 closes the innermost.
void DebugLog(std::string_view text, int32_t level = 0, std::string_view tag = {});
void InitDebugLog();

void ResetLog();  // back to the start-up state (tests)

}  // namespace core
