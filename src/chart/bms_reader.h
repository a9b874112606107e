// The BMS chart reader: header commands, #RANDOM blocks and channel lines into the chart model.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace chart {

enum class ReadResult {
  kRead,
  kCancelled,  // LoadCancel was seen after a #BMP line; the closing steps were skipped
  kRefused,    // more objects than the array holds (LoadRefused, RefusedText)
};

// Charts are a few MB at most; a larger file is not read (it reads as an empty text).
inline constexpr uint64_t kMaxChartBytes = 64ull << 20;

// Reads the chart file at path (after BMSInit). A missing or unreadable file reads as an empty
// text and so gives no commands.
ReadResult BMSRead(const std::string& path);

// The same, on the file's bytes (CP932, or UTF-8 line by line). path is recorded as FilePath
// and gives the folder that prefixes every file name the chart names.
ReadResult BMSReadText(std::string_view bytes, const std::string& path);

// Command lines of the last read that changed nothing: an unknown command (or #MIDIFILE), a
// value that does not convert, a channel that makes no object. Lines inside a branch of a
// #RANDOM block that was not chosen do not count. Each such line is also logged ("# ignored: ").
inline int32_t IgnoredLineCount = 0;

// Deepest #RANDOM nesting kept; a deeper #RANDOM line is ignored.
inline constexpr int kMaxRandomDepth = 100;

}  // namespace chart
