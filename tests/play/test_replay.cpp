// Replays: the file layout against a golden file, hostile and truncated files, the buffer's
// room, recording while a replay is shown, and the playback of setting events.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

#include "core/settings.h"
#include "play/judge.h"
#include "play/play_clock.h"
#include "play/play_state.h"
#include "play/replay.h"
#include "play/score_fixtures.h"
#include "chart/chart_hooks.h"
#include "core/core_hooks.h"
#include "play/play_hooks.h"

namespace play {
namespace {

using testing::FixturePlay;
using testing::ReadFixture;

// two_events.kpd: chart id 123456, the packed header of header.bin at 4, FixturePlay() at
// 1023, count 2 at 1439, a GREAT press of lane 11 at 96 and the end at 400, one empty record.
ReplayFileData FixtureReplay() {
  // A new value is built on each call, so a test may change its copy without touching the others.
  ReplayFileData d;
  d.ChartId = 123456;
  d.HeaderBytes = ReadFixture("header.bin");
  d.Result = FixturePlay();
  // A record lists its position first, then the code, the value, the colour and a last field.
  // AddReplayKeyRecord takes the code before the position, so the two orders are easy to mix up.
  d.Events = {{96, 11, -1.5f, kColourGreat, 0}, {400, kReplayEnd, 0, 0, 0}};
  return d;
}

// Overwrites four bytes in the machine's byte order. There is no bounds check, so at + 4 must not
// pass the end of b.
void PutI32(std::vector<uint8_t>& b, size_t at, int32_t v) { std::memcpy(&b[at], &v, 4); }

// A file with the given events, built through the encoder (checked byte-exact below).
std::vector<uint8_t> FileWith(std::vector<ReplayKeyRecord> events) {
  // The id, header and result stay valid, so only the events can change what the decoder returns.
  ReplayFileData d = FixtureReplay();
  d.Events = std::move(events);
  return EncodeReplayFile(d);
}

class ReplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    play::ResetAll();
    chart::ResetAll();
    core::ResetAll();
  }
  // The state under test is global, so it is reset after each test as well and nothing leaks into
  // tests outside this fixture.
  void TearDown() override { SetUp(); }
};

TEST_F(ReplayTest, GoldenFileLayout) {
  std::vector<uint8_t> golden = ReadFixture("two_events.kpd");
  std::vector<uint8_t> bytes = EncodeReplayFile(FixtureReplay());
  // The count at 1439 takes four bytes, so records start at 1443. Two events and the empty last
  // one take 18 bytes each: 1443 + 54 = 1497.
  EXPECT_EQ(bytes.size(), 1443u + 18u * 3u);
  // This comparison is what entitles the other tests to build their input with the encoder instead
  // of by hand.
  EXPECT_EQ(bytes, golden);

  std::optional<DecodedReplay> d = DecodeReplayFile(golden);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->Data.ChartId, 123456);
  EXPECT_EQ(d->Data.Result, FixturePlay());
  EXPECT_EQ(d->Data.Events, FixtureReplay().Events);
  EXPECT_EQ(d->DroppedEvents, 0);
}

TEST_F(ReplayTest, OverlongHeaderIsCutBeforeTheResult) {
  ReplayFileData d = FixtureReplay();
  // The header has the bytes from 4 up to the result at 1023, which is 1019 bytes, so 2000 would
  // run far into the result.
  d.HeaderBytes.assign(2000, 0x41);
  std::vector<uint8_t> bytes = EncodeReplayFile(d);
  EXPECT_EQ(bytes.size(), 1497u);
  std::optional<DecodedReplay> back = DecodeReplayFile(bytes);
  ASSERT_TRUE(back);
  // An unchanged result shows that the surplus header bytes were dropped and not written over it.
  EXPECT_EQ(back->Data.Result, FixturePlay());
}

TEST_F(ReplayTest, CountMustMatchTheFile) {
  std::vector<uint8_t> golden = ReadFixture("two_events.kpd");
  struct Row {
    const char* what;
    size_t size;
    int32_t count;
    ReplayDecodeError error;
  };
  // The size is that of the cut file, and the count is what its header claims. A count of 4 needs
  // 1443 + 72 = 1515 bytes, but the file has 1497. The largest count times 18 does not fit in 32
  // bits, so the size check must not wrap around. The last row holds one whole record and 10 of
  // the 18 bytes of the second.
  const Row rows[] = {
      {"empty file", 0, 2, ReplayDecodeError::kTooShort},
      {"cut inside the result", 1050, 2, ReplayDecodeError::kTooShort},
      {"cut before the count", 1440, 2, ReplayDecodeError::kTooShort},
      {"negative count", golden.size(), -1, ReplayDecodeError::kBadCount},
      {"count past the end", golden.size(), 4, ReplayDecodeError::kBadCount},
      {"huge count", golden.size(), std::numeric_limits<int32_t>::max(), ReplayDecodeError::kBadCount},
      {"second event cut", 1443 + 18 + 10, 2, ReplayDecodeError::kBadCount},
  };
  for (const Row& r : rows) {
    std::vector<uint8_t> b = golden;
    // A file that ends before 1443 has no complete count, so those rows leave it alone. The patch
    // comes before the resize, while b still has its full length.
    if (r.size >= kReplayCountOffset + 4) PutI32(b, kReplayCountOffset, r.count);
    b.resize(r.size);
    // Reset for each row, so an error left by the row before cannot satisfy the check.
    ReplayDecodeError error = ReplayDecodeError::kNone;
    EXPECT_FALSE(DecodeReplayFile(b, &error)) << r.what;
    EXPECT_EQ(error, r.error) << r.what;
  }
  // The empty last record is not needed to play the events back.
  std::vector<uint8_t> noTail(golden.begin(), golden.end() - 18);
  // 1479 bytes remain, exactly 1443 plus two records, which is enough for the count of 2.
  std::optional<DecodedReplay> d = DecodeReplayFile(noTail);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->Data.Events.size(), 2u);
}

TEST_F(ReplayTest, EventsThatPlayNoLaneAreDropped) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Each event has its own position, from 10 to 22, so the positions that survive tell which
  // events were kept. Code 11 is playable elsewhere; here its value, which is not a number, is
  // what rules it out.
  std::vector<ReplayKeyRecord> events = {
      {10, 5, 0, 0, 0},      {11, 20, 0, 0, 0},   {12, -20, 0, 0, 0}, {13, 99, 0, 0, 0},
      {14, 1028, 0, 0, 0},   {15, 11, nan, 0, 0}, {16, 29, 2, 0, 0},  {17, -11, 0, 0, 0},
      {18, 16, 0, 0, 0},     {19, 17, 0, 0, 0},
      // The most negative code has no positive counterpart to take.
      {20, INT32_MIN, 0, 0, 0}, {21, INT32_MAX, 0, 0, 0}, {22, -INT32_MAX, 0, 0, 0},
  };
  std::optional<DecodedReplay> d = DecodeReplayFile(FileWith(events));
  ASSERT_TRUE(d);
  std::vector<int32_t> kept;
  for (const ReplayKeyRecord& e : d->Data.Events) kept.push_back(e.Pos);
  EXPECT_EQ(kept, (std::vector<int32_t>{16, 17, 18, 19}));
  // Thirteen events go in and four stay. The dropped ones are counted and do not make the whole
  // file fail.
  EXPECT_EQ(d->DroppedEvents, 9);
}

TEST_F(ReplayTest, SettingValuesAreMadeSafe) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Row {
    int32_t code;
    float value;
    float expected;
  };
  // A hi-speed that is negative or not finite becomes 0, which playback takes as random hi-speed.
  // A play speed is held between 25 and 300 percent, so 0 and -3 give 25 and 100000 gives 300.
  const Row rows[] = {
      {kReplayHiSpeed1P, 250, 250},  {kReplayHiSpeed1P, 0, 0},  {kReplayHiSpeed2P, -50, 0},
      {kReplayHiSpeed2P, nan, 0},    {kReplayHiSpeed1P, inf, 0}, {kReplayPlaySpeed, 150, 150},
      {kReplayPlaySpeed, 0, 25},     {kReplayPlaySpeed, -3, 25}, {kReplayPlaySpeed, 100000, 300},
  };
  std::vector<ReplayKeyRecord> events;
  for (const Row& r : rows) events.push_back({1, r.code, r.value, 0, 0});
  std::optional<DecodedReplay> d = DecodeReplayFile(FileWith(events));
  ASSERT_TRUE(d);
  // The loop pairs events and rows by index, which only works if no event was dropped. Stopping
  // here also keeps the index inside the decoded list.
  ASSERT_EQ(d->Data.Events.size(), std::size(rows));
  for (size_t i = 0; i < std::size(rows); ++i) {
    EXPECT_FLOAT_EQ(d->Data.Events[i].Value, rows[i].expected) << i;
  }
  // A play speed that is not a number at all is no event.
  d = DecodeReplayFile(FileWith({{1, kReplayPlaySpeed, nan, 0, 0}}));
  ASSERT_TRUE(d);
  // The file itself still decodes. A hi-speed that is not a number is kept as 0 instead, because 0
  // has a meaning there.
  EXPECT_TRUE(d->Data.Events.empty());
}

TEST_F(ReplayTest, AppendStopsWhenTheBufferIsFull) {
  // Recording is switched on before the preparation, which then makes the buffer and sets the
  // count to 0.
  core::Config.UserRec = true;
  PrepareReplayForPlay();
  // ASSERT ends the test at the first refused event instead of reporting a failure for each one
  // after it.
  for (int32_t i = 0; i < kReplayMaxEvents; ++i) ASSERT_TRUE(AddReplayKeyRecord(11, i, 0, 0));
  // The end event gets no reserved room: a full buffer refuses it like any other.
  EXPECT_FALSE(AddReplayKeyRecord(kReplayEnd, 1, 0, 0));
  EXPECT_EQ(ReplayEventCount, kReplayMaxEvents);
  EXPECT_EQ(ReplayBuffer[kReplayMaxEvents], ReplayKeyRecord{});  // the empty last record

  // Without a buffer (never made), nothing is recorded and the count does not move.
  ReplayBuffer.clear();
  // The count still stands at its maximum from above. Without this line the refusal could come
  // from a full buffer and not from the missing one.
  ReplayEventCount = 0;
  EXPECT_FALSE(AddReplayKeyRecord(kReplayEnd, 1, 0, 0));
  EXPECT_EQ(ReplayEventCount, 0);
}

TEST_F(ReplayTest, WatchingWithRecordingOnKeepsTheLoadedReplay) {
  // A replay as it stands after being shown: two events, the empty last record, and the cursor
  // past the final event.
  ReplayBuffer = {{5, 11, 0, 0, 0}, {9, kReplayEnd, 0, 0, 0}, {}};
  ReplayEventCount = 2;
  ReplayCursor = 2;
  core::Config.UserRec = true;
  core::Config.ShowRec = true;
  // Showing a replay takes precedence over recording when both settings are on.
  EXPECT_FALSE(ReplayRecording());
  PrepareReplayForPlay();
  EXPECT_EQ(ReplayEventCount, 2);
  // The preparation rewinds the loaded replay to its first event and leaves the events themselves
  // alone.
  EXPECT_EQ(ReplayCursor, 0);
  EXPECT_FALSE(AddReplayKeyRecord(kReplayEnd, 12, 0, 0));  // the escape end of the shown play
  EXPECT_EQ(ReplayEventCount, 2);
  EXPECT_FALSE(SaveUserRec("/nonexistent/never/written.kpd"));

  // With showing off, the same call starts a recording: the old events are forgotten and the
  // three-record buffer is brought to full size.
  core::Config.ShowRec = false;
  PrepareReplayForPlay();
  EXPECT_EQ(ReplayEventCount, 0);
  EXPECT_EQ(ReplayBuffer.size(), static_cast<size_t>(kReplayBufferRecords));
}

TEST_F(ReplayTest, FileNamesSaveAndLoadAgree) {
  struct Row {
    const char* chart;
    const char* replay;
  };
  // Only a dot in the file name starts an extension. In "/songs/v1.0/bar" the dot belongs to the
  // folder, so ".kpd" is appended and nothing is cut.
  const Row rows[] = {
      {"/songs/Foo/bar.bms", "/songs/Foo/bar.kpd"},
      {"/songs/v1.0/bar", "/songs/v1.0/bar.kpd"},
      {"/courses/My.Course.kcl", "/courses/My.Course.kpd"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(ReplayFileName(r.chart), r.replay) << r.chart;
    // The save path keeps a name that already has an extension, so the file is written under the
    // very name that loading looks for.
    EXPECT_EQ(ReplaySavePath(ReplayFileName(r.chart)), r.replay) << r.chart;
  }
  // A name without an extension gets ".bpd" when saving, again ignoring the dot in the folder.
  EXPECT_EQ(ReplaySavePath("/r/v1.0/take"), "/r/v1.0/take.bpd");
  EXPECT_EQ(ReplaySavePath("/r/take.kpd"), "/r/take.kpd");
}

TEST_F(ReplayTest, PlaybackOfHiSpeedAndPlaySpeed) {
  core::Config.ActHiSpeed = {1.5f, 1.5f};
  // Set beforehand to show that a recorded fixed hi-speed ends the link to the combo.
  Stats[0].ComboHiSpeed = true;
  // Events carry percent while the setting is a factor: 250 / 100 = 2.5.
  PlayBackHiSpeed(0, 250);
  EXPECT_FLOAT_EQ(core::Config.ActHiSpeed[0], 2.5f);
  EXPECT_FALSE(core::Config.RandomHiSpeed[0]);
  EXPECT_FALSE(Stats[0].ComboHiSpeed);

  // A recorded random hi-speed turns random hi-speed on; the hi-speed in use never becomes 0.
  PlayBackHiSpeed(1, 0);
  EXPECT_TRUE(core::Config.RandomHiSpeed[1]);
  EXPECT_FLOAT_EQ(core::Config.ActHiSpeed[1], 1.5f);
  PlayBackHiSpeed(2, 300);  // no third player
  // Nothing is checked after these two calls. They pass by returning, as a player outside 0 and 1
  // must not reach the per-player arrays.
  PlayBackHiSpeed(-1, 300);

  core::Config.RealHiSpeed = 1.0f;
  PlayBackPlaySpeed(150);
  EXPECT_FLOAT_EQ(core::Config.RealHiSpeed, 1.5f);
  // The decoder drops such an event, but playback also refuses it by itself and keeps the speed of
  // 1.5.
  PlayBackPlaySpeed(std::numeric_limits<float>::quiet_NaN());
  EXPECT_FLOAT_EQ(core::Config.RealHiSpeed, 1.5f);
  PlayBackPlaySpeed(0);
  EXPECT_FLOAT_EQ(core::Config.RealHiSpeed, kMinPlaySpeed);
}

}  // namespace
}  // namespace play
