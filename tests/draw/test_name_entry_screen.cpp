// The ranking's name-entry screen as the wired program draws it: the play engine lays the frame
// out, the draw engine puts it on a black back buffer in the "sys" font, each frame presented
// until the typing ends the entry.
#include "draw/name_entry_screen.h"

#include <gtest/gtest.h>

#include "core/game_state.h"
#include "media/media_hooks.h"
#include "media/screen_fixture.h"
#include "play/play_state.h"
#include "play/ranking.h"
#include "play/score_file.h"
#include "shell/wiring.h"

namespace draw {
namespace {

using namespace screentest;

class NameEntryScreenTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    shell::ResetAll();
    shell::WireAll();
    StartScreen(3);
    LoadSysFont();
  }
  void TearDown() override {
    shell::ResetAll();
    ScreenTest::TearDown();
  }
  // The first column of a glyph of the test font (red, then white) at (x, y) of the last frame.
  bool TextAt(int32_t x, int32_t y) const {
    const platform::Surface* f = display.LastFrame();
    return f && f->GetPixel(x, y) == 0xFF0000u && f->GetPixel(x + 1, y) == 0xFFFFFFu;
  }
};

TEST_F(NameEntryScreenTest, RankedPlayShowsTheTableUntilTheTypingEndsIt) {
  for (int i = 0; i < play::kRankingPlaces; ++i) {
    play::ScoreTable.RankingTable[static_cast<size_t>(i)].Score =
        static_cast<float>(1000 - 100 * i);
    play::ScoreTable.RankingTable[static_cast<size_t>(i)].Name = "P" + std::to_string(i + 1);
  }
  play::Stats[0].Score = 950;  // the 2nd place
  play::PlayerName = "AB";
  media::Hooks.DispatchKeyDown = [](int16_t&) {};  // the key dispatch that takes Enter
  media::ddsBack->BltColorFill(platform::Rect{}, 0xFFFFFF);
  int frames = 0;
  display.onPresent = [&](const platform::Surface&) {
    clock.Advance(20);
    if (++frames == 3) core::GameState = core::kStateSongList;  // Enter
  };

  EXPECT_EQ(play::UpdateRanking(), 1);
  EXPECT_EQ(frames, 3);
  EXPECT_EQ(play::ScoreTable.RankingTable[1].Name, "AB");
  EXPECT_TRUE(TextAt(10, 30)) << "YOU RANKED IN 2nd !";
  EXPECT_TRUE(TextAt(20, 60)) << "the column heads";
  EXPECT_TRUE(TextAt(420, 60));
  EXPECT_TRUE(TextAt(40, 80)) << "the 1st place's name";
  EXPECT_TRUE(TextAt(40, 110)) << "the name being typed";
  EXPECT_TRUE(TextAt(300, 110)) << "<<<";
  EXPECT_TRUE(TextAt(20, 350)) << "the 10th place";
  EXPECT_EQ(display.LastFrame()->GetPixel(600, 5), 0u) << "over a black screen";
}

// Without a skin there is no number font: the score columns stay empty, the rest is drawn.
TEST_F(NameEntryScreenTest, ScoresNeedTheSkinsNumberFont) {
  std::vector<play::NameEntryText> frame = {{20, 80, "1", false, 0}, {160, 80, "1000", true, 6}};
  DrawNameEntryScreen(frame, nullptr);
  media::PresentFrame(false, true);
  EXPECT_TRUE(TextAt(20, 80));
  for (int32_t x = 150; x < 250; ++x) EXPECT_EQ(display.LastFrame()->GetPixel(x, 80), 0u) << x;
}

}  // namespace
}  // namespace draw
