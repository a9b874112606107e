#include "shell/search_paths.h"

#include "core/clock.h"
#include "core/utils.h"
#include "platform/display.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/records.h"
#include "platform/text.h"
#include "shell/menu_form.h"
#include "shell/shell_links.h"

namespace shell {

namespace {

using enum MenuControl;

// A search-path list is a few lines; anything larger is not one.
constexpr uint64_t kMaxSearchDirFileBytes = 4u << 20;

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

void AppendTicked(const std::string& folder) {
  frmMenu.lstSPath.push_back(SearchPathEntry{folder, true});
}

}  // namespace

std::string SearchDirFilePath() { return core::DataPath() + "/kvr_searchdir.txt"; }

void LoadSearchDirList() {
  frmMenu.KeptSearchDirLines.clear();
  frmMenu.lstSPath.clear();
  frmMenu.lstSPathIndex = -1;
  std::string bytes;
  if (!platform::ReadWholeFile(SearchDirFilePath(), bytes, kMaxSearchDirFileBytes)) return;
  if (const size_t nul = bytes.find('\0'); nul != std::string::npos) bytes.resize(nul);
  for (const std::string& line : platform::SplitLines(platform::DecodeFileLines(bytes))) {
    if (line.empty()) continue;
    if (line.starts_with("//")) {
      frmMenu.KeptSearchDirLines += line + "\r\n";
    } else if (line.front() == '#') {
      frmMenu.lstSPath.push_back(SearchPathEntry{line.substr(1), false});
    } else {
      AppendTicked(line);
    }
  }
}

std::string SearchDirFileBytes() {
  std::string text = frmMenu.KeptSearchDirLines + "\r\n";
  for (const SearchPathEntry& e : frmMenu.lstSPath) {
    text += (e.ticked ? "" : "#") + e.folder + "\r\n";
  }
  // CP932 where CP932 holds a line, else UTF-8: a folder of any name is found again.
  return platform::EncodeFileLines(text);
}

void cmdAdd_Click(int32_t index) {
  if (index == 0) {
    const std::string folder = core::BrowseForFolder(nullptr, kBrowseTitle);
    if (folder.empty()) return;
    for (const SearchPathEntry& e : frmMenu.lstSPath) {
      if (platform::IEqualsAscii(e.folder, folder)) return;
    }
    AppendTicked(folder);
    return;
  }
  if (index != 1) return;
  const int32_t selected = frmMenu.lstSPathIndex;
  if (selected < 0 || static_cast<size_t>(selected) >= frmMenu.lstSPath.size()) return;
  const std::string folder = frmMenu.lstSPath[static_cast<size_t>(selected)].folder;
  // The list file is found by the folder scan's own naming, so that Remove deletes exactly the
  // file the scan wrote for this folder.
  const std::string listFile = Select.JukeListFileOf ? Select.JukeListFileOf(folder) : std::string();
  std::string name;
  if (!listFile.empty()) {
    name = core::GetFileNamePart(listFile);
    name.resize(name.size() - 4);  // ".kvl"
  } else {
    std::string path = folder;
    if (!path.empty() && IsSeparator(path.back())) path.pop_back();
    name = core::GetFileNamePart(path);
  }
  if (!StateOf(chkNoConfirm).checked) {
    const auto answer = platform::ShowMessageBox(platform::MessageBoxRequest{
        name + "を削除してもよろしいですか?", "削除", platform::MessageBoxKind::kQuestion, true});
    if (answer != platform::MessageBoxResult::kYes) return;
  }
  if (!listFile.empty() && platform::IsRegularFile(listFile)) platform::RemoveFile(listFile);
  frmMenu.lstSPath.erase(frmMenu.lstSPath.begin() + selected);
  frmMenu.lstSPathIndex = -1;
}

void lstSPath_OLEDragDrop(const std::vector<std::string>& paths) {
  for (const std::string& dropped : paths) {
    std::string folder = dropped;
    if (!platform::IsDirectory(dropped) && platform::IsRegularFile(dropped)) {
      const size_t slash = dropped.find_last_of("/\\");
      if (slash != std::string::npos) folder = dropped.substr(0, slash);
    }
    AppendTicked(folder);
  }
}

void cmdSStart_Click() {
  // 1. A list that cannot be saved is said so; the scan then reads the list saved before.
  const std::string path = SearchDirFilePath();
  if (!platform::WriteFileAtomic(path, SearchDirFileBytes())) {
    platform::ShowMessageBox("検索パスのリストを保存できませんでした。\r\n" + path, "error",
                             platform::MessageBoxKind::kWarning);
  }
  // 2. The form waits while the scan runs.
  EnableMenuControls(false);
  frmMenu.busy = true;
  if (RepaintForms) RepaintForms();
  platform::SetWaitCursor(true);  // after the repaint, whose frame sets the pointer of its own
  // 3.-4.
  core::NoDepthLimit = StateOf(chkNoLimit).checked;
  if (Select.MakeBMSListFile) Select.MakeBMSListFile(core::NoDepthLimit);
  // 5. Every control comes back enabled, also those that were disabled before the scan.
  EnableMenuControls(true);
  frmMenu.busy = false;
  platform::SetWaitCursor(false);
  if (RepaintForms) RepaintForms();
}

}  // namespace shell
