// The folder browser's model on a real folder tree: folders only, sorted in any letter case, the
// way up, typed paths, and the folder it returns.
#include <gtest/gtest.h>

#include <filesystem>

#include "shell_fixture.h"

namespace {

using shell::folderBrowser;

class FolderBrowserTest : public ShellTest {
 protected:
  // The hidden folder and the chart file are there to be left out of the listing. The other tests
  // rely on its order: index 0 is A_Songs and 1 is b_songs.
  void SetUp() override {
    ShellTest::SetUp();
    root = temp.path() + "/tree";
    for (const char* d : {"b_songs", "A_Songs", "c", ".hidden", "A_Songs/Inner"}) {
      std::filesystem::create_directories(root + "/" + d);
    }
    temp.Write("tree/a_file.bms", "x");
  }
  std::string root;
};

TEST_F(FolderBrowserTest, ListsSubFoldersOnlySortedInAnyLetterCase) {
  shell::OpenFolderBrowser("検索パスの追加", root);
  EXPECT_TRUE(folderBrowser.open);
  EXPECT_EQ(folderBrowser.title, "検索パスの追加");
  EXPECT_EQ(folderBrowser.folder, root + "/");
  EXPECT_EQ(folderBrowser.subfolders, (std::vector<std::string>{"A_Songs", "b_songs", "c"}));
}

TEST_F(FolderBrowserTest, ChoosesTheSelectedSubFolderOrTheOneShown) {
  shell::OpenFolderBrowser("", root);
  EXPECT_EQ(folderBrowser.title, "フォルダの選択");
  // Selecting only marks a subfolder: Confirm returns it without the browser having entered it.
  // BrowseInto below does enter, and with nothing selected there Confirm returns the folder shown.
  shell::SelectSubfolder(1);
  shell::ConfirmFolderBrowser();
  EXPECT_FALSE(folderBrowser.open);
  EXPECT_EQ(folderBrowser.result, root + "/b_songs/");

  shell::OpenFolderBrowser("", root);
  shell::BrowseInto(0);
  EXPECT_EQ(folderBrowser.subfolders, std::vector<std::string>{"Inner"});
  shell::ConfirmFolderBrowser();
  EXPECT_EQ(folderBrowser.result, root + "/A_Songs/");
  // The next browse starts where the last one ended.
  shell::OpenFolderBrowser("");
  EXPECT_EQ(folderBrowser.folder, root + "/A_Songs/");

  // Cancelling leaves an empty result, which no confirmed folder gives, as even the root returns
  // "/".
  shell::CancelFolderBrowser();
  EXPECT_TRUE(folderBrowser.result.empty());
}

TEST_F(FolderBrowserTest, UpStopsAtTheRootWhichKeepsOneSlash) {
  shell::OpenFolderBrowser("", root + "/A_Songs");
  shell::BrowseUp();
  EXPECT_EQ(folderBrowser.folder, root + "/");
  // More steps than the path has levels, so the surplus ones run at the root and must leave "/" as
  // it is, neither emptied nor doubled.
  for (int i = 0; i < 64; ++i) shell::BrowseUp();
  EXPECT_EQ(folderBrowser.folder, "/");
  shell::ConfirmFolderBrowser();
  EXPECT_EQ(folderBrowser.result, "/");
}

TEST_F(FolderBrowserTest, TypedPathsInAnyCaseAndWithBackslashes) {
  struct Row {
    std::string typed;
    bool taken;
    std::string folder;  // shown afterwards
  };
  const Row rows[] = {
      {root + "/a_songs/inner", true, root + "/A_Songs/Inner/"},
      {"A_Songs\\Inner", true, root + "/A_Songs/Inner/"},  // relative to the folder shown
      {root + "/c/../b_songs", true, root + "/b_songs/"},
      {root + "/nothing", false, root + "/"},
      {root + "/a_file.bms", false, root + "/"},  // a file is no folder
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.typed);
    // Opened anew for each row, so that the relative path starts from root and a refused path has
    // a known folder to stay on.
    shell::OpenFolderBrowser("", root);
    folderBrowser.typedPath = r.typed;
    EXPECT_EQ(shell::BrowseTyped(), r.taken);
    EXPECT_EQ(folderBrowser.folder, r.folder);
    // An error text is there exactly when the path was refused.
    EXPECT_EQ(folderBrowser.error.empty(), r.taken);
  }
}

// Only the existence of the folder is checked, not which one is picked.
TEST_F(FolderBrowserTest, AMissingStartFolderOpensAFolderThatExists) {
  shell::OpenFolderBrowser("", "/no/such/folder");
  EXPECT_TRUE(std::filesystem::is_directory(folderBrowser.folder));
}

}  // namespace
