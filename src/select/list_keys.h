// The keys of the three list screens (juke lists, a juke list's songs, courses; states 6, 0, 7
// and the passing state 8) and the actions they share: moving the cursor, showing a list,
// filters, the play options, the decisions that start a play, and the start of the course
// editor.
//
// Entries are found by what they are, not by where they stand, so a sorted list still opens
// the juke list and the course under the cursor: a juke list by its file in JukeLists, the
// "[MAKE NEW COURSE]" entry as the course-list entry without a file.
#pragma once

#include <cstdint>
#include <string>

namespace songselect {

// A key-down in states 0, 6, 7 and 8 (code by reference: controller codes are replaced).
void SongSelectKeyDown(int16_t& code);

// Moves the cursor up by rows (negative moves down), wrapping around the list.
void MoveCursor(int32_t rows);
// Shows the juke lists (state 6) with the cursor on the one opened last.
void LoadJukeList();
// Shows the course list (state 7).
void EnterCourseMode();
// Loads the juke list opened last into SongList, keeping only the songs of ListFilter.
void LoadSongList();
// The next filter (0 all, 1..4 one play mode) that leaves songs in the list; returns it.
int16_t CycleListFilter();
void CycleAutoScratch();
void SetAutoScratch(int16_t p1, int16_t p2);
// Splits the title of the entry under the cursor into MainTitle and SubTitle.
void SplitTitle();
void ResetListRowFlags();

// The split of SplitTitle on a given title: at the last blank before an opening mark, or at
// the opening mark of a closing mark that ends the title; marks in order "-", '"', "<", "[",
// "(", then the full-width "（", "［", "＜", "～", "－".
// "Song (Another)" -> "Song" + "(Another)"; "Song(Another)" -> "Song" + "(Another)";
// "(Another)" and "Song" stay whole.
void SplitTitleText(const std::string& title, std::string& mainTitle, std::string& subTitle);

// The entry of the course list that starts a new course (it has no file).
bool IsNewCourseEntry(int32_t index);

// The decision shared by songs, courses and endless runs: "SONGDECIDE", the screen captured for
// the loading screen's tiles, and the decide timer enabled (it calls StartSelected).
void DecideStep();

// The course editor left without saving (its ESC): back to the course list at the cursor the
// editor was opened from.
void LeaveCourseEditorUnsaved();

}  // namespace songselect
