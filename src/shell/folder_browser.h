// The folder browser of the start-up menu as a model: a folder's sub-folders (folders only,
// sorted without regard to letter case, names beginning with "." left out), a way up, a box for a
// typed path (separators either way, letter case ignored where the path does not exist as
// typed), and the choice returned with a trailing "/" (the root stays "/").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

struct FolderBrowser {
  bool open = false;
  std::string title;
  std::string folder;                   // the folder shown, ending in "/"
  std::vector<std::string> subfolders;  // its sub-folders' names
  int32_t selected = -1;                // the sub-folder chosen in the list, -1 none
  std::string typedPath;                // the text box
  std::string error;                    // why the last typed path was not taken
  bool chosen = false;                  // closed with OK
  std::string result;                   // the chosen folder, ending in "/"; empty when cancelled
};
inline FolderBrowser folderBrowser{};

// Opens the browser on startFolder (the last folder chosen, else $HOME, else "/" when empty or
// missing).
void OpenFolderBrowser(std::string_view title, std::string_view startFolder = {});
// Shows a folder; false (and the shown one kept) when it cannot be listed.
bool BrowseTo(const std::string& folder);
void BrowseInto(int32_t index);  // a sub-folder's double click
void BrowseUp();
void SelectSubfolder(int32_t index);
// The typed path (absolute, or relative to the folder shown) is shown when it is a folder;
// otherwise error says so and nothing else changes.
bool BrowseTyped();
// OK: the selected sub-folder, else the folder shown.
void ConfirmFolderBrowser();
void CancelFolderBrowser();

// The last folder chosen, where the next browse starts.
inline std::string LastBrowsedFolder;

void ResetFolderBrowser();

}  // namespace shell
