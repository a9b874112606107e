// Score files: the 446-byte layout, damaged files, file names and the read-only copy.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/clock.h"
#include "core/log.h"
#include "core/settings.h"
#include "platform/records.h"
#include "play/play_state.h"
#include "play/ranking.h"
#include "play/score_file.h"
#include "play/score_fixtures.h"
#include "support/temp_dir.h"
#include "chart/chart_hooks.h"
#include "chart/chart_model.h"
#include "core/core_hooks.h"
#include "play/play_hooks.h"

namespace play {
namespace {

using testing::FixturePlay;
using testing::ReadFixture;

// A missing file reads as an empty vector, so a comparison with a fixture fails cleanly instead of
// throwing.
std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Play state that BuildResultEntry turns into FixturePlay().
void SetFixturePlayState() {
  // Writes globals of the play, chart and core layers, so the test that calls this depends on the
  // fixture's reset to undo it.
  Stats[0].Gauge = 84;
  Stats[0].Score = 123456.5;
  Stats[0].JPts = 1234.5f;
  Stats[0].JPtsMax = 1350;  // ratio 0.914: class S
  Stats[0].MaxCombo = 321;
  Stats[0].JudgeCounts = {100, 20, 3, 2, 1};
  core::Config.ActHiSpeed[0] = 2.5f;
  core::Config.RandomHiSpeed[0] = false;
  core::Config.RealHiSpeed = 1.0f;
  core::Config.Hidden = true;
  core::Config.Sudden = true;
  core::Config.Vexa = true;
  chart::Options.OptRandom = true;
  // Once a score file has been loaded, this name reads back padded with spaces to eight
  // characters.
  PlayerName = "ABC";
}

class ScoreFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetLayers();
    core::AppPath = dir.path() + "/app";
    // Stands in for the real check, so the result does not depend on the rights of the user who
    // runs the tests.
    FolderIsReadOnly = [](const std::string&) { return false; };
    chart = dir.Write("songs/Foo/bar.bms", "#TITLE x\r\n");
  }
  void TearDown() override {
    ResetLayers();
    // The path lies in a temporary folder that goes away with the fixture, so the global must not
    // keep it.
    core::AppPath.clear();
  }
  static void ResetLayers() {
    play::ResetAll();
    chart::ResetAll();
    core::ResetAll();
  }
  testsupport::TempDir dir;
  // Shares its name with the namespace chart. Before "::" C++ looks only for namespaces, types and
  // templates, so chart::ResetAll() still means the namespace.
  std::string chart;
};

TEST_F(ScoreFileTest, FirstPlayWritesTheGoldenFile) {
  SetFixturePlayState();
  // The order is load, rank, save: loading fills the table, UpdateRanking enters the play, and
  // saving writes the result.
  LoadScoreFileFor(chart);
  EXPECT_EQ(ScoreTable.PlayCount, 0);
  // The return value is the place in the table counted from 0, so the first play takes the top.
  EXPECT_EQ(UpdateRanking(), 0);
  ASSERT_TRUE(SaveScoreFileFor(chart));
  std::vector<uint8_t> written = ReadBytes(dir.File("songs/Foo/bar.ksd"));
  EXPECT_EQ(written.size(), kScoreFileBytes);
  // The golden file has a play count of 1 although 0 was loaded, since saving is what counts the
  // play.
  EXPECT_EQ(written, ReadFixture("first_play.ksd"));
}

TEST_F(ScoreFileTest, GoldenFileReadsBackAndRoundTrips) {
  std::vector<uint8_t> golden = ReadFixture("first_play.ksd");
  std::optional<ScoreFileData> d = DecodeScoreFile(golden);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->PlayCount, 1);
  EXPECT_TRUE(d->ChartCleared);
  EXPECT_EQ(d->Table[0], FixturePlay());
  // Places not yet taken hold eight dashes and class 6, not an empty name.
  EXPECT_EQ(d->Table[9].Name, "--------");
  EXPECT_EQ(d->Table[9].ClassIndex, 6);
  // Encoding what was decoded gives the same bytes, so decoding loses nothing that the file holds.
  EXPECT_EQ(EncodeScoreFile(*d), golden);
}

TEST_F(ScoreFileTest, ShortOrHostileBytes) {
  std::vector<uint8_t> golden = ReadFixture("first_play.ksd");
  // 445 is one byte less than the layout needs, the largest size that must still be refused.
  for (size_t size : {size_t{0}, size_t{4}, size_t{445}}) {
    EXPECT_FALSE(DecodeScoreFile(std::span(golden).first(size))) << size;
  }
  // Bytes past the table are ignored (a file is never shortened when written again).
  std::vector<uint8_t> longer = golden;
  longer.resize(600, 0xEE);
  EXPECT_TRUE(DecodeScoreFile(longer));

  // A class index from a foreign file is clamped before anything indexes a table with it.
  std::vector<uint8_t> hostile = golden;
  // The table starts at 4, after the play count, and the class index is 28 bytes into an entry.
  // 200 is far above 6, the value it is brought down to.
  hostile[4 + 28] = 200;
  std::optional<ScoreFileData> d = DecodeScoreFile(hostile);
  ASSERT_TRUE(d);
  NormaliseLoadedTable(d->Table);
  EXPECT_EQ(d->Table[0].ClassIndex, 6);
  EXPECT_EQ(d->Table[0].Name, "ABC     ");
}

TEST_F(ScoreFileTest, MissingFileReadsEmpty) {
  LoadScoreFileFor(chart);
  EXPECT_EQ(ScoreTable.PlayCount, 0);
  EXPECT_FALSE(ScoreTable.ChartCleared);
  // A missing file is the normal state before a first play and not damage, so the next save has
  // nothing to set aside.
  EXPECT_FALSE(ScoreTable.ScoreFileDamaged);
  for (const RankingEntry& e : ScoreTable.RankingTable) {
    EXPECT_EQ(e.Name, "--------");
    EXPECT_EQ(e.ClassIndex, 6);
    EXPECT_EQ(e.Score, 0);
  }
}

// Counts lines, not occurrences: a line that holds the text twice still adds one.
int LogLinesWith(std::string_view text) {
  int n = 0;
  for (const core::BootLogLine& line : core::BootLog)
    if (line.Text.find(text) != std::string::npos) ++n;
  return n;
}

// A short, empty or oversized score file reads as an empty table; the next save sets it aside
// once, under a name that says so, writes a fresh table, and every later play is recorded.
TEST_F(ScoreFileTest, DamagedFileIsSetAsideOnceAndTheNextPlayRecorded) {
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"short", std::string(100, '\x07')},
      {"empty", std::string()},
      {"over the cap", std::string(2u << 20, '\x07')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The checks expect exactly one line about setting aside per case, so the lines of earlier
    // cases have to go.
    core::ResetLog();
    ResetRanking();
    const std::string path = dir.Write("songs/Foo/bar.ksd", c.bytes);
    // A copy left by the previous case would push this one to another name. remove() only returns
    // false when there is no such file, so the first pass is fine.
    std::filesystem::remove(path + ".damaged");
    LoadScoreFileFor(chart);
    EXPECT_TRUE(ScoreTable.ScoreFileDamaged);
    EXPECT_EQ(ScoreTable.RankingTable[0].Name, "--------");
    SetFixturePlayState();
    UpdateRanking();
    ASSERT_TRUE(SaveScoreFileFor(chart));
    // The copy keeps the damaged bytes unchanged, including the empty file.
    EXPECT_EQ(dir.Read("songs/Foo/bar.ksd.damaged"), c.bytes);
    EXPECT_EQ(LogLinesWith("set aside as " + path + ".damaged"), 1);

    // The fresh table holds this play and counts the next one.
    LoadScoreFileFor(chart);
    // Reading the fresh file clears the mark; if it stayed set, the next save would set a good
    // table aside.
    EXPECT_FALSE(ScoreTable.ScoreFileDamaged);
    EXPECT_EQ(ScoreTable.PlayCount, 1);
    EXPECT_EQ(ScoreTable.RankingTable[0].Name, "ABC     ");
    // No new ranking is entered here: the save alone raises the play count from 1 to 2.
    ASSERT_TRUE(SaveScoreFileFor(chart));
    LoadScoreFileFor(chart);
    EXPECT_EQ(ScoreTable.PlayCount, 2);
    EXPECT_EQ(LogLinesWith("set aside"), 1);
  }
  // A second damage never replaces the first one's copy.
  dir.Write("songs/Foo/bar.ksd", "again");
  // The last case's ".damaged" copy is still there, as it is only removed at the start of a pass.
  // The new one therefore has to take the next free name.
  LoadScoreFileFor(chart);
  ASSERT_TRUE(SaveScoreFileFor(chart));
  EXPECT_EQ(dir.Read("songs/Foo/bar.ksd.damaged.2"), "again");
  EXPECT_EQ(dir.Read("songs/Foo/bar.ksd.damaged"), std::string(2u << 20, '\x07'));
}

TEST_F(ScoreFileTest, FolderInPlaceOfTheScoreFileIsLeftAlone) {
  // A folder of that name cannot be read as a score file, so it counts as damaged, but saving
  // refuses and does not rename it.
  std::filesystem::create_directories(dir.File("songs/Foo/bar.ksd"));
  LoadScoreFileFor(chart);
  EXPECT_TRUE(ScoreTable.ScoreFileDamaged);
  EXPECT_FALSE(SaveScoreFileFor(chart));
  EXPECT_TRUE(std::filesystem::is_directory(dir.File("songs/Foo/bar.ksd")));
  EXPECT_FALSE(std::filesystem::exists(dir.File("songs/Foo/bar.ksd.damaged")));
}

TEST_F(ScoreFileTest, RewriteKeepsALongerFilesTail) {
  std::vector<uint8_t> golden = ReadFixture("first_play.ksd");
  std::string old(golden.begin(), golden.end());
  old += "TAIL";
  dir.Write("songs/Foo/bar.ksd", old);
  LoadScoreFileFor(chart);
  EXPECT_EQ(ScoreTable.PlayCount, 1);
  // Only the first 446 bytes are written over, so the four bytes behind them survive and the size
  // stays 450.
  ASSERT_TRUE(SaveScoreFileFor(chart));
  std::string now = dir.Read("songs/Foo/bar.ksd");
  ASSERT_EQ(now.size(), 450u);
  EXPECT_EQ(now.substr(446), "TAIL");
  // The lowest byte of the play count comes first: 1 was loaded and this save makes it 2.
  EXPECT_EQ(static_cast<uint8_t>(now[0]), 2);  // play count
}

TEST_F(ScoreFileTest, ReadOnlyFolderUsesTheCopyUnderRoScore) {
  // The check receives the folder that holds the score file, without a slash at its end.
  FolderIsReadOnly = [](const std::string& folder) { return folder.ends_with("/Foo"); };
  SetFixturePlayState();
  LoadScoreFileFor(chart);
  UpdateRanking();
  ASSERT_TRUE(SaveScoreFileFor(chart));
  // Of the original path, only the last folder name and the file name go into the copy's path.
  std::string copy = core::AppPath + "/_kvrfiles/ro_score/Foo/bar.ksd";
  EXPECT_EQ(ReadOnlyCopyPath(dir.File("songs/Foo/bar.ksd")), copy);
  EXPECT_EQ(ReadBytes(copy), ReadFixture("first_play.ksd"));
  EXPECT_FALSE(std::ifstream(dir.File("songs/Foo/bar.ksd")).good());

  // The reader finds what the writer wrote, also once the folder is writable again.
  FolderIsReadOnly = [](const std::string&) { return false; };
  LoadScoreFileFor(chart);
  EXPECT_EQ(ScoreTable.PlayCount, 1);
  EXPECT_EQ(ScoreTable.RankingTable[0].Name, "ABC     ");
  ASSERT_TRUE(SaveScoreFileFor(chart));
  LoadScoreFileFor(chart);
  // 2 is reached only if the save went on from the copy's count of 1 and the reader then chose the
  // file just written.
  EXPECT_EQ(ScoreTable.PlayCount, 2);
}

TEST(ScoreFileNames, ExtensionOfTheFileNamePartOnly) {
  struct Row {
    const char* chart;
    const char* score;
  };
  // The name is cut at its last dot, so "a.b.c.bml" keeps "a.b.c". Without a dot the extension is
  // appended, and the case of the old one does not matter.
  const Row rows[] = {
      {"/songs/Foo/bar.bms", "/songs/Foo/bar.ksd"},
      {"/songs/v1.0/bar", "/songs/v1.0/bar.ksd"},
      {"/songs/v1.0/bar.BME", "/songs/v1.0/bar.ksd"},
      {"/songs/a.b.c.bml", "/songs/a.b.c.ksd"},
      {"bar", "bar.ksd"},
  };
  for (const Row& r : rows) EXPECT_EQ(ScoreFileName(r.chart), r.score) << r.chart;
}

TEST(ScoreFileNames, RoScoreFolderNameIsOneComponent) {
  // There is no fixture here, so the global path is set by hand and cleared at the end. The checks
  // are EXPECT, which lets a failure still reach that clearing.
  core::AppPath = "/app";
  EXPECT_EQ(ReadOnlyCopyPath("/songs/Foo/bar.ksd"), "/app/_kvrfiles/ro_score/Foo/bar.ksd");
  // A chart in the root folder has no folder name to file its copy under.
  EXPECT_EQ(ReadOnlyCopyPath("/bar.ksd"), "");
  // An empty result means there is no place for a copy, the same as for the root folder.
  EXPECT_EQ(ReadOnlyCopyPath("bar.ksd"), "");
  core::AppPath.clear();
}

}  // namespace
}  // namespace play
