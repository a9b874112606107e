// The on-screen message log (BootLog) and the block trace (DebugLog).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

struct BootLogLine {
  int32_t TimeMs = 0;
  std::string Text;
};

inline constexpr int kBootLogLines = 37;
inline constexpr int32_t kBootLogLifeMs = 5000;

// The program's version, shown in the start-up header line: the project's version in CMake.
inline constexpr int kVersionMajor = KVR_VERSION_MAJOR;
inline constexpr int kVersionMinor = KVR_VERSION_MINOR;
inline constexpr int kVersionRevision = KVR_VERSION_PATCH;

// The message log group.
inline std::array<BootLogLine, kBootLogLines + 1> BootLog{};
inline int32_t BootLogCount = 0;
inline int32_t LogIndent = 0;

// Appends one line at the current indentation, then applies the change (never below 0).
void WriteLog(std::string_view text, int32_t indentChange = 0);
void SetLogLine(std::string_view text, int32_t unusedMs = 0);
void AddBootLogLine(std::string_view text, bool newLine);
void ExpireBootLog();
// Moves the stamps of the held lines and open trace blocks back by deltaMs (the clock's base
// moved forward by it).
void RebaseLogTimes(int32_t deltaMs);

// One line of the message log as the screen draws it.
struct BootLogDrawLine {
  std::string Text;  // UTF-8, already cut by the typewriter reveal
  uint8_t R = 0, G = 0, B = 0;
  int32_t Top = 0;  // top of the text rectangle (left 0, right 640, bottom 480)
};

// The lines to draw now, oldest first: expiry fade, upward shift and typewriter reveal.
// Does not expire lines itself and ignores the Debug setting.
std::vector<BootLogDrawLine> LayoutBootLog(bool expire);

// Expires (with the flag), then draws the log when Debug is on and the log is not empty.
void DrawBootLog(bool expire, void* target = nullptr);

// Block trace: level > 0 opens a block with tag, 0 is a plain line, < 0 closes the innermost.
inline constexpr int kMaxTraceBlocks = 41;
inline int32_t TraceDepth = 0;
inline std::array<std::string, kMaxTraceBlocks + 1> TraceTag{};
inline std::array<int32_t, kMaxTraceBlocks + 1> TraceStart{};

void DebugLog(std::string_view text, int32_t level = 0, std::string_view tag = {});
// The trace sink: keeps nothing. Hooks.DebugWrite sees each finished line (tests, a debug console).
void DebugWrite(std::string_view text);

// Deletes debug.txt in the data folder and writes the two start-up header lines.
void InitDebugLog();

void ResetLog();  // back to the start-up state (tests)

}  // namespace core
