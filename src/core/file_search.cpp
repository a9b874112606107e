#include <set>
#include <utility>

#include <sys/stat.h>

#include "core/core_hooks.h"
#include "core/utils.h"
#include "platform/dirlist.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace core {

namespace {

using FolderId = std::pair<uint64_t, uint64_t>;  // device, inode

// The folders entered by the running search, so that a link back to an ancestor (or a second
// link to the same folder) is not searched again.
std::set<FolderId> gVisited;

bool IdOf(const std::string& folder, FolderId& id) {
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0) return false;
  id = {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
  return true;
}

std::vector<std::string_view> SplitPatterns(std::string_view patterns) {
  std::vector<std::string_view> out;
  while (true) {
    size_t semi = patterns.find(';');
    out.push_back(patterns.substr(0, semi));
    if (semi == std::string_view::npos) break;
    patterns.remove_prefix(semi + 1);
  }
  return out;
}

// The matches of one folder's listing: all of the first pattern, then of the second, ...
void AppendMatches(const std::string& base, const std::vector<platform::DirEntry>& entries,
                   std::string_view patterns) {
  for (std::string_view pattern : SplitPatterns(patterns)) {
    if (pattern.empty()) continue;
    for (const auto& e : entries) {
      // Only regular files: a folder named "x.bms" is not a chart, nor is a FIFO or a
      // broken link.
      if (!e.isRegular || !platform::WildcardMatch(pattern, e.name)) continue;
      std::string name = e.name.substr(0, e.name.find('\0'));
      FileList.push_back(base + name);
      ++FileListCount;
    }
  }
  if (Hooks.SearchCaption) {
    Hooks.SearchCaption("Seaching " + std::to_string(FileListCount) + "... " + base);
  }
}

}  // namespace

void SearchFiles(std::string_view folder, std::string_view patterns, bool recurse) {
  std::string base = AddBackslash(folder);
  if (SearchDepth >= 2 && !NoDepthLimit) return;
  if (SearchDepth == 0) {
    gVisited.clear();
    FolderId id;
    if (IdOf(base, id)) gVisited.insert(id);
  }
  ++SearchDepth;
  // One listing serves both the sub-folders and the folder's own files.
  std::vector<platform::DirEntry> entries;
  const bool listed = platform::ListDirectory(base, entries, platform::DirDetail::kKinds);
  std::vector<std::string> subFolders;
  if (recurse && listed) {
    for (const auto& e : entries) {
      if (!e.isDirectory || e.name.starts_with('.')) continue;
      if (!gVisited.insert({e.device, e.inode}).second) continue;
      subFolders.push_back(e.name);
    }
  }
  if (!listed) entries.clear();
  AppendMatches(base, entries, patterns);
  if (SearchDepth < 2 || NoDepthLimit) {
    for (const auto& name : subFolders) SearchFiles(base + name + "/", patterns, recurse);
  }
  --SearchDepth;
}

void FindFilesInDir(std::string_view folder, std::string_view patterns) {
  std::string base(folder);
  std::vector<platform::DirEntry> entries;
  if (!platform::ListDirectory(base, entries)) entries.clear();
  AppendMatches(base, entries, patterns);
}

void ResetFileSearch() {
  FileList.clear();
  FileListCount = 0;
  SearchDepth = 0;
  NoDepthLimit = false;
  gVisited.clear();
}

}  // namespace core
