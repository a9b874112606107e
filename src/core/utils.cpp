/*
 * Helpers that mostly work on path text: each path routine except FileExists first turns its input
 * to "/" separators, so one search for the last "/" is enough to split it. GetFileExt builds on
 * GetFileNamePart and BrowseForFolder on AddBackslash. The folder dialog and the window caption
 * are reached through core Hooks, and an empty hook is skipped.
 */
#include "core/utils.h"

#include <fstream>
#include <sstream>

#include "core/core_hooks.h"
#include "core/settings.h"
#include "platform/dirlist.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace core {

bool FileExists(const std::string& path) { return !path.empty() && platform::IsRegularFile(path); }

bool FileExistsEx(const std::string& path) {
  std::string native = platform::ToNativeSeparators(path);
  size_t slash = native.rfind('/');
  std::string folder = slash == std::string::npos ? "." : native.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? native : native.substr(slash + 1);
  if (name.empty()) return false;
  std::vector<platform::DirEntry> entries;
  if (!platform::ListDirectory(folder, entries)) return false;
  for (const auto& e : entries) {
    if (e.isRegular && !e.isHidden && platform::WildcardMatch(name, e.name)) return true;
  }
  return false;
}

std::string GetPathPart(std::string_view path) {
  std::string native = platform::ToNativeSeparators(path);
  size_t slash = native.rfind('/');
  return slash == std::string::npos ? std::string() : native.substr(0, slash + 1);
}

std::string GetFileNamePart(std::string_view path) {
  std::string native = platform::ToNativeSeparators(path);
  size_t slash = native.rfind('/');
  return slash == std::string::npos ? native : native.substr(slash + 1);
}

std::string GetFileExt(std::string_view path) {
  std::string name = GetFileNamePart(path);
  size_t dot = name.rfind('.');
  // A name without a dot is returned whole: "readme" gives "README", while "a.b/song.bms" gives
  // "BMS" since the folder is cut off first.
  return platform::ToUpperAscii(dot == std::string::npos ? name : name.substr(dot + 1));
}

std::string AddBackslash(std::string_view path) {
  std::string native = platform::ToNativeSeparators(path);
  // An empty path becomes "/", the root, so a caller with an optional path must test for empty
  // first.
  if (native.empty() || native.back() != '/') native += '/';
  return native;
}

void MakeDirTree(std::string_view path) {
  std::string native = platform::ToNativeSeparators(path);
  // Each longer prefix in turn: "/a/b/c" makes "/a", "/a/b", "/a/b/c"; one that cannot be
  // made is passed over and the next one is tried.
  size_t from = native.starts_with('/') ? 1 : 0;
  while (from <= native.size()) {
    size_t slash = native.find('/', from);
    size_t end = slash == std::string::npos ? native.size() : slash;
    // Empty parts are skipped, so a doubled or trailing "/" makes no folder of its own.
    if (end > from) {
      std::string prefix = native.substr(0, end);
      if (!platform::IsDirectory(prefix)) platform::MakeDirectory(prefix);
    }
    if (slash == std::string::npos) break;
    from = slash + 1;
  }
}

std::string BrowseForFolder(void* owner, std::string_view title) {
  std::string shown = title.empty() ? std::string("フォルダの選択") : std::string(title);
  std::string chosen = Hooks.BrowseForFolder ? Hooks.BrowseForFolder(owner, shown) : std::string();
  // A cancelled dialog must stay empty; AddBackslash would turn it into "/".
  return chosen.empty() ? chosen : AddBackslash(chosen);
}

void SetWindowCaption(std::string_view text) {
  if (!Config.ddmode_Windowed) return;
  if (Hooks.SetWindowCaption) Hooks.SetWindowCaption(std::string(text));
}

std::string GetMemoryText() {
  // /proc/meminfo gives kilobytes already; "#.0" of 0 is ".0".
  uint64_t totalKb = 0, availKb = 0;
  std::ifstream in("/proc/meminfo");
  std::string key;
  uint64_t value = 0;
  std::string unit;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream s(line);
    // Lines that are not a name followed by a number are skipped; if the file cannot be opened,
    // both totals stay 0 and the text is ".0 / .0".
    if (!(s >> key >> value)) continue;
    if (key == "MemTotal:") totalKb = value;
    if (key == "MemAvailable:") availKb = value;
  }
  auto format = [](uint64_t kb) { return (kb == 0 ? std::string() : std::to_string(kb)) + ".0"; };
  return format(availKb) + " / " + format(totalKb);
}

std::string GetPlayModeName(int32_t mode) {
  switch (mode) {
    case 0:
    case 1: return "1 Player";
    case 2: return "2 Players";
    case 3: return "Double";
    case 4: return "Battle";
    default: return "Unknown";
  }
}

std::string GetOrdinalSuffix(int32_t n) {
  switch (n % 10) {
    case 1: return "st";
    case 2: return "nd";
    case 3: return "rd";
    default: return "th";
  }
}

}  // namespace core
