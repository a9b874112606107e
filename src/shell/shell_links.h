// What the start-up menu and its dialogs call outside themselves: the game's start sequence, the
// song select's list services, the game window's handlers and the forms' repaint. Each link has a
// working or harmless default, so the forms work alone (tests, tools); the start-up fills the rest.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace shell {

// --- The start sequence ----------------------------------------------------------------------
// `Start`: opens the game screen and runs the song select; it does not return while the game
// runs. The start button and the auto-start timer call it, after the juke lists were made sure
// of. Filled by the start-up. Default: DefaultStartGame.
// Logs "Start: the game's start sequence is not linked." and returns at once, as Start does when
// it ends early; counts its calls.
void DefaultStartGame();
inline int32_t DefaultStartGameCalls = 0;
inline std::function<void()> StartGame = DefaultStartGame;

// --- The song select's lists -------------------------------------------------------------------
struct SkinChoice {
  std::string FileName;  // full path of the skin file
  std::string Title;
};

// The song select's own, the defaults below.
std::vector<SkinChoice> UpdateSkinChoices();
int32_t UpdateJukeLists();
bool ScanSearchPaths(bool noLimit);
std::string JukeListFileOfEntry(const std::string& folderLine);

// The song select's list services the menu uses, each the song select's own routine; tests put
// recorders in their place.
struct SelectLinks {
  // UpdateSkinList, then the skins found (kvbAvailSkins) in list order.
  std::function<std::vector<SkinChoice>()> UpdateSkinList = UpdateSkinChoices;
  // UpdateJukeList, then SongListLast: the last juke list's index, -1 when there is none.
  std::function<int32_t()> UpdateJukeList = UpdateJukeLists;
  // MakeBMSListFile: scans the search paths; true when a juke list exists afterwards.
  std::function<bool(bool noLimit)> MakeBMSListFile = ScanSearchPaths;
  // The juke list file the folder scan writes for a search-path entry (JukeListPathOfEntry, the
  // scan's own naming); empty when the entry names no list.
  std::function<std::string(const std::string& folderLine)> JukeListFileOf = JukeListFileOfEntry;
};
inline SelectLinks Select{};

// --- The game window ---------------------------------------------------------------------------
// The one window is the menu's while the menu is shown and the game window's afterwards: the
// menu's wiring takes the window's close box and drops, and hands them on to these once the menu
// is gone. Filled by the game window; default: nothing.
// Its close handler (QueryUnload), which saves the settings and ends the program; closing the
// menu unloads the game window through it too.
inline std::function<void()> GameWindowClose;
// Its drop handler (OLEDragDrop): the folders dropped become the song list.
inline std::function<void(const std::vector<std::string>& paths)> GameWindowDrop;

// --- The form views --------------------------------------------------------------------------
// Draws the forms once now (the menu before its folder scan). Default: nothing.
inline std::function<void()> RepaintForms;

// Back to the defaults above (tests).
void ResetShellLinks();

}  // namespace shell
