// The main loop's key repeats on the manual clock: a held keyboard Up/Down/Page key, and a held
// controller turntable.
#include "select/select_fixture.h"

namespace selecttest {
namespace {

class KeyRepeatTest : public SelectTest {
 protected:
  void SetUp() override {
    SelectTest::SetUp();
    StartDevices();
    std::vector<std::string> charts;
    for (int i = 0; i < 40; ++i) charts.push_back(WriteChart("s" + std::to_string(i) + ".bms", ChartSpec{}));
    WriteJukeList("many", charts);
    ShowJukeLists();
    Tap(kEnter);  // opens the list: 40 songs
    ASSERT_EQ(core::GameState, core::kStateSongList);
    ASSERT_EQ(songselect::SongListLast, 39);
  }

  // Runs the loop's repeat step once per millisecond for ms, from the press at time 0, and
  // returns the times (ms after the press) at which the cursor moved.
  std::vector<int32_t> HoldFor(int32_t ms, int32_t pressAt) {
    std::vector<int32_t> moves;
    int32_t last = songselect::ListCursor;
    for (int32_t t = 1; t <= ms; ++t) {
      Advance(1);
      songselect::RunKeyRepeats();
      if (songselect::ListCursor != last) {
        moves.push_back(core::NowMs - pressAt);
        last = songselect::ListCursor;
      }
    }
    return moves;
  }
};

TEST_F(KeyRepeatTest, KeyboardRepeatsAfter350MsThenEvery51Ms) {
  // Down pressed at 0: one move at once; the wait ends at 301 (> 300), the first repeat comes
  // at 352 (> 50 after it), then one every 51 ms.
  const int32_t pressAt = core::GetTime();
  Down(kDown);
  EXPECT_EQ(songselect::ListCursor, 1);
  const std::vector<int32_t> moves = HoldFor(700, pressAt);
  const std::vector<int32_t> expected = {352, 403, 454, 505, 556, 607, 658};
  EXPECT_EQ(moves, expected);

  // Releasing it stops the repeat at once.
  Up(kDown);
  const int32_t cursor = songselect::ListCursor;
  HoldFor(500, pressAt);
  EXPECT_EQ(songselect::ListCursor, cursor);
  EXPECT_EQ(media::Input.NavRepeatPhase, 0);
}

TEST_F(KeyRepeatTest, AnyKeyReleasedMeanwhileStopsTheRepeat) {
  const int32_t pressAt = core::GetTime();
  Down(kPgDn);
  EXPECT_EQ(songselect::ListCursor, 5);
  HoldFor(400, pressAt);  // repeating by now
  EXPECT_EQ(songselect::ListCursor, 10);
  Tap(kA);  // another key pressed and released while Page Down is held
  const int32_t cursor = songselect::ListCursor;
  HoldFor(500, pressAt);
  EXPECT_EQ(songselect::ListCursor, cursor);
}

TEST_F(KeyRepeatTest, ControllerTurntableRepeatsFaster) {
  AttachController();
  core::KeyMap[260] = 16;  // button 0: the turntable, turned left (list Up)
  const int32_t pressAt = core::GetTime();
  Button(0, true);
  EXPECT_EQ(songselect::ListCursor, 39);  // Up from the first entry wraps to the last
  EXPECT_EQ(songselect::Loop.ButtonRepeatCode, 200);
  const std::vector<int32_t> moves = HoldFor(4000, pressAt);
  ASSERT_GE(moves.size(), 6u);
  // The hold time h must exceed 150000 \ h since the last move.
  const std::vector<int32_t> first(moves.begin(), moves.begin() + 5);
  EXPECT_EQ(first, (std::vector<int32_t>{388, 628, 813, 968, 1104}));
  // From 3 s of holding on, 51 ms apart.
  for (size_t i = 1; i < moves.size(); ++i) {
    if (moves[i - 1] < 3000) continue;
    SCOPED_TRACE(moves[i]);
    EXPECT_EQ(moves[i] - moves[i - 1], 51);
  }
  // The release ends it.
  Button(0, false);
  EXPECT_EQ(songselect::Loop.ButtonRepeatCode, 0);
  const int32_t cursor = songselect::ListCursor;
  HoldFor(300, pressAt);
  EXPECT_EQ(songselect::ListCursor, cursor);
}

}  // namespace
}  // namespace selecttest
