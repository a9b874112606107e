/*
 * Joins several small charts into one course and checks the resulting object array and the tables
 * kept for each song. A test writes its charts with AddSong, which also lists their headers in
 * songs_; BMSLoadCourse then gets that list through the CourseSongs hook, reads the songs in order
 * and writes some values back into the same headers. Songs therefore have to be added before the
 * load. Afterwards OnChannel picks objects out of the shared array, and their measures show where
 * each song landed.
 */
#include <algorithm>
#include <span>

#include "chart/test_resources_support.h"
#include "media/sound.h"

namespace {

using chart::ChartObject;
using chart::ChartObjects;

class CourseChartTest : public restest::ResourceTest {
 protected:
  // The base set-up resets the chart state, so the hook is installed after it. The span is made
  // anew at each call: one taken here would miss songs added later and dangle once the vector
  // grows.
  void SetUp() override {
    ResourceTest::SetUp();
    chart::Hooks.CourseSongs = [this] { return std::span<chart::ChartHeader>(songs_); };
  }

  // Only the path is filled in; the other header fields keep their defaults unless a test sets
  // them or the load writes them.
  void AddSong(const std::string& name, const std::vector<std::string>& lines) {
    chart::ChartHeader song;
    song.FilePath = Chart(name, lines);
    songs_.push_back(song);
  }

  // Returns copies in array order, so found[0] is the earliest object on that channel.
  std::vector<ChartObject> OnChannel(int32_t channel) const {
    std::vector<ChartObject> found;
    for (int32_t i = 0; i < chart::ObjectCount; ++i) {
      if (ChartObjects[i].Channel == channel) found.push_back(ChartObjects[i]);
    }
    return found;
  }

  std::vector<chart::ChartHeader> songs_;
};

// Highest measures 40 and 25: song 0 at measures 2..42 behind its song change in the one-unit
// measure 1, song 1 at 44..69 behind measure 43, measure lines 0..70.
TEST_F(CourseChartTest, SongsFollowEachOtherBehindOneUnitGapMeasures) {
  AddSong("one.bms", {"#BPM 150", "#00011:01", "#04011:02"});
  AddSong("two.bms", {"#BPM 90", "#00011:03", "#02511:04"});
  chart::BMSLoadCourse();
  EXPECT_TRUE(chart::Options.CourseMode);
  EXPECT_EQ(chart::Options.CourseSongIndex, 0);
  EXPECT_EQ(chart::MeasureBase, 0);
  // Song 1 begins at measure 44 and its highest measure is 25: 44 + 25 = 69. The closing measure
  // line at 70 is not counted.
  EXPECT_EQ(chart::LastMeasure, 69);

  const auto changes = OnChannel(chart::kChannelSongChange);
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0].Measure, 1);
  EXPECT_EQ(changes[0].Value, 0);
  EXPECT_EQ(changes[1].Measure, 43);
  EXPECT_EQ(changes[1].Value, 1);
  // Measure 0 keeps its full length, measure 1 is one unit: song 0 starts at 193, and song 1's
  // song change lies 41 measures later, at 193 + 41 x 192 = 8065.
  EXPECT_EQ(changes[0].Pos, 192);
  EXPECT_EQ(changes[1].Pos, 8065);
  // Lengths are fractions of a full 192-unit measure, so 1/192 is a single unit.
  EXPECT_FLOAT_EQ(chart::MeasureLength[1], 1.0f / 192);
  EXPECT_FLOAT_EQ(chart::MeasureLength[43], 1.0f / 192);

  const auto tempos = OnChannel(chart::kChannelTempo);
  ASSERT_EQ(tempos.size(), 2u);
  // Each header tempo becomes an object in the first measure of its song, so the speed changes
  // where the song begins.
  EXPECT_EQ(tempos[0].Measure, 2);
  EXPECT_EQ(tempos[0].Value, 150);
  EXPECT_EQ(tempos[1].Measure, 44);
  EXPECT_EQ(tempos[1].Value, 90);

  const auto notes = OnChannel(11);
  ASSERT_EQ(notes.size(), 4u);
  EXPECT_EQ(notes[0].Measure, 2);
  EXPECT_EQ(notes[1].Measure, 42);
  EXPECT_EQ(notes[2].Measure, 44);
  // One unit behind the song change at 8065, as measure 43 is one unit long.
  EXPECT_EQ(notes[2].Pos, 8066);
  EXPECT_EQ(notes[3].Measure, 69);

  const auto lines = OnChannel(chart::kChannelMeasureLine);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front().Measure, 0);
  EXPECT_EQ(lines.back().Measure, 70);
  // One line for every measure from 0 to 70, the one-unit gaps included.
  EXPECT_EQ(lines.size(), 71u);
}

TEST_F(CourseChartTest, EachSongKeepsItsStopsLongNoteEndAndTempoTable) {
  // Song 0 reaches measure 2 and so fills 2 to 4; the song change takes 5 and song 1 fills 6 to 8.
  // Measure 1 of the two songs therefore becomes 3 and 7.
  AddSong("one.bms",
          {"#STOP01 96", "#LNOBJ 0Z", "#BPM01 150", "#00108:01", "#00111:01", "#00211:0Z"});
  // No #LNOBJ of its own: its 0Z notes are notes, not the first song's end markers.
  AddSong("two.bms", {"#STOP01 48", "#BPM01 90", "#00108:01", "#00111:0Z", "#00211:0Z"});
  chart::BMSLoadCourse();
  // The song index comes first, so both songs can define stop 01 without overwriting each other.
  EXPECT_EQ(chart::StopTable[0][1], 96);
  EXPECT_EQ(chart::StopTable[1][1], 48);

  const auto notes = OnChannel(11);
  // Song 0 leaves one note, because its end marker is taken out of the lane; song 1 leaves both of
  // its notes.
  ASSERT_EQ(notes.size(), 3u);
  EXPECT_EQ(notes[0].Measure, 3);
  EXPECT_EQ(notes[0].LnLength, 192);  // song 0: the note up to its 0Z end marker
  EXPECT_EQ(notes[1].Measure, 7);
  EXPECT_EQ(notes[1].LnLength, 0);
  EXPECT_EQ(notes[2].Measure, 8);
  EXPECT_EQ(notes[2].LnLength, 0);

  // #BPM01 means each song's own tempo (the table-tempo objects at measures 3 and 7).
  std::vector<int32_t> tempoAt3And7;
  // Picks out the two table tempos by measure, so a tempo object elsewhere, such as one from a
  // header, does not disturb the comparison.
  for (const auto& t : OnChannel(chart::kChannelTempo)) {
    if (t.Measure == 3 || t.Measure == 7) tempoAt3And7.push_back(t.Value);
  }
  EXPECT_EQ(tempoAt3And7, (std::vector<int32_t>{150, 90}));
}

TEST_F(CourseChartTest, EachSongsValuesAreWrittenBack) {
  AddSong("one.bms", {"#RANK 1", "#PLAYLEVEL 9", "#BPM 150", "#TITLE one"});
  AddSong("two.bms", {"#PLAYLEVEL 4", "#BPM 133.5", "#TITLE two"});
  chart::BMSLoadCourse();
  EXPECT_EQ(songs_[0].Rank, 1);
  EXPECT_EQ(songs_[0].PlayLevel, 9);
  EXPECT_FLOAT_EQ(songs_[0].Bpm, 150);
  // The second chart has no #RANK and ends up with 2, not with the 1 of the song before it.
  EXPECT_EQ(songs_[1].Rank, 2);
  EXPECT_EQ(songs_[1].PlayLevel, 4);
  EXPECT_FLOAT_EQ(songs_[1].Bpm, 133.5f);
  EXPECT_TRUE(songs_[0].Title.empty());         // only those three are written
  EXPECT_EQ(chart::CurrentChart.Title, "two");  // the last song's header
}

TEST_F(CourseChartTest, SongsKeepTheirOwnSoundsAndResources) {
  dir_.Write("kick.wav", restest::Wave());
  dir_.Write("clap.wav", restest::Wave());
  AddSong("one.bms", {"#WAV01 kick.wav", "#BMP01 a.bmp"});
  AddSong("two.bms", {"#WAV01 clap.wav", "#BMP01 b.bmp"});
  // Set in the header only, not in the chart text; the first song has none, so just one stage call
  // is expected.
  songs_[1].StageFile = "stage.png";
  media::ChartSounds.Add("#5");  // a single chart's sound from before the course
  std::vector<std::string> calls;
  chart::Hooks.LoadStagePicture = [&](const std::string& p) {
    calls.push_back("stage " + p);
  };
  chart::Hooks.ReleaseStagePicture = [&] { calls.push_back("release"); };
  chart::Hooks.DrawLoading = [&] {
    // Records the song index as it stands during the call, which shows that it is advanced before
    // the screen is drawn.
    calls.push_back("draw " + std::to_string(chart::Options.CourseSongIndex));
  };
  // Mode 2 loads the sounds during the course load, which is what makes the Enabled checks below
  // hold.
  core::Config.CourseLoadMode = 2;
  chart::BMSLoadCourse();

  // The key is the song index followed by the identifier, so sound 01 of both songs can be stored
  // side by side.
  for (const char* key : {"c0#1", "c1#1"}) {
    ASSERT_TRUE(media::ChartSounds.item(key)) << key;
    EXPECT_TRUE(media::ChartSounds.item(key)->Enabled()) << key;
  }
  EXPECT_EQ(media::ChartSounds.item("c1#1")->FileName(), dir_.File("clap.wav"));
  EXPECT_FALSE(media::ChartSounds.item("#5"));  // no song defines identifier 5
  EXPECT_EQ(chart::CourseBgaPath[0][1], dir_.File("a.bmp"));
  EXPECT_EQ(chart::CourseBgaPath[1][1], dir_.File("b.bmp"));
  // The old picture is released before each song, the new one is loaded from the chart's folder if
  // the header names one, and only then is the screen drawn. A last release follows the final
  // song.
  EXPECT_EQ(calls,
            (std::vector<std::string>{"release", "draw 0", "release",
                                      "stage " + dir_.path() + "/stage.png", "draw 1", "release"}));
}

TEST_F(CourseChartTest, EmptyAndMissingSongsStillTakeTheirMeasures) {
  AddSong("one.bms", {"#TITLE only a header", "#00011:01"});
  songs_.push_back(chart::ChartHeader{});  // no file at all
  AddSong("three.bms", {"#00111:01"});
  chart::BMSLoadCourse();
  const auto changes = OnChannel(chart::kChannelSongChange);
  ASSERT_EQ(changes.size(), 3u);
  // The first song takes only measure 2, the one without a file still takes 4, and the third
  // starts at 6. Its note in measure 1 therefore lies at 7.
  EXPECT_EQ(changes[0].Measure, 1);
  EXPECT_EQ(changes[1].Measure, 3);
  EXPECT_EQ(changes[2].Measure, 5);
  const auto notes = OnChannel(11);
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[1].Measure, 7);
}

TEST_F(CourseChartTest, CancelledLoadStopsBetweenSongsWithoutPreparing) {
  AddSong("one.bms", {"#00011:01"});
  AddSong("two.bms", {"#00011:01"});
  // Cancelled before the start: course mode is switched on all the same, but no object is placed.
  chart::Options.LoadCancel = true;
  chart::BMSLoadCourse();
  EXPECT_TRUE(chart::Options.CourseMode);
  EXPECT_EQ(chart::ObjectCount, 0);

  chart::Options.LoadCancel = false;
  // Abandoned while the first song is read: the second one is not.
  chart::Hooks.DrawLoading = [] { chart::Options.LoadCancel = true; };
  chart::BMSLoadCourse();
  // The first song's change is already in the array. Measure lines are added by the preparation,
  // so their absence shows that it was skipped.
  EXPECT_EQ(OnChannel(chart::kChannelSongChange).size(), 1u);
  EXPECT_TRUE(OnChannel(chart::kChannelMeasureLine).empty());
}

TEST_F(CourseChartTest, CourseWithoutSongsSourceReadsNothing) {
  // Calling an empty std::function throws, so the loader has to test the hook before using it.
  chart::Hooks.CourseSongs = nullptr;
  chart::BMSLoadCourse();
  EXPECT_TRUE(chart::Options.CourseMode);
  EXPECT_EQ(chart::LnObj.size(), 1u);
  EXPECT_EQ(OnChannel(chart::kChannelSongChange).size(), 0u);
}

}  // namespace
