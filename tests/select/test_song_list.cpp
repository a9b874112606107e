/*
 * Pins the juke list file format and the global list state kept around it. Expected files are
 * assembled byte by byte and compared with what SaveListFile writes, then fed to LoadListFile
 * whole, damaged, cut short or under another heading. The tests share the globals SongList,
 * SongListLast, ListFilePath, SongListTotalMs and the mark vectors, so each one fills or clears
 * them before it acts. The second argument of save and load is the quiet flag, and boxes.shown
 * collects the message boxes raised without it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "select/lists_fixture.h"
#include "select/song_list.h"

namespace {

using chart::ChartHeader;
using liststest::AsText;
using liststest::Lines;
using liststest::Song;
using namespace songselect;

// Little-endian pieces, written by hand so the golden file does not come from our writer.
std::string I32(int32_t v) {
  // Low byte first whatever the host's byte order: 300 is 0x12C and gives 2C 01 00 00. The shift
  // works on the unsigned value, so a negative such as -1 gives four FF bytes.
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[static_cast<size_t>(i)] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
  return s;
}
// The float's bit pattern is stored, not its rounded value: 150 is 0x43160000 and gives 00 00 16
// 43.
std::string F32(float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  return I32(static_cast<int32_t>(bits));
}
// The two-byte prefix, low byte first, counts CP932 bytes, not characters: one kanji of two bytes
// gives 02 00 8B C8. Lengths above 65535 do not fit the prefix.
std::string Text(std::string_view cp932) {
  std::string s;
  s += static_cast<char>(cp932.size() & 0xFF);
  s += static_cast<char>(cp932.size() >> 8);
  s += cp932;
  return s;
}

// Three songs: the second titled in Japanese (CP932 "曲" is 8B C8).
std::vector<ChartHeader> GoldenSongs() {
  // The fields b leaves unset must come out as empty texts and zeros, which is what the second
  // record of GoldenBytes spells out.
  const ChartHeader a = liststest::AlphaSong();
  ChartHeader b;
  b.Title = "曲";
  b.Bpm = 133.5f;
  b.Player = 3;
  b.PlayLevel = 12;
  b.Rank = 1;
  b.LengthMs = 130000;
  b.WavCount = 500;
  b.FilePath = "/music/b/B.bme";
  ChartHeader c = Song("c", 1000, "/c.bml");
  return {a, b, c};
}

// The heading takes 8 + 11 + 1 = 20 bytes, so the count field stands at offset 20 and the first
// record at 24. That field holds the last index, not the number of songs: three songs store 2.
std::string GoldenBytes() {
  std::string s = "kvr_juke" + std::string(11, '\0') + "\x01" + I32(2);
  s += Text("Alpha") + Text("Ar") + Text("G") + F32(150) + I32(1) + I32(7) + Text("") + I32(2) + I32(100) +
       I32(300) + I32(120000) + Text("stage.bmp") + I32(10) + I32(0x2) + Text("/music/a/a.bms");
  // The title is CP932 here but a Unicode literal in GoldenSongs, so this record also tests the
  // conversion in both directions.
  s += Text("\x8B\xC8") + Text("") + Text("") + F32(133.5f) + I32(3) + I32(12) + Text("") + I32(1) + I32(0) +
       I32(0) + I32(130000) + Text("") + I32(500) + I32(0) + Text("/music/b/B.bme");
  s += Text("c") + Text("") + Text("") + F32(120) + I32(1) + I32(3) + Text("") + I32(2) + I32(0) + I32(0) +
       I32(1000) + Text("") + I32(0) + I32(0) + Text("/c.bml");
  return s;
}

// Tests that need a list in memory set it directly through Put, without going through a file.
class SongListTest : public liststest::ListsTest {
 protected:
  void Put(const std::vector<ChartHeader>& entries) {
    SongList = entries;
    // SongListLast is the index of the last entry, so an empty vector gives -1. It has to change
    // together with SongList, and the mark vectors have to be resized to match.
    SongListLast = static_cast<int32_t>(entries.size()) - 1;
    ResizeListMarks();
  }
};

TEST_F(SongListTest, SavesTheGoldenBytesAndLoadsThemBack) {
  Put(GoldenSongs());
  const std::string path = Data("jukelist/golden.kvl");
  ASSERT_TRUE(SaveListFile(path, false));
  EXPECT_EQ(Read("_kvrfiles/jukelist/golden.kvl"), GoldenBytes());
  EXPECT_EQ(ListFilePath, path);

  // Emptied first, so that whatever is found afterwards can only have come from the file.
  ClearList();
  ASSERT_TRUE(LoadListFile(path, false));
  ASSERT_EQ(SongListLast, 2);
  ASSERT_EQ(SongList.size(), 3u);
  const auto expected = GoldenSongs();
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(SongList[i].Title, expected[i].Title);
    EXPECT_EQ(SongList[i].Bpm, expected[i].Bpm);
    EXPECT_EQ(SongList[i].StageFile, expected[i].StageFile);
    EXPECT_EQ(SongList[i].WavCount, expected[i].WavCount);
    EXPECT_EQ(SongList[i].FilePath, expected[i].FilePath);
  }
  // 120000 + 130000 + 1000: loading adds up the lengths stored in the records.
  EXPECT_EQ(SongListTotalMs, 251000);
  EXPECT_EQ(ListCleared.size(), 3u);
  EXPECT_TRUE(boxes.shown.empty());
}

// Two songs over a file of five: the new records, then the old file's bytes after them, which
// the reader never looks at.
TEST_F(SongListTest, ShorterSaveKeepsTheOldTailAndLoadsTheNewCount) {
  const std::string path = Data("jukelist/l.kvl");
  std::vector<ChartHeader> five;
  for (int i = 0; i < 5; ++i) five.push_back(Song("old" + std::to_string(i), 1, "/old" + std::to_string(i)));
  Put(five);
  ASSERT_TRUE(SaveListFile(path, true));
  const std::string before = Read("_kvrfiles/jukelist/l.kvl");

  // Fewer and shorter records than before, so the new data ends well inside the old file.
  Put({Song("n0", 5, "/n0"), Song("n1", 6, "/n1")});
  ASSERT_TRUE(SaveListFile(path, true));
  const std::string now = Read("_kvrfiles/jukelist/l.kvl");
  const std::string fresh = AsText(EncodeJukeList(SongList));
  // The size is unchanged because saving overwrites from the start without truncating. The stored
  // last index, 1, is what makes the reader stop before the leftover bytes.
  ASSERT_EQ(now.size(), before.size());
  EXPECT_EQ(now.substr(0, fresh.size()), fresh);
  EXPECT_EQ(now.substr(fresh.size()), before.substr(fresh.size()));

  ClearList();
  ASSERT_TRUE(LoadListFile(path, false));
  ASSERT_EQ(SongListLast, 1);
  EXPECT_EQ(SongList[1].Title, "n1");
  EXPECT_EQ(SongListTotalMs, 11);
}

// The 20 header bytes are not checked; a play list (".KPL") goes through the same reader.
TEST_F(SongListTest, AnotherHeadingAndPlayListsLoad) {
  std::string bytes = GoldenBytes();
  // Exactly 20 bytes are replaced (16 letters, three zeros and 07), so the count at offset 20
  // stays intact.
  std::memcpy(bytes.data(), "something_else!!\0\0\0\x07", 20);
  const std::string other = Write("other.kvl", bytes);
  const std::string play = Write("favourites.KPL", GoldenBytes());
  for (const std::string& path : {other, play}) {
    SCOPED_TRACE(path);
    Put({Song("before", 1, "/b")});
    ASSERT_TRUE(LoadListFile(path, false));
    ASSERT_EQ(SongListLast, 2);
    EXPECT_EQ(SongList[0].Title, "Alpha");
    EXPECT_EQ(ListFilePath, path);
  }
  EXPECT_TRUE(boxes.shown.empty());
}

// Counts and lengths come from outside: a damaged file loads as far as its records are sound,
// never allocates for a count its bytes cannot hold, and is left as it was.
TEST_F(SongListTest, HostileCountsLengthsAndTruncations) {
  const std::string golden = GoldenBytes();
  // Offset just past the first record: 24 bytes of heading and count, then each text as 2 plus its
  // length and each number as 4, which comes to 103. It must follow any change to the first golden
  // song.
  const size_t firstRecordEnd = 24 + 2 + 5 + 2 + 2 + 2 + 1 + 4 + 4 + 4 + 2 + 4 * 4 + 2 + 9 + 8 + 2 + 14;
  struct Row {
    const char* what;
    std::string bytes;
    bool ok;
    int32_t entries;
  };
  std::string hugeCount = golden;
  // The largest last index: adding 1 to it for a count would overflow 32 bits. The three real
  // records are still expected to load.
  hugeCount.replace(20, 4, I32(0x7FFFFFFF));
  std::string negative = golden;
  negative.replace(20, 4, I32(-7));
  std::string empty = golden;
  // A last index of -1 is a valid empty list, whereas -7 above is an error.
  empty.replace(20, 4, I32(-1));
  std::string longText = golden;
  longText.replace(24, 2, "\xFF\xFF");  // the first title claims 65535 bytes
  const Row rows[] = {
      {"sound", golden, true, 3},
      {"empty list", empty, true, 0},
      {"count beyond the bytes", hugeCount, false, 3},
      {"negative count", negative, false, 0},
      {"text longer than the file", longText, false, 0},
      {"cut inside the second record", golden.substr(0, firstRecordEnd + 10), false, 1},
      {"cut after the first record", golden.substr(0, firstRecordEnd), false, 1},
      {"cut inside the count", golden.substr(0, 22), false, 0},
      {"header only", golden.substr(0, 20), false, 0},
      {"empty file", "", false, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const std::string path = Write("_kvrfiles/jukelist/bad.kvl", row.bytes);
    boxes.shown.clear();
    // An old entry stands in the list before every load, so a row expecting 0 entries also proves
    // that a failed load does not keep the previous list.
    Put({Song("before", 1, "/b")});
    EXPECT_EQ(LoadListFile(path, false), row.ok);
    EXPECT_EQ(SongListLast, row.entries - 1);
    EXPECT_EQ(SongList.size(), static_cast<size_t>(row.entries));
    EXPECT_EQ(ListCleared.size(), static_cast<size_t>(row.entries));
    if (row.entries > 0) {
      EXPECT_EQ(SongList[0].Title, "Alpha");
    }
    // The path is taken over even when the file turns out to be damaged, unlike the missing file
    // in the next test.
    EXPECT_EQ(ListFilePath, path);
    EXPECT_EQ(Read("_kvrfiles/jukelist/bad.kvl"), row.bytes);
    ASSERT_EQ(boxes.shown.size(), row.ok ? 0u : 1u);
    if (!row.ok) {
      EXPECT_EQ(boxes.shown[0].text, "an error occured in list loading process!");
      EXPECT_EQ(boxes.shown[0].title, "error");
      EXPECT_EQ(boxes.shown[0].kind, platform::MessageBoxKind::kError);
    }
  }
  // Quiet: the same fault shows nothing.
  boxes.shown.clear();
  EXPECT_FALSE(LoadListFile(Write("q.kvl", hugeCount), true));
  EXPECT_TRUE(boxes.shown.empty());
}

// A missing file is noticed before anything is replaced: entries and ListFilePath stay, and the
// box is a warning instead of an error. The quiet repeat adds no second box.
TEST_F(SongListTest, MissingListFileWarnsAndKeepsTheList) {
  Put({Song("kept", 1, "/k")});
  ListFilePath = "/earlier.kvl";
  const std::string path = Data("jukelist/none.kvl");
  EXPECT_FALSE(LoadListFile(path, false));
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, "listfile " + path + "is not exist.");
  EXPECT_EQ(boxes.shown[0].kind, platform::MessageBoxKind::kWarning);
  EXPECT_EQ(SongListLast, 0);
  EXPECT_EQ(SongList[0].Title, "kept");
  EXPECT_EQ(ListFilePath, "/earlier.kvl");
  EXPECT_FALSE(LoadListFile(path, true));
  EXPECT_EQ(boxes.shown.size(), 1u);
}

// A save that cannot be written (the target is a folder) leaves what is there and says so.
TEST_F(SongListTest, FailedSaveReportsAndLeavesTheOldFile) {
  std::filesystem::create_directories(Data("jukelist/folder.kvl"));
  Put(GoldenSongs());
  EXPECT_FALSE(SaveListFile(Data("jukelist/folder.kvl"), false));
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, "an error occured in list saving process!");
  EXPECT_TRUE(std::filesystem::is_directory(Data("jukelist/folder.kvl")));
  // Here the parent folder does not exist. Being quiet, the call reports failure only through its
  // result, so the box count stays at 1.
  EXPECT_FALSE(SaveListFile(Data("nowhere/x.kvl"), true));
  EXPECT_EQ(boxes.shown.size(), 1u);
}

TEST_F(SongListTest, AddClearAndRemoveKeepMarksTotalAndCaption) {
  // The single note opens measure 32. At 120 BPM a 4/4 measure lasts 2000 ms, so the chart's
  // length is 64000 ms.
  const std::string chart = Write("songs/a.bms", Lines({"#TITLE a", "#BPM 120", "#03211:01"}));
  AddListEntry(chart);
  AddListEntry(temp.File("songs/missing.bms"));
  // The same chart may be listed twice. The total is then 64000 + 0 + 64000 = 128000 ms, shown in
  // the caption as 00:02:08.
  AddListEntry(chart);
  ASSERT_EQ(SongListLast, 2);
  EXPECT_EQ(SongList[0].Title, "a");
  EXPECT_EQ(SongList[0].Bpm, 120.0f);
  // A missing chart gives an empty entry: texts empty, numbers 0.
  EXPECT_TRUE(SongList[1].FilePath.empty());
  EXPECT_EQ(SongList[1].Bpm, 0.0f);
  EXPECT_EQ(SongList[1].Player, 0);
  EXPECT_EQ(SongList[1].PlayLevel, 0);
  EXPECT_EQ(SongListTotalMs, 128000);
  ASSERT_FALSE(captions.empty());
  EXPECT_EQ(captions.back(), "Adding...0 files of 3files / 00:02:08");

  // Each vector gets its own pattern, so a mark vector that failed to shift along with the songs
  // would show.
  ListCleared = {1, 0, 2};
  ListPlayed = {1, 1, 0};
  ListHasReplay = {0, 0, 1};
  RemoveListEntry(0);
  ASSERT_EQ(SongListLast, 1);
  EXPECT_EQ(SongListTotalMs, 64000);
  EXPECT_EQ(ListCleared, (std::vector<uint8_t>{0, 2}));
  EXPECT_EQ(ListPlayed, (std::vector<uint8_t>{1, 0}));
  EXPECT_EQ(ListHasReplay, (std::vector<uint8_t>{0, 1}));
  // With entries 0 and 1 left, -1 and 2 lie just outside either end and are ignored.
  RemoveListEntry(-1);
  RemoveListEntry(2);
  EXPECT_EQ(SongListLast, 1);

  ListCursor = 1;
  ListFilePath = "/x.kvl";
  ClearList();
  EXPECT_EQ(SongListLast, -1);
  EXPECT_TRUE(SongList.empty());
  EXPECT_TRUE(ListCleared.empty());
  EXPECT_EQ(ListCursor, 0);
  EXPECT_EQ(SongListTotalMs, 0);
  EXPECT_TRUE(ListFilePath.empty());
  RemoveListEntry(0);  // an empty list: nothing
  EXPECT_EQ(SongListLast, -1);
}

TEST(ListCaption, HoursMinutesSeconds) {
  // No figure is clamped, 12 of 10 is printed as given, and the odd milliseconds are dropped:
  // 205999 ms is 205 s, or 3:25.
  EXPECT_EQ(ListCaptionText(12, 10, 205999), "Adding...12 files of 10files / 00:03:25");
  EXPECT_EQ(ListCaptionText(0, 0, 0), "Adding...0 files of 0files / 00:00:00");
  // Hours do not wrap at 24: 123 hours plus 61 s reads 123:01:01.
  EXPECT_EQ(ListCaptionText(5, 3, 3600000LL * 123 + 61000), "Adding...5 files of 3files / 123:01:01");
}

}  // namespace
