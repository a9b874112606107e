#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>

#include "chart/bms_reader.h"
#include "chart/chart_hooks.h"
#include "chart/chart_model.h"
#include "chart/chart_prepare.h"
#include "core/settings.h"
#include "select/header_scan.h"
#include "select/lists_fixture.h"
#include "select/song_list.h"

namespace {

using chart::ChartHeader;
using liststest::Lines;

ChartHeader Scan(std::string_view text, ChartHeader entry = {}) {
  songselect::ScanChartHeader(text, "/songs/x/chart.bms", entry);
  return entry;
}

std::string ReadFixture(const std::string& name) {
  std::ifstream in(std::string(KVR_FIXTURES_DIR) + "/chart/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The chart reader on the same bytes: the header it reads (before preparation fills in Total
// and the length) and the length preparation computes.
struct ReaderView {
  ChartHeader header;
  int32_t lengthMs = 0;
};
ReaderView ReadWithReader(std::string_view bytes) {
  core::ResetConfig();
  core::Config.numObjs = 65535;
  core::Config.RealHiSpeed = 1.0f;
  core::InitJudgeWindowTable();
  chart::ResetAll();
  chart::InitDigitTables();
  chart::BMSInit();
  chart::BMSReadText(bytes, "/songs/x/chart.bms");
  ReaderView view;
  view.header = chart::CurrentChart;
  chart::BMSPrepare();
  view.lengthMs = chart::Prepared.SongLengthMs;
  return view;
}

// The scanner reads every header field the reader reads as the reader does, on every fixture
// chart (CP932 titles, LF line ends, a double-play chart, nested random blocks).
TEST(HeaderScan, AgreesWithTheChartReaderOnTheFixtureCharts) {
  for (const char* name : {"sevenkey_ln.bms", "lnobj_lf.bme", "double_play.bms", "nested_random.bms"}) {
    SCOPED_TRACE(name);
    const std::string bytes = ReadFixture(name);
    ASSERT_FALSE(bytes.empty());
    const ReaderView reader = ReadWithReader(bytes);
    const ChartHeader scanned = Scan(bytes);
    EXPECT_EQ(scanned.Title, reader.header.Title);
    EXPECT_EQ(scanned.Artist, reader.header.Artist);
    EXPECT_EQ(scanned.Genre, reader.header.Genre);
    EXPECT_EQ(scanned.Bpm, reader.header.Bpm);
    EXPECT_EQ(scanned.Player, reader.header.Player);
    EXPECT_EQ(scanned.PlayLevel, reader.header.PlayLevel);
    EXPECT_EQ(scanned.Rank, reader.header.Rank);
    EXPECT_EQ(scanned.Total, reader.header.Total);
    EXPECT_EQ(scanned.VolWav, reader.header.VolWav);
    EXPECT_EQ(scanned.FilePath, "/songs/x/chart.bms");
    EXPECT_FALSE(scanned.Title.empty());
    // The scanned time ends where the last measure starts; the loaded chart's one measure later.
    EXPECT_GT(scanned.LengthMs, 0);
    EXPECT_LT(scanned.LengthMs, reader.lengthMs);
  }
  // Spot values of the first fixture, so agreement is not agreement on nothing.
  const ChartHeader seven = Scan(ReadFixture("sevenkey_ln.bms"));
  EXPECT_EQ(seven.Title, "夜明けの歌 [HYPER]");
  EXPECT_EQ(seven.Bpm, 140.0f);
  EXPECT_EQ(seven.PlayLevel, 7);
  EXPECT_EQ(seven.Total, 320);
  EXPECT_EQ(seven.WavCount, 4);
  EXPECT_EQ(seven.BmpCount, 1);
}

// The playing time: measure lines up to the largest measure (not one beyond), the header tempo
// rounded to a whole number, whole channel-3 tempos, measure lengths, and nothing of #BPMxx
// (channel 8) or stops.
TEST(HeaderScan, PlayingTimeTable) {
  struct Row {
    const char* what;
    std::string text;
    int32_t lengthMs;
  };
  std::string manyChanges = "#BPM 120\r\n";
  for (int m = 0; m <= 999; ++m) {
    char line[32];
    std::snprintf(line, sizeof line, "#%03d03:7878\r\n", m);  // two changes to 120 per measure
    manyChanges += line;
  }
  const Row rows[] = {
      // 32 measures at 120: 32 x 192 x 1250 / 120 (the loaded chart: 33 measures, 66000).
      {"no change", Lines({"#BPM 120", "#03211:01"}), 64000},
      // 20 measures at 120 (40000), then 12 at 240 (12000).
      {"120 to 240 at 3840", Lines({"#BPM 120", "#02003:F0", "#03211:01"}), 52000},
      // 150.5 rounds half to even: 10 x 192 x 1250 / 150.
      {"150.5 timed at 150", Lines({"#BPM 150.5", "#01011:01"}), 16000},
      {"151.5 timed at 152", Lines({"#BPM 151.5", "#01911:01"}), 30000},
      {"#BPMxx and channel 8 ignored", Lines({"#BPM 120", "#BPM01 240", "#01008:01", "#03211:01"}), 64000},
      {"stops ignored", Lines({"#BPM 120", "#STOP01 960", "#01009:01", "#03211:01"}), 64000},
      // Measure 1 is 0.75 long: measure 2 starts at 192 + 144 = 336.
      {"measure length", Lines({"#BPM 120", "#00102:0.75", "#00211:01"}), 3500},
      // The last object is the change inside the last measure: 2016 positions at 120.
      {"change in the last measure", Lines({"#BPM 120", "#01003:00F0", "#01011:01"}), 21000},
      // Two changes at one position: the later line's tempo holds (5 measures at 120, 5 at 60).
      {"two changes at one position", Lines({"#BPM 120", "#00503:F0", "#00503:3C", "#01011:01"}), 30000},
      {"no #BPM: the reader's 120", Lines({"#01011:01"}), 20000},
      // The reader refuses a tempo of 0, so the scan does too.
      {"#BPM 0 is no tempo", Lines({"#BPM 0", "#01011:01"}), 20000},
      // Above the 16-bit range the tempo is used as it is, not wrapped: 1920 x 1250 / 40000.
      {"tempo above 32767", Lines({"#BPM 40000", "#01011:01"}), 60},
      {"no channel line", Lines({"#BPM 120", "#TITLE t"}), 0},
      // 2000 tempo changes and 1000 measure lines, far more than 1001 objects, all timed: the
      // last is the change at offset 96 of measure 999, (999 x 192 + 96) x 1250 / 120.
      {"2000 changes", manyChanges, 1999000},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(Scan(row.text).LengthMs, row.lengthMs);
  }
}

// A header tempo below 0.5 rounds to 0: no finite time, so the entry keeps its length.
TEST(HeaderScan, TempoRoundingToZeroKeepsTheLength) {
  ChartHeader entry;
  entry.LengthMs = 777;
  const ChartHeader scanned = Scan(Lines({"#BPM 0.4", "#01011:01"}), entry);
  EXPECT_EQ(scanned.Bpm, 0.4f);
  EXPECT_EQ(scanned.LengthMs, 777);
}

// The Part's cases of what the scan reads differently from the reader.
TEST(HeaderScan, ReadsEveryBlockCountsDefinitionsAndKeepsTheStageFile) {
  const ChartHeader scanned = Scan(Lines({
      "#TITLE outside",
      "#WAV01 a.wav",
      "#BMP01 a.bmp",
      "#RANDOM 2",
      "#IF 1",
      "#TITLE first",
      "#WAV02 b.wav",
      "#ENDIF",
      "#IF 2",
      "#TITLE second",
      "#BMP02 b.bmp",
      "#WAV03 c.wav",
      "#ENDIF",
      "#STAGEFILE  back.png ",
      "#BPM 150.5",
      "#RANK 1",
      "#VOLWAV 80",
      "#PLAYER 3",
      "#PLAYLEVEL 9",
      "#TOTAL 250",
      "#GENRE g",
      "#ARTIST a",
  }));
  EXPECT_EQ(scanned.Title, "second");  // the last block's line, whichever the reader would pick
  EXPECT_EQ(scanned.WavCount, 3);
  EXPECT_EQ(scanned.BmpCount, 2);
  EXPECT_EQ(scanned.StageFile, "back.png");
  EXPECT_EQ(scanned.Bpm, 150.5f);
  EXPECT_EQ(scanned.Rank, 1);  // #RANDOM's "OM 2" does not convert and changes nothing
  EXPECT_EQ(scanned.VolWav, 80);
  EXPECT_EQ(scanned.Player, 3);
  EXPECT_EQ(scanned.PlayLevel, 9);
  EXPECT_EQ(scanned.Total, 250);
  EXPECT_EQ(scanned.Genre, "g");
  EXPECT_EQ(scanned.Artist, "a");
}

// Line ends as the reader takes them: CR LF, LF and lone CR read alike; a NUL ends the text.
TEST(HeaderScan, LineEndsAndNul) {
  std::string crlf = Lines({"#TITLE t", "#BPM 120", "#03211:01"});
  std::string lf = crlf, cr = crlf;
  std::erase(lf, '\r');
  std::erase(cr, '\n');
  for (const std::string* text : {&crlf, &lf, &cr}) {
    const ChartHeader scanned = Scan(*text);
    EXPECT_EQ(scanned.Title, "t");
    EXPECT_EQ(scanned.LengthMs, 64000);
  }
  const ChartHeader cut = Scan(std::string("#TITLE t\r\n\0#ARTIST hidden\r\n", 28));
  EXPECT_EQ(cut.Title, "t");
  EXPECT_EQ(cut.Artist, "");
}

// Lines found a block of 64 bytes at a time split as the reader splits them, whatever mix of
// CR LF, LF and lone CR ends them and wherever the blocks cut them; the lines known by their
// first bytes (note channels, definitions) are read as the others, also when short.
TEST(HeaderScan, SplitsLinesAsTheReaderOnMixedLineEnds) {
  std::mt19937 random(11);
  const char* const ends[] = {"\r\n", "\n", "\r", "\r\r\n", "\n\r"};
  const char* const commands[] = {"#TITLE ", "#ARTIST ", "#GENRE ", "#PLAYLEVEL ", "#RANK ", "#VOLWAV ", "  #TOTAL "};
  // Definitions in any letter case, after blanks or not; "#WAV" alone still counts.
  const char* const definitions[] = {"#WAV", "#wav", "#Wav", " #BMP", "\t#bmp", "#BmP"};
  const char* const lengths[] = {"0.5", "0.75", "1.5"};
  for (int round = 0; round < 2000; ++round) {
    SCOPED_TRACE(round);
    std::string text;
    int32_t wavs = 0, bmps = 0;
    std::map<int32_t, double> lengthOf;  // measure lengths, the last line of a measure holding
    const int lines = 1 + static_cast<int>(random() % 40);
    for (int i = 0; i < lines; ++i) {
      const size_t c = random() % 10;
      if (c == 7) {
        text += "#00" + std::to_string(random() % 10) + "11:" + std::string(random() % 90, '1');
      } else if (c == 8) {
        const size_t d = random() % 6;
        (d < 3 ? wavs : bmps) += 1;
        text += definitions[d] + std::string(random() % 2 ? "01 x" : "");
      } else if (c == 9) {
        const int32_t measure = static_cast<int32_t>(random() % 100);
        const char* const length = lengths[random() % 3];
        lengthOf[measure] = std::stod(length);
        text += (measure < 10 ? "#00" : "#0") + std::to_string(measure) + "02:" + length;
      } else {
        text += commands[c];
        text += c < 3 ? std::string(random() % 70, static_cast<char>('a' + random() % 26)) + "x"
                      : std::to_string(random() % 100);
      }
      if (i + 1 < lines || random() % 2) text += ends[random() % 5];
    }
    const ReaderView reader = ReadWithReader(text);
    const ChartHeader scanned = Scan(text);
    EXPECT_EQ(scanned.Title, reader.header.Title);
    EXPECT_EQ(scanned.Artist, reader.header.Artist);
    EXPECT_EQ(scanned.Genre, reader.header.Genre);
    EXPECT_EQ(scanned.PlayLevel, reader.header.PlayLevel);
    EXPECT_EQ(scanned.Rank, reader.header.Rank);
    EXPECT_EQ(scanned.VolWav, reader.header.VolWav) << ::testing::PrintToString(text);
    EXPECT_EQ(scanned.Total, reader.header.Total);
    EXPECT_EQ(scanned.WavCount, wavs);
    EXPECT_EQ(scanned.BmpCount, bmps);
    // The last measure the reader saw is where the scanned time ends: the measures before it,
    // 192 ticks each times their length, at 120.
    int64_t ticks = 0;
    for (int32_t m = 0; m < chart::LastMeasure; ++m)
      ticks += static_cast<int64_t>(std::nearbyint(192 * (lengthOf.contains(m) ? lengthOf[m] : 1.0)));
    EXPECT_EQ(scanned.LengthMs, static_cast<int32_t>(std::nearbyint(static_cast<double>(ticks) * 1250 / 120)));
  }
}

// A value that does not convert leaves the field as it was; the defaults are set first.
TEST(HeaderScan, FieldsThatDoNotConvertKeepTheirValue) {
  ChartHeader entry;
  entry.Player = 0;
  entry.PlayLevel = 0;
  entry.Rank = 0;
  entry.Bpm = 0;
  entry.Total = 5;
  entry.LengthMs = 1;
  const ChartHeader scanned = Scan(Lines({"#PLAYER x", "#PLAYLEVEL ?", "#RANK high", "#BPM fast", "#TOTAL 1e99"}), entry);
  EXPECT_EQ(scanned.Player, 1);
  EXPECT_EQ(scanned.PlayLevel, 3);
  EXPECT_EQ(scanned.Rank, 2);
  EXPECT_EQ(scanned.Bpm, 120.0f);
  EXPECT_EQ(scanned.Total, 0);
  EXPECT_EQ(scanned.LengthMs, 0);  // one measure line at 0
}

class ScanBMSHeaderTest : public liststest::ListsTest {};

TEST_F(ScanBMSHeaderTest, FillsTheSongListEntryAndLeavesMissingFilesAlone) {
  const std::string path = Write("songs/a.bms", Lines({"#TITLE a", "#BPM 120", "#03211:01"}));
  songselect::SongList.assign(2, ChartHeader{});
  songselect::SongListLast = 1;
  songselect::SongList[1].Title = "untouched";
  songselect::ScanBMSHeader(path, 0);
  EXPECT_EQ(songselect::SongList[0].Title, "a");
  EXPECT_EQ(songselect::SongList[0].LengthMs, 64000);
  EXPECT_EQ(songselect::SongList[0].FilePath, path);
  songselect::ScanBMSHeader(temp.File("songs/missing.bms"), 1);
  EXPECT_EQ(songselect::SongList[1].Title, "untouched");
  EXPECT_TRUE(songselect::SongList[1].FilePath.empty());
  // An index outside the list does nothing.
  songselect::ScanBMSHeader(path, 2);
  songselect::ScanBMSHeader(path, -1);
  EXPECT_EQ(songselect::SongList.size(), 2u);
}

}  // namespace
