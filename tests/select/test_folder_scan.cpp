#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "select/folder_scan.h"
#include "select/list_discovery.h"
#include "select/lists_fixture.h"
#include "select/song_list.h"

namespace {

using liststest::AsText;
using liststest::Lines;
using namespace songselect;
namespace fs = std::filesystem;

std::string ChartText(const std::string& title) {
  return Lines({"#TITLE " + title, "#BPM 120", "#00211:01"});
}

TEST(SearchLines, FolderOfALine) {
  core::AppPath = "/opt/kvr";
  struct Row {
    const char* line;
    const char* folder;
  };
  const Row rows[] = {
      {"/music/songs", "/music/songs"},
      {"<CURRENTDIR>/songs", "/opt/kvr/songs"},
      {"<currentdir>\\songs", "/opt/kvr/songs"},  // any letter case, "\" as "/"
      {"<CurrentDir>", "/opt/kvr"},
      {"#/music/off", ""},                        // unticked
      {"  #/music/off", ""},
      {"// a comment", ""},
      {"/music/songs // the good ones", "/music/songs"},
      {"/music/#1 hits", "/music/#1 hits"},       // a "#" inside a folder name stays
      {"/music/songs  ", "/music/songs"},         // blanks around a name are typing
      {"", ""},
      {"   ", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    EXPECT_EQ(SearchLineFolder(row.line), row.folder);
  }
  core::AppPath.clear();
}

// One rule names the list of a folder, for the scan that writes it and the Remove that deletes
// it: the last name, whatever trails it, and never a name that is no file name.
TEST(SearchLines, JukeListNameOfAFolder) {
  struct Row {
    const char* folder;
    const char* name;
  };
  const Row rows[] = {
      {"/music/songs", "songs.kvl"},
      {"/music/songs/", "songs.kvl"},
      {"/music/songs//", "songs.kvl"},
      {"C:\\music\\Songs\\", "Songs.kvl"},
      {"songs", "songs.kvl"},
      {"/music/#1 hits", "#1 hits.kvl"},
      {"/", ""},
      {"", ""},
      {"/music/..", ""},
      {"/music/.", ""},
      {"..", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.folder);
    EXPECT_EQ(JukeListFileName(row.folder), row.name);
  }
  core::AppPath = "/opt/kvr";
  EXPECT_EQ(JukeListPathOfEntry("<CURRENTDIR>/songs/"), "/opt/kvr/_kvrfiles/jukelist/songs.kvl");
  EXPECT_EQ(JukeListPathOfEntry("/music/songs // note"), "/opt/kvr/_kvrfiles/jukelist/songs.kvl");
  EXPECT_EQ(JukeListPathOfEntry("/"), "");
  core::AppPath.clear();
}

class FolderScanTest : public liststest::ListsTest {
 protected:
  void SearchDirs(const std::string& text) { Write("_kvrfiles/kvr_searchdir.txt", text); }
  std::string Chart(const std::string& name, const std::string& title) {
    return Write(name, ChartText(title));
  }
  std::vector<std::string> ListTitles(const std::string& kvl) {
    std::vector<chart::ChartHeader> entries;
    std::string bytes = Read("_kvrfiles/jukelist/" + kvl);
    DecodeJukeList(std::vector<uint8_t>(bytes.begin(), bytes.end()), entries);
    std::vector<std::string> titles;
    for (const auto& e : entries) titles.push_back(e.Title);
    return titles;
  }
  bool ListExists(const std::string& kvl) { return fs::exists(Data("jukelist/" + kvl)); }
};

// The whole scan on a tree with every kind of line and folder the search-path list can hold.
TEST_F(FolderScanTest, ScansEveryTickedFolderIntoItsJukeList) {
  // The program folder's own songs, named through <CURRENTDIR> in lower case.
  Chart("songs/a.bms", "a");
  Chart("songs/b.bml", "b");
  Chart("songs/c.bme", "c");
  Chart("songs/sub/d.bms", "d");
  Chart("songs/sub/deeper/e.bms", "e");  // below the depth limit
  // A folder that links back to its parent: searched once, no endless walk.
  fs::create_directory_symlink(temp.File("songs"), temp.File("songs/sub/loop"));
  // A FIFO named like a chart, and a chart too large to be one: left out, the scan goes on.
  ASSERT_EQ(mkfifo(temp.File("songs/fifo.bms").c_str(), 0644), 0);
  Write("songs/huge.bms", "");
  fs::resize_file(temp.File("songs/huge.bms"), (64ull << 20) + 1);
  // Unticked, commented and a folder with "#" in its name.
  Chart("off/x.bms", "off");
  Chart("hash #1/h.bms", "hash");
  // A trailing slash.
  Chart("trail/t.bms", "t");
  // A chart whose path CP932 cannot hold: the list stores it as UTF-8 and it comes back.
  Chart("songs/café.bms", "accent");
  // A folder without charts leaves its earlier list alone.
  fs::create_directories(temp.File("empty"));
  Write("_kvrfiles/jukelist/empty.kvl", "earlier");
  SearchDirs("// charts of this machine\r\n"
             "<currentdir>\\songs\r\n"
             "#" + temp.File("off") + "\r\n" +
             temp.File("hash #1") + " // the folder keeps its #\r\n" +
             temp.File("trail") + "/\r\n" +
             temp.File("empty") + "\r\n" +
             temp.File("not there") + "\r\n"
             "\r\n");

  EXPECT_TRUE(MakeBMSListFile(false));
  // .bms before .bme before .bml, a folder's files before its sub-folder's.
  EXPECT_EQ(ListTitles("songs.kvl"), (std::vector<std::string>{"a", "accent", "c", "b", "d"}));
  EXPECT_EQ(ListTitles("hash #1.kvl"), (std::vector<std::string>{"hash"}));
  EXPECT_EQ(ListTitles("trail.kvl"), (std::vector<std::string>{"t"}));
  EXPECT_FALSE(ListExists("off.kvl"));
  EXPECT_FALSE(ListExists("not there.kvl"));
  EXPECT_EQ(Read("_kvrfiles/jukelist/empty.kvl"), "earlier");
  // The discovery ran: the new lists (and the earlier one) are the juke lists.
  EXPECT_EQ(JukeListsLast, 3);
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_TRUE(Logged("chart not readable, skipped: " + temp.File("songs/huge.bms")));
  EXPECT_TRUE(Logged("complete."));
  ASSERT_FALSE(captions.empty());
  EXPECT_EQ(captions.back(), "Scan complete.");
  bool progress = false;
  for (const auto& c : captions) progress = progress || c.starts_with("Adding...");
  EXPECT_TRUE(progress);

  // Without the depth limit the deeper chart is found too.
  core::NoDepthLimit = true;
  EXPECT_TRUE(MakeBMSListFile(true));
  EXPECT_EQ(ListTitles("songs.kvl"), (std::vector<std::string>{"a", "accent", "c", "b", "d", "e"}));
}

// Two folders of one last name write one list: the later replaces the earlier (keeping the
// earlier, longer file's tail, which the reader ignores), and the log says so.
TEST_F(FolderScanTest, TwoFoldersWithOneLastNameShareTheirList) {
  Chart("one/songs/a.bms", "a");
  Chart("one/songs/b.bms", "b");
  Chart("one/songs/c.bms", "c");
  Chart("two/songs/z.bms", "z");
  SearchDirs(temp.File("one/songs") + "\r\n" + temp.File("two/songs") + "\r\n");
  EXPECT_TRUE(MakeBMSListFile(false));
  EXPECT_EQ(ListTitles("songs.kvl"), (std::vector<std::string>{"z"}));
  EXPECT_TRUE(Logged("songs.kvl of " + temp.File("one/songs") + " replaced by " + temp.File("two/songs")));
  ClearList();
  ASSERT_TRUE(LoadListFile(Data("jukelist/songs.kvl"), false));
  EXPECT_EQ(SongListLast, 0);
  EXPECT_GT(Read("_kvrfiles/jukelist/songs.kvl").size(), AsText(EncodeJukeList(SongList)).size());
}

TEST_F(FolderScanTest, NoChartAnywhereShowsTheBoxOnce) {
  fs::create_directories(temp.File("empty"));
  SearchDirs(temp.File("empty") + "\r\n#" + temp.File("empty") + "\r\n");
  EXPECT_FALSE(MakeBMSListFile(false));
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].title, "No BMSs");
  EXPECT_EQ(boxes.shown[0].kind, platform::MessageBoxKind::kError);
  EXPECT_EQ(boxes.shown[0].text,
            "BMSファイルが見つかりません。「BMS再検索」で検索フォルダを追加してBMS検索をしてください。");
  EXPECT_TRUE(captions.empty() || captions.back() != "Scan complete.");
}

TEST_F(FolderScanTest, MissingSearchListFindsNothing) {
  EXPECT_FALSE(MakeBMSListFile(false));
  EXPECT_EQ(boxes.shown.size(), 1u);
}

// The list file as an editor on Linux leaves it (LF ends), and cut at a NUL.
TEST_F(FolderScanTest, SearchListWithLfEndsAndANul) {
  Chart("lf/a.bms", "a");
  Chart("after/a.bms", "hidden");
  SearchDirs(temp.File("lf") + "\n" + std::string(1, '\0') + temp.File("after") + "\n");
  EXPECT_TRUE(MakeBMSListFile(false));
  EXPECT_TRUE(ListExists("lf.kvl"));
  EXPECT_FALSE(ListExists("after.kvl"));
}

// A chart without read permission is left out like the oversized one (not testable as root,
// who reads every file).
TEST_F(FolderScanTest, UnreadableChartIsSkipped) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads files without permission";
  Chart("songs/a.bms", "a");
  const std::string locked = Chart("songs/b.bms", "b");
  ASSERT_EQ(chmod(locked.c_str(), 0), 0);
  ClearList();
  EXPECT_EQ(AddFolderToList(temp.File("songs")), 1);
  EXPECT_EQ(SongList[0].Title, "a");
}

// A dropped folder adds to the list as it is (nothing emptied first).
TEST_F(FolderScanTest, AddFolderToListAppends) {
  Chart("drop/a.bms", "a");
  AddListEntry(temp.File("drop/a.bms"));
  EXPECT_EQ(AddFolderToList(temp.File("drop")), 1);
  EXPECT_EQ(SongListLast, 1);
  EXPECT_EQ(SongList[1].FilePath, temp.File("drop/a.bms"));
  EXPECT_EQ(AddFolderToList(temp.File("gone")), 0);
}

}  // namespace
