#include "select/course_file.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <span>

#include "chart/course_chart.h"
#include "core/log.h"
#include "platform/records.h"

namespace songselect {
namespace {

std::string FileNameOf(const std::string& path) {
  const size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

bool StartsWithHeading(const std::vector<uint8_t>& bytes, const char* heading) {
  const size_t n = std::strlen(heading);
  return bytes.size() >= n && std::memcmp(bytes.data(), heading, n) == 0;
}

// The songs' lengths added up; hostile lengths are held to the field's range.
int32_t SumLengths(const std::vector<chart::ChartHeader>& songs, size_t count) {
  int64_t total = 0;
  for (size_t i = 0; i < count && i < songs.size(); ++i) total += songs[i].LengthMs;
  total = std::clamp<int64_t>(total, std::numeric_limits<int32_t>::min(),
                              std::numeric_limits<int32_t>::max());
  return static_cast<int32_t>(total);
}

// Reads up to count records into slots 0..count-1; a record cut short ends the reading and its
// slot stays empty (a half-read record is never kept). Returns the records read.
size_t ReadSlots(platform::RecordReader& reader, std::vector<chart::ChartHeader>& slots,
                 size_t count) {
  size_t read = 0;
  for (; read < count && read < slots.size(); ++read) {
    chart::ChartHeader song = EmptyCourseSlot();
    if (!chart::ReadChartHeader(reader, song) || reader.Failed()) break;
    slots[read] = std::move(song);
  }
  return read;
}

void EmptyCourse(bool songsToo) {
  Course = CourseHeader{};
  if (songsToo) CourseSongs.clear();
}

}  // namespace

void ResetCourse() {
  Course = CourseHeader{};
  CourseSongs.clear();
}

chart::ChartHeader EmptyCourseSlot() {
  chart::ChartHeader slot;
  slot.Bpm = 0;
  slot.Player = 0;
  slot.PlayLevel = 0;
  slot.Rank = 0;
  return slot;
}

std::vector<uint8_t> EncodeCourseFile(const CourseHeader& header,
                                      const std::vector<chart::ChartHeader>& songs) {
  platform::RecordWriter writer;
  writer.WriteFixedText(kCourseHeadingBytes, kCourseHeading);
  writer.WriteU8(header.Stars);
  writer.WriteU8(header.SongCount);
  writer.WriteI32(header.Reserved);
  writer.WriteI32(header.TotalMs);
  for (const auto& song : songs) chart::WriteChartHeader(writer, song);
  return std::move(writer.Bytes());
}

bool SaveCourseFile(const std::string& path) {
  const std::vector<uint8_t> bytes = EncodeCourseFile(Course, CourseSongs);
  if (platform::WriteFileAtomic(path, bytes)) return true;
  core::WriteLog("- course file not written: " + FileNameOf(path));
  return false;
}

bool ConvertOldCourseFile(const std::string& path) {
  Course = CourseHeader{.Stars = 5, .SongCount = 5, .Reserved = 0, .TotalMs = 0};
  CourseSongs.assign(kOldCourseSlots, EmptyCourseSlot());
  std::vector<uint8_t> bytes;
  size_t read = 0;
  if (platform::ReadWholeFile(path, bytes, kMaxCourseFileBytes) &&
      bytes.size() >= kCourseHeaderOffset) {
    platform::RecordReader reader(bytes);
    reader.Skip(kCourseHeaderOffset);
    // The sixth record is no song; it is read only so that a file holding it converts whole.
    read = ReadSlots(reader, CourseSongs, Course.SongCount);
  }
  Course.TotalMs = SumLengths(CourseSongs, Course.SongCount);
  if (read < Course.SongCount) {
    // Rewriting would drop the songs that could not be read.
    core::WriteLog("- old course file damaged, not converted: " + FileNameOf(path));
    return false;
  }
  return SaveCourseFile(path);
}

bool CourseLoad(const std::string& path, bool headerOnly) {
  if (!headerOnly) core::WriteLog("[CourseLoad] " + FileNameOf(path));
  std::vector<uint8_t> bytes;
  if (!platform::ReadWholeFile(path, bytes, kMaxCourseFileBytes)) {
    EmptyCourse(!headerOnly);
    return false;
  }
  if (StartsWithHeading(bytes, kOldCourseHeading)) {
    if (!ConvertOldCourseFile(path) ||
        !platform::ReadWholeFile(path, bytes, kMaxCourseFileBytes)) {
      // Not rewritten: what the old file held stays loaded from the conversion.
      return !CourseSongs.empty();
    }
  }
  if (bytes.size() < kCourseSongsOffset) {
    EmptyCourse(!headerOnly);
    return false;
  }
  platform::RecordReader reader(bytes);
  reader.Skip(kCourseHeaderOffset);
  CourseHeader header;
  reader.ReadU8(header.Stars);
  reader.ReadU8(header.SongCount);
  reader.ReadI32(header.Reserved);
  reader.ReadI32(header.TotalMs);
  Course = header;
  if (headerOnly) return true;

  // The slot after the last song is left empty rather than read: the bytes there may be a
  // record of a longer course saved before, which the editor would take for a song.
  CourseSongs.assign(size_t{Course.SongCount} + 1, EmptyCourseSlot());
  ReadSlots(reader, CourseSongs, Course.SongCount);
  core::WriteLog("course loaded.");
  return true;
}

}  // namespace songselect
