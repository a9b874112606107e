// The course editor (states 10, editing, and 9, typing the course name): a course's name, stars
// and ordered songs, the songs picked from the juke lists. F10 writes the course file and goes
// back to the course list; ESC goes back without writing.
//
// Rows: -2 the name, -1 the stars, 0 .. CourseEditCount - 1 the songs, CourseEditCount the add
// row. The editor's state is in song_select_state.h (the list keys start and end the picking).
//
// A save never loses a good file: a course with no songs or a name that cannot be a file name is
// refused with a message, and a file that cannot be written is reported, both leaving the editor
// open with the course as it was and the old file untouched. A course opened from a sub-folder of
// the course list is written back into that folder.
#pragma once

#include <cstdint>
#include <string>

namespace songselect {

// --- Course editor group (this screen's own) --------------------------------------------------
struct CourseEditorState {
  // The course file the editor opened; empty for a new course (written into the course list's
  // folder).
  std::string CourseEditPath;
  // The slot being picked was added by the add row: a pick left with ESC takes it away again.
  bool CoursePickAdded = false;
};
inline CourseEditorState CourseEditor{};
// The song count is one byte in the file.
inline constexpr int32_t kMaxCourseSongs = 255;

void OpenCourseEditor(const std::string& path);
// A key-down of state 10 (scan code).
void CreateCourse(int16_t& key);
// Draws and presents one frame of the editor.
void DrawCourseEditor();

void CourseRemoveSong(int32_t row);
void CourseInsertSong(int32_t row);
void CourseSwapSongs(int32_t a, int32_t b);

// The file a course of that name is written to: "<folder>/<name>.kcl". Empty, with the reason in
// *why, when the name cannot be one file name (empty, a character a file name cannot hold, "."
// or "..", too long).
std::string CourseFilePathFor(const std::string& folder, const std::string& name, std::string* why);
// The folder the edited course is written into.
std::string CourseEditFolder();

// The hint line for a row in a state.
std::string CourseEditorHint(int32_t row, int32_t state, int32_t count);

void ResetCourseEditor();

}  // namespace songselect
