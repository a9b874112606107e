// Saving a play's replay and loading it for playback: the file as written, the options it
// restores, another chart's or a damaged file, and the ".bpd" name both sides agree on.
#include <gtest/gtest.h>

#include <fstream>
#include <cstring>
#include <iterator>
#include <limits>

#include "chart/chart_model.h"
#include "chart/chart_prepare.h"
#include "core/clock.h"
#include "core/settings.h"
#include "platform/records.h"
#include "play/play_clock.h"
#include "play/play_state.h"
#include "play/ranking.h"
#include "play/replay.h"
#include "support/temp_dir.h"
#include "chart/chart_hooks.h"
#include "core/core_hooks.h"
#include "media/media_hooks.h"
#include "media/screen.h"
#include "play/play_hooks.h"

namespace play {
namespace {

// A file that cannot be opened gives an empty vector and no error, so callers check the size
// before they index into it. Binary mode keeps the bytes as they are on disk.
std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ReplayFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetLayers();
    chart::CurrentChart = chart::ChartHeader{};
    chart::CurrentChart.Title = "Song";
    // The base for the effective tempo: a recorded play speed of 1.5 later gives 150 * 1.5 = 225.
    chart::CurrentChart.Bpm = 150;
    chart::CurrentChart.FilePath = dir.File("song.bms");
    // Saving writes this id into the file, and loading compares the two. Changing it between the
    // calls makes the file another chart's.
    chart::Prepared.ChartId = 4711;
    core::Config.UserRec = true;
    // Comes after UserRec is set, so each test begins with an empty buffer that is ready to
    // record.
    PrepareReplayForPlay();
    path = dir.File("song.kpd");
  }
  void TearDown() override { ResetLayers(); }
  // chart::Prepared.ChartId goes back to 0 with the chart layer.
  static void ResetLayers() {
    play::ResetAll();
    chart::ResetAll();
    media::ResetAll();
    core::ResetAll();
  }
  // GoogleTest builds a new fixture object for each test, so no test sees another one's files.
  testsupport::TempDir dir;
  std::string path;
};

TEST_F(ReplayFilesTest, PlayWithoutKeysStillWritesItsEnd) {
  // The arguments are code, then position; the stored record has them the other way round, as the
  // comparison below shows.
  ASSERT_TRUE(AddReplayKeyRecord(kReplayEnd, 3840, 0, 0));
  ASSERT_TRUE(SaveUserRec(path));
  std::vector<uint8_t> bytes = ReadBytes(path);
  // One event and the empty last record after the 1443 bytes in front. Stopping on a wrong size
  // also protects the step back of 18 bytes at the end.
  ASSERT_EQ(bytes.size(), 1443u + 18u * 2u);

  // The reader moves forward with each read, so the id at 0 must be taken before the header that
  // follows it at 4.
  platform::RecordReader r(bytes);
  int32_t id = 0;
  r.ReadI32(id);
  EXPECT_EQ(id, 4711);
  chart::ChartHeader header;
  ASSERT_TRUE(chart::ReadChartHeader(r, header));
  EXPECT_EQ(header.Title, "Song");
  std::optional<DecodedReplay> d = DecodeReplayFile(bytes);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->Data.Events, (std::vector<ReplayKeyRecord>{{3840, kReplayEnd, 0, 0, 0}}));
  // The closing record is all zeros and is not included in the count, which is why decoding
  // returns one event.
  EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 18, bytes.end()), std::vector<uint8_t>(18, 0));
}

TEST_F(ReplayFilesTest, HeaderTextsOfAnyScriptReadBack) {
  // In UTF-8 these characters take two, three and four bytes, so a conversion through a narrower
  // character set would lose some of them.
  for (const char* text : {"/m/j\u00fcrgen/s.bms", "/m/caf\u00e9/s.bms", "/m/\u4e2d/s.bms",
                           "/m/\ud55c/s.bms", "/m/\U0001F3B5/s.bms"}) {
    SCOPED_TRACE(text);
    chart::CurrentChart.FilePath = text;
    chart::CurrentChart.Title = text;
    // The event of the previous pass is still in the buffer, so each pass starts a new recording
    // and holds just its own end.
    ResetReplay();
    PrepareReplayForPlay();
    ASSERT_TRUE(AddReplayKeyRecord(kReplayEnd, 3840, 0, 0));
    ASSERT_TRUE(SaveUserRec(path));
    const std::vector<uint8_t> bytes = ReadBytes(path);
    platform::RecordReader r(bytes);
    int32_t id = 0;
    chart::ChartHeader header;
    // The order matters: && reads the id first, which leaves the reader at the start of the
    // header.
    ASSERT_TRUE(r.ReadI32(id) && chart::ReadChartHeader(r, header));
    EXPECT_EQ(header.FilePath, text);
    EXPECT_EQ(header.Title, text);
  }
}

TEST_F(ReplayFilesTest, NothingToSave) {
  EXPECT_FALSE(SaveUserRec(path));  // no events
  AddReplayKeyRecord(kReplayEnd, 1, 0, 0);
  // There is an event by now, so only the empty path can be the reason for the refusal.
  EXPECT_FALSE(SaveUserRec(""));
  EXPECT_FALSE(std::ifstream(path).good());
}

TEST_F(ReplayFilesTest, LoadRestoresTheRecordedOptions) {
  Stats[0].Score = 5000;
  Stats[0].Gauge = 90;
  core::Config.RealHiSpeed = 1.5f;
  core::Config.RandomHiSpeed[0] = true;  // recorded as hi-speed 0
  core::Config.Sudden = true;
  core::Config.Accel = true;
  Options.OptPressure = true;
  Options.OptExRandom = true;
  AddReplayKeyRecord(11, 96, -2, 0);
  AddReplayKeyRecord(-11, 120, 0, 0);
  AddReplayKeyRecord(kReplayEnd, 400, 0, 0);
  // The options are taken from the settings when the file is saved, so they have to be set before
  // this call.
  ASSERT_TRUE(SaveUserRec(path));

  // Everything recorded is wiped or set to a different value, so what is found after loading can
  // only have come from the file.
  core::ResetConfig();
  Options.OptPressure = Options.OptExRandom = false;
  ResetReplay();
  core::Config.RealHiSpeed = 1.0f;
  core::Config.ActHiSpeed = {2.0f, 2.0f};
  // Has to follow ResetConfig, which would put it back to its default.
  core::Config.ShowRec = true;
  ASSERT_TRUE(LoadUserRec(path));
  EXPECT_EQ(ReplayEventCount, 3);
  EXPECT_EQ(ReplayBuffer[1], (ReplayKeyRecord{120, -11, 0, 0, 0}));
  EXPECT_FLOAT_EQ(core::Config.RealHiSpeed, 1.5f);
  // 150 * 1.5: loading also brings the play clock up to date, not just the setting.
  EXPECT_FLOAT_EQ(PlayClock.EffectiveBpm, 225.0f);
  EXPECT_TRUE(core::Config.RandomHiSpeed[0]);
  // Only the first player's random hi-speed was on when saving, yet loading gives it to both
  // players.
  EXPECT_TRUE(core::Config.RandomHiSpeed[1]);
  EXPECT_TRUE(core::Config.Sudden);
  EXPECT_FALSE(core::Config.Hidden);
  EXPECT_TRUE(core::Config.Accel);
  EXPECT_TRUE(Options.OptPressure);
  EXPECT_TRUE(Options.OptExRandom);
  // Options that were off stay off, here and for Hidden above, so a neighbouring option that is on
  // does not spill over.
  EXPECT_FALSE(chart::Options.OptRandom);
}

TEST_F(ReplayFilesTest, RecordedSpeedsFromOutsideAreMadeSafe) {
  // One valid file is saved, and each row then changes only the two speeds in a copy of it.
  AddReplayKeyRecord(kReplayEnd, 400, 0, 0);
  ASSERT_TRUE(SaveUserRec(path));
  std::vector<uint8_t> saved = ReadBytes(path);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Row {
    // The first two values go into the file; the booleans and the last two speeds are expected
    // after loading.
    float hiSpeed, playSpeed;
    bool combo, random;
    float actHiSpeed, realHiSpeed;
  };
  // The play speed stored with the result is a factor, unlike the percent of a setting event: 100
  // is held to 3.0 and 0 is raised to 0.25.
  const Row rows[] = {
      {-1, 1.0f, true, false, 2.0f, 1.0f},     // combo-linked
      {2.5f, 1.5f, false, false, 2.5f, 1.5f},  // as recorded
      {0, 100, false, true, 2.0f, 3.0f},       // random; play speed at its top
      {-3, 0, false, true, 2.0f, 0.25f},       // no such hi-speed; play speed at its bottom
      {nan, nan, false, true, 2.0f, 1.25f},    // no numbers: random, play speed kept
  };
  for (const Row& r : rows) {
    std::vector<uint8_t> b = saved;
    // The two speeds are neighbouring four-byte floats. memcpy is needed because their place in
    // the byte buffer need not be aligned for a float.
    std::memcpy(&b[kReplayResultOffset + 18], &r.hiSpeed, 4);
    std::memcpy(&b[kReplayResultOffset + 22], &r.playSpeed, 4);
    // The temporary stream is closed at the end of this statement, so the bytes are on disk before
    // LoadUserRec opens the file.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()),
                                                static_cast<std::streamsize>(b.size()));
    core::Config.ActHiSpeed = {2.0f, 2.0f};
    core::Config.RandomHiSpeed = {false, false};
    // No row stores 1.25, so finding it afterwards proves that the speed was kept.
    core::Config.RealHiSpeed = 1.25f;
    Stats[0].ComboHiSpeed = Stats[1].ComboHiSpeed = false;
    ASSERT_TRUE(LoadUserRec(path));
    EXPECT_EQ(Stats[1].ComboHiSpeed, r.combo) << r.hiSpeed;
    EXPECT_EQ(core::Config.RandomHiSpeed[1], r.random) << r.hiSpeed;
    EXPECT_FLOAT_EQ(core::Config.ActHiSpeed[1], r.actHiSpeed) << r.hiSpeed;
    EXPECT_FLOAT_EQ(core::Config.RealHiSpeed, r.realHiSpeed) << r.playSpeed;
    // A play speed of 0 or one that is not a number would stop the clock. The comparison is false
    // for both, so it catches either.
    EXPECT_GT(PlayClock.UnitsPerMs, 0) << r.playSpeed;
  }
}

TEST_F(ReplayFilesTest, AnotherChartsOrADamagedReplayGivesNoPlayback) {
  AddReplayKeyRecord(11, 96, 0, 0);
  AddReplayKeyRecord(kReplayEnd, 400, 0, 0);
  ASSERT_TRUE(SaveUserRec(path));
  // Events of an earlier replay are still in the buffer.
  ASSERT_TRUE(LoadUserRec(path));
  // Makes sure there is something to lose; otherwise the zero counts below would prove nothing.
  ASSERT_EQ(ReplayEventCount, 2);

  chart::Prepared.ChartId = 4712;
  EXPECT_FALSE(LoadUserRec(path));
  EXPECT_EQ(media::OnScreenMessage.MessageText, "Record File is not correct!");
  // A refused file also empties the events loaded before, so the wrong replay cannot be played on
  // this chart.
  EXPECT_EQ(ReplayEventCount, 0);

  chart::Prepared.ChartId = 4711;
  // 1200 bytes end before the count at 1439, so the file fails as too short.
  std::string cut = dir.Write("cut.kpd", std::string(1200, '\0'));
  // The same text is expected again, so the old message must go first or it would satisfy the
  // check by itself.
  media::OnScreenMessage.MessageText.clear();
  EXPECT_FALSE(LoadUserRec(cut));
  EXPECT_EQ(media::OnScreenMessage.MessageText, "Record File is not correct!");
  EXPECT_EQ(ReplayEventCount, 0);

  EXPECT_FALSE(LoadUserRec(dir.File("missing.kpd")));
  EXPECT_EQ(ReplayEventCount, 0);
}

TEST_F(ReplayFilesTest, NameWithoutExtensionSavesAndLoadsAsBpd) {
  AddReplayKeyRecord(kReplayEnd, 400, 0, 0);
  ASSERT_TRUE(SaveUserRec(dir.File("take")));
  EXPECT_TRUE(std::ifstream(dir.File("take.bpd")).good());
  // Loading is given the name without an extension too and has to arrive at the same ".bpd" file.
  EXPECT_TRUE(LoadUserRec(dir.File("take")));
  EXPECT_EQ(ReplayEventCount, 1);
}

}  // namespace
}  // namespace play
