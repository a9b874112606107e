// The lists rebuilt from the data folder: the juke lists (jukelist/*.kvl, one per scanned chart
// folder), the courses (courselist/*.kcl) and the skins (the data folder's own *.brd files).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "chart/chart_model.h"

namespace songselect {

// One skin file. The style flags are indexed by play mode: 0 the file has no "#SKINSTYLE" line
// and suits every mode, 1 single play, 2 two players, 3 double play.
struct SkinListEntry {
  std::string FileName;  // full path
  std::string Title;     // upper case, as the file's "#TITLE" line reads upper-cased
  bool AllStyles = true;
  bool Style1P = false;
  bool Style2P = false;
  bool StyleDP = false;

  // The flag of play mode 0..3; false for any other mode.
  bool StyleFlag(int32_t mode) const;
  // The skin may be used for a chart of this play mode (1..3): its mode flag or AllStyles.
  bool Suits(int32_t mode) const { return AllStyles || StyleFlag(mode); }
};

// --- List discovery group ----------------------------------------------------------------------
// One entry per juke list file: Title its name without folder and extension, FilePath the file,
// PlayLevel 0.
inline std::vector<chart::ChartHeader> JukeLists;
inline int32_t JukeListsLast = -1;
// Entry 0 is "[MAKE NEW COURSE]" (no file); then one per course file: Title its name, FilePath
// the file, PlayLevel its stars, LengthMs its total length.
inline std::vector<chart::ChartHeader> CourseLists;
inline int32_t CourseListsLast = -1;
// One entry per skin file found, in search order.
inline std::vector<SkinListEntry> kvbAvailSkins;
void ResetListDiscovery();

inline constexpr char kNewCourseTitle[] = "[MAKE NEW COURSE]";

// Each rebuilds its list through SongList (which it leaves holding that list) and copies it.
void UpdateJukeList();
void UpdateCourseList();
void UpdateSkinList();

// One skin file's entry: its "#SKINSTYLE" and "#TITLE" lines in any letter case. A file that
// cannot be read suits every mode and is titled "(" + its file name + ")".
SkinListEntry ReadSkinListEntry(const std::string& path);

}  // namespace songselect
