/*
 * Checks the base of the chart model: reading two-character identifiers, emptying the shared state
 * before a load, bounding the object capacity and storing a header as a binary record. The
 * identifier and record tests are plain tests without the fixture, while those that change
 * core::Config or chart state use ChartTest, whose set-up and tear-down reset it.
 */
#include <gtest/gtest.h>

#include "chart_test_support.h"
#include "platform/records.h"

namespace {

using charttest::ChartTest;

// The value is first digit x 36 + second, so FZ is 15 x 36 + 35 = 575. An invalid digit counts as
// -1 and a negative result becomes 0: 1? gives 36 - 1 = 35, ?1 gives -36 + 1, so 0. Texts longer
// than two characters give 0.
TEST(ObjectId, ParseTable) {
  struct Case {
    const char* text;
    int16_t value;
  } cases[] = {
      {"01", 1},   {"0Z", 35}, {"0z", 35}, {"10", 36}, {"a1", 361}, {"FZ", 575}, {"ZZ", 1295},
      {"G1", 577}, {"zz", 1295}, {"1?", 35}, {"?1", 0}, {"7", 7}, {"", 0}, {"123", 0}, {"00", 0},
      // A double-byte character is one invalid digit, not two bytes.
      {"1\xE3\x81\x82", 35},   {"\xE3\x81\x82", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(chart::ParseObjectId(c.text), c.value) << c.text;
}

TEST(ObjectId, DigitTables) {
  chart::InitDigitTables();
  EXPECT_EQ(chart::HexDigitValue['f'], 15);
  EXPECT_EQ(chart::HexDigitValue['G'], -1);
  EXPECT_EQ(chart::Base36DigitValue['z'], 35);
  EXPECT_EQ(chart::Base36DigitValue['9'], 9);
  EXPECT_EQ(chart::Base36DigitValue['?'], -1);
  EXPECT_EQ(chart::Base36DigitValue[0xE3], -1);
}

// Dirties the tables first, so that a value left over by BMSInit would show.
TEST_F(ChartTest, LoaderInitEmptiesTheModel) {
  core::Config.numObjs = 100;
  chart::ChartObjects.resize(3);
  chart::ObjectCount = 3;
  chart::LnObj.resize(5);
  chart::WavDefined[7] = 1;
  chart::StopTable[2][3] = 9;
  chart::BpmTable[1] = 150;
  chart::MeasureLength[4] = 0.5f;
  chart::NoteCount = {4, 5};
  bool clockReset = false, countersReset = false;
  chart::Hooks.ResetPlayClockOffset = [&] { clockReset = true; };
  chart::Hooks.ResetPlayCounters = [&] { countersReset = true; };

  chart::BMSInit();

  EXPECT_EQ(chart::ObjectCapacity, 101);  // indices 0..numObjs
  EXPECT_EQ(chart::ObjectCount, 0);
  EXPECT_TRUE(chart::ChartObjects.empty());
  ASSERT_EQ(chart::LnObj.size(), 1u);
  EXPECT_FALSE(chart::LnObj[0].On);
  EXPECT_EQ(chart::WavDefined[7], 0);
  EXPECT_EQ(chart::StopTable[2][3], 0);
  EXPECT_EQ(chart::BpmTable[1], 0);  // not carried into the next chart
  EXPECT_EQ(chart::MeasureLength[4], 0);
  EXPECT_EQ(chart::NoteCount[0] + chart::NoteCount[1], 0);
  EXPECT_TRUE(clockReset);
  EXPECT_TRUE(countersReset);
}

TEST_F(ChartTest, CapacityIsBoundedForOddSettings) {
  core::Config.numObjs = -5;
  chart::BMSInit();
  EXPECT_EQ(chart::ObjectCapacity, 1);
  // Capacity is numObjs + 1, which would overflow here, so it stays at INT32_MAX. A negative
  // setting still leaves room for one object.
  core::Config.numObjs = INT32_MAX;
  chart::BMSInit();
  EXPECT_EQ(chart::ObjectCapacity, INT32_MAX);
  EXPECT_TRUE(chart::ChartObjects.empty());  // room is taken as objects come, not up front
}

TEST(ChartHeaderRecord, RoundTripsAndRefusesTruncatedRecords) {
  chart::ChartHeader h;
  h.Title = "曲名";
  h.Artist = "artist";
  h.Genre = "genre";
  h.Bpm = 155.5f;
  h.Player = 3;
  h.PlayLevel = 12;
  h.Rank = 1;
  h.VolWav = 80;
  h.Total = 300;
  h.LengthMs = 123456;
  h.StageFile = "stage.bmp";
  h.WavCount = 10;
  h.BmpCount = 2;
  h.FilePath = "/songs/a.bms";
  platform::RecordWriter writer;
  chart::WriteChartHeader(writer, h);
  // Counted texts (2 + CP932 bytes) and ten 4-byte numbers: 2+4 "曲名", 2+6, 2+5, 0 midi...
  EXPECT_EQ(writer.Size(), (2 + 4) + (2 + 6) + (2 + 5) + 4 * 3 + 2 + 4 * 4 + (2 + 9) + 4 * 2 +
                               (2 + 12));

  chart::ChartHeader back;
  platform::RecordReader reader(writer.Bytes());
  ASSERT_TRUE(chart::ReadChartHeader(reader, back));
  EXPECT_EQ(back.Title, h.Title);
  EXPECT_EQ(back.Bpm, h.Bpm);
  EXPECT_EQ(back.Player, 3);
  EXPECT_EQ(back.LengthMs, 123456);
  EXPECT_EQ(back.StageFile, "stage.bmp");
  EXPECT_EQ(back.FilePath, h.FilePath);

  // Three bytes short, the last field is incomplete, and the reader must report failure instead of
  // returning a half-filled header as good.
  std::vector<uint8_t> cut(writer.Bytes().begin(), writer.Bytes().end() - 3);
  platform::RecordReader shortReader(cut);
  chart::ChartHeader partial;
  EXPECT_FALSE(chart::ReadChartHeader(shortReader, partial));
}

}  // namespace
