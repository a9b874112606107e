// Ranking: where a play enters the table, ties, altered plays, the cleared mark, and the
// name-entry screen driven by scripted typing.
#include <gtest/gtest.h>

#include <deque>

#include "core/game_state.h"
#include "core/clock.h"
#include "core/settings.h"
#include "media/media_hooks.h"
#include "platform/clock.h"
#include "platform/platform_hooks.h"
#include "play/play_hooks.h"
#include "play/play_state.h"
#include "play/ranking.h"
#include "play/score_file.h"
#include "play_fixture.h"

namespace play {
namespace {

class RankingTest : public playtest::PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    // The play layer alone: no key dispatch of the song select types a name here, so an entry
    // with nothing to end it ends at once (the tests that type install their own).
    media::Hooks.DispatchKeyDown = nullptr;
    media::Hooks.DispatchKeyUp = nullptr;
    platform::Hooks.OnTypedChar = nullptr;  // nor the game window's typed characters
    clock.Set(5000);
    core::InitTimer();
    // Places 1..10 hold 1000, 900, ..., 100.
    for (int i = 0; i < kRankingPlaces; ++i) {
      ScoreTable.RankingTable[static_cast<size_t>(i)].Score = static_cast<float>(1000 - 100 * i);
      ScoreTable.RankingTable[static_cast<size_t>(i)].Name = "P" + std::to_string(i + 1);
    }
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (const RankingEntry& e : ScoreTable.RankingTable) out.push_back(e.Name);
    return out;
  }
};

TEST_F(RankingTest, EntersAtFirstAndLastPlace) {
  PlayerName = "TOP";
  Stats[0].Score = 1500;
  EXPECT_EQ(UpdateRanking(), 0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"TOP", "P1", "P2", "P3", "P4", "P5", "P6", "P7",
                                               "P8", "P9"}));
  PlayerName = "LAST";
  Stats[0].Score = 250;  // above P9's 200
  EXPECT_EQ(UpdateRanking(), 9);
  EXPECT_EQ(ScoreTable.RankingTable[9].Name, "LAST");
  EXPECT_EQ(ScoreTable.RankingTable[8].Name, "P8");
  EXPECT_EQ(core::GameState, 0);
}

TEST_F(RankingTest, TiesDoNotDisplace) {
  Stats[0].Score = 100;  // equal to the 10th place
  EXPECT_EQ(UpdateRanking(), -1);
  EXPECT_EQ(ScoreTable.RankingTable[9].Name, "P10");

  // The play's 64-bit score and the stored 32-bit one of the same play are a tie.
  for (RankingEntry& e : ScoreTable.RankingTable) e.Score = static_cast<float>(100000.3);
  Stats[0].Score = 100000.3;
  EXPECT_EQ(FindRankingPlace(static_cast<float>(Stats[0].Score)), -1);
  EXPECT_EQ(UpdateRanking(), -1);
}

TEST_F(RankingTest, AlteredPlayCountsButLeavesTheTable) {
  std::vector<std::string> before = Names();
  Flags.PlayAltered = true;
  Stats[0].Score = 5000;
  Stats[0].Gauge = 90;
  bool marked = false, markedCleared = false;
  Hooks.MarkSelectedPlayed = [&](bool cleared) {
    marked = true;
    markedCleared = cleared;
  };
  EXPECT_EQ(UpdateRanking(), -1);
  EXPECT_EQ(Names(), before);
  EXPECT_TRUE(marked);
  EXPECT_TRUE(markedCleared);
  EXPECT_TRUE(ScoreTable.ChartCleared);
}

TEST_F(RankingTest, ChartClearedStaysThroughFailedPlays) {
  Stats[0].Gauge = 80;
  UpdateRanking();
  EXPECT_TRUE(ScoreTable.ChartCleared);
  Stats[0].Gauge = 20;
  UpdateRanking();
  EXPECT_TRUE(ScoreTable.ChartCleared);
}

TEST_F(RankingTest, TitleNamesThePlace) {
  const std::pair<int, const char*> rows[] = {{0, "YOU RANKED IN 1st !"},
                                              {1, "YOU RANKED IN 2nd !"},
                                              {2, "YOU RANKED IN 3rd !"},
                                              {3, "YOU RANKED IN 4th !"},
                                              {9, "YOU RANKED IN 10th !"}};
  for (auto [place, title] : rows) {
    EXPECT_EQ(BuildNameEntryFrame(place, 0).front(), (NameEntryText{10, 30, title, false, 0}));
  }
}

// The game window's typing as the name entry sees it: one character per presented frame.
struct ScriptedTyping {
  std::deque<int> keys;
  void operator()() {
    if (keys.empty()) return;
    int k = keys.front();
    keys.pop_front();
    if (k == 13) {
      core::GameState = 0;
    } else if (k == 8) {
      if (!PlayerName.empty()) PlayerName.pop_back();
    } else {
      PlayerName += static_cast<char>(k);
    }
  }
};

TEST_F(RankingTest, NameEntryTakesTypedNameCutToEightCharacters) {
  PlayerName = "";
  Stats[0].Score = 850;
  Stats[0].JPts = 1234.4f;
  ScriptedTyping typing;
  for (char c : std::string("ABCDEFGHIJ")) typing.keys.push_back(c);
  typing.keys.push_back(8);
  typing.keys.push_back('Z');
  typing.keys.push_back(13);
  std::vector<std::vector<NameEntryText>> drawn;
  Hooks.DrawNameEntry = [&](const std::vector<NameEntryText>& f) { drawn.push_back(f); };
  media::Hooks.DispatchKeyDown = [](int16_t&) {};  // the key dispatch that can end the typing
  StartScreen(300, std::ref(typing));

  EXPECT_EQ(UpdateRanking(), 2);
  // 10 letters, cut to 8 each frame, then Backspace and Z: "ABCDEFGZ".
  EXPECT_EQ(ScoreTable.RankingTable[2].Name, "ABCDEFGZ");
  EXPECT_EQ(ScoreTable.RankingTable[3].Name, "P3");
  EXPECT_EQ(core::GameState, 0);
  ASSERT_EQ(drawn.size(), 13u);
  EXPECT_EQ(frames, 13) << "each drawn frame is presented";
  const std::vector<NameEntryText>& first = drawn.front();
  EXPECT_EQ(first[0], (NameEntryText{10, 30, "YOU RANKED IN 3rd !", false, 0}));
  // The frames of the tenth letter still show at most eight characters.
  for (const NameEntryText& t : drawn[10]) {
    if (t.X == 40 && t.Y == 140) {
      EXPECT_TRUE(t.Text == "ABCDEFGH" || t.Text == "ABCDEFGH_") << t.Text;
    }
  }
}

TEST_F(RankingTest, NameEntryFrameRows) {
  ScoreTable.RankingTable[0].JPts = 1234.5f;
  ScoreTable.RankingTable[0].MaxCombo = 7;
  ScoreTable.RankingTable[0].HiSpeed = -1;
  ScoreTable.RankingTable[0].PlaySpeed = 1.25f;
  ScoreTable.RankingTable[0].Score = 999.5f;
  Stats[0].Score = 850.5;
  Stats[0].JPts = 12.5f;
  PlayerName = "NEW";
  auto find = [](const std::vector<NameEntryText>& f, int x, int y) -> const NameEntryText* {
    for (const NameEntryText& t : f) {
      if (t.X == x && t.Y == y) return &t;
    }
    return nullptr;
  };
  // nowMs 1600: the cursor is shown (600 > 500), the score is shown (100 < 450).
  std::vector<NameEntryText> f = BuildNameEntryFrame(1, 1600);
  struct Cell {
    int x, y;
    const char* text;
    bool scoreFont;
  };
  const Cell cells[] = {
      {20, 60, "NO", false},        {420, 60, "CLASS", false},  {20, 80, "1", false},
      {40, 80, "P1", false},        {160, 80, "1000", true},    {240, 80, "01234", false},
      {290, 80, "007", false},      {340, 80, "-1.0x", false},  {370, 80, "1.2x", false},
      {20, 110, "2", false},        {40, 110, "NEW_", false},   {300, 110, "<<<", false},
      {340, 110, "ENTER YOUR NAME", false}, {160, 110, "850", true}, {240, 110, "00012", false},
      {20, 350, "10", false},
  };
  for (const Cell& c : cells) {
    const NameEntryText* t = find(f, c.x, c.y);
    ASSERT_NE(t, nullptr) << c.x << "," << c.y;
    EXPECT_EQ(t->Text, c.text) << c.x << "," << c.y;
    EXPECT_EQ(t->ScoreFont, c.scoreFont) << c.x << "," << c.y;
  }
  EXPECT_EQ(find(f, 420, 80), nullptr);  // the class column stays empty

  // nowMs 1480: no cursor (480), and the new row's score blinks off (480 >= 450).
  f = BuildNameEntryFrame(1, 1480);
  EXPECT_EQ(find(f, 40, 110)->Text, "NEW");
  EXPECT_EQ(find(f, 160, 110), nullptr);
  EXPECT_EQ(find(f, 240, 110), nullptr);
}

// Nothing listens to keys or typed characters (a tool, a headless run): the entry cannot be
// ended by typing, so it does not wait for it.
TEST_F(RankingTest, NameEntryWithNothingToEndTheTypingEndsAtOnce) {
  StartScreen(17);
  PlayerName = "SOLO";
  Stats[0].Score = 5000;
  EXPECT_EQ(UpdateRanking(), 0);
  EXPECT_EQ(ScoreTable.RankingTable[0].Name, "SOLO");
  EXPECT_EQ(core::GameState, 0);
  EXPECT_EQ(frames, 0);
}

}  // namespace
}  // namespace play
