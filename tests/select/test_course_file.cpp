/*
 * Checks that course files survive saving, loading and conversion, by comparing the bytes on disk
 * with what ends up in the globals Course and CourseSongs. SaveCourseFile writes those two globals
 * to a path and CourseLoad fills them from one, so a test sets them, saves, resets, loads and
 * compares. File bytes come from a stored fixture, from the old-form builder or from small helpers
 * that assemble a heading, header and records by hand. The last test follows the same globals
 * through the chart hook.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "chart/chart_hooks.h"
#include "chart/course_chart.h"
#include "core/core_hooks.h"
#include "core/log.h"
#include "platform/records.h"
#include "play/play_hooks.h"
#include "select/course_file.h"
#include "select/lists_fixture.h"
#include "select/select_hooks.h"
#include "support/temp_dir.h"

namespace {

using chart::ChartHeader;
using liststest::AsText;
using liststest::OldCourseBytes;
using liststest::Song;
using songselect::Course;
using songselect::CourseSongs;

std::string ReadFixture(const std::string& name) {
  // Binary mode keeps CR, LF and NUL bytes as they are, which the byte-for-byte comparison needs.
  // A file that cannot be opened gives an empty string, so callers notice it only through a later
  // check such as the size test on the golden bytes.
  std::ifstream in(std::string(KVR_FIXTURES_DIR) + "/resources/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The two songs of fixtures/resources/two_songs.kcl (written by hand, not by our writer).
std::vector<ChartHeader> GoldenSongs() {
  const ChartHeader a = liststest::AlphaSong();
  ChartHeader b;
  b.Title = "曲";  // CP932 8B C8
  b.Artist = "B";
  // 133.5 has an exact binary form, so the tempo can be compared with EXPECT_EQ after the round
  // trip.
  b.Bpm = 133.5f;
  b.Player = 3;
  b.PlayLevel = 12;
  b.Rank = 1;
  b.LengthMs = 130000;
  b.WavCount = 500;
  b.BmpCount = 40;
  b.FilePath = "/music/b/B.bme";
  return {a, b};
}

// A new-form heading and header followed by raw record bytes.
std::string NewCourseBytes(uint8_t stars, uint8_t songCount, int32_t totalMs,
                           const std::string& records) {
  // The song count is taken as given and never checked against the records, so a test can make the
  // two disagree. Heading and header take 24 + 1 + 1 + 4 + 4 = 34 bytes, and the records start
  // right after them.
  platform::RecordWriter w;
  w.WriteFixedText(24, "kvrcourse2");
  w.WriteU8(stars);
  w.WriteU8(songCount);
  // The reserved field, which sits between the song count and the total length.
  w.WriteI32(0);
  w.WriteI32(totalMs);
  return AsText(w.Bytes()) + records;
}

// Uses the program's own record writer, so a mistake shared by writer and reader would not show
// here; the hand-written fixture covers that.
std::string Record(const ChartHeader& h) {
  platform::RecordWriter w;
  chart::WriteChartHeader(w, h);
  return AsText(w.Bytes());
}

class CourseFileTest : public ::testing::Test {
 protected:
  // Course and CourseSongs are globals, so values left by an earlier test would otherwise leak
  // into this one.
  void SetUp() override {
    core::ResetAll();
    songselect::ResetAll();
  }
  void TearDown() override {
    songselect::ResetAll();
    chart::ResetAll();
    play::ResetAll();
  }
  // googletest builds a new fixture object for each test, so file names such as c.kcl can be
  // reused between tests without meeting.
  testsupport::TempDir dir_;
};

TEST_F(CourseFileTest, SavesTheGoldenBytesAndReadsThemBack) {
  Course = {.Stars = 4, .SongCount = 2, .Reserved = 0, .TotalMs = 250000};
  CourseSongs = GoldenSongs();
  const std::string path = dir_.File("golden.kcl");
  ASSERT_TRUE(songselect::SaveCourseFile(path));
  const std::string golden = ReadFixture("two_songs.kcl");
  ASSERT_EQ(golden.size(), 178u);
  EXPECT_EQ(dir_.Read("golden.kcl"), golden);

  // Clears the values set above, so the checks that follow can pass only on what the file
  // supplied.
  songselect::ResetCourse();
  ASSERT_TRUE(songselect::CourseLoad(path, false));
  EXPECT_EQ(Course.Stars, 4);
  EXPECT_EQ(Course.SongCount, 2);
  EXPECT_EQ(Course.TotalMs, 250000);
  ASSERT_EQ(CourseSongs.size(), 3u);  // the two songs and the empty slot after them
  const auto expected = GoldenSongs();
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(CourseSongs[i].Title, expected[i].Title);
    EXPECT_EQ(CourseSongs[i].FilePath, expected[i].FilePath);
    EXPECT_EQ(CourseSongs[i].Bpm, expected[i].Bpm);
    EXPECT_EQ(CourseSongs[i].LengthMs, expected[i].LengthMs);
    EXPECT_EQ(CourseSongs[i].BmpCount, expected[i].BmpCount);
  }
  EXPECT_TRUE(CourseSongs[2].FilePath.empty());
}

TEST_F(CourseFileTest, SongsInFoldersOfAnyScriptLoadBack) {
  const std::string paths[] = {"/music/j\u00fcrgen/a.bms", "/music/caf\u00e9/b.bms",
                               "/music/\u4e2d/c.bms", "/music/\ud55c/d.bms",
                               "/music/\U0001F3B5/e.bms"};
  CourseSongs.clear();
  // Title and path both carry the folder's script, so both text fields are tested. CP932 has no
  // form for ü, é, Hangul or the emoji, while it does hold 中, so the list mixes both kinds of
  // path.
  for (const std::string& p : paths) CourseSongs.push_back(Song("\u66f2 " + p, 1000, p));
  Course = {.Stars = 1, .SongCount = 5, .Reserved = 0, .TotalMs = 5000};
  const std::string path = dir_.File("scripts.kcl");
  ASSERT_TRUE(songselect::SaveCourseFile(path));
  songselect::ResetCourse();
  ASSERT_TRUE(songselect::CourseLoad(path, false));
  ASSERT_GE(CourseSongs.size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(paths[i]);
    EXPECT_EQ(CourseSongs[i].FilePath, paths[i]);
    EXPECT_EQ(CourseSongs[i].Title, "\u66f2 " + paths[i]);
  }
}

// After this load Course describes the file's two songs while CourseSongs still holds one
// unrelated entry. Code that uses both must not assume that they match after a header-only load.
TEST_F(CourseFileTest, HeaderOnlyLoadLeavesTheSongsAlone) {
  const std::string path = dir_.Write("c.kcl", ReadFixture("two_songs.kcl"));
  CourseSongs = {Song("kept", 1, "/x.bms")};
  ASSERT_TRUE(songselect::CourseLoad(path, true));
  EXPECT_EQ(Course.Stars, 4);
  EXPECT_EQ(Course.TotalMs, 250000);
  ASSERT_EQ(CourseSongs.size(), 1u);
  EXPECT_EQ(CourseSongs[0].Title, "kept");
}

// Saving a shorter course over a longer one leaves nothing of the longer one behind, and the
// slot after the last song never picks up an old record (the editor would take it for a song).
TEST_F(CourseFileTest, ShorterCourseLeavesNoStaleSlot) {
  const std::string path = dir_.File("c.kcl");
  Course = {.Stars = 3, .SongCount = 3, .Reserved = 0, .TotalMs = 6};
  CourseSongs = {Song("a", 1, "/a.bms"), Song("b", 2, "/b.bms"), Song("c", 3, "/c.bms")};
  ASSERT_TRUE(songselect::SaveCourseFile(path));

  Course = {.Stars = 1, .SongCount = 1, .Reserved = 0, .TotalMs = 9};
  CourseSongs = {Song("z", 9, "/z.bms")};
  ASSERT_TRUE(songselect::SaveCourseFile(path));
  // Comparing the whole file, not just the loaded songs, shows that no tail of the three-song file
  // remains.
  EXPECT_EQ(dir_.Read("c.kcl"), AsText(songselect::EncodeCourseFile(Course, CourseSongs)));

  // A file that still holds a record after its last song (written by an older program).
  dir_.Write("c.kcl", NewCourseBytes(1, 1, 9, Record(Song("z", 9, "/z.bms")) +
                                                   Record(Song("old", 2, "/old.bms"))));
  ASSERT_TRUE(songselect::CourseLoad(path, false));
  // Song count 1 gives two slots, and the second stays empty although the file has a readable
  // record at that place: the count in the header decides how many records are taken.
  ASSERT_EQ(CourseSongs.size(), 2u);
  EXPECT_EQ(CourseSongs[0].Title, "z");
  EXPECT_TRUE(CourseSongs[1].FilePath.empty());
  EXPECT_TRUE(CourseSongs[1].Title.empty());
}

TEST_F(CourseFileTest, OldFormIsConvertedInPlace) {
  // Both kinds of load must convert, because a header-only load may be the first to meet an old
  // file.
  for (const bool headerOnly : {true, false}) {
    SCOPED_TRACE(headerOnly ? "header only" : "full load");
    std::vector<ChartHeader> old;
    for (int i = 0; i < 5; ++i)
      old.push_back(Song("s" + std::to_string(i), 1000 * (i + 1), "/s" + std::to_string(i)));
    // Fills the sixth slot of the old form with a real-looking song; its 77777 ms would show in
    // the total if the slot were counted.
    old.push_back(Song("not a song", 77777, "/extra.bms"));
    const std::string path = dir_.Write("old.kcl", OldCourseBytes(old));
    songselect::ResetCourse();

    ASSERT_TRUE(songselect::CourseLoad(path, headerOnly));
    EXPECT_EQ(Course.Stars, 5);
    EXPECT_EQ(Course.SongCount, 5);
    EXPECT_EQ(Course.TotalMs, 15000);  // 1000 + 2000 + ... + 5000; the sixth slot not counted
    const std::string now = dir_.Read("old.kcl");
    // The ten characters of the new heading are padded with 14 blanks to the fixed 24 bytes.
    EXPECT_EQ(now.substr(0, 24), "kvrcourse2              ");
    ASSERT_EQ(CourseSongs.size(), 6u);  // loaded by the conversion, also for a header-only load
    EXPECT_EQ(CourseSongs[4].Title, "s4");
    EXPECT_TRUE(CourseSongs[5].FilePath.empty());

    // Converted once: loading again reads the new form unchanged.
    ASSERT_TRUE(songselect::CourseLoad(path, false));
    EXPECT_EQ(dir_.Read("old.kcl"), now);
    EXPECT_EQ(CourseSongs[0].FilePath, "/s0");
  }
}

// Only two records are supplied where the conversion test supplies six. The song count is still 5,
// with six slots of which the first two are filled, and the file keeps its bytes, so a partial
// read never replaces the original.
TEST_F(CourseFileTest, DamagedOldFileIsLoadedButNotRewritten) {
  const std::string bytes = OldCourseBytes({Song("a", 1, "/a"), Song("b", 2, "/b")});
  const std::string path = dir_.Write("old.kcl", bytes);
  EXPECT_TRUE(songselect::CourseLoad(path, false));
  EXPECT_EQ(dir_.Read("old.kcl"), bytes);
  EXPECT_EQ(Course.SongCount, 5);
  ASSERT_EQ(CourseSongs.size(), 6u);
  EXPECT_EQ(CourseSongs[1].Title, "b");
  EXPECT_TRUE(CourseSongs[2].FilePath.empty());
}

// Nothing readable: the course is emptied, so the lists never show the previous course's
// stars and length for this file.
TEST_F(CourseFileTest, UnreadableFileEmptiesTheCourse) {
  const std::string full = ReadFixture("two_songs.kcl");
  // The last case keeps 33 of the 34 bytes of heading and header, the longest cut that must still
  // fail.
  struct Case {
    const char* name;
    std::string path;
  } cases[] = {
      {"missing", dir_.File("none.kcl")},
      {"folder", dir_.path()},
      {"heading only", dir_.Write("a.kcl", full.substr(0, 24))},
      {"header cut", dir_.Write("b.kcl", full.substr(0, 33))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool headerOnly : {true, false}) {
      Course = {.Stars = 9, .SongCount = 1, .Reserved = 0, .TotalMs = 1234};
      CourseSongs = {Song("prev", 1, "/p.bms"), Song("", 0, "")};
      EXPECT_FALSE(songselect::CourseLoad(c.path, headerOnly));
      EXPECT_EQ(Course.Stars, 0);
      EXPECT_EQ(Course.SongCount, 0);
      EXPECT_EQ(Course.TotalMs, 0);
      // A failed full load empties the songs too, but a failed header-only load leaves them in
      // place, just as a successful one does. The three header fields are zeroed either way.
      EXPECT_EQ(CourseSongs.empty(), !headerOnly);
    }
  }
}

TEST_F(CourseFileTest, CutAndHostileRecordsLeaveTheirSlotsEmpty) {
  const std::string a = Record(Song("a", 1, "/a.bms"));
  const std::string b = Record(Song("b", 2, "/b.bms"));
  // A text count far past the end of the file.
  const std::string hostile = std::string("\xff\xff", 2) + "xyz";
  // songsRead is the number of leading slots that should be filled; the slots from that index on
  // must be empty.
  struct Case {
    const char* name;
    uint8_t songCount;
    std::string records;
    size_t songsRead;
  } cases[] = {
      {"second record cut", 2, a + b.substr(0, b.size() - 3), 1},
      {"255 songs, one record", 255, a, 1},
      {"text count past the end", 3, a + hostile, 1},
      {"no records", 4, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir_.Write("h.kcl", NewCourseBytes(2, c.songCount, 3, c.records));
    // Damaged records do not fail the load once the header is complete, unlike a cut header.
    ASSERT_TRUE(songselect::CourseLoad(path, false));
    EXPECT_EQ(Course.SongCount, c.songCount);
    // The slots follow the count in the header, not the records found: 255 songs with one record
    // give 256 slots, of which only slot 0 is filled.
    ASSERT_EQ(CourseSongs.size(), size_t{c.songCount} + 1);
    for (size_t i = 0; i < CourseSongs.size(); ++i) {
      EXPECT_EQ(CourseSongs[i].FilePath.empty(), i >= c.songsRead) << i;
    }
    if (c.songsRead > 0) {
      EXPECT_EQ(CourseSongs[0].Title, "a");
    }
  }
}

TEST_F(CourseFileTest, FailedWriteIsReportedAndKeepsTheOldFile) {
  Course = {.Stars = 1, .SongCount = 1, .Reserved = 0, .TotalMs = 1};
  CourseSongs = {Song("a", 1, "/a.bms")};
  // The parent folders do not exist and saving does not create them, so the call must return
  // false.
  EXPECT_FALSE(songselect::SaveCourseFile(dir_.File("no/such/folder/x.kcl")));
  // A folder in the file's place cannot be replaced.
  const std::string folder = dir_.File("taken.kcl");
  // The file inside makes taken.kcl a folder that is not empty, and its text shows afterwards that
  // the failed save left the contents alone.
  dir_.Write("taken.kcl/inside", "keep");
  EXPECT_FALSE(songselect::SaveCourseFile(folder));
  EXPECT_EQ(dir_.Read("taken.kcl/inside"), "keep");
}

// The hook gives the smaller of SongCount and the number of slots: 3 and 2 give 2, then 1 and 2
// give 1. The first bound prevents reading past the vector, the second hides the empty slot after
// the last song.
TEST_F(CourseFileTest, CourseChartSeesOnlyTheSongsThatExist) {
  songselect::WireHooks();
  Course.SongCount = 3;
  CourseSongs = {Song("a", 1, "/a"), Song("b", 2, "/b")};  // fewer slots than SongCount says
  EXPECT_EQ(chart::Hooks.CourseSongs().size(), 2u);
  Course.SongCount = 1;
  ASSERT_EQ(chart::Hooks.CourseSongs().size(), 1u);
  // The hook hands out the course's own entries, not copies, so a change made through it reaches
  // CourseSongs.
  chart::Hooks.CourseSongs()[0].Rank = 3;  // written back into the course
  EXPECT_EQ(CourseSongs[0].Rank, 3);
}

}  // namespace
