/*
 * Checks how the juke lists, courses and skins are found by searching the data folder. Each test
 * writes files into the fixture's folder, runs one update function and then reads the global lists
 * it filled, along with the logged count. The "Last" values are the index of the last entry and
 * not a count, so an empty list gives -1. Juke lists and courses are also found in sub-folders,
 * skins only in the data folder itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "select/course_file.h"
#include "select/list_discovery.h"
#include "select/lists_fixture.h"
#include "select/song_list.h"

namespace {

using chart::ChartHeader;
using liststest::AsText;
using liststest::OldCourseBytes;
using namespace songselect;

ChartHeader Song(const std::string& title, int32_t lengthMs) {
  // The path is built from the title, so songs with different titles stand for different chart
  // files.
  return liststest::Song(title, lengthMs, "/songs/" + title + ".bms");
}

class DiscoveryTest : public liststest::ListsTest {};

TEST_F(DiscoveryTest, JukeListsAreTheListFilesUnderJukelist) {
  Write("_kvrfiles/jukelist/songs.kvl", AsText(EncodeJukeList({Song("a", 1)})));
  Write("_kvrfiles/jukelist/more/Deep.Name.kvl", AsText(EncodeJukeList({Song("b", 2)})));
  // Has another extension, so it must be left out of the count.
  Write("_kvrfiles/jukelist/notes.txt", "not a list");
  UpdateJukeList();
  ASSERT_EQ(JukeListsLast, 1);
  ASSERT_EQ(JukeLists.size(), 2u);
  EXPECT_EQ(JukeLists[0].Title, "songs");
  EXPECT_EQ(JukeLists[0].FilePath, Data("jukelist/songs.kvl"));
  EXPECT_EQ(JukeLists[0].PlayLevel, 0);
  EXPECT_EQ(JukeLists[1].Title, "Deep.Name");  // cut at the last "."
  EXPECT_EQ(JukeLists[1].FilePath, Data("jukelist/more/Deep.Name.kvl"));
  // The song list holds the juke lists too.
  EXPECT_EQ(SongListLast, 1);
  EXPECT_EQ(SongList[1].Title, "Deep.Name");
  EXPECT_TRUE(Logged("2 juke(s) has detected."));
}

TEST_F(DiscoveryTest, OneJukeListAndNone) {
  UpdateJukeList();
  EXPECT_EQ(JukeListsLast, -1);
  EXPECT_TRUE(JukeLists.empty());
  EXPECT_TRUE(Logged("0 juke(s) has detected."));
  // A list file without songs still counts as a juke list, as the search goes by files and not by
  // their contents.
  Write("_kvrfiles/jukelist/one.kvl", AsText(EncodeJukeList({})));
  UpdateJukeList();
  EXPECT_EQ(JukeListsLast, 0);
  EXPECT_TRUE(Logged("1 juke(s) has detected."));
}

TEST_F(DiscoveryTest, CoursesWithOldFormConvertedOnTheWay) {
  // A new-form course of two songs, and an old-form one in a sub-folder with the same name.
  Course = {.Stars = 4, .SongCount = 2, .Reserved = 0, .TotalMs = 250000};
  // The third, empty slot lies beyond SongCount, so the saved course has two songs and 250000 ms.
  CourseSongs = {Song("x", 100000), Song("y", 150000), ChartHeader{}};
  ASSERT_TRUE(SaveCourseFile(Data("courselist/mine.kcl")));
  std::vector<ChartHeader> old;
  // Lengths run from 1000 to 6000 ms. The old form holds six songs here but the course keeps five:
  // 1000 + 2000 + 3000 + 4000 + 5000 = 15000.
  for (int i = 0; i < 6; ++i) old.push_back(Song("s" + std::to_string(i), 1000 * (i + 1)));
  Write("_kvrfiles/courselist/old/mine.kcl", OldCourseBytes(old));

  UpdateCourseList();
  // Index 0 is the entry for making a new course, so two course files give a last index of 2,
  // while the log counts only the files.
  ASSERT_EQ(CourseListsLast, 2);
  EXPECT_EQ(CourseLists[0].Title, "[MAKE NEW COURSE]");
  EXPECT_EQ(CourseLists[0].PlayLevel, 0);
  EXPECT_TRUE(CourseLists[0].FilePath.empty());
  EXPECT_EQ(CourseLists[1].Title, "mine");
  EXPECT_EQ(CourseLists[1].PlayLevel, 4);
  EXPECT_EQ(CourseLists[1].LengthMs, 250000);
  EXPECT_EQ(CourseLists[2].Title, "mine");  // two courses of one name: two entries
  EXPECT_EQ(CourseLists[2].FilePath, Data("courselist/old/mine.kcl"));
  EXPECT_EQ(CourseLists[2].PlayLevel, 5);
  EXPECT_EQ(CourseLists[2].LengthMs, 15000);  // the first five songs
  // Reading an old-form course also rewrites its file in the new form, which this header shows.
  EXPECT_EQ(Read("_kvrfiles/courselist/old/mine.kcl").substr(0, 10), "kvrcourse2");
  EXPECT_TRUE(Logged("2 course(s) has detected."));
  // The course loaded last is let go.
  EXPECT_EQ(Course.SongCount, 0);
  EXPECT_TRUE(CourseSongs.empty());
}

TEST_F(DiscoveryTest, EmptyCourseFolderGivesTheNewCourseEntryOnly) {
  UpdateCourseList();
  ASSERT_EQ(CourseListsLast, 0);
  EXPECT_EQ(CourseLists[0].Title, "[MAKE NEW COURSE]");
  EXPECT_TRUE(Logged("0 course(s) has detected."));
}

// The header lines in any letter case, comments cut, several style lines adding up; only the
// data folder itself is searched.
TEST_F(DiscoveryTest, SkinsStylesAndTitles) {
  Write("_kvrfiles/a_plain.brd", "#TITLE  my skin // shown in capitals\r\n#IMAGE x.bmp\r\n");
  Write("_kvrfiles/b_styled.brd", "#skinstyle 1p\n#SkinStyle dp // and double\n#title lower\n");
  Write("_kvrfiles/c_untitled.brd", "#SKINSTYLE 2P\r\n");
  Write("_kvrfiles/d_nostyle.brd", "#SKINSTYLE\r\n#TITLE first\r\n#TITLE second\r\n");
  Write("_kvrfiles/sub/deeper.brd", "#TITLE not found\r\n");
  UpdateSkinList();
  // The checks below go by position, and the a_ to d_ name prefixes match the order expected.
  ASSERT_EQ(kvbAvailSkins.size(), 4u);
  const SkinListEntry& plain = kvbAvailSkins[0];
  EXPECT_EQ(plain.FileName, Data("a_plain.brd"));
  EXPECT_EQ(plain.Title, "MY SKIN");
  EXPECT_TRUE(plain.AllStyles);
  for (int mode = 1; mode <= 3; ++mode) EXPECT_TRUE(plain.Suits(mode));

  const SkinListEntry& styled = kvbAvailSkins[1];
  EXPECT_EQ(styled.Title, "LOWER");
  EXPECT_FALSE(styled.AllStyles);
  EXPECT_TRUE(styled.Suits(1));
  EXPECT_FALSE(styled.Suits(2));
  // The two style lines add up: 1P from the first and DP from the second, which leaves only mode 2
  // unsuited.
  EXPECT_TRUE(styled.Suits(3));
  EXPECT_FALSE(styled.StyleFlag(0));
  EXPECT_FALSE(styled.StyleFlag(4));

  // Without a title line the bare file name stands in, in brackets and in its own letter case,
  // unlike a title, which is put in capitals.
  EXPECT_EQ(kvbAvailSkins[2].Title, "(c_untitled.brd)");
  EXPECT_TRUE(kvbAvailSkins[2].Style2P);
  EXPECT_FALSE(kvbAvailSkins[2].Suits(1));

  // Of several title lines the last one counts.
  EXPECT_EQ(kvbAvailSkins[3].Title, "SECOND");
  EXPECT_TRUE(kvbAvailSkins[3].AllStyles);  // a style line naming no mode
  EXPECT_TRUE(Logged("4 kvbAvailSkins(s) has detected."));
}

TEST_F(DiscoveryTest, UnreadableSkinSuitsEveryModeWithItsFileName) {
  // The file was never written. The entry is still usable: with no style lines read it suits all
  // modes, and with no title it shows the file name.
  const SkinListEntry skin = ReadSkinListEntry(Data("missing.brd"));
  EXPECT_TRUE(skin.AllStyles);
  EXPECT_EQ(skin.Title, "(missing.brd)");
}

}  // namespace
