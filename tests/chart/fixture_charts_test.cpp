// Charts written the way charts in the wild are, read from disk and prepared, with the
// invariants the play engine relies on checked on each.
#include <gtest/gtest.h>

#include <set>

#include "chart_test_support.h"

namespace {

using charttest::ChartTest;

std::string Fixture(const char* name) { return std::string(KVR_FIXTURES_DIR) + "/chart/" + name; }

// Each test loads one chart through LoadFile and then checks that chart's own numbers; the general
// rules are checked on the way.
class FixtureCharts : public ChartTest {
 protected:
  // A failed ASSERT leaves only this helper, so the calling test carries on with whatever the
  // model then holds. BMSInit comes first because one test loads forty times in a row.
  void LoadFile(const char* name) {
    chart::BMSInit();
    ASSERT_EQ(chart::BMSRead(Fixture(name)), chart::ReadResult::kRead);
    ASSERT_TRUE(chart::BMSPrepare());
    CheckInvariants();
  }

  static void CheckInvariants() {
    using chart::ChartObjects;
    int32_t judgeable[2] = {0, 0};
    for (int32_t i = 0; i < chart::ObjectCount; ++i) {
      const auto& o = ChartObjects[i];
      // Equal positions are allowed, since chords and tempo changes can share one; only a step
      // backwards breaks the order.
      if (i > 0) {
        EXPECT_LE(ChartObjects[i - 1].Pos, o.Pos) << "object " << i;
      }
      EXPECT_GE(o.LnLength, 0) << "object " << i;
      EXPECT_GE(o.Offset, 0);
      // A full measure is 192 units, so 191 is the last place inside one.
      EXPECT_LE(o.Offset, 191);
      // -1 ends a lane's chain. A link has to point forward, so following the chain always comes
      // to an end. The upper bound is an ASSERT because the next line indexes the array with it.
      if (o.NextInLane != -1) {
        EXPECT_GT(o.NextInLane, i) << "object " << i;
        ASSERT_LT(o.NextInLane, chart::ObjectCount);
        EXPECT_EQ(ChartObjects[o.NextInLane].Channel, o.Channel) << "object " << i;
      }
      EXPECT_FALSE(o.Channel > 50 && o.Channel < 70) << "long-note channels are resolved";
      EXPECT_NE(o.Channel, chart::kChannelTempoTable);
      if (o.Channel == chart::kChannelTempo) {
        EXPECT_GT(o.Bpm, 0.0f);
      }
      if (o.Channel >= 11 && o.Channel <= 19) ++judgeable[0];
      if (o.Channel >= 21 && o.Channel <= 29) ++judgeable[1];
    }
    // In double play one player has both sides, so channels 11-19 and 21-29 are summed into player
    // 0 and player 1 stays at zero.
    if (chart::CurrentChart.Player == chart::kPlayerDouble) {
      EXPECT_EQ(chart::NoteCount[0], judgeable[0] + judgeable[1]);
      EXPECT_EQ(chart::NoteCount[1], 0);
    } else {
      EXPECT_EQ(chart::NoteCount[0], judgeable[0]);
      EXPECT_EQ(chart::NoteCount[1], judgeable[1]);
    }
    EXPECT_GT(chart::Prepared.SongLengthMs, 0);
  }

  // Counts note heads: the comparison adds 1 for a positive length and 0 for a plain note.
  static int LongNotes() {
    int n = 0;
    for (int32_t i = 0; i < chart::ObjectCount; ++i) n += chart::ChartObjects[i].LnLength > 0;
    return n;
  }
};

TEST_F(FixtureCharts, SevenKeysWithLongNotesTemposAndStops) {
  // Linked before the load, because the sounds counted below are registered while the chart is
  // read.
  chart::LinkChartResources();
  core::Config.WAVLoadmode = 1;  // attached, loaded on demand
  LoadFile("sevenkey_ln.bms");
  EXPECT_EQ(chart::CurrentChart.Title, "夜明けの歌 [HYPER]");
  EXPECT_EQ(chart::CurrentChart.Artist, "テスト作曲者");
  EXPECT_EQ(chart::CurrentChart.Genre, "トランス");
  EXPECT_EQ(chart::CurrentChart.Total, 320);
  EXPECT_TRUE(chart::SevenKeyChart);
  EXPECT_EQ(chart::NoteCount[0], 47);
  EXPECT_EQ(LongNotes(), 7);
  ASSERT_EQ(media::ChartSounds.Count(), 4);
  EXPECT_EQ(media::ChartSounds.item(4)->FileName(), Fixture("効果音.wav"));
  std::multiset<float> tempos;
  for (const auto& t : OnChannel(chart::kChannelTempo)) tempos.insert(t.Bpm);
  // A multiset ignores the order but would show a tempo placed twice. Both values are exact in
  // binary, so comparing floats for equality holds.
  EXPECT_EQ(tempos, (std::multiset<float>{180.0f, 175.5f}));
  const auto stops = OnChannel(chart::kChannelStop);
  ASSERT_EQ(stops.size(), 1u);
  EXPECT_EQ(chart::StopLength(0, stops[0].Value), 48);
  // Measure 4 is 0.75 long, so measure 5 starts 144 after it.
  const auto lines = OnChannel(chart::kChannelMeasureLine);
  EXPECT_EQ(lines[5].Pos - lines[4].Pos, 144);
}

TEST_F(FixtureCharts, LnObjWithLfLineEnds) {
  LoadFile("lnobj_lf.bme");
  EXPECT_EQ(chart::CurrentChart.Title, "LNOBJ chart");  // on the very first line
  EXPECT_EQ(chart::CurrentChart.Bpm, 160.0f);
  EXPECT_EQ(chart::NoteCount[0], 10);
  // The ZZ markers end four long notes; the one on lane 15 has no note before it.
  EXPECT_EQ(LongNotes(), 4);
}

TEST_F(FixtureCharts, DoublePlay) {
  LoadFile("double_play.bms");
  EXPECT_EQ(chart::CurrentChart.Player, 3);
  EXPECT_EQ(chart::Prepared.PlayerCount, 2);
  // Both sides belong to player 0, which is why the count below covers the whole chart.
  EXPECT_EQ(chart::Prepared.PlayerOfSide, (std::array<int32_t, 2>{0, 0}));
  EXPECT_EQ(chart::NoteCount[0], 27);
  EXPECT_EQ(LongNotes(), 3);
  // Notes of the second side keep their own channels although player 0 plays them.
  EXPECT_FALSE(OnChannel(21).empty());
}

TEST_F(FixtureCharts, NestedRandomBlocks) {
  std::set<std::vector<int32_t>> layouts;
  for (uint32_t t = 0; t < 40; ++t) {
    // The clock is the only input that changes between rounds: forty different times, from 0 to
    // 239889.
    clock_.Set(t * 6151);
    LoadFile("nested_random.bms");
    EXPECT_EQ(chart::NoteCount[0], 12);  // every branch holds the same notes
    std::vector<int32_t> lanes;
    // A layout is the number of notes on each of lanes 11 to 15, so branches that differ only in
    // timing count as one.
    for (int lane = 11; lane <= 15; ++lane) lanes.push_back(static_cast<int32_t>(OnChannel(lane).size()));
    layouts.insert(lanes);
  }
  EXPECT_GE(layouts.size(), 5u);  // the branches are really drawn
}

}  // namespace
