/*
 * Feeds small hand-written charts to the chart reader and checks the global chart state it leaves
 * behind: header values, note and object counts, definition tables and the result code.
 * Expectations follow each read directly, because the next read overwrites the same globals. Where
 * many inputs share one expectation shape, a table of cases runs through one loop and a failure
 * prints the case's name or line. The later tests turn to the choice of #RANDOM branches, nesting
 * depth and the object limit, where a refused chart must not spoil the next load.
 */
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "chart_test_support.h"
#include "platform/text.h"
#include "support/temp_dir.h"

namespace {

using charttest::ChartTest;
using chart::ReadResult;

// Adds nothing to the shared fixture; its own name groups these tests under Reader in the test
// runner.
class Reader : public ChartTest {};

TEST_F(Reader, LineEndsAndTheFirstLine) {
  // The NUL case gives its length because a plain literal would end at the NUL. Its 33 bytes are
  // 10 for the title line, 9 for the first note line, 1 for the NUL, 2 for the line end and 11 for
  // the second note line, so the expected single note shows that the text after the NUL was
  // dropped.
  struct Case {
    const char* name;
    std::string text;
    const char* title;
    // Each two-character cell other than 00 is one note here: "01" gives 1 and "0101" gives 2.
    int notes;
  } cases[] = {
      {"CR LF", "#TITLE a\r\n#00111:01\r\n", "a", 1},
      {"LF only (edited on Linux)", "#TITLE a\n#00111:0101\n", "a", 2},
      {"lone CR", "#TITLE a\r#00111:01\r", "a", 1},
      {"mixed, no final line end", "\r\n#TITLE a\n#00111:01", "a", 1},
      {"byte-order mark before the first command", "\xEF\xBB\xBF#TITLE a\r\n", "a", 0},
      {"blanks before #", "  \t#TITLE a\r\n", "a", 0},
      {"comment and blank lines", "title a\r\n\r\n*---\r\n#00111:01\r\n", "", 1},
      {"cut at the first NUL", std::string("#TITLE a\r\n#00111:01\0\r\n#00112:01\r\n", 33), "a", 1},
  };
  for (const auto& c : cases) {
    Read(c.text);
    EXPECT_EQ(chart::CurrentChart.Title, c.title) << c.name;
    EXPECT_EQ(chart::NoteCount[0], c.notes) << c.name;
  }
}

// Every line is read in a chart of its own, so a value that cannot be used shows up as the field's
// default: 120 for the tempo, 1 for the player, 3 for the play level and 2 for the rank.
TEST_F(Reader, HeaderCommandsTakeTheirValues) {
  using chart::CurrentChart;
  // Identifiers are two base-36 digits, with A as 10 and Z as 35. So 0A is 10, 0Z is 35, G1 is 16
  // * 36 + 1 = 577 and ZZ is 35 * 36 + 35 = 1295, the highest one. The same #BPM prefix sets the
  // chart's tempo when a blank follows and a table row when an identifier does.
  struct Case {
    const char* line;
    // Takes no argument: the check looks at the reader's globals, so it has to run before the next
    // case is read.
    std::function<bool()> check;
  } cases[] = {
      {"#TITLE   My Song  ", [] { return CurrentChart.Title == "My Song"; }},
      {"#title lower case", [] { return CurrentChart.Title == "lower case"; }},
      {"#ARTIST a b", [] { return CurrentChart.Artist == "a b"; }},
      {"#ARTIST2 x", [] { return CurrentChart.Artist == "x"; }},  // any command with the prefix
      {"#GENRE g", [] { return CurrentChart.Genre == "g"; }},
      {"#BPM 150", [] { return CurrentChart.Bpm == 150.0f; }},
      {"#BPM 133.5", [] { return CurrentChart.Bpm == 133.5f; }},
      {"#BPM fast", [] { return CurrentChart.Bpm == 120.0f; }},
      {"#BPM 0", [] { return CurrentChart.Bpm == 120.0f; }},  // would freeze the play
      {"#BPM -90", [] { return CurrentChart.Bpm == 120.0f; }},
      {"#PLAYER 3", [] { return CurrentChart.Player == 3; }},
      {"#PLAYER x", [] { return CurrentChart.Player == 1; }},
      {"#PLAYLEVEL 12", [] { return CurrentChart.PlayLevel == 12; }},
      {"#PLAYLEVEL 2.5", [] { return CurrentChart.PlayLevel == 2; }},  // half to even
      {"#PLAYLEVEL", [] { return CurrentChart.PlayLevel == 3; }},
      {"#RANK 1", [] { return CurrentChart.Rank == 1; }},
      {"#RANK easy", [] { return CurrentChart.Rank == 2; }},
      {"#TOTAL 250.5", [] { return CurrentChart.Total == 250; }},
      {"#VOLWAV 80", [] { return CurrentChart.VolWav == 80; }},
      {"#MIDIFILE a.mid", [] { return CurrentChart.MidiFile.empty(); }},
      {"#STAGEFILE s.bmp", [] { return CurrentChart.StageFile.empty(); }},
      {"#LNOBJ 0Z", [] { return chart::LnObj[0].On && chart::LnObj[0].Id == 35; }},
      {"#LNOBJ ZZ", [] { return chart::LnObj[0].On && chart::LnObj[0].Id == 1295; }},
      {"#WAVG1 many.wav", [] { return chart::WavDefined[577] == 1; }},
      {"#BPM01 150", [] { return chart::BpmTable[1] == 150.0f; }},
      {"#bpm0z 90.5", [] { return chart::BpmTable[35] == 90.5f; }},
      {"#STOP0A 96", [] { return chart::StopLength(0, 10) == 96; }},
      {"#STOP0Z 48", [] { return chart::StopLength(0, 35) == 48; }},
      {"#STOP01 99999", [] { return chart::StopLength(0, 1) == 0; }},  // not 16 bits
  };
  for (const auto& c : cases) {
    Read(Chart({c.line}));
    EXPECT_TRUE(c.check()) << c.line;
  }
}

// The lines a read could not use are counted (the demo songs are held to none).
TEST_F(Reader, IgnoredLinesAreCounted) {
  struct Case {
    const char* line;
    // Counts lines, not reasons. A known command with an unusable value, such as "#TOTAL many",
    // counts just as an unknown channel does.
    int ignored;
  } cases[] = {
      {"#TITLE t", 0},
      {"#STAGEFILE s.bmp", 0},  // the header scanner's
      {"#LNTYPE 1", 0},         // the long notes this reader reads
      {"#LNTYPE 2", 1},
      {"#BACKBMP b.bmp", 1},
      {"#MIDIFILE a.mid", 1},
      {"#RANGE 3", 1},
      {"#TOTAL many", 1},
      {"#BPM", 1},
      {"#BPM01 fast", 1},
      {"#00111:01", 0},
      {"#00111:", 0},     // an empty measure
      {"#00117:01", 1},   // the turntable's second direction carries no notes
      {"#00105:01", 1},
      {"#001SC:01", 1},   // not a channel of ours
      {"#00202:0.75", 0},
      {"#00202:x", 1},
  };
  for (const auto& c : cases) {
    Read(Chart({c.line}));
    // Cases expecting 0 come after cases expecting 1, so a count carried over from an earlier read
    // would fail here.
    EXPECT_EQ(chart::IgnoredLineCount, c.ignored) << c.line;
  }
  // A branch not chosen is skipped, not ignored.
  Read(Chart({"#RANDOM 1", "#IF 2", "#BACKBMP b.bmp", "#ENDIF", "#ENDRANDOM", "#UNKNOWN"}));
  // The 1 is #UNKNOWN, which stands after the block. #BACKBMP counts as ignored when it is read,
  // as the table above shows, so looking at the skipped branch would make this 2.
  EXPECT_EQ(chart::IgnoredLineCount, 1);
}

// An endless run counts its songs on past the table's rows; each chart is read alone, so its
// stops must still be kept and found.
TEST_F(Reader, StopsOfALateEndlessSongAreKept) {
  chart::Options.CourseSongIndex = 300;
  Read(Chart({"#STOP01 96"}));
  // The stop is looked up under the same song index the chart was read with, 300, and not under
  // row 0.
  EXPECT_EQ(chart::StopLength(300, 1), 96);
  // A failed EXPECT does not leave the test, so the index goes back to 0 either way.
  chart::Options.CourseSongIndex = 0;
}

TEST_F(Reader, DefaultsAreSetForEveryRead) {
  // Every value here differs from the default checked below, for example rank 0 against 2 and
  // player 3 against 1, so anything left over from this chart is noticed.
  Read(Chart({"#TITLE first", "#ARTIST someone", "#GENRE rock", "#VOLWAV 50", "#RANK 0",
              "#BPM 180", "#PLAYER 3", "#TOTAL 300", "#PLAYLEVEL 9"}));
  // Holds no header command at all; only the note line and the path are new.
  Read(Chart({"#00111:01"}), "/songs/y/second.bme");
  const auto& h = chart::CurrentChart;
  EXPECT_EQ(h.Title, "");
  EXPECT_EQ(h.Artist, "");
  EXPECT_EQ(h.Genre, "");
  EXPECT_EQ(h.VolWav, 0);
  EXPECT_EQ(h.Rank, 2);
  EXPECT_EQ(h.Bpm, 120.0f);
  EXPECT_EQ(h.Player, 1);
  EXPECT_EQ(h.Total, 0);
  EXPECT_EQ(h.PlayLevel, 3);
  EXPECT_EQ(h.FilePath, "/songs/y/second.bme");
}

TEST_F(Reader, ShiftJisTextIsDecoded) {
  // The literals in this source are UTF-8, so they are turned into CP932 bytes first to give the
  // reader what a Shift_JIS chart holds.
  const std::string title = platform::Utf8ToCp932("#TITLE 星の旅 [ANOTHER]");
  const std::string wav = platform::Utf8ToCp932("#WAV0A ドラム\\kick.wav");
  // Must come before the read: with the resources linked, the #WAV line adds an entry to
  // media::ChartSounds, where the next test finds its definitions in the model's own tables.
  chart::LinkChartResources();
  core::Config.WAVLoadmode = 1;  // attached, loaded on demand
  Read(Chart({title, wav}));
  EXPECT_EQ(chart::CurrentChart.Title, "星の旅 [ANOTHER]");
  // An ASSERT, so the lookup by identifier below runs only when exactly one sound was added.
  ASSERT_EQ(media::ChartSounds.Count(), 1);
  // Identifier 0A, the folder prefixed, Windows separators turned native.
  EXPECT_EQ(SoundFile(10), "/songs/x/ドラム/kick.wav");
}

TEST_F(Reader, SoundAndImageDefinitions) {
  Read(Chart({"#WAV01 kick.wav", "#wav0z  snare.ogg ", "#BMP01 bg.bmp", "#BMP02 anim.png"}));
  // Without a loader, definitions land in the model's own tables.
  EXPECT_EQ(chart::WavDefined[1], 1);
  EXPECT_EQ(chart::WavDefined[35], 1);
  // Identifier 02 is defined by a #BMP line alone, so it must not appear among the sounds.
  EXPECT_EQ(chart::WavDefined[2], 0);
  EXPECT_EQ(chart::BmpFile[1], "/songs/x/bg.bmp");
  EXPECT_EQ(chart::BmpFile[2], "/songs/x/anim.png");

  // NoWAV and NoBGA skip the definitions altogether.
  core::Config.NoWAV = true;
  core::Config.NoBGA = true;
  Read(Chart({"#WAV01 kick.wav", "#BMP01 bg.bmp"}));
  // The read before this one set both entries, so the empty values also show that a new read
  // clears the old definitions.
  EXPECT_EQ(chart::WavDefined[1], 0);
  EXPECT_EQ(chart::BmpFile[1], "");
}

TEST_F(Reader, CancelAfterAnImageLineStopsTheRead) {
  // The loading screen's keys set it while images load; the read looks at it after each #BMP.
  chart::Options.LoadCancel = true;
  // The note line comes first and is kept. The #BMP line then triggers the look at LoadCancel, and
  // the read ends there, before the title and the second note.
  EXPECT_EQ(Read(Chart({"#00111:01", "#BMP01 a.bmp", "#TITLE late", "#00112:01"})),
            ReadResult::kCancelled);
  EXPECT_EQ(chart::CurrentChart.Title, "");
  // One object, from #00111:01; reading on to #00112:01 would give 2.
  EXPECT_EQ(chart::ObjectCount, 1);
}

// A file that cannot be opened gives kRead, the same result as a good one, so a caller has to tell
// by the object count. The path is recorded all the same.
TEST_F(Reader, MissingFileReadsAsEmpty) {
  chart::BMSInit();
  EXPECT_EQ(chart::BMSRead("/nonexistent/chart.bms"), ReadResult::kRead);
  EXPECT_EQ(chart::ObjectCount, 0);
  EXPECT_EQ(chart::CurrentChart.FilePath, "/nonexistent/chart.bms");
}

TEST_F(Reader, ReadsAFile) {
  testsupport::TempDir dir;
  const std::string path = dir.Write("song/a.bms", Chart({"#TITLE file", "#00111:0101"}));
  chart::BMSInit();
  EXPECT_EQ(chart::BMSRead(path), ReadResult::kRead);
  EXPECT_EQ(chart::CurrentChart.Title, "file");
  // Both cells of "0101" are notes, as they are for text given directly.
  EXPECT_EQ(chart::NoteCount[0], 2);
}

// --- #RANDOM blocks ---------------------------------------------------------------------------

// #RANDOM 1 always draws 1, so the structure alone decides what is read.
TEST_F(Reader, RandomBlockStructure) {
  // With the draw fixed at 1, "#IF 1" is the chosen branch and "#IF 2" a skipped one. In the
  // nested case without #ENDRANDOM, the first #ENDIF closes the inner #IF 1 and the second closes
  // the outer #IF 2. The next "#IF 1" then belongs to the outer block again, so title "a" is read
  // while "wrong" never reaches the genre.
  struct Case {
    const char* name;
    std::string text;
    const char* title;
    const char* artist;
    const char* genre;
  } cases[] = {
      {"chosen branch read, lines after the block read",
       Chart({"#RANDOM 1", "#IF 1", "#TITLE a", "#ENDIF", "#IF 2", "#TITLE b", "#ENDIF",
              "#ARTIST after"}),
       "a", "after", ""},
      {"fewer #IFs than the range does not skip the rest",
       Chart({"#RANDOM 1", "#IF 2", "#TITLE b", "#ENDIF", "#ARTIST after"}), "", "after", ""},
      {"#ENDRANDOM closes the level",
       Chart({"#RANDOM 1", "#IF 2", "#TITLE b", "#ENDIF", "#ENDRANDOM", "#ARTIST after"}), "",
       "after", ""},
      {"lines between branches are read",
       Chart({"#RANDOM 1", "#GENRE between", "#IF 2", "#TITLE b", "#ENDIF", "#ENDRANDOM"}), "", "",
       "between"},
      {"an #IF right after the chosen branch ends it",
       Chart({"#RANDOM 1", "#IF 1", "#TITLE a", "#IF 2", "#TITLE b", "#ENDIF", "#ARTIST after"}),
       "a", "after", ""},
      {"a block inside a skipped branch keeps its #ENDIFs to itself",
       Chart({"#RANDOM 1", "#IF 2", "#RANDOM 1", "#IF 1", "#GENRE wrong", "#ENDIF", "#ENDRANDOM",
              "#GENRE wrong too", "#ENDIF", "#IF 1", "#TITLE a", "#ENDIF", "#ENDRANDOM",
              "#ARTIST after"}),
       "a", "after", ""},
      {"a nested block without #ENDRANDOM ends with its branch",
       Chart({"#RANDOM 1", "#IF 2", "#RANDOM 1", "#IF 1", "#GENRE wrong", "#ENDIF", "#ENDIF",
              "#IF 1", "#TITLE a", "#ENDIF", "#ARTIST after"}),
       "a", "after", ""},
      {"nested chosen blocks",
       Chart({"#RANDOM 1", "#IF 1", "#RANDOM 1", "#IF 1", "#TITLE inner", "#ENDIF", "#ENDRANDOM",
              "#ARTIST outer", "#ENDIF", "#ENDRANDOM", "#GENRE after"}),
       "inner", "outer", "after"},
      {"#IF and #ENDIF outside any block guard nothing",
       Chart({"#IF 2", "#TITLE a", "#ENDIF", "#ENDRANDOM", "#ARTIST after"}), "a", "after", ""},
      {"#RANDOM 0 draws 1", Chart({"#RANDOM 0", "#IF 1", "#TITLE a", "#ENDIF"}), "a", "", ""},
      {"a range beyond 16 bits draws 1", Chart({"#RANDOM 99999", "#IF 1", "#TITLE a", "#ENDIF"}),
       "a", "", ""},
      {"channel lines follow the branches",
       Chart({"#RANDOM 1", "#IF 2", "#00111:01", "#ENDIF", "#IF 1", "#TITLE a", "#ENDIF"}), "a",
       "", ""},
  };
  for (const auto& c : cases) {
    Read(c.text);
    EXPECT_EQ(chart::CurrentChart.Title, c.title) << c.name;
    EXPECT_EQ(chart::CurrentChart.Artist, c.artist) << c.name;
    EXPECT_EQ(chart::CurrentChart.Genre, c.genre) << c.name;
  }
  EXPECT_EQ(chart::ObjectCount, 0);  // the last case's note sat in the skipped branch
}

// The rank is set to 1 because the default is 2: a #RANDOM line that put header values back to
// their defaults would show.
TEST_F(Reader, RankBeforeRandomStays) {
  Read(Chart({"#RANK 1", "#RANDOM 3"}));
  EXPECT_EQ(chart::CurrentChart.Rank, 1);
}

TEST_F(Reader, RandomDrawsFollowTheSeedAndCoverTheRange) {
  const std::string text = Chart({"#RANDOM 3", "#IF 1", "#TITLE A", "#ENDIF", "#IF 2",
                                  "#TITLE B", "#ENDIF", "#IF 3", "#TITLE C", "#ENDIF",
                                  "#ENDRANDOM", "#ARTIST after"});
  std::set<std::string> seen;
  for (uint32_t t = 0; t < 60; ++t) {
    // The draw depends on the clock, so each round sets a different time, and both reads of a
    // round happen at that same time.
    clock_.Set(t * 7919);
    Read(text);
    const std::string first = chart::CurrentChart.Title;
    Read(text);
    EXPECT_EQ(chart::CurrentChart.Title, first) << "same clock, same draw";
    EXPECT_EQ(chart::CurrentChart.Artist, "after");
    seen.insert(first);
  }
  // Equality checks both directions: each of the three branches was drawn at least once in 60
  // rounds, and no draw fell outside 1 to 3, which would have left an empty title in the set.
  EXPECT_EQ(seen, (std::set<std::string>{"A", "B", "C"}));
}

TEST_F(Reader, UnterminatedBlocksInSequenceAreAllRead) {
  // Tools that never write #ENDRANDOM: each #RANDOM starts a new draw at the same level, so 150
  // blocks in a row do not run into the nesting limit.
  std::string text;
  for (int i = 0; i < 150; ++i) text += "#RANDOM 1\r\n#IF 1\r\n#00111:01\r\n#ENDIF\r\n";
  text += "#TITLE end\r\n";
  Read(text);
  // Each block holds one note, so a block lost to a nesting limit would bring the count below 150.
  EXPECT_EQ(chart::NoteCount[0], 150);
  EXPECT_EQ(chart::CurrentChart.Title, "end");
}

TEST_F(Reader, HostileNestingIsBounded) {
  std::string text;
  // Unlike the sequence above, no #ENDIF comes between the blocks, so each #RANDOM opens inside
  // the branch before it, 5000 levels deep.
  for (int i = 0; i < 5000; ++i) text += "#RANDOM 1\r\n#IF 1\r\n";
  text += "#TITLE deep\r\n";
  for (int i = 0; i < 5000; ++i) text += "#ENDIF\r\n#ENDRANDOM\r\n";
  text += "#ARTIST after\r\n";
  Read(text);
  // Whether "#TITLE deep" is read is left open. What must hold is the bookkeeping: 5000 openings
  // matched by 5000 closings bring the reader back to the outside, where the artist line counts
  // again.
  EXPECT_EQ(chart::CurrentChart.Artist, "after");
}

// --- Capacity ------------------------------------------------------------------------------------

TEST_F(Reader, TooManyObjectsRefuseTheChartWithoutEndingTheProgram) {
  // Far below what the chart needs: three lines of eight cells each make 24 objects.
  core::Config.numObjs = 10;
  std::vector<std::pair<std::string, std::string>> refusals;
  chart::Hooks.ChartRefused = [&](const std::string& title, const std::string& text) {
    refusals.emplace_back(title, text);
  };
  const std::string text = Chart({"#00111:0101010101010101", "#00112:0101010101010101",
                                  "#00113:0101010101010101"});
  EXPECT_EQ(Read(text), ReadResult::kRefused);
  EXPECT_TRUE(chart::LoadRefused);
  // The read may keep objects up to the capacity but must not store past it.
  EXPECT_LE(chart::ObjectCount, chart::ObjectCapacity);
  // Preparing a refused chart fails and drops the objects the read had kept, hence the count of 0
  // next.
  EXPECT_FALSE(chart::BMSPrepare());
  EXPECT_EQ(chart::ObjectCount, 0);
  ASSERT_EQ(refusals.size(), 1u);  // once per load
  EXPECT_EQ(refusals[0].first, "too few numObjs!");
  // The message names 24, the need of the whole chart, and not the point where the room ran out,
  // so the user can choose a sufficient value at once.
  EXPECT_NE(refusals[0].second.find("I need at least 24 objs. but current numObjs value is 10."),
            std::string::npos)
      << refusals[0].second;

  // The next load starts afresh.
  core::Config.numObjs = 65535;
  // The same text now fits, and a successful load must also clear the refusal flag.
  EXPECT_TRUE(Load(text));
  EXPECT_FALSE(chart::LoadRefused);
}

}  // namespace
