/*
 * Checks how paths are resolved without regard to case, how wildcards match, how files and folders
 * are told apart, and how folders are listed. Tests that need files build a small tree in a
 * TempDir of their own, call the function on a path below it, and compare against the spelling on
 * disk. Path resolution works on strings and gives the input back, separators converted, when
 * nothing matches. The listing tests run both detail levels over links, a broken link and a FIFO,
 * since a scan depends on kinds and folder identity agreeing.
 */
#include "platform/paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/dirlist.h"
#include "support/temp_dir.h"

namespace platform {
namespace {

TEST(Paths, BackslashesBecomeSlashes) {
  // Only the separator changes; the capitals stay, because this conversion never looks at the
  // disk.
  EXPECT_EQ(ToNativeSeparators("sound\\Kick.WAV"), "sound/Kick.WAV");
  EXPECT_EQ(ToNativeSeparators("a/b"), "a/b");
}

// A failed lookup gives back no half-resolved path: "/songs/missing.wav" keeps its lower-case
// "songs" although "Songs" exists. In the last case the doubled slash collapses to one, ".." is
// kept as a component, and the name after it is still matched against the disk.
TEST(Paths, ResolvesEachComponentWithoutRegardToCase) {
  testsupport::TempDir dir;
  dir.Write("Songs/MyChart/Sounds/kick.wav", "k");
  dir.Write("Songs/MyChart/snare.WAV", "s");
  const std::string root = dir.path();
  struct Case {
    std::string in, out;
  } cases[] = {
      {root + "\\songs\\MYCHART\\sounds\\KICK.WAV", root + "/Songs/MyChart/Sounds/kick.wav"},
      {root + "/Songs/MyChart/snare.wav", root + "/Songs/MyChart/snare.WAV"},
      {root + "/SONGS/mychart/", root + "/Songs/MyChart/"},
      {root + "/Songs/MyChart/snare.WAV", root + "/Songs/MyChart/snare.WAV"},  // as written
      {root + "/songs/missing.wav", root + "/songs/missing.wav"},              // unchanged
      {root + "/songs//mychart/../MyChart/SNARE.wav", root + "/Songs/MyChart/../MyChart/snare.WAV"},
  };
  for (const auto& c : cases) EXPECT_EQ(ResolvePath(c.in), c.out) << c.in;
}

// Chart names of many "." components resolve; a name longer than the system allows is handed
// back as written, without a lookup (an 80 KB "./" name once took 40 s).
TEST(Paths, ManyComponentsAndOverlongPaths) {
  testsupport::TempDir dir;
  dir.Write("Songs/kick.wav", "k");
  const std::string root = dir.path();
  std::string dots;
  for (int i = 0; i < 1000; ++i) dots += "./";
  // The 1000 "./" pairs add 2000 bytes, and they must all survive in the result while "songs" and
  // "KICK.WAV" around them take their case from the disk.
  EXPECT_EQ(ResolvePath(root + "/songs/" + dots + "KICK.WAV"), root + "/Songs/" + dots + "kick.wav");
  std::string overlong;
  while (overlong.size() < 80000) overlong += ".\\";
  overlong = root + "\\songs\\" + overlong + "KICK.WAV";
  // Backslashes are still converted when the lookup is skipped, but "songs" and "KICK.WAV" keep
  // the case they were given.
  EXPECT_EQ(ResolvePath(overlong), ToNativeSeparators(overlong));
}

TEST(Paths, ResolveSeesFilesAddedAfterAnEarlierLookup) {
  testsupport::TempDir dir;
  dir.Write("a/x.wav", "");
  EXPECT_EQ(ResolvePath(dir.path() + "/A/X.WAV"), dir.path() + "/a/x.wav");
  // This miss matters for the next step: a listing of "a" remembered from here would hide the
  // y.wav written afterwards.
  EXPECT_EQ(ResolvePath(dir.path() + "/a/Y.WAV"), dir.path() + "/a/Y.WAV");
  dir.Write("a/y.wav", "");
  EXPECT_EQ(ResolvePath(dir.path() + "/a/Y.WAV"), dir.path() + "/a/y.wav");
}

TEST(Paths, ResolvesRelativePaths) {
  testsupport::TempDir dir;
  dir.Write("Sub/File.txt", "");
  // The working directory belongs to the whole process, so it is saved and put back before the
  // result is checked; otherwise later tests would start somewhere else.
  char old[4096];
  ASSERT_NE(getcwd(old, sizeof old), nullptr);
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  std::string resolved = ResolvePath("sub\\file.TXT");
  ASSERT_EQ(chdir(old), 0);
  // A relative input stays relative: the result carries no working directory in front.
  EXPECT_EQ(resolved, "Sub/File.txt");
}

// A pattern must cover the whole name, so "*.wav" refuses "x.wav.bak". "*.*" and "song.*" also
// accept names without a dot. "?" takes one character, not one byte: "あ" is three bytes in UTF-8
// and still matches.
TEST(Paths, WildcardTable) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.bms", "song.BMS", true},   {"*.bms", "song.bme", false}, {"*.bm?", "a.BME", true},
      {"*.*", "README", true},       {"*.*", "a.b.c", true},       {"*", "", true},
      {"?", "", false},              {"?", "あ", true},             {"a*b*c", "aXbYbZc", true},
      {"a*b*c", "aXbYbZ", false},    {"*.bms", ".bms", true},      {"song.*", "song", true},
      {"SONG.*", "Song.ogg", true},  {"*.wav", "x.wav.bak", false}, {"", "", true},
      {"", "a", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
  }
}

TEST(Paths, KindsAndFolders) {
  testsupport::TempDir dir;
  std::string file = dir.Write("f.bin", "12345");
  uint64_t size = 0;
  EXPECT_TRUE(IsRegularFile(file, &size));
  EXPECT_EQ(size, 5u);
  EXPECT_FALSE(IsRegularFile(dir.path()));
  // The path exists but is a device, so existing alone is not enough.
  EXPECT_FALSE(IsRegularFile("/dev/null"));
  EXPECT_TRUE(IsDirectory(dir.path()));
  EXPECT_FALSE(IsDirectory(file));
  EXPECT_TRUE(PathExists(file));
  EXPECT_FALSE(PathExists(dir.File("nope")));
  EXPECT_TRUE(MakeDirectory(dir.File("new")));
  EXPECT_TRUE(MakeDirectory(dir.File("new")));  // already there
  EXPECT_FALSE(MakeDirectory(dir.File("a/b/c")));  // one level only
  // An existing path counts as success only when it is a folder, as in the repeated call above.
  EXPECT_FALSE(MakeDirectory(file));
  EXPECT_TRUE(RemoveFile(file));
  EXPECT_FALSE(RemoveFile(file));
  std::string exeDir = ExecutableDir();
  EXPECT_TRUE(IsDirectory(exeDir));
  EXPECT_NE(exeDir.back(), '/');
}

TEST(Paths, SafeComponents) {
  for (const char* bad : {"", ".", "..", "a/b", "a\\b", "/"}) EXPECT_FALSE(IsSafeComponent(bad)) << bad;
  // The explicit length keeps the embedded NUL in the view; as a plain literal it would end after
  // "a" and be accepted.
  EXPECT_FALSE(IsSafeComponent(std::string_view("a\0b", 3)));
  for (const char* good : {"a", "...", "曲.dat", ".hidden", "a b"}) EXPECT_TRUE(IsSafeComponent(good)) << good;
}

TEST(DirList, SortedCaseInsensitivelyWithKindsAndIdentity) {
  testsupport::TempDir dir;
  for (const char* n : {"b.txt", "B.txt", "a.txt", "C", ".hid"}) dir.Write(n, "xy");
  std::filesystem::create_directory(dir.File("sub"));
  ASSERT_EQ(symlink(dir.File("sub").c_str(), dir.File("Link").c_str()), 0);
  ASSERT_EQ(symlink(dir.File("gone").c_str(), dir.File("broken").c_str()), 0);
  std::vector<DirEntry> list;
  ASSERT_TRUE(ListDirectory(dir.path(), list));
  std::vector<std::string> names;
  for (auto& e : list) names.push_back(e.name);
  // Names equal but for case need a second rule for a fixed order: "B.txt" comes before "b.txt".
  // The indexes below rely on this order, with "broken" at 4, "Link" at 6 and "sub" at 7.
  EXPECT_EQ(names, (std::vector<std::string>{".hid", "a.txt", "B.txt", "b.txt", "broken", "C",
                                             "Link", "sub"}));
  EXPECT_TRUE(list[0].isHidden);
  EXPECT_TRUE(list[1].isRegular);
  EXPECT_EQ(list[1].size, 2u);
  EXPECT_FALSE(list[4].isRegular || list[4].isDirectory);  // broken link
  // The link and its target are the same folder.
  EXPECT_TRUE(list[6].isDirectory);
  EXPECT_EQ(list[6].inode, list[7].inode);
  EXPECT_EQ(list[6].device, list[7].device);
  // The list still holds eight entries here, so the failing call has to clear it.
  EXPECT_FALSE(ListDirectory(dir.File("a.txt"), list));
  EXPECT_TRUE(list.empty());
}

// The search's listing tells the same kinds and folder identities without a stat per file.
TEST(DirList, KindsOnlyListingAgreesWithTheFullOne) {
  testsupport::TempDir dir;
  dir.Write("a.bms", "xy");
  std::filesystem::create_directory(dir.File("sub"));
  ASSERT_EQ(symlink(dir.File("sub").c_str(), dir.File("Link").c_str()), 0);
  ASSERT_EQ(symlink(dir.File("a.bms").c_str(), dir.File("file-link.bms").c_str()), 0);
  ASSERT_EQ(symlink(dir.File("gone").c_str(), dir.File("broken").c_str()), 0);
  // Named like a chart but neither file nor folder; the name must not decide the kind.
  ASSERT_EQ(mkfifo(dir.File("fifo.bms").c_str(), 0600), 0);
  std::vector<DirEntry> full, kinds;
  ASSERT_TRUE(ListDirectory(dir.path(), full));
  ASSERT_TRUE(ListDirectory(dir.path(), kinds, DirDetail::kKinds));
  ASSERT_EQ(kinds.size(), full.size());
  for (size_t i = 0; i < full.size(); ++i) {
    SCOPED_TRACE(full[i].name);
    EXPECT_EQ(kinds[i].name, full[i].name);
    EXPECT_EQ(kinds[i].isRegular, full[i].isRegular);
    EXPECT_EQ(kinds[i].isDirectory, full[i].isDirectory);
    // Sizes are not filled in at this detail level: "a.bms" holds two bytes and still reports 0.
    EXPECT_EQ(kinds[i].size, 0u);
    // Device and inode are compared for folders only, so callers can't rely on them for files in
    // the short listing.
    if (full[i].isDirectory) {
      EXPECT_EQ(kinds[i].device, full[i].device);
      EXPECT_EQ(kinds[i].inode, full[i].inode);
    }
  }
}

}  // namespace
}  // namespace platform
