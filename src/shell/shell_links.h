// What the start-up menu and its dialogs call outside themselves: the game's start sequence, the
// song select's list services, the game window's closing and the form views' modal loop. Every
// link has a harmless default, so the forms work alone (tests, tools); the start-up fills them.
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

// The folder scan's naming of a folder's juke list: "<CURRENTDIR>" (any case) becomes the
// program folder, the text from "//" is dropped, a line holding "#" is trimmed and cut there,
// two trailing separators at most are removed, and the last folder name followed by ".kvl" in
// the data folder's jukelist folder is the file. "/music/songs/" -> DataPath()/jukelist/songs.kvl.
// Empty when no safe file name is left ("", "/", a line of "#" alone).
std::string JukeListFileOfSearchLine(const std::string& folderLine);

std::vector<SkinChoice> NoSkins();
int32_t NoJukeLists();
bool NothingScanned(bool noLimit);

struct SelectLinks {
  // UpdateSkinList, then the skins found in list order. Default: no skins.
  std::function<std::vector<SkinChoice>()> UpdateSkinList = NoSkins;
  // UpdateJukeList, then SongListLast: the last juke list's index, -1 when there is none.
  // Default: -1.
  std::function<int32_t()> UpdateJukeList = NoJukeLists;
  // MakeBMSListFile: scans the search paths; true when a juke list exists afterwards.
  // Default: false (nothing scanned).
  std::function<bool(bool noLimit)> MakeBMSListFile = NothingScanned;
  // The juke list file the folder scan writes for one search-path folder line; empty when the
  // line names no list. Default: JukeListFileOfSearchLine above.
  std::function<std::string(const std::string& folderLine)> JukeListFileOf =
      JukeListFileOfSearchLine;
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
