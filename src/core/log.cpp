#include "core/log.h"

#include <ctime>

#include "core/core_hooks.h"
#include "core/clock.h"
#include "core/settings.h"
#include "platform/numbers.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace core {

namespace {

constexpr int32_t kLineHeight = 12;
constexpr int32_t kFadeStartMs = 4600;  // fading runs over the last 400 ms of a line's life
constexpr int32_t kFadeMs = 400;
constexpr int32_t kSteadyFromMs = 200;
constexpr int32_t kRevealMsPerChar = 10;

}  // namespace

namespace {

// Puts text into the log: into the next free line, or, with all in use, into the last one after
// the oldest has been dropped. The text is built in a buffer that then trades places with the
// line's string, so a busy log does not allocate (and text may be one of the log's own lines).
std::string& LineBuffer() {
  static std::string buffer;
  buffer.clear();
  return buffer;
}

void PutBootLogLine(std::string& text, bool newLine) {
  if (newLine) {
    if (BootLogCount >= kBootLogLines) {
      std::string oldest = std::move(BootLog[0].Text);
      for (int i = 0; i + 1 < kBootLogLines; ++i) BootLog[static_cast<size_t>(i)] = std::move(BootLog[static_cast<size_t>(i + 1)]);
      BootLog[static_cast<size_t>(kBootLogLines - 1)].Text = std::move(oldest);
      BootLogCount = kBootLogLines;
    } else {
      ++BootLogCount;
    }
  } else if (BootLogCount == 0) {
    // Replacing needs a line; with none there, the text becomes the first one.
    BootLogCount = 1;
  }
  BootLogLine& last = BootLog[static_cast<size_t>(BootLogCount - 1)];
  last.Text.swap(text);
  last.TimeMs = GetTime();
}

}  // namespace

void WriteLog(std::string_view text, int32_t indentChange) {
  if (text.empty()) text = "Ready.";
  std::string& line = LineBuffer();
  line.append(static_cast<size_t>(LogIndent) * 4, ' ');
  line += platform::TrimSpaces(text);
  int64_t level = static_cast<int64_t>(LogIndent) + indentChange;
  LogIndent = level < 0 ? 0 : (level > INT32_MAX ? INT32_MAX : static_cast<int32_t>(level));
  PutBootLogLine(line, true);
}

void SetLogLine(std::string_view text, int32_t /*unusedMs*/) { AddBootLogLine(text, false); }

void AddBootLogLine(std::string_view text, bool newLine) {
  std::string& line = LineBuffer();
  line.assign(text);
  PutBootLogLine(line, newLine);
}

void ExpireBootLog() {
  int32_t now = GetTime();
  // The walk goes by count, not by an empty time mark: 0 is a valid stamp right after the clock
  // starts. A line exactly 5000 ms old stays.
  int32_t n = 0;
  while (n < BootLogCount) {
    int64_t age = static_cast<int64_t>(now) - BootLog[static_cast<size_t>(n)].TimeMs;
    if (age <= kBootLogLifeMs) break;
    ++n;
  }
  if (n <= 0) return;
  for (int32_t i = 0; i + n < BootLogCount; ++i) BootLog[static_cast<size_t>(i)] = std::move(BootLog[static_cast<size_t>(i + n)]);
  for (int32_t i = BootLogCount - n; i < BootLogCount; ++i) BootLog[static_cast<size_t>(i)] = BootLogLine{};
  BootLogCount -= n;
}

void RebaseLogTimes(int32_t deltaMs) {
  for (int32_t i = 0; i < BootLogCount; ++i) {
    auto& t = BootLog[static_cast<size_t>(i)].TimeMs;
    t = static_cast<int32_t>(static_cast<uint32_t>(t) - static_cast<uint32_t>(deltaMs));
  }
  for (int32_t d = 1; d <= TraceDepth; ++d) {
    auto& t = TraceStart[static_cast<size_t>(d)];
    t = static_cast<int32_t>(static_cast<uint32_t>(t) - static_cast<uint32_t>(deltaMs));
  }
}

std::vector<BootLogDrawLine> LayoutBootLog(bool expire) {
  std::vector<BootLogDrawLine> out;
  int32_t now = GetTime();
  int32_t top = 0;
  float k = 0;  // upward shift factor, carried from line to line
  uint8_t c = 255;
  int32_t count = BootLogCount < kBootLogLines ? BootLogCount : kBootLogLines;
  for (int32_t i = 0; i < count; ++i) {
    const BootLogLine& line = BootLog[static_cast<size_t>(i)];
    int64_t age = static_cast<int64_t>(now) - line.TimeMs;
    top += kLineHeight;
    bool expired = false;
    if (expire) {
      if (age >= kBootLogLifeMs) {
        expired = true;
      } else if (age > kFadeStartMs) {
        // 4800 ms old: t = 200, k = (200/400)^2 = 0.25 (3 px up), c = 255 - 200*255/400 = 128.
        int32_t t = static_cast<int32_t>(age) - kFadeStartMs;
        float f = static_cast<float>(t) / static_cast<float>(kFadeMs);
        k = f * f;
        if (k > 1) k = 1;
        c = static_cast<uint8_t>(255 - t * 255 / kFadeMs);
      } else if (age >= kSteadyFromMs) {
        k = 0;
        c = 255;
      }
      // Younger than 200 ms: colour and shift as the line before left them.
    }
    top -= platform::RoundHalfEven32(static_cast<double>(k) * kLineHeight);
    if (expired) continue;
    // Typewriter reveal, one character per 10 ms: 35 ms after writing, 3 characters and "_".
    int64_t chars = age / kRevealMsPerChar;
    if (chars < 0) continue;
    size_t length = platform::Utf8Length(line.Text);
    BootLogDrawLine drawn;
    if (static_cast<uint64_t>(chars) <= length) {
      drawn.Text = platform::Utf8Left(line.Text, static_cast<size_t>(chars)) + "_";
    } else {
      drawn.Text = line.Text;
    }
    drawn.R = 0;
    drawn.G = c;
    drawn.B = c;
    drawn.Top = top;
    out.push_back(std::move(drawn));
  }
  return out;
}

void DrawBootLog(bool expire, void* target) {
  if (expire) ExpireBootLog();
  if (!Config.Debug || BootLogCount <= 0) return;
  auto lines = LayoutBootLog(expire);
  if (Hooks.DrawBootLog) Hooks.DrawBootLog(lines, target);
}

void DebugWrite(std::string_view text) {
  if (Hooks.DebugWrite) Hooks.DebugWrite(text);
}

void DebugLog(std::string_view text, int32_t level, std::string_view tag) {
  GetTime();
  if (level > 0) {
    if (TraceDepth >= kMaxTraceBlocks) return;
    DebugWrite(std::string(static_cast<size_t>(TraceDepth), ' ') + "[" + std::string(tag) + "]");
    ++TraceDepth;
    TraceTag[static_cast<size_t>(TraceDepth)] = std::string(tag);
    TraceStart[static_cast<size_t>(TraceDepth)] = NowMs;
  }
  DebugWrite(std::string(static_cast<size_t>(TraceDepth), ' ') + std::string(text));
  if (level < 0 && TraceDepth > 0) {
    auto& openTag = TraceTag[static_cast<size_t>(TraceDepth)];
    int64_t elapsed = static_cast<int64_t>(NowMs) - TraceStart[static_cast<size_t>(TraceDepth)];
    DebugWrite(std::string(static_cast<size_t>(TraceDepth - 1), ' ') + "[/" + openTag + "] (" +
               std::to_string(elapsed) + "ms)");
    openTag.clear();
    --TraceDepth;
  }
}

void InitDebugLog() {
  std::string debugFile = DataPath() + "/debug.txt";
  if (platform::PathExists(debugFile)) platform::RemoveFile(debugFile);
  WriteLog(std::string(67, '-'), 0);
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y/%m/%d %H:%M:%S", &local);
  WriteLog("[Main] quelvatori " + std::to_string(kVersionMajor) + "." +
               std::to_string(kVersionMinor) + "(" + std::to_string(kVersionRevision) +
               ") start on " + stamp,
           1);
}

void ResetLog() {
  BootLog = {};
  BootLogCount = 0;
  LogIndent = 0;
  TraceDepth = 0;
  TraceTag = {};
  TraceStart = {};
}

}  // namespace core
