/*
 * Takes chart texts through reading and BMSPrepare and checks what play works with: final
 * positions, long notes, lane links, song length, chart identifier, gauge, score and judge
 * windows. Load runs BMSInit, BMSReadText and BMSPrepare in that order, so a second Load in one
 * test starts with no objects, while options, settings and hooks set earlier still apply. One
 * position lasts 1250 / BPM milliseconds, so a full measure of 192 takes 2000 ms at 120 BPM, the
 * tempo used when a chart gives none.
 */
#include <gtest/gtest.h>

#include <random>

#include "core/core_hooks.h"
#include "chart/channel_data.h"
#include "chart_test_support.h"
#include "core/utils.h"

namespace {

using charttest::ChartTest;

class Prepare : public ChartTest {};

TEST_F(Prepare, MeasureLinesAndMeasureLengths) {
  ASSERT_TRUE(Load(Chart({"#00102:0.75", "#00211:000001"})));
  const auto lines = OnChannel(chart::kChannelMeasureLine);
  // LastMeasure is 2, and one more line closes it; that closing line is also where the song length
  // ends.
  ASSERT_EQ(lines.size(), 4u);  // measures 0..LastMeasure + 1
  EXPECT_EQ(lines[1].Pos, 192);
  EXPECT_EQ(lines[2].Pos, 192 + 144);
  EXPECT_EQ(lines[3].Pos, 192 + 144 + 192);
  // Offset 128 of measure 2: 192 + 144 + 128.
  EXPECT_EQ(OnChannel(11)[0].Pos, 464);
  EXPECT_EQ(chart::MeasureLength[0], 1.0f);  // unset lengths become 4/4
  ASSERT_TRUE(Load(Chart({"#00102:0.75", "#00211:0001"})));
  EXPECT_EQ(OnChannel(11)[0].Pos, 432);  // 192 + 144 + 96
}

// Each position is the measure's start plus offset x length, the sum rounded half to even; each
// measure start likewise. Measure 0 is 15 positions long, measure 1 13.5.
TEST_F(Prepare, PositionsRoundTheSumNotEachStep) {
  ASSERT_TRUE(Load(Chart({"#00002:0.078125", "#00102:0.0703125", "#00111:000100", "#00211:01"})));
  const auto lines = OnChannel(chart::kChannelMeasureLine);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1].Pos, 15);
  EXPECT_EQ(lines[2].Pos, 28);  // 15 + 13.5 = 28.5: 28, not 15 + 14
  EXPECT_EQ(lines[3].Pos, 220);
  const auto notes = OnChannel(11);
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[0].Pos, 20);  // 15 + 64 x 0.0703125 = 19.5: 20, not 15 + 4
  EXPECT_EQ(notes[1].Pos, 28);
}

// The note term of the chart identifier, counted as replays recorded elsewhere counted it: the
// rows give a chart, the notes the play judges and the notes the identifier is made of.
TEST_F(Prepare, IdentifierCountsNotesAsChartsAlwaysHave) {
  // playNotes counts trimmed text and valid pairs, idNotes the pairs as written. In the row where
  // trimming moves notes, the first line as written has three pairs at 0, 64 and 128, and with the
  // second line's 96 that makes 4. Trimmed, its notes are at 0 and 96, the second line's note is a
  // duplicate, and 2 remain.
  struct Row {
    const char* what;
    std::vector<std::string_view> lines;
    int32_t forced;  // ForcedPlayer
    int32_t playNotes;
    int64_t idNotes;
  } rows[] = {
      {"plain", {"#00111:0101"}, 0, 2, 2},
      {"trailing blanks make pairs", {"#00111:0101  "}, 0, 2, 3},
      {"one trailing blank makes none", {"#00111:0101 "}, 0, 2, 2},
      {"a pair worth nothing", {"#00111:01?0"}, 0, 1, 2},
      {"a blank pair on a note is a duplicate", {"#00111:01", "#00111:  "}, 0, 1, 1},
      {"long note on channel 57", {"#00157:0101", "#00111:01"}, 0, 1, 2},
      {"long notes on 57 and 67", {"#00157:01010101", "#00167:0101"}, 0, 0, 3},
      {"duplicate notes", {"#00111:01", "#00111:02"}, 0, 1, 1},
      // Trimmed, the first line's second note meets the second line's; as written it does not.
      {"trimming moves notes", {"#00111:0101  ", "#00111:0001"}, 0, 2, 4},
      {"a leading blank", {"#00111: 0101"}, 0, 2, 2},
      // Forced double play copies notes, invisible objects and long-note objects, and every
      // copy counts: 1 + (1 + 1 + 2) + two long-note starts.
      {"forced double play", {"#00111:01", "#00131:02", "#00151:00030003"}, 3, 4, 7},
      {"forced two players", {"#00111:01", "#00131:02", "#00151:00030003"}, 2, 4, 4},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    chart::Options.ForcedPlayer = static_cast<uint8_t>(r.forced);
    std::vector<std::string_view> lines = {"#PLAYLEVEL 4", "#BPM 150"};
    lines.insert(lines.end(), r.lines.begin(), r.lines.end());
    std::string text;
    for (auto line : lines) text += std::string(line) + "\r\n";
    ASSERT_TRUE(Load(text));
    EXPECT_EQ(chart::NoteCount[0] + chart::NoteCount[1], r.playNotes);
    // Level 4, rank 2 and tempo 150 are the same for all rows, so only the note term varies: one
    // note more or less moves the identifier by 4 + 1 = 5.
    EXPECT_EQ(chart::Prepared.ChartId,
              chart::ChartIdOf(r.idNotes, 4, 2, 150.0f, chart::Prepared.SongLengthMs));
  }
  chart::Options.ForcedPlayer = 0;
}

// Objects on channel 51 pair up in order of position. The first becomes a note on lane 11 that
// carries the distance to the second, 288 - 192 = 96, and the second is moved to kChannelRemoved.
TEST_F(Prepare, LongNotesOnLongNoteChannels) {
  ASSERT_TRUE(Load(Chart({"#00151:0101", "#00251:01"})));
  const auto starts = OnChannel(11);
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_EQ(starts[0].Pos, 192);
  EXPECT_EQ(starts[0].LnLength, 96);
  EXPECT_EQ(starts[1].Pos, 384);
  EXPECT_EQ(starts[1].LnLength, 0);  // opened, never closed: a plain note
  EXPECT_EQ(OnChannel(chart::kChannelRemoved).size(), 1u);
  EXPECT_TRUE(OnChannel(51).empty());
  EXPECT_EQ(chart::NoteCount[0], 2);
}

// An object whose value equals the #LNOBJ identifier ends the note before it on the same lane,
// here 96 positions after it.
TEST_F(Prepare, LnObjEndMarkers) {
  ASSERT_TRUE(Load(Chart({"#PLAYLEVEL 1", "#LNOBJ 0Z", "#00111:010Z", "#00212:0Z"})));
  const auto lane = OnChannel(11);
  ASSERT_EQ(lane.size(), 1u);
  EXPECT_EQ(lane[0].Pos, 192);
  EXPECT_EQ(lane[0].LnLength, 96);
  // The markers are no notes: one note to judge. The identifier counts the markers as it
  // always did, so replays recorded before still match.
  EXPECT_EQ(chart::NoteCount[0], 1);
  EXPECT_EQ(chart::Prepared.ChartId,
            chart::ChartIdOf(3, 1, 2, 120.0f, chart::Prepared.SongLengthMs));
  // Without a #TOTAL line the total is 100 plus the notes to judge, so the two markers must be out
  // of the count by then.
  EXPECT_EQ(chart::CurrentChart.Total, 101);
  // The marker on lane 12 has no note before it: removed, ending nothing.
  EXPECT_TRUE(OnChannel(12).empty());
  EXPECT_EQ(OnChannel(chart::kChannelRemoved).size(), 2u);
}

// A duplicate shares both channel and position. Values 1 and 2 collide at 192 on lane 11 and the
// later one goes, whereas value 4 at the same position on lane 12 stays.
TEST_F(Prepare, DuplicateNotesKeepTheFirstRead) {
  ASSERT_TRUE(Load(Chart({"#00111:01", "#00111:02", "#00111:0003", "#00112:04"})));
  const auto lane = OnChannel(11);
  ASSERT_EQ(lane.size(), 2u);
  EXPECT_EQ(lane[0].Value, 1);
  EXPECT_EQ(lane[1].Value, 3);
  EXPECT_EQ(chart::NoteCount[0], 3);
}

// The long note's start lands on lane 11 at 192, where a note was read before it. Dropping the
// start must not lose its length, or the survivor would turn into a plain note.
TEST_F(Prepare, DuplicateLongNoteStartHandsItsEndToTheSurvivor) {
  ASSERT_TRUE(Load(Chart({"#00111:01", "#00151:0202"})));
  const auto lane = OnChannel(11);
  ASSERT_EQ(lane.size(), 1u);
  EXPECT_EQ(lane[0].Value, 1);
  EXPECT_EQ(lane[0].LnLength, 96);
  EXPECT_EQ(chart::NoteCount[0], 1);
}

TEST_F(Prepare, NextInLaneLinksForwardOnOneChannel) {
  // The lines are out of order on purpose: measure 0 follows measure 1, and the last pair for lane
  // 11 comes after lane 12. Links are array indices, so they are right only if made after the
  // final sort.
  ASSERT_TRUE(Load(Chart({"#00111:0101", "#00011:01", "#00212:01", "#00111:0000000001",
                          "#00101:0505"})));
  for (int channel : {11, 12, 1, chart::kChannelMeasureLine}) {
    int32_t count = 0;
    int32_t last = -1;
    for (int32_t i = 0; i < chart::ObjectCount; ++i) {
      if (chart::ChartObjects[i].Channel != channel) continue;
      ++count;
      if (last >= 0) {
        EXPECT_EQ(chart::ChartObjects[last].NextInLane, i) << channel;
      }
      last = i;
    }
    ASSERT_GE(last, 0);
    EXPECT_EQ(chart::ChartObjects[last].NextInLane, -1) << channel;
  }
}

// The song ends at the closing line of measure 32, position 33 x 192. With the tempo doubled at
// measure 20, 20 measures take 2000 ms and the other 13 take 1000 ms. F0 on channel 3 and a table
// entry of 240 must give the same result.
TEST_F(Prepare, LengthFollowsTempoChanges) {
  ASSERT_TRUE(Load(Chart({"#03201:01"})));
  EXPECT_EQ(chart::Prepared.SongLengthMs, 66000);  // 33 x 192 / 0.096
  EXPECT_EQ(chart::CurrentChart.LengthMs, 66000);
  ASSERT_TRUE(Load(Chart({"#03201:01", "#02003:F0"})));
  EXPECT_EQ(chart::Prepared.SongLengthMs, 53000);  // 40000 + 13000
  ASSERT_TRUE(Load(Chart({"#03201:01", "#BPM01 240", "#02008:01"})));
  EXPECT_EQ(chart::Prepared.SongLengthMs, 53000);
}

TEST_F(Prepare, FractionalTempoKeepsItsExactValue) {
  ASSERT_TRUE(Load(Chart({"#BPM01 133.333", "#00108:01"})));
  const auto tempo = OnChannel(chart::kChannelTempo);
  ASSERT_EQ(tempo.size(), 1u);
  EXPECT_EQ(tempo[0].Value, 133);
  EXPECT_EQ(tempo[0].Bpm, 133.333f);
  // 2000 ms at 120, then 192 positions at 133.333: 1800 ms.
  EXPECT_EQ(chart::Prepared.SongLengthMs, 3800);
  // The identifier keeps the whole-number tempo: 192 at 133 is 1804.5 ms.
  EXPECT_EQ(chart::Prepared.ChartId, chart::ChartIdOf(0, 3, 2, 120.0f, 3805));
}

TEST_F(Prepare, ChartIdentifier) {
  // The sum is notes x (level + 1) + (rank + 1) x tempo + length: 500 x 8 + 3 x 150 + 120000 =
  // 124450.
  EXPECT_EQ(chart::ChartIdOf(500, 7, 2, 150.0f, 120000), 124450);
  EXPECT_EQ(chart::ChartIdOf(500, INT32_MAX, 2, 150.0f, 0), INT32_MAX);  // no overflow
  ASSERT_TRUE(Load(Chart({"#PLAYLEVEL 7", "#RANK 1", "#BPM 150", "#00111:01010101"})));
  // 4 notes x 8 + 2 x 150 + 2 measures at 150 BPM (3200 ms).
  EXPECT_EQ(chart::Prepared.SongLengthMs, 3200);
  EXPECT_EQ(chart::Prepared.ChartId, 32 + 300 + 3200);
}

TEST_F(Prepare, TotalGaugeAndScore) {
  std::string text;
  for (int m = 0; m < 100; ++m) {
    char line[32];
    std::snprintf(line, sizeof line, "#%03d11:01010101", m);
    text += std::string(line) + "\r\n";
  }
  ASSERT_TRUE(Load(text));
  EXPECT_EQ(chart::NoteCount[0], 400);
  EXPECT_EQ(chart::CurrentChart.Total, 500);
  // Gain is total / notes, 500 / 400, and the score per note is 100000 / 400. A side without notes
  // gets 0 for both, which avoids a division by zero.
  EXPECT_FLOAT_EQ(chart::Prepared.GaugeGain[0], 1.25f);
  EXPECT_DOUBLE_EQ(chart::Prepared.ScorePerNote[0], 250.0);
  EXPECT_EQ(chart::Prepared.GaugeGain[1], 0.0f);  // no notes: finite, never used
  EXPECT_EQ(chart::Prepared.ScorePerNote[1], 0.0);

  chart::Hooks.ExGauge = [] { return true; };
  chart::Options.CourseMode = true;
  ASSERT_TRUE(Load(text));
  // With the ex gauge and course mode both on, gain and score are fixed numbers that do not depend
  // on the notes, so the side without notes gets them too.
  EXPECT_FLOAT_EQ(chart::Prepared.GaugeGain[0], 0.05f);
  EXPECT_FLOAT_EQ(chart::Prepared.GaugeGain[1], 0.05f);
  EXPECT_EQ(chart::Prepared.ScorePerNote[0], 1.0);
  EXPECT_EQ(chart::Prepared.ScorePerNote[1], 1.0);
}

TEST_F(Prepare, PlayerModes) {
  struct Case {
    const char* player;
    uint8_t count;
  } cases[] = {{"0", 1}, {"1", 1}, {"2", 2}, {"3", 2}, {"4", 2}, {"7", 2}};
  // The order of the cases matters: PlayerCount outlives BMSInit, and the unknown mode 7 expects
  // the 2 set by the case before it.
  for (const auto& c : cases) {
    ASSERT_TRUE(Load(Chart({std::string("#PLAYER ") + c.player})));
    EXPECT_EQ(chart::Prepared.PlayerCount, c.count) << c.player;  // 7 leaves the previous count
  }
  ASSERT_TRUE(Load(Chart({"#PLAYER 3", "#00111:0101", "#00121:01", "#00162:0101"})));
  // Two notes on lane 11, one on lane 21 and one long note on channel 62 all count for side 0,
  // since in this mode player 0 plays both sides.
  EXPECT_EQ(chart::NoteCount[0], 4);
  EXPECT_EQ(chart::NoteCount[1], 0);
  EXPECT_EQ(chart::Prepared.PlayerOfSide, (std::array<int32_t, 2>{0, 0}));
  ASSERT_TRUE(Load(Chart({"#PLAYER 2", "#00121:01"})));
  EXPECT_EQ(chart::Prepared.PlayerOfSide, (std::array<int32_t, 2>{0, 1}));
  EXPECT_EQ(chart::NoteCount[1], 1);
}

TEST_F(Prepare, JudgeWindowsByRank) {
  struct Case {
    const char* rank;
    int row;
  } cases[] = {{"0", 0}, {"1", 1}, {"2", 2}, {"3", 3}, {"-1", 0}, {"4", 3}, {"99", 3}};
  // Ranks outside 0 to 3 are held at the nearest end, so -1 uses row 0 and 99 row 3. The table has
  // four windows to a row, hence row x 4 + k.
  for (const auto& c : cases) {
    ASSERT_TRUE(Load(Chart({std::string("#RANK ") + c.rank})));
    for (int k = 0; k < 4; ++k)
      EXPECT_EQ(chart::Prepared.JudgeWindows[k], core::JudgeWindowTable[c.row * 4 + k]) << c.rank;
  }
  EXPECT_EQ(chart::Prepared.JudgeWindows[3], 32.0f);  // row 3: 4 x 8
}

// An entry is made where a lane's sound changes, so the five notes give three entries, ordered by
// lane before position. Lane 12 has its first note at 96, and its entry sits halfway from the
// start, at 48.
TEST_F(Prepare, LaneSoundSchedule) {
  ASSERT_TRUE(Load(Chart({"#00011:01010202", "#00012:0003"})));
  ASSERT_EQ(chart::LaneSoundCount, 3);
  const auto& s = chart::LaneSoundSchedule;
  EXPECT_EQ(s[0].Channel, 11);
  EXPECT_EQ(s[0].Pos, 0);
  EXPECT_EQ(s[0].WavId, 1);
  EXPECT_EQ(s[1].Channel, 11);
  EXPECT_EQ(s[1].Pos, (48 + 96) / 2);  // halfway from the last note of sound 1
  EXPECT_EQ(s[1].WavId, 2);
  EXPECT_EQ(s[2].Channel, 12);
  EXPECT_EQ(s[2].Pos, 48);
  EXPECT_EQ(s[2].WavId, 3);

  chart::Options.MinimumMode = true;
  ASSERT_TRUE(Load(Chart({"#00011:01010202"})));
  EXPECT_EQ(chart::LaneSoundCount, 0);
}

// The alternating pairs change the sound at every note, so 999 x 7 x 2 = 13986 entries are wanted.
// The schedule must stop at its capacity and the load must still succeed.
TEST_F(Prepare, LaneSoundScheduleIsBounded) {
  std::string text;
  const char* pairs[] = {"0102", "0304"};
  for (int m = 0; m < 999; ++m) {
    for (int lane : {11, 12, 13, 14, 15, 18, 19}) {
      char line[48];
      std::snprintf(line, sizeof line, "#%03d%02d:%s", m, lane, pairs[m % 2]);
      text += std::string(line) + "\r\n";
    }
  }
  ASSERT_TRUE(Load(text));
  EXPECT_EQ(chart::LaneSoundCount, chart::kLaneSoundCapacity);
}

// With 20000 objects on 3000 positions many share one, and Value records the order of appending,
// so a tie in the wrong order shows at once. The fixed seed makes a failure repeatable.
TEST_F(Prepare, SortIsStableAndOrdersByPosition) {
  chart::BMSInit();
  std::mt19937 random(7);
  for (int i = 0; i < 20000; ++i) {
    chart::ChartObject o;
    o.Pos = static_cast<int32_t>(random() % 3000);
    o.Value = i;
    chart::AppendObject(o);
  }
  chart::SortObjects();
  for (int32_t i = 1; i < chart::ObjectCount; ++i) {
    const auto& a = chart::ChartObjects[i - 1];
    const auto& b = chart::ChartObjects[i];
    ASSERT_TRUE(a.Pos < b.Pos || (a.Pos == b.Pos && a.Value < b.Value)) << i;
  }
}

// Time is found by dividing by the tempo, so a 0 would leave the song without a finite length. The
// #BPM of 0 falls back to 120, the entries of 0 and -60 make no tempo object, and two measures
// take 4000 ms.
TEST_F(Prepare, TempoZeroNeverReachesThePlay) {
  ASSERT_TRUE(Load(Chart({"#BPM 0", "#BPM01 0", "#BPM02 -60", "#00108:0102", "#00103:00",
                          "#00111:01"})));
  EXPECT_TRUE(OnChannel(chart::kChannelTempo).empty());
  EXPECT_EQ(chart::CurrentChart.Bpm, 120.0f);
  EXPECT_EQ(chart::Prepared.SongLengthMs, 4000);
}

TEST_F(Prepare, RefusedWhenMeasureLinesDoNotFit) {
  // Capacity is taken from this setting in BMSInit, so it has to be set before Read. It becomes 4,
  // enough for the one note but not for the seven measure lines added later, so reading succeeds
  // and preparing refuses and empties the model.
  core::Config.numObjs = 3;
  EXPECT_EQ(Read(Chart({"#00511:01"})), chart::ReadResult::kRead);
  EXPECT_FALSE(chart::BMSPrepare());
  EXPECT_TRUE(chart::LoadRefused);
  EXPECT_EQ(chart::ObjectCount, 0);
  // 1 note and measure lines 0..6.
  EXPECT_NE(chart::RefusedText.find("at least 8 objs"), std::string::npos) << chart::RefusedText;
}

TEST_F(Prepare, CaptionMarqueeClockAndSoundCleanUp) {
  core::Config.ddmode_Windowed = true;
  std::string caption;
  core::Hooks.SetWindowCaption = [&](const std::string& c) { caption = c; };
  chart::Hooks.ScrollerPad = [] { return 3; };
  float current = 0, effective = 0;
  double perMs = 0;
  chart::Hooks.SetPlayClockTempo = [&](float c, float e, double u) {
    current = c;
    effective = e;
    perMs = u;
  };
  // A sound of the chart before, which this chart does not define.
  chart::LinkChartResources();
  // Key 5 stands in for a leftover sound; the next chart has no definition for it, so preparing
  // should release it.
  media::ChartSounds.Add(media::ChartSoundKey(5));
  core::Config.RealHiSpeed = 1.5f;

  ASSERT_TRUE(Load(Chart({"#TITLE Song", "#ARTIST Band", "#GENRE Trance", "#BPM 150"})));
  EXPECT_EQ(caption, "[Trance] Song / Band - quelvatori");
  EXPECT_EQ(chart::Prepared.ScrollerText, "Song / Band   ");
  EXPECT_EQ(current, 150.0f);
  // The effective tempo is 150 x 1.5 = 225, and the clock advances 225 / 1250 = 0.18 positions per
  // millisecond.
  EXPECT_EQ(effective, 225.0f);
  EXPECT_DOUBLE_EQ(perMs, 0.18);
  EXPECT_FALSE(media::ChartSounds.item(media::ChartSoundKey(5))) << "released";

  media::ChartSounds.Add(media::ChartSoundKey(5));
  chart::Options.MinimumMode = true;
  chart::Options.CourseMode = true;
  ASSERT_TRUE(Load(Chart({"#TITLE Song"})));
  // In course mode a fixed text replaces title and artist, followed by the same three blanks from
  // ScrollerPad.
  EXPECT_EQ(chart::Prepared.ScrollerText, "COURSE MODE!   ");
  EXPECT_TRUE(media::ChartSounds.item(media::ChartSoundKey(5))) << "the preview keeps the sounds";
}

}  // namespace
