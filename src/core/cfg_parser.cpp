/*
 * Turns "#" lines into key and value pairs held in memory and hands them out in file order.
 * OpenFile decodes a file's bytes and passes the text to ParseText, which replaces the earlier
 * entries. GetNextConfig then moves a read position forward, which only a new parse or open puts
 * back to the start.
 */
#include "core/cfg_parser.h"

#include <algorithm>

#include "platform/paths.h"
#include "platform/records.h"
#include "platform/text.h"

namespace core {

namespace {

// "#IMAGE\tbg.bmp, 0  // back" -> key "IMAGE", value "bg.bmp, 0".
CfgEntry ParseEntry(std::string_view afterHash) {
  std::string text(afterHash);
  std::replace(text.begin(), text.end(), '\t', ' ');
  if (size_t comment = text.find("//"); comment != std::string::npos) text.resize(comment);
  CfgEntry entry;
  size_t blank = text.find(' ');
  // A line without a blank has no key: "#END" gives an empty key and the value "END".
  if (blank == std::string::npos) {
    entry.Value = std::string(platform::TrimSpaces(text));
  } else {
    entry.Key = text.substr(0, blank);
    entry.Value = std::string(platform::TrimSpaces(std::string_view(text).substr(blank + 1)));
  }
  return entry;
}

}  // namespace

bool TCfgParser::FileExists(const std::string& path) {
  return !path.empty() && platform::IsRegularFile(path);
}

void TCfgParser::Clear() {
  mCount = 0;
  mPos = 0;
  mEntries.clear();
}

bool TCfgParser::OpenFile(const std::string& tFile) {
  // Tested before Clear, so a missing file leaves the earlier entries and read position in place.
  if (!FileExists(tFile)) return false;
  Clear();
  std::string bytes;
  // A file that cannot be read (or is beyond the size cap) gives no entries.
  if (platform::ReadWholeFile(tFile, bytes, kMaxFileBytes)) {
    ParseText(platform::DecodeFileLines(bytes));
  }
  return true;
}

void TCfgParser::ParseText(std::string_view text) {
  Clear();
  for (const std::string& line : platform::SplitLines(text)) {
    // Skipped lines do not count towards the cap; entries beyond it are dropped silently.
    if (mCount >= kMaxEntries) break;
    if (line.empty() || line[0] != '#') continue;
    mEntries.push_back(ParseEntry(std::string_view(line).substr(1)));
    ++mCount;
  }
}

bool TCfgParser::GetNextConfig(std::string& sKey, std::string& sVal) {
  if (mPos >= mCount) return false;
  const CfgEntry& e = mEntries[static_cast<size_t>(mPos)];
  sKey = e.Key;
  sVal = e.Value;
  ++mPos;
  return true;
}

}  // namespace core
