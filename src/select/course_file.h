// Course files (courselist/*.kcl): the course in memory and its file form headed "kvrcourse2",
// with the conversion of the older form headed "kvr_course".
//
// New form: 24-byte heading "kvrcourse2" padded with blanks, the 10-byte CourseHeader at
// offset 24 (Stars, SongCount, Reserved, TotalMs), then one ChartHeader record per song slot
// from offset 34. Old form: "kvr_course" at offset 0 and six ChartHeader records from offset 24.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "chart/chart_model.h"

// Not "select": glibc declares ::select (sys/select.h, pulled in by <string>), and a namespace
// of that name does not compile.
namespace songselect {

struct CourseHeader {
  uint8_t Stars = 0;      // difficulty shown in the lists; no effect on play
  uint8_t SongCount = 0;  // songs in playing order
  int32_t Reserved = 0;   // always 0
  int32_t TotalMs = 0;    // sum of the songs' LengthMs
};

inline constexpr char kCourseHeading[] = "kvrcourse2";
inline constexpr char kOldCourseHeading[] = "kvr_course";
inline constexpr size_t kCourseHeadingBytes = 24;
inline constexpr size_t kCourseHeaderOffset = 24;
inline constexpr size_t kCourseSongsOffset = 34;
inline constexpr size_t kOldCourseSlots = 6;  // five songs and one more slot
// 255 songs of long paths stay far below this; anything larger is not a course file.
inline constexpr uint64_t kMaxCourseFileBytes = uint64_t{16} << 20;

// --- Course group ------------------------------------------------------------------------------
// The course loaded last (preview, play, list or editor).
inline CourseHeader Course{};
// Slots 0 .. SongCount-1 are the songs; after a load the slot at SongCount is an empty slot.
inline std::vector<chart::ChartHeader> CourseSongs;
void ResetCourse();

// A slot that holds no song: no path, every number 0 (as an erased record is stored).
chart::ChartHeader EmptyCourseSlot();

// Reads Course, and unless headerOnly also CourseSongs (SongCount + 1 slots). An old-form file
// is converted in place first. A file that is missing or too short for its header empties
// Course (and CourseSongs unless headerOnly) and returns false, so no caller shows the previous
// course's stars or length. A song record cut short leaves its slot and the later ones empty.
bool CourseLoad(const std::string& path, bool headerOnly);

// Reads an old-form file into Course (5 stars, 5 songs) and CourseSongs (six slots), then writes
// it in the new form. A file whose six records cannot all be read is loaded as far as it goes
// but not rewritten, so nothing of it is lost. False when it was not rewritten.
bool ConvertOldCourseFile(const std::string& path);

// Writes Course and every slot of CourseSongs, the whole file at once (nothing of an older,
// longer file is left behind). False when the file could not be written; the old file is then
// unchanged.
bool SaveCourseFile(const std::string& path);

// The bytes SaveCourseFile writes.
std::vector<uint8_t> EncodeCourseFile(const CourseHeader& header,
                                      const std::vector<chart::ChartHeader>& songs);

}  // namespace songselect
