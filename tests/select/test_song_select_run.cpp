// Whole runs of the song select's main loop, driven by key edges that a script makes at the
// presented frames, on the in-memory display and the pulled mixer: from the juke lists to a
// play and back, an endless run, a course, a chart that does not load, and the end of the
// program.
#include <filesystem>
#include <set>

#include "play/last_play_log.h"
#include "select/select_fixture.h"

namespace selecttest {
namespace {

struct PlayStart {
  int32_t atMs;
  std::string title;
  int32_t cursor;
};

class SongSelectRunTest : public SelectTest {
 protected:
  void SetUp() override {
    SelectTest::SetUp();
    StartDevices();
    core::Config.MyName = "";
    // The shell's exit routine: the key map and the settings are written, then the process
    // would end.
    platform::Hooks.OnCloseRequest = [this](platform::WindowHandle) {
      ++closes;
      core::SaveKeyConfig(core::KeyConfigFilePath());
      core::SaveConfig();
    };
    play::Hooks.BuildShatterTiles = [this] {
      plays.push_back({core::NowMs, chart::CurrentChart.Title, songselect::ListCursor});
    };
    songselect::Hooks.DrawLoading = [this] {
      if (loadingFrom < 0) loadingFrom = core::NowMs;
      loadingTo = core::NowMs;
      media::PresentFrame(false, false);
    };
  }

  // The juke lists as the start sequence leaves them, then the loop until the window closes.
  void RunSongSelect() {
    songselect::UpdateCourseList();
    songselect::UpdateJukeList();
    songselect::LoadJukeList();
    songselect::SongSelectMain();
    EXPECT_TRUE(script.empty()) << script.size() << " script steps did not run";
  }

  static bool State(int32_t s) { return core::GameState == s; }
  bool BackOnList(int32_t s) const {
    return core::GameState == s && play::Flags.TransitionEffect == 2;
  }
  std::function<bool()> InState(int32_t s) {
    return [s] { return State(s); };
  }
  // The result screen shown for a while (its opening fade done), as a player sees it.
  std::function<bool()> OnResultScreen() {
    auto since = std::make_shared<int64_t>(-1);
    return [this, since] {
      if (!State(core::kStateResult)) return false;
      if (*since < 0) *since = frames;
      return frames - *since >= 30;
    };
  }

  std::string ScoreFileOf(const std::string& chart) const { return play::ScoreFileName(chart); }

  int closes = 0;
  std::vector<PlayStart> plays;
  int32_t loadingFrom = -1;
  int32_t loadingTo = -1;
};

TEST_F(SongSelectRunTest, FromTheJukeListsToAPlayAndBack) {
  const std::string s0 = WriteChart("s0.bms", Titled("S0"));
  const std::string s1 = WriteChart("s1.bms", Titled("S1"));
  const std::string s2 = WriteChart("s2.bms", Titled("S2"));
  WriteJukeList("run", {s0, s1, s2});
  AttachController();
  core::KeyMap[kG] = core::kKeyStar;
  core::KeyMap[261] = 12;  // controller button 1: the second lane

  // The autoplay page: star key held, the second-lane button; Z turns lane 11's autoplay on.
  ScriptPress(kG, InState(core::kStateJukeLists));
  When([] { return true; }, [this] {
    input.joysticks[0].reading.buttons[1] = 1;
    platform::SignalInputEvent();
  });
  When([] { return true; }, [this] {
    input.joysticks[0].reading.buttons[1] = 0;
    platform::SignalInputEvent();
  });
  ScriptRelease(kG);
  ScriptTap(kZ, InState(core::kStateAutoPlayPage));
  ScriptTap(kEsc);
  // Open the juke list, move to the second song, decide.
  ScriptTap(kEnter, InState(core::kStateJukeLists));
  ScriptTap(kDown, InState(core::kStateSongList));
  ScriptTap(kEnter);
  // The result screen ends on a lane key; the play ranked first: the name is typed.
  ScriptTap(kZ, OnResultScreen());
  ScriptType(kA, 'A', InState(core::kStateNameEntry));
  ScriptType(kB, 'B');
  ScriptType(kEnter, 13);
  int32_t cursorBack = -1;
  When([this] { return BackOnList(core::kStateSongList); }, [&] { cursorBack = songselect::ListCursor; });
  // The first ESC after a typing is dropped; the second ends the program.
  ScriptTap(kEsc);
  ScriptWaitFrames(2);
  When([] { return true; }, [this] { EXPECT_EQ(closes, 0); });
  ScriptTap(kEsc);

  RunSongSelect();

  EXPECT_TRUE(play::Lanes[11].AutoLane);
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(plays[0].title, "S1");
  // The loading screen stood at least 1.5 s before the chart was loaded and played.
  EXPECT_GE(loadingTo - loadingFrom, 1500);
  EXPECT_GE(plays[0].atMs - loadingFrom, 1500);
  // Played in autoplay to its end: four notes, all PERFECT.
  EXPECT_TRUE(play::Flags.ChartCompleted);
  EXPECT_EQ(play::Stats[0].JudgeCounts[0], 4);
  // The score file holds the play under the typed name.
  ASSERT_TRUE(std::filesystem::exists(ScoreFileOf(s1)));
  play::LoadScoreFileFor(s1);
  EXPECT_EQ(play::ScoreTable.PlayCount, 1);
  EXPECT_EQ(play::ScoreTable.RankingTable[0].Name.substr(0, 2), "AB");
  EXPECT_EQ(play::ScoreTable.RankingTable[0].Counts[0], 4);
  EXPECT_FALSE(std::filesystem::exists(ScoreFileOf(s0)));
  EXPECT_TRUE(std::filesystem::exists(play::LastPlayLogPath()));
  // The list came back with the cursor where it was.
  EXPECT_EQ(cursorBack, 1);
  // ESC ended the program with the settings and the key map written.
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(songselect::Loop.Running);
  EXPECT_TRUE(std::filesystem::exists(core::ConfigFilePath()));
  EXPECT_TRUE(std::filesystem::exists(core::KeyConfigFilePath()));
  EXPECT_EQ(std::filesystem::file_size(core::KeyConfigFilePath()), core::kKeyMapFileBytes);
}

TEST_F(SongSelectRunTest, EndlessRunOfThreePlaysEndedByF7) {
  std::vector<std::string> charts;
  for (int i = 0; i < 4; ++i) charts.push_back(WriteChart("e" + std::to_string(i) + ".bms", Titled("E" + std::to_string(i))));
  WriteJukeList("endless", charts);
  play::Lanes[11].AutoLane = true;

  ScriptPress(kLShift, InState(core::kStateJukeLists));
  ScriptTap(kEnter);
  ScriptRelease(kLShift);
  // F7 in the third play, in the middle of its chart: the play ends at once, without its fade.
  int64_t f7Frame = -1;
  ScriptPress(kF7, [this] { return plays.size() == 3 && State(core::kStatePlaying) && play::PlayClock.ChartPos > 100; });
  When([] { return true; }, [&] { f7Frame = frames; });
  ScriptRelease(kF7);
  int64_t endFrame = -1;
  int32_t objectsLeft = 0;
  bool fadeSeen = false;
  everyFrame = [&] {
    if (plays.size() == 3 && play::Flags.TransitionEffect == play::kTransitionFadeOut)
      fadeSeen = true;
    if (endFrame < 0 && State(core::kStateResult)) {
      endFrame = frames;
      objectsLeft = chart::ObjectCount - play::PlayClock.NextObject;
    }
  };
  ScriptTap(kZ, OnResultScreen());
  ScriptTap(kEsc, [this] { return BackOnList(core::kStateJukeLists); });

  RunSongSelect();

  ASSERT_EQ(plays.size(), 3u);
  std::set<std::string> titles;
  for (const PlayStart& p : plays) titles.insert(p.title);
  EXPECT_EQ(titles.size(), 3u);  // a cycle of the shuffle visits different charts
  EXPECT_FALSE(play::Options.EndlessPlay);
  EXPECT_FALSE(play::Flags.ChartCompleted);
  EXPECT_FALSE(fadeSeen);
  EXPECT_GT(objectsLeft, 0);
  ASSERT_GE(f7Frame, 0);
  EXPECT_LE(endFrame - f7Frame, 2);
  EXPECT_EQ(core::Config.BMSPreview, 1);  // F7 also switched the preview on
  // Only the play that ended the run has a result and a score update.
  int scoreFiles = 0;
  for (const std::string& c : charts) scoreFiles += std::filesystem::exists(ScoreFileOf(c)) ? 1 : 0;
  EXPECT_EQ(scoreFiles, 1);
  EXPECT_TRUE(std::filesystem::exists(ScoreFileOf(charts[static_cast<size_t>(plays[2].cursor)])));
  EXPECT_EQ(closes, 1);
}

TEST_F(SongSelectRunTest, ACoursePlayReturnsToTheCourseList) {
  const std::string a = WriteChart("ca.bms", Titled("CA"));
  const std::string b = WriteChart("cb.bms", Titled("CB"));
  WriteJukeList("songs", {a, b});
  const std::string course = WriteCourse("two", {a, b});
  core::Config.MyName = "P1";
  play::Lanes[11].AutoLane = true;

  ScriptTap(kTab, InState(core::kStateJukeLists));
  ScriptTap(kDown, InState(core::kStateCourseList));
  ScriptTap(kEnter);
  ScriptTap(kZ, OnResultScreen());
  ScriptType(kEnter, 13, InState(core::kStateNameEntry));
  int32_t cursorBack = -1;
  When([this] { return BackOnList(core::kStateCourseList); }, [&] { cursorBack = songselect::ListCursor; });
  ScriptTap(kEsc);
  ScriptTap(kEsc);

  RunSongSelect();

  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(cursorBack, 1);
  EXPECT_EQ(core::SavedState, core::kStateCourseList);
  // Both songs were played: eight notes, none missed.
  const auto& counts = play::Stats[0].JudgeCounts;
  EXPECT_EQ(counts[0] + counts[1], 8);
  EXPECT_EQ(counts[4], 0);
  EXPECT_TRUE(std::filesystem::exists(ScoreFileOf(course)));
  play::LoadScoreFileFor(course);
  EXPECT_EQ(play::ScoreTable.RankingTable[0].Name.substr(0, 2), "P1");
  EXPECT_EQ(core::Config.WAVLoadmode, 0);  // the course's sounds-on-demand setting came back
  EXPECT_EQ(closes, 1);
}

TEST_F(SongSelectRunTest, AChartThatDoesNotLoadGoesBackToTheListWithTheReason) {
  const std::string s0 = WriteChart("ok.bms", Titled("OK"));
  ChartSpec big = Titled("BIG");
  big.lastMeasure = 20;  // 80 notes and the measure lines: more than the object array holds
  const std::string s1 = WriteChart("big.bms", big);
  WriteJukeList("run", {s0, s1});
  core::Config.numObjs = 40;
  play::Lanes[11].AutoLane = true;

  ScriptTap(kEnter, InState(core::kStateJukeLists));
  ScriptTap(kDown, InState(core::kStateSongList));
  ScriptTap(kEnter);
  std::string message;
  bool messageShown = false;
  bool musicBack = false;
  When([this] { return BackOnList(core::kStateSongList); }, [&] {
    message = songselect::ListScreen.ListMessageText;
    messageShown = songselect::ListMessageVisible(core::NowMs);
    musicBack = Sounding("SELECTBGM");
  });
  // A later decision on a chart that loads plays it.
  ScriptTap(kUp);
  ScriptTap(kEnter);
  ScriptTap(kZ, OnResultScreen());
  ScriptType(kEnter, 13, InState(core::kStateNameEntry));
  ScriptTap(kEsc, [this] { return BackOnList(core::kStateSongList); });
  ScriptTap(kEsc);

  RunSongSelect();

  EXPECT_EQ(message.rfind("ERROR: CAN'T LOAD big.bms", 0), 0u) << message;
  EXPECT_TRUE(messageShown);
  EXPECT_TRUE(musicBack);
  EXPECT_FALSE(std::filesystem::exists(ScoreFileOf(s1)));
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(plays[0].title, "OK");
  EXPECT_TRUE(std::filesystem::exists(ScoreFileOf(s0)));
}

TEST_F(SongSelectRunTest, ATurntableHeldThroughAPlayDoesNotScrollTheListAfterIt) {
  const std::string a = WriteChart("a.bms", Titled("A"));
  const std::string b = WriteChart("b.bms", Titled("B"));
  const std::string c = WriteChart("c.bms", Titled("C"));
  WriteJukeList("three", {a, b, c});
  AttachController();
  core::KeyMap[260] = 16;  // button 0: the turntable, list Up

  ScriptTap(kEnter, InState(core::kStateJukeLists));
  When(InState(core::kStateSongList), [this] {
    input.joysticks[0].reading.buttons[0] = 1;
    platform::SignalInputEvent();
  });
  ScriptTap(kEnter);  // decided with the button still held
  When([] { return State(core::kStatePlaying) && play::PlayClock.ChartPos > 50; }, [this] {
    input.joysticks[0].reading.buttons[0] = 0;
    platform::SignalInputEvent();
  });
  ScriptTap(kZ, OnResultScreen());
  int32_t cursorBack = -1;
  When([this] { return BackOnList(core::kStateSongList); }, [&] { cursorBack = songselect::ListCursor; });
  ScriptWaitFrames(60);
  int32_t cursorLater = -1;
  When([] { return true; }, [&] { cursorLater = songselect::ListCursor; });
  ScriptTap(kEsc);

  RunSongSelect();

  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(plays[0].title, "C");  // Up from the first song wrapped to the last
  EXPECT_EQ(cursorBack, 2);
  EXPECT_EQ(cursorLater, 2);
  EXPECT_EQ(songselect::Loop.ButtonRepeatCode, 0);
}

TEST_F(SongSelectRunTest, APendingDecisionStartsOnePlayOnly) {
  const std::string a = WriteChart("a.bms", Titled("A"));
  WriteJukeList("one", {a});
  play::Lanes[11].AutoLane = true;
  maxFrames = 3000;
  // Something that would start the decided chart again in the middle of its play (the play's
  // own closing fade sets the pending flag the decision uses).
  everyFrame = [] {
    if (State(core::kStatePlaying) && play::Flags.ExitAfterTransition == 1)
      songselect::StartSelected();
  };
  ScriptTap(kEnter, InState(core::kStateJukeLists));
  ScriptTap(kEnter, InState(core::kStateSongList));
  ScriptTap(kZ, OnResultScreen());
  ScriptType(kEnter, 13, InState(core::kStateNameEntry));
  ScriptTap(kEsc, [this] { return BackOnList(core::kStateSongList); });
  ScriptTap(kEsc);

  RunSongSelect();

  EXPECT_EQ(plays.size(), 1u);
  EXPECT_FALSE(songselect::timPostFadeEnd.Enabled());
}

}  // namespace
}  // namespace selecttest
