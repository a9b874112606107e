// Page 1 of the menu: kvr_searchdir.txt read and written back unchanged, folders added by the
// browser and by drop, removed with their juke list file, and the scan button.
#include <gtest/gtest.h>

#include <filesystem>

#include "shell/search_paths.h"
#include "shell_fixture.h"

namespace {

using shell::frmMenu;
using shell::SearchPathEntry;
using shell::StateOf;
using enum shell::MenuControl;

class SearchPathTest : public ShellTest {
 protected:
  void WriteList(std::string_view bytes) { temp.Write("_kvrfiles/kvr_searchdir.txt", bytes); }
  std::string ReadList() { return temp.Read("_kvrfiles/kvr_searchdir.txt"); }
  void Load() {
    core::LoadConfig();
    shell::MenuLoad();
  }
  // Starts the scan with a recording scan in place.
  void Scan() {
    shell::Select.MakeBMSListFile = [this](bool noLimit) {
      scans.push_back(noLimit);
      return true;
    };
    shell::ClickButton(cmdSStart);
  }
  std::vector<bool> scans;
};

TEST_F(SearchPathTest, CommentsUntickedAndCurrentDirLinesComeBackUnchanged) {
  WriteList("// my folders\r\n#/old/bms\r\n\r\n<CURRENTDIR>/songs\r\n");
  Load();
  EXPECT_EQ(frmMenu.lstSPath,
            (std::vector<SearchPathEntry>{{"/old/bms", false}, {"<CURRENTDIR>/songs", true}}));
  Scan();
  EXPECT_EQ(ReadList(), "// my folders\r\n\r\n#/old/bms\r\n<CURRENTDIR>/songs\r\n");
  // Written again, the file stays as it is now.
  Load();
  Scan();
  EXPECT_EQ(ReadList(), "// my folders\r\n\r\n#/old/bms\r\n<CURRENTDIR>/songs\r\n");
}

TEST_F(SearchPathTest, ReaderTakesEveryLineEndCp932AndStopsAtNul) {
  // "/曲" in CP932, an LF-only line, a lone CR, and what follows a NUL is not read.
  WriteList(std::string("/\x8B\xC8\n") + "//note\r" + "/b\r\n" + std::string("/c\0/d\r\n", 7));
  Load();
  EXPECT_EQ(frmMenu.lstSPath,
            (std::vector<SearchPathEntry>{{"/曲", true}, {"/b", true}, {"/c", true}}));
  EXPECT_EQ(frmMenu.KeptSearchDirLines, "//note\r\n");
  Scan();
  EXPECT_EQ(ReadList(), std::string("//note\r\n\r\n/\x8B\xC8\r\n/b\r\n/c\r\n"));
}

TEST_F(SearchPathTest, NoFileGivesAnEmptyListAndAScanWritesOneEmptyLine) {
  Load();
  EXPECT_TRUE(frmMenu.lstSPath.empty());
  EXPECT_TRUE(frmMenu.KeptSearchDirLines.empty());
  Scan();
  EXPECT_EQ(ReadList(), "\r\n");
}

TEST_F(SearchPathTest, BrowserAddsAFolderOnceWhateverItsLetterCase) {
  std::string answer = "/music/Songs";
  core::Hooks.BrowseForFolder = [&](void*, const std::string& title) {
    EXPECT_EQ(title, "検索パスの追加");
    return answer;
  };
  Load();
  shell::ClickButton(cmdAdd0);
  answer = "/MUSIC/songs/";
  shell::ClickButton(cmdAdd0);
  answer = "";  // cancelled
  shell::ClickButton(cmdAdd0);
  EXPECT_EQ(frmMenu.lstSPath, (std::vector<SearchPathEntry>{{"/music/Songs/", true}}));
}

TEST_F(SearchPathTest, DropAddsFoldersAsDroppedAndFilesAsTheirFolders) {
  const std::string folder = temp.path() + "/bms";
  std::filesystem::create_directories(folder);
  const std::string chart = temp.Write("bms/song.bms", "#TITLE x\r\n");
  Load();
  shell::lstSPath_OLEDragDrop({folder, chart, "/no/such/thing", folder});
  EXPECT_EQ(frmMenu.lstSPath,
            (std::vector<SearchPathEntry>{
                {folder, true}, {folder, true}, {"/no/such/thing", true}, {folder, true}}));
}

// Folders named in any script are kept, written where CP932 cannot hold them as UTF-8, and read
// back as they were.
TEST_F(SearchPathTest, FoldersOfAnyScriptAreKeptAndReadBack) {
  const std::string accented = temp.path() + "/caf\xC3\xA9";  // é has no CP932 form
  const std::string korean = temp.path() + "/\xED\x95\x9C";  // 한
  std::filesystem::create_directories(accented);
  std::filesystem::create_directories(korean);
  Load();
  shell::lstSPath_OLEDragDrop({accented});
  core::Hooks.BrowseForFolder = [&](void*, const std::string&) { return korean; };
  shell::ClickButton(cmdAdd0);
  EXPECT_TRUE(boxes.shown.empty());
  const auto added = frmMenu.lstSPath;
  // The browser hands its folder back with a trailing separator.
  ASSERT_EQ(added, (std::vector<SearchPathEntry>{{accented, true}, {korean + "/", true}}));
  WriteList(shell::SearchDirFileBytes());
  EXPECT_NE(ReadList().find(accented + "\r\n"), std::string::npos);
  Load();
  EXPECT_EQ(frmMenu.lstSPath, added);
}

TEST_F(SearchPathTest, RemoveDeletesTheFolderScansJukeList) {
  struct Row {
    std::string_view folder;  // the entry removed
    std::string_view list;    // the juke list file the scan writes for it
  };
  const Row rows[] = {
      {"/music/songs", "songs.kvl"},
      {"/music/songs/", "songs.kvl"},
      {"<currentdir>/songs", "songs.kvl"},
      {"/music/songs// my best", "songs.kvl"},
      {"/music/songs//", "songs.kvl"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.folder));
    boxes.shown.clear();
    boxes.answer = platform::MessageBoxResult::kYes;
    const std::string list = temp.Write("_kvrfiles/jukelist/" + std::string(r.list), "kvr_juke");
    const std::string other = temp.Write("_kvrfiles/jukelist/music.kvl", "kvr_juke");
    WriteList(std::string(r.folder) + "\r\n/keep\r\n");
    Load();
    frmMenu.lstSPathIndex = 0;
    shell::ClickButton(cmdAdd1);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "songsを削除してもよろしいですか?");
    EXPECT_EQ(boxes.shown[0].title, "削除");
    EXPECT_TRUE(boxes.shown[0].yesNo);
    EXPECT_FALSE(std::filesystem::exists(list));
    EXPECT_TRUE(std::filesystem::exists(other));
    EXPECT_EQ(frmMenu.lstSPath, (std::vector<SearchPathEntry>{{"/keep", true}}));
    EXPECT_EQ(frmMenu.lstSPathIndex, -1);
  }
}

TEST_F(SearchPathTest, RemoveAsksUnlessToldNotToAndNoKeepsEverything) {
  const std::string list = temp.Write("_kvrfiles/jukelist/songs.kvl", "kvr_juke");
  WriteList("/music/songs\r\n");
  Load();
  shell::ClickButton(cmdAdd1);  // nothing selected
  EXPECT_TRUE(boxes.shown.empty());
  frmMenu.lstSPathIndex = 0;
  boxes.answer = platform::MessageBoxResult::kNo;
  shell::ClickButton(cmdAdd1);
  EXPECT_EQ(boxes.shown.size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(list));
  EXPECT_EQ(frmMenu.lstSPath.size(), 1u);

  shell::SetChecked(chkNoConfirm, true);
  shell::ClickButton(cmdAdd1);
  EXPECT_EQ(boxes.shown.size(), 1u);  // no second question
  EXPECT_FALSE(std::filesystem::exists(list));
  EXPECT_TRUE(frmMenu.lstSPath.empty());
}

TEST_F(SearchPathTest, RemovingAFolderWithoutAListNameDeletesNothing) {
  const std::string juke = temp.Write("_kvrfiles/jukelist/.kvl", "x");
  WriteList("/\r\n");
  Load();
  frmMenu.lstSPathIndex = 0;
  shell::SetChecked(chkNoConfirm, true);
  shell::ClickButton(cmdAdd1);
  EXPECT_TRUE(frmMenu.lstSPath.empty());
  EXPECT_TRUE(std::filesystem::exists(juke));
}

// With the song select's own scan: Remove deletes exactly the list the scan wrote for the folder.
TEST_F(SearchPathTest, RemoveDeletesTheListTheRealScanWrote) {
  temp.Write("Music/Songs/a/one.bms", "#TITLE One\r\n#BPM 120\r\n#00111:01\r\n");
  temp.Write("Music/Other/two.bms", "#TITLE Two\r\n#BPM 120\r\n#00111:01\r\n");
  WriteList("<CURRENTDIR>/Music/Songs/  // mine\r\n" + temp.path() + "/Music/Other\r\n");
  Load();
  shell::ClickButton(cmdSStart);
  const std::string songs = Data("jukelist/Songs.kvl"), other = Data("jukelist/Other.kvl");
  ASSERT_TRUE(std::filesystem::exists(songs));
  ASSERT_TRUE(std::filesystem::exists(other));
  frmMenu.lstSPathIndex = 0;
  shell::SetChecked(chkNoConfirm, true);
  shell::ClickButton(cmdAdd1);
  EXPECT_FALSE(std::filesystem::exists(songs));
  EXPECT_TRUE(std::filesystem::exists(other));
}

TEST_F(SearchPathTest, ScanWritesTheListThenRunsWithTheFormDisabled) {
  WriteList("/a\r\n#/b\r\n");
  Load();
  frmMenu.lstSPath[0].ticked = false;
  frmMenu.lstSPath[1].ticked = true;
  shell::SetChecked(chkNoLimit, true);
  int repaints = 0;
  int scanned = 0;
  shell::RepaintForms = [&] { ++repaints; };
  shell::Select.MakeBMSListFile = [&](bool noLimit) {
    ++scanned;
    EXPECT_TRUE(noLimit);
    EXPECT_TRUE(core::NoDepthLimit);
    EXPECT_EQ(ReadList(), "\r\n#/a\r\n/b\r\n");  // saved before the scan reads it
    EXPECT_TRUE(frmMenu.busy);
    for (const auto& info : shell::MenuControls()) EXPECT_FALSE(StateOf(info.id).enabled) << info.name;
    return true;
  };
  shell::ClickButton(cmdSStart);
  EXPECT_EQ(scanned, 1);
  EXPECT_EQ(repaints, 2);
  EXPECT_FALSE(frmMenu.busy);
  // Every control comes back enabled, also the one the form keeps disabled.
  for (const auto& info : shell::MenuControls()) EXPECT_TRUE(StateOf(info.id).enabled) << info.name;
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(SearchPathTest, AListThatCannotBeWrittenIsReported) {
  Load();
  frmMenu.lstSPath.push_back({"/new", true});
  // A folder where the file should be: the write cannot replace it.
  std::filesystem::create_directories(Data("kvr_searchdir.txt"));
  Scan();
  EXPECT_TRUE(std::filesystem::is_directory(Data("kvr_searchdir.txt")));
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].kind, platform::MessageBoxKind::kWarning);
  EXPECT_NE(boxes.shown[0].text.find("kvr_searchdir.txt"), std::string::npos);
  EXPECT_EQ(scans.size(), 1u);  // the scan still runs, on whatever list was saved before
}

}  // namespace
