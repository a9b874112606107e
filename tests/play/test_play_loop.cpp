// The play loop: intro, chart end, failure, endless plays, stop requests, replay end and the
// set-up of a play.
#include "play_fixture.h"

namespace playtest {
namespace {

using play::Stats;

class PlayLoopTest : public PlayTest {
 protected:
  // The in-memory screen and the interface sounds. Every presented frame runs onFrame (the
  // message dispatch), records the sounds that started and moves the clock by frameMs.
  void OpenScreen(int32_t frameMs = 17) {
    sounds.System({"SONGREADY", "FADE"});
    StartScreen(frameMs, [this] {
      if (onFrame) onFrame();
      sounds.Poll();
    });
  }
  void RunLoop(int32_t frameMs = 17) {
    if (!media::ddsBack) OpenScreen(frameMs);
    play::Hooks.LoadSkin = [this](const std::string& path) { skins.push_back(path); };
    play::InitPlayState();
    play::SeekPlayPosition(0, false);
    play::PlayLoop();
  }
  std::function<void()> onFrame;
  std::vector<std::string> skins;
};

// No objects: the intro holds "R E A D Y ?" for a second (the tile shatter ends meanwhile),
// then the chart end fades out and the loop stops.
TEST_F(PlayLoopTest, EmptyChartEndsAfterIntroAndFade) {
  ChartBuilder().Title("A").Finish();
  At(5000);
  int32_t firstPlayFrameMs = -1;
  onFrame = [&] {
    if (core::GameState == core::kStatePlaying && firstPlayFrameMs < 0) firstPlayFrameMs = core::NowMs;
  };
  RunLoop();
  EXPECT_GE(firstPlayFrameMs - 5000, 1000);
  EXPECT_LT(firstPlayFrameMs - 5000, 1000 + 2 * 17);
  EXPECT_TRUE(play::Flags.ChartCompleted);
  EXPECT_TRUE(play::Flags.StopRequest);
  EXPECT_FALSE(play::Flags.Playing);
  EXPECT_EQ(core::GameState, core::kStatePlayEnded);
  EXPECT_EQ(sounds.system, (std::vector<std::string>{"SONGREADY", "FADE"}));
  EXPECT_GT(core::NowMs - firstPlayFrameMs, 200) << "the wipe ran to its end";
}

// The failure fade-out starts only when no transition runs: a failure during the chart-end
// wipe does not start a second one.
TEST_F(PlayLoopTest, FailureDuringTheEndFadeStartsNoSecondTransition) {
  ChartBuilder().Finish();
  onFrame = [&] {
    if (play::Flags.TransitionEffect == play::kTransitionFadeOut) play::Flags.Failed = true;
  };
  RunLoop();
  EXPECT_EQ(sounds.system, (std::vector<std::string>{"SONGREADY", "FADE"}));
  EXPECT_TRUE(play::Flags.ChartCompleted);

  // A failure before the end fades slowly (2 s) and ends the play.
  ResetAll();
  SetUp();
  ChartBuilder().Note(96000, 11).Finish();
  int32_t failedAt = -1;
  onFrame = [&] {
    if (core::GameState == core::kStatePlaying && failedAt < 0) {
      play::Flags.Failed = true;
      failedAt = core::NowMs;
    }
  };
  RunLoop();
  EXPECT_FALSE(play::Flags.ChartCompleted);
  EXPECT_GT(core::NowMs - failedAt, 2000);
  EXPECT_LT(core::NowMs - failedAt, 2100);
}

TEST_F(PlayLoopTest, EndlessPlayLeavesAtTheChartEndWithoutFade) {
  ChartBuilder().Note(96, 11).Finish();
  play::Options.EndlessPlay = true;
  // The loading screen is 0x1234; every frame then paints its own number.
  OpenScreen();
  media::ddsBack->BltColorFill(platform::Rect{}, 0x1234);
  uint32_t capturedAtStart = 0;
  onFrame = [&] {
    if (frames == 1) capturedAtStart = media::ddsCapture->GetPixel(0, 0);
    media::ddsBack->BltColorFill(platform::Rect{}, static_cast<uint32_t>(frames));
  };
  RunLoop();
  EXPECT_EQ(sounds.system, (std::vector<std::string>{"SONGREADY"}));
  EXPECT_FALSE(play::Flags.ChartCompleted);
  EXPECT_EQ(play::Flags.TransitionEffect, play::kTransitionNone);
  EXPECT_EQ(capturedAtStart, 0x1234u) << "the tile shatter starts from the loading screen";
  EXPECT_EQ(media::ddsCapture->GetPixel(0, 0), static_cast<uint32_t>(frames))
      << "the next chart's shatter starts from the last picture";
}

TEST_F(PlayLoopTest, StopRequestDuringIntroSkipsThePlay) {
  ChartBuilder().Note(96, 11).Finish();
  onFrame = [&] { play::Flags.StopRequest = true; };
  RunLoop();
  EXPECT_FALSE(chart::ChartObjects[0].Judged);
  EXPECT_EQ(play::PlayClock.NextObject, 0);
  EXPECT_EQ(core::GameState, core::kStatePlayEnded);
}

// With recording on, every play ends its replay with event 1024 at the final position.
TEST_F(PlayLoopTest, RecordedPlayEndsWithEndEvent) {
  ChartBuilder().Note(96, 11).Finish();
  core::Config.UserRec = true;
  RunLoop();
  ASSERT_GE(play::ReplayEventCount, 1);
  const auto& last = play::ReplayBuffer[static_cast<size_t>(play::ReplayEventCount - 1)];
  EXPECT_EQ(last.Code, play::kReplayEnd);
  EXPECT_EQ(last.Pos, platform::RoundHalfEven32(play::PlayClock.ChartPos));
}

// Set-up: a Battle chart plays as two players with the 2P skin; player values reset, or carry
// over while an endless play goes on with its next chart.
TEST_F(PlayLoopTest, InitPlayStateSkinAndPlayerValues) {
  ChartBuilder().Note(96, 11).Finish();
  chart::CurrentChart.Player = chart::kPlayerBattle;
  core::Config.SkinMap = {"one.brd", "two.brd", "dp.brd"};
  play::Hooks.LoadSkin = [this](const std::string& path) { skins.push_back(path); };
  chart::ChartObjects[0].Judged = true;
  Stats[0].Combo = 9;
  play::Options.ExGauge = true;
  play::InitPlayState();
  EXPECT_EQ(chart::CurrentChart.Player, chart::kPlayerTwo);
  EXPECT_EQ(skins, (std::vector<std::string>{"two.brd"}));
  EXPECT_FALSE(chart::ChartObjects[0].Judged);
  EXPECT_EQ(Stats[0].Combo, 0);
  EXPECT_EQ(Stats[0].Gauge, 100);

  Stats[0].Combo = 9;
  play::Options.EndlessPlay = true;
  chart::Options.CourseSongIndex = 1;
  play::InitPlayState();
  EXPECT_EQ(Stats[0].Combo, 9);
}

// The intro's title letters: 10 columns of 8 px at e = 735 ms (letter 10 arriving, f = 0.5).
TEST(IntroLetters, Placement) {
  const std::string title = "ABCDEFGHIJKLMNOP";
  const auto letters = play::IntroLetters(title, 735, 10, 8, 0);
  ASSERT_EQ(letters.size(), 6u);
  EXPECT_EQ(letters[0].Letter, 'F');
  EXPECT_EQ(letters[0].X, 38);
  EXPECT_EQ(letters[1].Letter, 'G');
  EXPECT_EQ(letters[1].X, 48);
  EXPECT_EQ(letters[5].Letter, 'K');
  EXPECT_EQ(letters[5].X, 4);
  EXPECT_TRUE(play::IntroLetters(title, 735, 0, 8, 0).empty()) << "no room: nothing, no division";
  EXPECT_TRUE(play::IntroLetters("", 735, 10, 8, 0).empty());
}

}  // namespace
}  // namespace playtest
