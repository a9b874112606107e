#include "select/folder_scan.h"

#include <map>
#include <vector>

#include "chart/bms_reader.h"
#include "core/clock.h"
#include "core/log.h"
#include "core/utils.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/records.h"
#include "platform/text.h"
#include "select/list_discovery.h"
#include "select/select_hooks.h"
#include "select/song_list.h"

namespace songselect {

namespace {

// The search-path list is a page of folder names.
constexpr uint64_t kMaxSearchDirBytes = uint64_t{16} << 20;

constexpr char kCurrentDirWord[] = "<CURRENTDIR>";

// Every "<CURRENTDIR>", in any letter case, replaced by the program folder.
std::string ReplaceCurrentDir(std::string_view line) {
  const std::string upper = platform::ToUpperAscii(line);
  const std::string_view word = kCurrentDirWord;
  std::string out;
  size_t from = 0;
  for (size_t at = upper.find(word); at != std::string::npos; at = upper.find(word, from)) {
    out.append(line.substr(from, at - from));
    out += core::AppPath;
    from = at + word.size();
  }
  out.append(line.substr(from));
  return out;
}

// Trailing separators dropped, but the root stays "/".
std::string WithoutTrailingSeparators(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

}  // namespace

std::string SearchLineFolder(std::string_view line) {
  std::string text = ReplaceCurrentDir(line);
  if (const size_t comment = text.find("//"); comment != std::string::npos) text.resize(comment);
  // Blanks around a folder name are typing, not part of it (Windows drops trailing ones too).
  std::string folder(platform::TrimBlanks(text));
  // Only a leading "#" unticks: folder names may hold one ("/music/#1 hits").
  if (folder.empty() || folder.front() == '#') return {};
  return platform::ToNativeSeparators(folder);
}

std::string JukeListFileName(std::string_view folder) {
  std::string path = platform::ToNativeSeparators(folder);
  while (!path.empty() && path.back() == '/') path.pop_back();
  const std::string name = core::GetFileNamePart(path);
  if (!platform::IsSafeComponent(name)) return {};
  return name + ".kvl";
}

std::string JukeListPathOf(std::string_view folder) {
  const std::string name = JukeListFileName(folder);
  return name.empty() ? std::string() : core::DataPath() + "/jukelist/" + name;
}

std::string JukeListPathOfEntry(std::string_view entry) {
  return JukeListPathOf(SearchLineFolder(entry));
}

int32_t AddFolderToList(const std::string& folder) {
  core::FileList.clear();
  core::FileListCount = 0;
  core::SearchFiles(folder, kChartPatterns, true);
  const std::vector<std::string> files = core::FileList;
  int32_t added = 0;
  std::vector<uint8_t> bytes;  // one buffer for every chart of the folder
  for (const std::string& file : files) {
    // Each chart is read once; one that cannot be read (too large, no permission, gone since
    // the listing) is left out of the list rather than listed as a song that cannot load.
    if (!platform::ReadWholeFile(file, bytes, chart::kMaxChartBytes)) {
      core::WriteLog("- chart not readable, skipped: " + file);
      continue;
    }
    AddScannedEntry(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), file);
    ++added;
  }
  return added;
}

bool MakeBMSListFile(bool noLimit, ScanTotals* totals) {
  ScanTotals counted;
  core::WriteLog(std::string("[MakeBMSListFile] depth limit:") + (noLimit ? "False" : "True"), 1);
  std::string bytes;
  if (!platform::ReadWholeFile(core::DataPath() + "/" + kSearchDirFile, bytes, kMaxSearchDirBytes))
    bytes.clear();
  if (const size_t nul = bytes.find('\0'); nul != std::string::npos) bytes.resize(nul);

  // Which folder wrote each list file in this scan, so a second folder of the same last name is
  // reported rather than silently replacing the first one's list.
  std::map<std::string, std::string> writtenBy;
  for (const std::string& line : platform::SplitLines(platform::DecodeFileLines(bytes))) {
    const std::string folder = SearchLineFolder(line);
    if (folder.empty()) continue;
    core::WriteLog("seeking " + folder, 1);
    ClearList();
    const std::string searched = WithoutTrailingSeparators(platform::ResolvePath(folder));
    AddFolderToList(searched);
    const int32_t found = SongListLast + 1;
    core::WriteLog("founds: " + std::to_string(found), -1);
    counted.Charts += found;
    if (found == 0) continue;  // an earlier list of that name stays as it was

    // Named from the line as written, as the search-path list's Remove names it.
    const std::string listPath = JukeListPathOf(folder);
    if (listPath.empty()) {
      core::WriteLog("- no juke list name for folder: " + folder);
      continue;
    }
    auto [it, first] = writtenBy.try_emplace(listPath, searched);
    if (!first) {
      core::WriteLog("- " + core::GetFileNamePart(listPath) + " of " + it->second + " replaced by " + searched);
      it->second = searched;
    }
    if (SaveListFile(listPath, true) && first) ++counted.Lists;
  }
  if (totals) *totals = counted;

  UpdateJukeList();
  if (JukeListsLast < 0) {
    platform::ShowMessageBox(
        "BMSファイルが見つかりません。「BMS再検索」で検索フォルダを追加してBMS検索をしてください。",
        "No BMSs", platform::MessageBoxKind::kError);
    return false;
  }
  core::WriteLog("complete.", -1);
  if (Hooks.SetMenuCaption) Hooks.SetMenuCaption("Scan complete.");
  return true;
}

}  // namespace songselect
