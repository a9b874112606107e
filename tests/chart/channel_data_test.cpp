/*
 * Feeds short chart texts to the reader and checks which objects, tempos, stops and measure
 * lengths the channel lines give. Most tests stop after Read, so they see the model before
 * preparation: positions at 192 per measure, lanes not yet linked, long-note objects still on
 * their own channels. Read empties the model first, but chart::Options and chart::MeasureBase
 * outlive it, so they are set before the call that should obey them. One course test calls BMSInit
 * once and then reads three songs, which lets their objects pile up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "chart/channel_data.h"
#include "chart_test_support.h"
#include "platform/text.h"

namespace {

using charttest::ChartTest;

class Channels : public ChartTest {};

// With n pairs, pair i goes to 192 x i / n, rounded to nearest: of seven pairs, pair 2 is at
// 54.86, so 55. A pair worth 0 makes no object but still takes its share of the measure, which is
// why 0001 puts its note at 96.
TEST_F(Channels, PairsSpreadOverTheMeasure) {
  struct Case {
    const char* line;
    std::vector<int32_t> offsets;
    std::vector<int32_t> values;
  } cases[] = {
      {"#00111:01020304", {0, 48, 96, 144}, {1, 2, 3, 4}},
      {"#00111:0102", {0, 96}, {1, 2}},
      {"#00111:0001", {96}, {1}},
      {"#00111:0102030", {0, 64, 128}, {1, 2, 3}},  // the odd seventh character is ignored
      {"#00111:01010101010101", {0, 27, 55, 82, 110, 137, 165}, {1, 1, 1, 1, 1, 1, 1}},
      // Trailing blanks would make blank pairs and shift every offset.
      {"#00111:01020304   \t", {0, 48, 96, 144}, {1, 2, 3, 4}},
      {"#00111: 0102", {0, 96}, {1, 2}},
      // A pair that evaluates to identifier 0 means nothing, like 00.
      {"#00111:  01", {0}, {1}},
      {"#00111:0?01", {96}, {1}},
      {"#00111:zz0Z", {0, 96}, {1295, 35}},
      {"#00111:", {}, {}},
      {"#00111", {}, {}},
  };
  for (const auto& c : cases) {
    Read(Chart({c.line}));
    std::vector<int32_t> offsets, values;
    for (const auto& o : OnChannel(11)) {
      offsets.push_back(o.Offset);
      values.push_back(o.Value);
      EXPECT_EQ(o.Pos, 192 + o.Offset);
      EXPECT_EQ(o.Measure, 1);
      // Links are made by BMSPrepare, so after reading alone they are all unset.
      EXPECT_EQ(o.NextInLane, -1);
      EXPECT_EQ(o.SpeedFactor, 1.0f);
    }
    EXPECT_EQ(offsets, c.offsets) << c.line;
    EXPECT_EQ(values, c.values) << c.line;
    EXPECT_EQ(chart::NoteCount[0], static_cast<int32_t>(c.offsets.size())) << c.line;
  }
}

TEST_F(Channels, ManyPairsStayInsideTheirMeasure) {
  std::string data;
  for (int i = 0; i < 500; ++i) data += "01";
  Read(Chart({"#00011:" + data}));
  const auto objects = OnChannel(11);
  ASSERT_EQ(objects.size(), 500u);
  for (size_t i = 1; i < objects.size(); ++i) EXPECT_LE(objects[i - 1].Offset, objects[i].Offset);
  // Pair 499 of 500 falls at 191.6, which would round to 192, the first position of the next
  // measure. It is held at 191 instead.
  EXPECT_EQ(objects.back().Offset, 191);
}

// In CP932 the kana takes two bytes. Pairing by bytes would give three pairs, with 02 as a second
// object at offset 128; pairing by characters leaves the final 2 without a partner.
TEST_F(Channels, DoubleByteCharactersCountAsOneCharacter) {
  // 0 1 あ 0 2: five characters, two pairs; the pair "あ0" is no identifier.
  Read(platform::Utf8ToCp932("#00111:01あ02\r\n"));
  const auto objects = OnChannel(11);
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(objects[0].Offset, 0);
  EXPECT_EQ(objects[0].Value, 1);
  // A full-width colon is one character too: the data still starts after it.
  Read(platform::Utf8ToCp932("#00111：0102\r\n"));
  const auto afterColon = OnChannel(11);
  ASSERT_EQ(afterColon.size(), 2u);
  EXPECT_EQ(afterColon[1].Offset, 96);
  EXPECT_EQ(afterColon[1].Value, 2);
}

// Tries channel numbers 0 to 99 with one pair each. Channels 57 and 67 make no object although
// their neighbours do, while 37 and 47 are accepted with the rest of their ranges.
TEST_F(Channels, WhichChannelsMakeObjects) {
  const std::set<int> objectChannels = [] {
    std::set<int> s{1, 3, 4, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 18, 19, 21, 22, 23, 24, 25, 26,
                    28, 29, 51, 52, 53, 54, 55, 56, 58, 59, 61, 62, 63, 64, 65, 66, 68, 69};
    for (int c = 31; c <= 39; ++c) s.insert(c);
    for (int c = 41; c <= 49; ++c) s.insert(c);
    return s;
  }();
  for (int channel = 0; channel < 100; ++channel) {
    char line[32];
    std::snprintf(line, sizeof line, "#002%02d:01", channel);
    // Channel 8 looks its pair up among the #BPMxx entries and drops an undefined one, so without
    // this definition it would seem to make no objects.
    Read(Chart({"#BPM01 100", line}));
    const bool made = chart::ObjectCount == 1;
    EXPECT_EQ(made, objectChannels.count(channel) == 1) << "channel " << channel;
    EXPECT_EQ(chart::LastMeasure, 2) << "every channel line raises the last measure";
  }
}

TEST_F(Channels, ImageChannelsFollowNoBga) {
  core::Config.NoBGA = true;
  Read(Chart({"#00104:01", "#00106:01", "#00107:01"}));
  EXPECT_TRUE(OnChannel(4).empty());
  EXPECT_EQ(OnChannel(6).size(), 1u);
  EXPECT_TRUE(OnChannel(7).empty());
}

// A measure number must be all digits. Taken as a float, 9E9 would be huge, and LastMeasure would
// show it.
TEST_F(Channels, MalformedMeasureOrChannelSkipsTheLine) {
  Read(Chart({"#9E911:01", "#0011A:01", "#001SC:01"}));
  EXPECT_EQ(chart::ObjectCount, 0);
  EXPECT_EQ(chart::LastMeasure, 1);  // the two lines with a measure still count for it
}

TEST_F(Channels, TempoChannels) {
  Read(Chart({"#00303:78", "#00103:0G", "#BPM01 133.5", "#BPM0G 100", "#BPM0H 200",
              "#00208:010G0H02", "#00109:0A"}));
  const auto tempos = OnChannel(chart::kChannelTempo);
  ASSERT_EQ(tempos.size(), 4u);  // "0G" on channel 3 is tempo 0: no object
  // Channel 8 names its #BPMxx entry like every identifier: 0G and 0H are different entries.
  std::vector<std::pair<int32_t, float>> got;
  for (const auto& t : tempos) got.emplace_back(t.Value, t.Bpm);
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (std::vector<std::pair<int32_t, float>>{
                     {100, 100.0f}, {120, 120.0f}, {134, 133.5f}, {200, 200.0f}}));
  // A reference to an undefined tempo is dropped, not played as tempo 0.
  EXPECT_TRUE(OnChannel(chart::kChannelTempoTable).empty());
  const auto stops = OnChannel(chart::kChannelStop);
  ASSERT_EQ(stops.size(), 1u);
  EXPECT_EQ(stops[0].Value, 10);
}

// Zero, negative, huge and unreadable lengths are all stored as 0, the same as a measure without a
// length. BMSPrepare later turns such a 0 into a full measure.
TEST_F(Channels, MeasureLengths) {
  struct Case {
    const char* line;
    int32_t measure;
    float length;
  } cases[] = {
      {"#00102:0.75", 1, 0.75f},  {"#00202:1.5", 2, 1.5f}, {"#00302:0", 3, 0.0f},
      {"#00402:-1", 4, 0.0f},     {"#00502:1e9", 5, 0.0f}, {"#00602:abc", 6, 0.0f},
      {"#00702: 0.5 ", 7, 0.5f},
  };
  for (const auto& c : cases) {
    Read(Chart({c.line}));
    EXPECT_EQ(chart::MeasureLength[c.measure], c.length) << c.line;
    EXPECT_EQ(chart::ObjectCount, 0);
  }
  chart::MeasureBase = 2040;  // a course song late in the course
  Read(Chart({"#01002:0.5"}));
  // The line still counts for the last measure, 2040 + 10, but its 0.5 is not kept this far out:
  // the length asked for is that of a full measure.
  EXPECT_EQ(chart::LastMeasure, 2050);
  EXPECT_EQ(chart::MeasureLengthOf(2050), 1.0f);
  chart::MeasureBase = 0;
}

// Folding takes 10 off the channel in all three groups: 21 to 11, 41 to 31 and 61 to 51. If one
// group stayed behind, its objects would belong to a side nobody plays.
TEST_F(Channels, SinglePlayFoldsPlayerTwoWithItsLongNotes) {
  chart::Options.ForcedPlayer = 1;
  Read(Chart({"#PLAYER 3", "#00121:01", "#00141:02", "#00161:0303"}));
  EXPECT_EQ(OnChannel(11).size(), 1u);
  EXPECT_EQ(OnChannel(31).size(), 1u);
  EXPECT_EQ(OnChannel(51).size(), 2u);
  // Only the visible note counts so far; long notes join the count in BMSPrepare.
  EXPECT_EQ(chart::NoteCount[0], 1);
  EXPECT_EQ(chart::NoteCount[1], 0);
  EXPECT_EQ(chart::CurrentChart.Player, 1);
}

TEST_F(Channels, RandomLanesMoveWholeColumns) {
  chart::Options.OptRandom = true;
  std::set<std::vector<uint8_t>> layouts;
  for (uint32_t t = 0; t < 30; ++t) {
    // A different clock value in each round gives the shuffle a chance to come out differently.
    clock_.Set(t * 104729);
    Read(Chart({"#00111:01010101", "#00131:02", "#00151:0303"}));
    const auto& remap = chart::ChannelRemap;
    std::set<int> keys;
    for (int lane : {11, 12, 13, 14, 15, 18, 19}) keys.insert(remap[lane]);
    // The seven lanes trade places only among themselves. Comparing sets also proves that no two
    // lanes share a target, which would merge two columns.
    EXPECT_EQ(keys, (std::set<int>{11, 12, 13, 14, 15, 18, 19}));
    EXPECT_EQ(remap[16], 16);
    EXPECT_EQ(remap[17], 17);
    for (int d = 1; d <= 9; ++d) {
      EXPECT_EQ(remap[30 + d], remap[10 + d] + 20);
      EXPECT_EQ(remap[50 + d], remap[10 + d] + 40);
    }
    // All notes of one line land on one lane, its long notes and invisible sounds beside it.
    const int lane = chart::ChartObjects[0].Channel;
    EXPECT_EQ(OnChannel(lane).size(), 4u);
    EXPECT_EQ(OnChannel(lane + 20).size(), 1u);
    EXPECT_EQ(OnChannel(lane + 40).size(), 2u);
    layouts.insert(std::vector<uint8_t>(remap.begin() + 11, remap.begin() + 20));
  }
  EXPECT_GT(layouts.size(), 5u);
}

// Load is needed here because a long note becomes a note on its lane only in BMSPrepare. The pair
// on channel 52 thus adds one note to lane 12 and, through its copy, one to lane 22.
TEST_F(Channels, TwoPlayersCopyPlayerOne) {
  chart::Options.ForcedPlayer = 2;
  std::string text;
  for (int m = 0; m < 75; ++m) {
    char line[32];
    std::snprintf(line, sizeof line, "#%03d11:01010101", m);
    text += std::string(line) + "\r\n";
  }
  text += "#00131:05\r\n#00152:0606\r\n";
  ASSERT_TRUE(Load(text));
  EXPECT_EQ(chart::NoteCount[0], 301);  // 300 notes and one long note
  EXPECT_EQ(chart::NoteCount[1], 301);
  EXPECT_EQ(chart::CurrentChart.Player, 2);
  EXPECT_EQ(OnChannel(21).size(), 300u);
  EXPECT_EQ(OnChannel(22).size(), 1u);
  EXPECT_EQ(OnChannel(41).size(), 1u);
  EXPECT_EQ(chart::Prepared.PlayerCount, 2);
}

TEST_F(Channels, DoublePlayCountsOnlyPlayableCopies) {
  chart::Options.ForcedPlayer = 3;
  ASSERT_TRUE(Load(Chart({"#00111:0101010101", "#00112:01", "#00131:0202", "#00153:0303"})));
  // 6 notes and 1 long note per side; invisible sounds are no notes.
  EXPECT_EQ(chart::NoteCount[0], 14);
  EXPECT_EQ(chart::NoteCount[1], 0);
  EXPECT_EQ(chart::CurrentChart.Player, 3);
  // Both sides belong to player 0, so the 7 + 7 notes are all counted for side 0.
  EXPECT_EQ(chart::Prepared.PlayerOfSide[1], 0);
  int judgeable = 0;
  for (int32_t i = 0; i < chart::ObjectCount; ++i) {
    const int c = chart::ChartObjects[i].Channel;
    // Counts the array itself, which must agree with NoteCount. Invisible sounds (31 to 49) and
    // removed long-note ends lie outside this range.
    judgeable += (c >= 11 && c <= 29);
  }
  EXPECT_EQ(judgeable, 14);
}

TEST_F(Channels, FourDimensionalSpeedFactors) {
  chart::Options.Opt4DMode = true;
  Read(Chart({"#00111:0101010101010101"}));
  std::set<float> factors;
  for (const auto& o : OnChannel(11)) {
    EXPECT_GE(o.SpeedFactor, 1.0f);
    EXPECT_LT(o.SpeedFactor, 1.5f);
    factors.insert(o.SpeedFactor);
  }
  EXPECT_GT(factors.size(), 1u);
  ASSERT_TRUE(chart::BMSPrepare());
  // Measure lines are added by BMSPrepare and keep factor 1, whatever the notes drew.
  for (const auto& o : OnChannel(chart::kChannelMeasureLine)) EXPECT_EQ(o.SpeedFactor, 1.0f);
}

// Objects stay from song to song, but tempo entries do not: key 01 gives 200 in the first song and
// 90 in the second.
TEST_F(Channels, EachCourseSongUsesItsOwnTempoTable) {
  chart::BMSInit();
  chart::BMSReadText(Chart({"#BPM01 200", "#00108:01"}), "/c/a.bms");
  chart::BMSReadText(Chart({"#BPM01 90", "#BPM02 95", "#00208:01", "#00308:03"}), "/c/b.bms");
  chart::BMSReadText(Chart({"#00408:02"}), "/c/c.bms");
  std::vector<float> tempos;
  for (const auto& t : OnChannel(chart::kChannelTempo)) tempos.push_back(t.Bpm);
  EXPECT_EQ(tempos, (std::vector<float>{200.0f, 90.0f}));  // 03 and the third song's 02 undefined
}

// With base 44, measure 000 of the song becomes measure 44. The song change sits one measure
// earlier, at 43, which is cut to a single position (1/192), and the song's own #BPM becomes a
// tempo object at its start.
TEST_F(Channels, CourseSongObjects) {
  chart::Options.CourseMode = true;
  chart::Options.CourseSongIndex = 1;
  chart::MeasureBase = 44;
  chart::BMSInit();
  chart::LnObj.resize(3);  // the course loader makes one row per song
  chart::BMSReadText(Chart({"#BPM 155.5", "#LNOBJ ZZ", "#00011:01", "#STOP01 24"}), "/c/s.bms");
  const auto change = OnChannel(chart::kChannelSongChange);
  ASSERT_EQ(change.size(), 1u);
  EXPECT_EQ(change[0].Pos, 43 * 192);
  EXPECT_EQ(change[0].Value, 1);
  const auto tempo = OnChannel(chart::kChannelTempo);
  ASSERT_EQ(tempo.size(), 1u);
  EXPECT_EQ(tempo[0].Pos, 44 * 192);
  EXPECT_EQ(tempo[0].Value, 156);
  EXPECT_EQ(tempo[0].Bpm, 155.5f);
  EXPECT_EQ(chart::MeasureLength[43], 1.0f / 192.0f);
  EXPECT_EQ(OnChannel(11)[0].Measure, 44);
  EXPECT_TRUE(chart::LnObj[1].On);
  EXPECT_FALSE(chart::LnObj[0].On);
  EXPECT_EQ(chart::StopLength(1, 1), 24);

  chart::Options.CourseSongIndex = 300;  // beyond every row: ignored, not written
  // BMSInit leaves LnObj with a single row, so index 300 has no row to write to.
  Read(Chart({"#LNOBJ ZZ", "#STOP01 24"}));
  EXPECT_FALSE(chart::LnObj[0].On);
}

}  // namespace
