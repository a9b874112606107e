/*
 * Checks the path, naming and number helpers, the file tests, the search for charts through a
 * folder tree, and the calls that go out through hooks. SearchFiles adds its finds to the global
 * FileList and keeps FileListCount in step with it, so a caller who wants a fresh result clears
 * both first. NoDepthLimit must be set before the search starts, and SearchDepth has to be back at
 * 0 when it ends.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core_fixture.h"

namespace {

using UtilsTest = CoreTest;
namespace fs = std::filesystem;

TEST(PathParts, Table) {
  struct Case {
    const char* path;
    const char* pathPart;
    const char* namePart;
    const char* ext;
  } cases[] = {
      {"song.bms", "", "song.bms", "BMS"},
      {"/music/v1.0/readme", "/music/v1.0/", "readme", "README"},
      {"/music/a/Song.Bms", "/music/a/", "Song.Bms", "BMS"},
      {"C:\\bms\\wav\\kick.WAV", "C:/bms/wav/", "kick.WAV", "WAV"},  // from a Windows file
      {"/music/a/", "/music/a/", "", ""},
      {"", "", "", ""},
  };
  // Separators are unified to "/" before the split. A name without a dot counts as its own
  // extension, so "readme" gives README, and the dot in the folder "v1.0" must not be taken for
  // the start of one.
  for (const auto& c : cases) {
    EXPECT_EQ(core::GetPathPart(c.path), c.pathPart) << c.path;
    EXPECT_EQ(core::GetFileNamePart(c.path), c.namePart) << c.path;
    EXPECT_EQ(core::GetFileExt(c.path), c.ext) << c.path;
  }
  EXPECT_EQ(core::AddBackslash("/music/"), "/music/");
  EXPECT_EQ(core::AddBackslash("/music"), "/music/");
  // Existing separators are converted as well, not just the one that is added.
  EXPECT_EQ(core::AddBackslash("bms\\pack"), "bms/pack/");
}

TEST(NamingAndNumbers, Table) {
  const std::pair<int, const char*> suffixes[] = {{1, "st"}, {2, "nd"}, {3, "rd"}, {4, "th"}, {10, "th"}, {21, "st"}};
  for (auto [n, s] : suffixes) EXPECT_EQ(core::GetOrdinalSuffix(n), s) << n;
  const std::pair<int, const char*> modes[] = {{0, "1 Player"}, {1, "1 Player"}, {2, "2 Players"},
                                               {3, "Double"}, {4, "Battle"}, {5, "Unknown"}, {-1, "Unknown"}};
  for (auto [m, s] : modes) EXPECT_EQ(core::GetPlayModeName(m), s) << m;
  EXPECT_EQ(core::MinInt(4, 4), 4);
  EXPECT_EQ(core::MinInt(5, -2), -2);
  EXPECT_EQ(core::MaxInt(5, -2), 5);
  EXPECT_EQ(core::MinLong(-7, 3), -7);
  EXPECT_EQ(core::MaxLong(-7, 3), 3);
  EXPECT_EQ(core::ClampZero(-0.5f), 0.0f);
  EXPECT_EQ(core::ClampZero(2.5f), 2.5f);
}

TEST_F(UtilsTest, FileTestsAcceptOnlyRegularFiles) {
  temp.Write("pack/Kick.WAV", "RIFF");
  temp.Write("pack/.hidden.wav", "RIFF");
  fs::create_directories(temp.File("pack/folder.wav"));
  EXPECT_TRUE(core::FileExists(temp.File("pack/Kick.WAV")));
  EXPECT_FALSE(core::FileExists(temp.File("pack/folder.wav")));
  EXPECT_FALSE(core::FileExists(temp.File("pack/none.wav")));
  // An empty path must give false, not an error.
  EXPECT_FALSE(core::FileExists(""));
  // The listing test finds names in any letter case, but no folders or hidden files.
  EXPECT_TRUE(core::FileExistsEx(temp.File("pack/kick.wav")));
  EXPECT_FALSE(core::FileExistsEx(temp.File("pack/folder.wav")));
  EXPECT_FALSE(core::FileExistsEx(temp.File("pack/.hidden.wav")));
  // A folder that cannot be listed counts as "not found".
  EXPECT_FALSE(core::FileExistsEx(temp.File("nofolder/kick.wav")));
}

TEST_F(UtilsTest, MakeDirTreeCreatesEveryMissingLevel) {
  fs::create_directories(temp.File("a"));
  // Only "a" exists, so b, c and d have to be created in turn.
  core::MakeDirTree(temp.File("a/b/c/d"));
  EXPECT_TRUE(fs::is_directory(temp.File("a/b/c/d")));
  core::MakeDirTree(temp.File("a/b/c/d/"));  // existing: nothing happens
  EXPECT_TRUE(fs::is_directory(temp.File("a/b/c/d")));
}

// Adds a small chart tree to the common set-up, and a helper that runs one search and returns
// paths relative to the temporary folder.
class FileSearchTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    // A holds B, B holds C; each has charts; plus a dot folder and a folder named like a chart.
    for (const char* f : {"A/2.bme", "A/1.bms", "A/x.txt", "A/b/3.bms", "A/b/C/4.bms", "A/.git/5.bms",
                          "A/Z/6.BMS"}) {
      temp.Write(f, "#TITLE x");
    }
    // The name matches the pattern "*.bms", but a folder must not be listed as a chart.
    fs::create_directories(temp.File("A/trap.bms"));
  }
  // Clears the earlier result first, since SearchFiles appends. The + 1 cuts off the separator
  // after the temporary folder.
  std::vector<std::string> Search(bool noLimit) {
    core::FileList.clear();
    core::FileListCount = 0;
    core::NoDepthLimit = noLimit;
    core::SearchFiles(temp.File("A"), "*.bms;*.bme", true);
    // A depth left over from one search would use up part of the next one's limit.
    EXPECT_EQ(core::SearchDepth, 0);
    EXPECT_EQ(core::FileListCount, static_cast<int32_t>(core::FileList.size()));
    std::vector<std::string> rel;
    for (const auto& p : core::FileList) rel.push_back(p.substr(temp.path().size() + 1));
    return rel;
  }
};

TEST_F(FileSearchTest, OrderIsPatternsThenSortedSubFoldersAndDepthIsLimitedToTwoLevels) {
  // In each folder the files of the first pattern come before those of the second, then the
  // sub-folders follow. They are sorted without regard to case, so b comes before Z although "Z"
  // is the smaller byte. A/b/C is the third level, so 4.bms needs NoDepthLimit. The dot folder is
  // skipped in both searches.
  EXPECT_EQ(Search(false), (std::vector<std::string>{"A/1.bms", "A/2.bme", "A/b/3.bms", "A/Z/6.BMS"}));
  EXPECT_EQ(Search(true),
            (std::vector<std::string>{"A/1.bms", "A/2.bme", "A/b/3.bms", "A/b/C/4.bms", "A/Z/6.BMS"}));
}

TEST_F(FileSearchTest, ProgressCaptionOncePerFolder) {
  std::vector<std::string> captions;
  core::Hooks.SearchCaption = [&](const std::string& s) { captions.push_back(s); };
  Search(false);
  // A, b, the folder named trap.bms (searched as a folder, holding nothing), Z.
  EXPECT_EQ(captions, (std::vector<std::string>{"Seaching 2... " + temp.File("A/"),
                                                "Seaching 3... " + temp.File("A/b/"),
                                                "Seaching 3... " + temp.File("A/trap.bms/"),
                                                "Seaching 4... " + temp.File("A/Z/")}));
}

TEST_F(FileSearchTest, FolderLinksDoNotLoop) {
  // The link leads back to the start of the search. With no depth limit, following it again and
  // again would never end.
  fs::create_directory_symlink(temp.File("A"), temp.File("A/b/C/loop"));
  fs::create_directory_symlink(temp.File("A/b"), temp.File("A/zlink"));  // b a second time
  // The same list as without links: 3.bms must not appear a second time through zlink.
  EXPECT_EQ(Search(true),
            (std::vector<std::string>{"A/1.bms", "A/2.bme", "A/b/3.bms", "A/b/C/4.bms", "A/Z/6.BMS"}));
}

TEST_F(FileSearchTest, WithoutRecurseOnlyTheFolderItself) {
  // The folder is given with a trailing separator here and without one in Search; the paths found
  // must not contain a doubled separator.
  core::SearchFiles(temp.File("A/"), "*.bms", false);
  EXPECT_EQ(core::FileList, (std::vector<std::string>{temp.File("A/1.bms")}));
  core::SearchFiles(temp.File("missing"), "*.bms", true);  // an unlistable folder adds nothing
  // The find of the first call is still there, as a search does not clear the list.
  EXPECT_EQ(core::FileListCount, 1);
}

TEST_F(UtilsTest, BrowseForFolderAndCaptionGoThroughTheirHooks) {
  std::string seenTitle;
  std::string answer = "/";
  // The hook reads answer by reference, so the lines below change its reply without installing it
  // again.
  core::Hooks.BrowseForFolder = [&](void*, const std::string& title) {
    seenTitle = title;
    return answer;
  };
  EXPECT_EQ(core::BrowseForFolder(nullptr, ""), "/");  // a root keeps its single separator
  // An empty title is replaced by a default one before the hook sees it.
  EXPECT_EQ(seenTitle, "フォルダの選択");
  answer = "/music/bms";
  EXPECT_EQ(core::BrowseForFolder(nullptr, "Pick"), "/music/bms/");
  EXPECT_EQ(seenTitle, "Pick");
  answer.clear();
  // An empty answer has to stay empty. With a separator added it would read as the root folder,
  // and a cancelled dialog would look like a choice.
  EXPECT_EQ(core::BrowseForFolder(nullptr, "Pick"), "");  // cancelled

  std::vector<std::string> captions;
  core::Hooks.SetWindowCaption = [&](const std::string& s) { captions.push_back(s); };
  core::SetWindowCaption("full screen");
  core::Config.ddmode_Windowed = true;
  core::SetWindowCaption("windowed");
  // The first caption never reaches the hook, because ddmode_Windowed was still off.
  EXPECT_EQ(captions, (std::vector<std::string>{"windowed"}));
}

TEST(MemoryText, AvailableThenTotalInKilobytes) {
  std::string text = core::GetMemoryText();
  auto sep = text.find(" / ");
  ASSERT_NE(sep, std::string::npos) << text;
  // The amounts differ from machine to machine, so the test checks the form of the text: two
  // numbers ending in ".0" with " / " between them.
  EXPECT_TRUE(text.substr(0, sep).ends_with(".0"));
  EXPECT_TRUE(text.ends_with(".0"));
}

}  // namespace
