// The folder scan: every folder of the search-path list (kvr_searchdir.txt in the data folder)
// becomes one juke list of the charts ("*.bms", "*.bme", "*.bml") in it and its sub-folders.
//
// A search-path line names a folder to scan unless it is empty, begins with "/" followed by "/"
// (a comment) or begins with "#" (a folder the player unticked). "<CURRENTDIR>" in any letter
// case stands for the program folder, the text from "//" on is a comment, blanks around the
// folder are dropped and "\" is a separator. A "#" later in the line belongs to the folder name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace songselect {

inline constexpr char kSearchDirFile[] = "kvr_searchdir.txt";
inline constexpr char kChartPatterns[] = "*.bms;*.bme;*.bml";

// What one scan did, for tools and benchmarks.
struct ScanTotals {
  int32_t Charts = 0;  // charts listed, over all folders
  int32_t Lists = 0;   // juke list files written (a name written twice counts once)
};

// Scans every ticked folder of the search-path list into its juke list, then rediscovers the
// juke lists. True when at least one juke list exists afterwards; otherwise the "No BMSs" box.
// noLimit is only logged (the search depth follows core::NoDepthLimit).
bool MakeBMSListFile(bool noLimit, ScanTotals* totals = nullptr);

// Appends every chart of folder (and its sub-folders, within the search's depth rule) to
// SongList, without emptying it first. Returns the number of charts found.
int32_t AddFolderToList(const std::string& folder);

// The folder a search-path line names, as the scan reads it (see above); empty when the line
// names none (empty, comment, unticked). The menu's entries are lines as read.
std::string SearchLineFolder(std::string_view line);

// The juke list file name of a folder: its last name followed by ".kvl" (trailing separators
// ignored: "/music/songs/" -> "songs.kvl"). Empty when the last name cannot be one file name
// ("", ".", ".." or the root). The scan writes, and the search-path list's Remove deletes, the
// file of this name.
std::string JukeListFileName(std::string_view folder);
// The full path of that file in the data folder's jukelist folder; empty when there is no name.
std::string JukeListPathOf(std::string_view folder);
// The juke list file of a search-path entry as the menu shows it (ticked or not): the file the
// scan writes for it, and the one the search-path list's Remove deletes.
std::string JukeListPathOfEntry(std::string_view entry);

}  // namespace songselect
