/*
 * Keeps the one folderBrowser model that the dialog draws and its buttons change. Opening resets
 * it and picks a start folder. Every move after that goes through BrowseTo, which lists the target
 * first and replaces the folder, its sub-folders, the selection and the text box together only
 * when the listing worked. OK and cancel clear the open flag, which ends the modal loop, and leave
 * the answer in result. LastBrowsedFolder outlives the dialog, so the next opening can begin
 * there.
 */
#include "shell/folder_browser.h"

#include <cstdlib>

#include "platform/dirlist.h"
#include "platform/paths.h"

namespace shell {

namespace {

std::string WithSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

// "/a/b/../c/./" -> "/a/c/": the shown folder stays a plain absolute path.
std::string Normalise(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    const size_t slash = path.find('/', start);
    const std::string part =
        path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (part == "..") {
      // A ".." with nothing left to remove is dropped, so "/../a" gives "/a/" and the path cannot
      // climb above the root.
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  std::string out = "/";
  for (const std::string& p : parts) out += p + "/";
  return out;
}

std::string StartFolder(std::string_view requested) {
  for (const std::string& candidate :
       {std::string(requested), LastBrowsedFolder,
        std::string(std::getenv("HOME") ? std::getenv("HOME") : "")}) {
    // A relative candidate is passed over, since Normalise would hang it under the root: "Music"
    // would become "/Music/".
    if (!candidate.empty() && candidate.front() == '/' && platform::IsDirectory(candidate)) {
      return candidate;
    }
  }
  return "/";
}

}  // namespace

void OpenFolderBrowser(std::string_view title, std::string_view startFolder) {
  folderBrowser = FolderBrowser{};
  folderBrowser.open = true;
  folderBrowser.title = title.empty() ? std::string("フォルダの選択") : std::string(title);
  // A folder can exist and still refuse to be listed; the root is shown then.
  if (!BrowseTo(StartFolder(startFolder))) BrowseTo("/");
}

bool BrowseTo(const std::string& folderIn) {
  const std::string folder = WithSlash(Normalise(platform::ToNativeSeparators(folderIn)));
  std::vector<platform::DirEntry> entries;
  if (!platform::ListDirectory(folder, entries)) return false;
  folderBrowser.folder = folder;
  folderBrowser.subfolders.clear();
  // The listing is sorted without regard to letter case already.
  for (const platform::DirEntry& e : entries) {
    if (e.isDirectory && !e.isHidden) folderBrowser.subfolders.push_back(e.name);
  }
  folderBrowser.selected = -1;
  folderBrowser.typedPath = folder;
  folderBrowser.error.clear();
  return true;
}

void BrowseInto(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= folderBrowser.subfolders.size()) return;
  BrowseTo(folderBrowser.folder + folderBrowser.subfolders[static_cast<size_t>(index)]);
}

void BrowseUp() {
  if (folderBrowser.folder == "/") return;
  // From "/a/b/" this asks for "/a/b/..", which Normalise turns into "/a/".
  BrowseTo(folderBrowser.folder + "..");
}

void SelectSubfolder(int32_t index) {
  if (index < -1 || index >= static_cast<int32_t>(folderBrowser.subfolders.size())) return;
  folderBrowser.selected = index;
}

bool BrowseTyped() {
  std::string typed = platform::ToNativeSeparators(folderBrowser.typedPath);
  if (typed.empty()) return false;
  if (typed.front() != '/') typed = folderBrowser.folder + typed;
  // Folders named in a list made on Windows come in any letter case.
  const std::string resolved = platform::ResolvePath(Normalise(typed));
  if (!platform::IsDirectory(resolved) || !BrowseTo(resolved)) {
    // typedPath still holds what was typed, since only a BrowseTo that succeeds overwrites it and
    // clears error.
    folderBrowser.error = "フォルダが見つかりません: " + folderBrowser.typedPath;
    return false;
  }
  return true;
}

void ConfirmFolderBrowser() {
  std::string chosen = folderBrowser.folder;
  if (folderBrowser.selected >= 0 &&
      static_cast<size_t>(folderBrowser.selected) < folderBrowser.subfolders.size()) {
    chosen += folderBrowser.subfolders[static_cast<size_t>(folderBrowser.selected)] + "/";
  }
  folderBrowser.result = chosen;
  folderBrowser.chosen = true;
  folderBrowser.open = false;
  // The folder shown is remembered, not the sub-folder picked: with "b" selected in "/a/" the
  // result is "/a/b/", but the next browse starts in "/a/".
  LastBrowsedFolder = folderBrowser.folder;
}

void CancelFolderBrowser() {
  folderBrowser.result.clear();
  folderBrowser.chosen = false;
  folderBrowser.open = false;
}

void ResetFolderBrowser() {
  folderBrowser = FolderBrowser{};
  LastBrowsedFolder.clear();
}

}  // namespace shell
