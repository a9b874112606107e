/*
 * Connects the shell's replaceable links to the song select: three adapters run its list routines
 * and pass the results back in plain types, a counting default stands in for the start sequence,
 * and a reset restores the links.
 */
#include "shell/shell_links.h"

#include "core/log.h"
#include "select/folder_scan.h"
#include "select/list_discovery.h"
#include "select/song_list.h"

namespace shell {

std::vector<SkinChoice> UpdateSkinChoices() {
  songselect::UpdateSkinList();
  std::vector<SkinChoice> skins;
  for (const songselect::SkinListEntry& e : songselect::kvbAvailSkins) skins.push_back({e.FileName, e.Title});
  return skins;
}

int32_t UpdateJukeLists() {
  songselect::UpdateJukeList();
  return songselect::SongListLast;
}

bool ScanSearchPaths(bool noLimit) { return songselect::MakeBMSListFile(noLimit); }

std::string JukeListFileOfEntry(const std::string& folderLine) {
  return songselect::JukeListPathOfEntry(folderLine);
}

void DefaultStartGame() {
  ++DefaultStartGameCalls;
  core::WriteLog("Start: the game's start sequence is not linked.", 0);
}

void ResetShellLinks() {
  StartGame = DefaultStartGame;
  DefaultStartGameCalls = 0;
  // A fresh SelectLinks takes its member initialisers, so recorders placed by tests give way to
  // the adapters above.
  Select = SelectLinks{};
  GameWindowClose = nullptr;
  GameWindowDrop = nullptr;
  RepaintForms = nullptr;
}

}  // namespace shell
