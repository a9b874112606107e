// The program's life in one process, on the in-memory display: Main with and without its data
// folder, a damaged settings file and an unreadable key map; the start sequence up to the first
// song-select frame (boot line, interface sounds, the wait box, the menu gone, no second start,
// input kept from the song select while it boots); the early end without charts; the hidden
// start that finds nothing; the exit routine's order and its failures; the game window's
// activation, drops and closing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "core/keymap.h"
#include "core/log.h"
#include "media/screen.h"
#include "media/sound.h"
#include "media/sound_volume.h"
#include "platform/display.h"
#include "play/play_state.h"
#include "select/song_list.h"
#include "select/song_select_state.h"
#include "shell/app_main.h"
#include "shell/command_line.h"
#include "shell/exit_app.h"
#include "shell/game_window.h"
#include "shell/start.h"
#include "shell_fixture.h"

namespace {

namespace fs = std::filesystem;
using shell::MenuControl;

// Gives the modification time in nanoseconds, so two saves made within the same second can still
// be put in order. A file that cannot be stat'ed gives 0 and so compares as older than an existing
// one; check that it exists before trusting a comparison.
int64_t MtimeNs(const std::string& path) {
  struct stat st{};
  if (stat(path.c_str(), &st) != 0) return 0;
  return static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

// Folders are listed as well as files, so comparing two snapshots also catches an empty folder
// that was newly made. The paths come in directory order, unsorted.
std::vector<std::string> FilesUnder(const std::string& folder) {
  std::vector<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(folder)) out.push_back(e.path().string());
  return out;
}

// Runs the wired program against a temporary folder and an in-memory display. A start runs its
// loops inside the click call, so a test gets control back through onFrame, which each presented
// frame calls, and usually ends the run there by sending the window its close message.
class StartUpTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    shell::WireAll();
    shell::ProgramFolder = temp.path();
    // With the real process end replaced, the exit routine returns to the test. Each call adds its
    // status, so comparing ended with a one-element vector checks both the status and that the end
    // came exactly once.
    shell::Exit.EndProcess = [this](int status) { ended.push_back(status); };
    platform::SetDisplay(&display);
    display.onPresent = [this](const platform::Surface&) { OnFrame(); };
  }
  // The display is a member of this fixture, so the platform must let go of it before it is
  // destroyed. The callback is cleared first, so that a frame presented during teardown does not
  // run a test's lambda whose captured locals are gone.
  void TearDown() override {
    display.onPresent = nullptr;
    platform::SetDisplay(nullptr);
    ShellTest::TearDown();
  }

  // The parts of the build's data folder a start reads: skins and their images, the font,
  // the interface sounds, the song-select and result images; a search path to the fixture charts.
  void PrepareDataFolder(bool withCharts = true) {
    const fs::path from = KVR_DATA_DIR;
    for (const auto& e : fs::directory_iterator(from)) {
      const std::string name = e.path().filename().string();
      // These names hold lists, settings and keys that would carry state from the build folder
      // into the test. Leaving them out makes a start depend on the defaults and on what the test
      // writes itself.
      if (name == "demo" || name == "kvr_searchdir.txt" || name == "jukelist" || name == "courselist" ||
          name == "kvr_conf.ini" || name == "kvr_keycnf.dat") {
        continue;
      }
      // The target data folder already exists and may hold entries of the same name, so the copy
      // has to merge folders and replace files instead of failing.
      fs::copy(e.path(), Data(name), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    if (withCharts) {
      fs::create_directories(temp.File("songs"));
      fs::copy_file(std::string(KVR_FIXTURES_DIR) + "/chart/sevenkey_ln.bms", temp.File("songs/seven.bms"));
      temp.Write("_kvrfiles/kvr_searchdir.txt", temp.File("songs") + "\r\n");
    } else {
      // A list with nothing but a comment line has no folder to scan, while the file itself still
      // exists.
      temp.Write("_kvrfiles/kvr_searchdir.txt", "// nothing\r\n");
    }
  }

  // Every presented frame: the clock moves on a frame, then the test's own look.
  void OnFrame() {
    // The clock and the counter move before the callback runs, so a callback sees frames as 1 on
    // the first present, and a test for frames == 2 means the second one.
    clock.Advance(16);
    ++frames;
    if (onFrame) onFrame();
  }

  // Main, then the start button pressed as the menu does; Start runs to the first frame of the
  // song select, where the test closes the window.
  void StartToFirstListFrame(const std::vector<std::string>& args = {}) {
    // A failed ASSERT leaves only this helper, not the calling test. The caller then goes on with
    // firstListState still at -1, and its own check of that value fails as well.
    ASSERT_EQ(shell::Main(args), 0);
    onFrame = [this] {
      // The closed flag lets the message go out once, even if more frames are presented while the
      // window shuts down. The state is stored before the message, since closing runs the exit
      // routine.
      if (shell::StartSequence.MainLoopRunning && !closed) {
        closed = true;
        firstListState = core::GameState;
        platform::SendWindowMessage(platform::kGameWindow, platform::kWmClose, 0, 0);
      }
    };
    // Returns after the close message has ended the loops, so the caller can check the results
    // right away.
    shell::cmdNorm_Click();
  }

  platform::MemoryDisplay display;
  std::vector<int> ended;
  std::function<void()> onFrame;
  int frames = 0;
  bool closed = false;
  int32_t firstListState = -1;
};

TEST_F(StartUpTest, WithoutTheDataFolderTheCriticalBoxEndsTheStartAndNothingIsWritten) {
  fs::remove_all(core::DataPath());
  const std::vector<std::string> before = FilesUnder(temp.path());
  // A command line is passed on purpose: it would arm the auto start, so the last check shows that
  // Main gave up before that step.
  EXPECT_NE(shell::Main({"a.bms"}), 0);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].title, "critical error");
  EXPECT_EQ(boxes.shown[0].kind, platform::MessageBoxKind::kError);
  EXPECT_EQ(boxes.shown[0].text, shell::kNoDataFolderText);
  // Two line breaks, so the box text has three lines.
  EXPECT_EQ(std::count(boxes.shown[0].text.begin(), boxes.shown[0].text.end(), '\n'), 2);
  EXPECT_EQ(FilesUnder(temp.path()), before);
  EXPECT_FALSE(shell::AutoStartEnabled());
}

TEST_F(StartUpTest, MainMakesTheSubFoldersAndArmsTheAutoStartOnlyWithACommandLine) {
  ASSERT_EQ(shell::Main({}), 0);
  for (const char* sub : {"jukelist", "courselist", "wav"}) EXPECT_TRUE(fs::is_directory(Data(sub))) << sub;
  EXPECT_FALSE(shell::AutoStartEnabled());
  EXPECT_EQ(core::KeyMap[44], 11) << "no key map file: the defaults";
  EXPECT_FALSE(fs::exists(Data("kvr_keycnf.dat"))) << "written only at exit";

  // The second Main must start from fresh state, or the first run could decide its result. The
  // wiring and the program folder are then set again as in SetUp.
  ResetAll();
  shell::WireAll();
  shell::ProgramFolder = temp.path();
  ASSERT_EQ(shell::Main({"x.bms"}), 0);
  EXPECT_TRUE(shell::AutoStartEnabled());
  EXPECT_EQ(shell::CommandLine.CommandLineSwitches, "x.bms");
}

TEST_F(StartUpTest, ADamagedSettingsFileStartsWithWhatItCanReadAndIsWrittenWholeAtExit) {
  static const char kDamaged[] =
      "\xff\xfe\x00garbage\r\n[Setting]\r\nSleep=lots\r\nNoBGA=True\r\n[Core]\r\nnumObjs=-7\r\n"
      "ddmode_Windowed\r\n[broken\r\n";
  // The text holds a NUL near its start, so the length is passed explicitly; built from the
  // pointer alone, the string would end after two bytes. The minus one drops the literal's own
  // terminator.
  temp.Write("_kvrfiles/kvr_conf.ini", std::string(kDamaged, sizeof kDamaged - 1));
  ASSERT_EQ(shell::Main({}), 0);
  EXPECT_TRUE(core::Config.NoBGA) << "a key that reads is taken";
  EXPECT_EQ(core::Config.Sleep, 0) << "a value that does not convert leaves the setting";
  EXPECT_EQ(core::Config.numObjs, 65535) << "a number that does not fit keeps the start value";
  shell::ExitApp();
  ASSERT_EQ(ended, std::vector<int>{0});
  const std::string saved = temp.Read("_kvrfiles/kvr_conf.ini");
  // The unreadable "lots" is gone from the file: the exit writes the value in use, not the text
  // that was read.
  EXPECT_NE(saved.find("Sleep=0\r\n"), std::string::npos);
  EXPECT_NE(saved.find("NoBGA=True\r\n"), std::string::npos);
}

TEST_F(StartUpTest, AnUnreadableKeyMapIsResetWithItsBoxAndTheProgramGoesOn) {
  // A file whose first read fails for any user, root too (a file of mode 000 stops only others):
  // it cannot be written either, so the exit says so and still ends, with the settings saved.
  fs::create_symlink("/proc/self/mem", Data("kvr_keycnf.dat"));
  ASSERT_EQ(shell::Main({}), 0);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, "キーコンフィグをリセットしました。");
  EXPECT_EQ(boxes.shown[0].title, "information");
  EXPECT_EQ(core::KeyMap[57], 16) << "the defaults";
  EXPECT_EQ(core::KeyMap[44], 11);
  shell::ExitApp();
  // The failed key map save turns the status to 1, but the settings are still written after it.
  EXPECT_EQ(ended, std::vector<int>{1});
  EXPECT_TRUE(fs::exists(Data("kvr_conf.ini")));
}

TEST_F(StartUpTest, ExitAppSavesTheKeyMapThenTheSettingsReleasesEverythingAndEnds) {
  PrepareDataFolder();
  ASSERT_EQ(shell::Main({}), 0);
  // Opens the screen without a full start, so that finding it closed later shows the exit routine
  // released it.
  media::InitDD();
  ASSERT_TRUE(display.IsOpen());
  core::KeyMap[30] = 12;
  core::Config.Sleep = 3;
  shell::ExitApp();
  EXPECT_EQ(ended, std::vector<int>{0});
  EXPECT_TRUE(shell::Exit.ProcessEnded);
  EXPECT_FALSE(display.IsOpen());
  ASSERT_TRUE(fs::exists(Data("kvr_keycnf.dat")));
  // Less or equal, because two quick writes can get the same time stamp from the file system.
  EXPECT_LE(MtimeNs(Data("kvr_keycnf.dat")), MtimeNs(Data("kvr_conf.ini")));
  // Entry 30 is found at byte 60, low byte first, which fits two bytes per entry from the start of
  // the file: 30 * 2 = 60.
  EXPECT_EQ(temp.Read("_kvrfiles/kvr_keycnf.dat")[60], 12);
  EXPECT_NE(temp.Read("_kvrfiles/kvr_conf.ini").find("Sleep=3\r\n"), std::string::npos);
}

TEST_F(StartUpTest, ASaveThatFailsStillRunsEveryLaterStepAndEndsWithStatusOne) {
  ASSERT_EQ(shell::Main({}), 0);
  media::InitDD();
  // Folders where the files belong: neither can be replaced.
  fs::create_directories(Data("kvr_keycnf.dat/x"));
  // The inner folder x makes each obstacle a folder that is not empty, so neither a rename over it
  // nor a plain delete can clear the way.
  fs::create_directories(Data("kvr_conf.ini/x"));
  shell::ExitApp();
  // Two saves fail, yet the process end is asked for once, with status 1.
  EXPECT_EQ(ended, std::vector<int>{1});
  EXPECT_FALSE(display.IsOpen()) << "the screen was released after the failed saves";
  EXPECT_EQ(media::hMixer, 0);
}

TEST_F(StartUpTest, StartBootsToTheJukeListsWithSoundsTheWaitBoxAndTheMenuGone) {
  PrepareDataFolder();
  ASSERT_EQ(shell::Main({}), 0);
  shell::ShowMenu();
  // The box holds seconds and the setting milliseconds: 0.25 becomes the 250 checked below, for
  // both the setting and the timer's interval.
  shell::SetText(MenuControl::txtWait, "0.25");
  // Starts as true so that the check below fails if the boot never reaches the frame that reads
  // the real value.
  bool gameStartedDuringBoot = true;
  int secondStarts = 0;
  int32_t soundsAtFirstListFrame = 0;
  bool bootLineShown = false;
  onFrame = [&] {
    // The log is searched on each frame and the result is kept, because one sighting is enough and
    // the line need not stay in the log.
    for (int32_t i = 0; i < core::BootLogCount; ++i) {
      bootLineShown |= core::BootLog[static_cast<size_t>(i)].Text.find(shell::BootLineText()) != std::string::npos;
    }
    if (!shell::StartSequence.MainLoopRunning) {
      // An early boot frame: input goes to the menu's poll, and the menu's start pressed again
      // is refused.
      if (frames == 2) {
        gameStartedDuringBoot = shell::frmMenu.GameStarted;
        ++secondStarts;
        // This call comes from inside a frame of the start that is still running. If it were not
        // refused, a second start would run nested in the first.
        shell::StartGame();
      }
    } else if (!closed) {
      closed = true;
      firstListState = core::GameState;
      // Counted while the song select is running, because the close message sent next leads into
      // the exit routine, which releases the sound.
      soundsAtFirstListFrame = media::SystemSounds.Count();
      platform::SendWindowMessage(platform::kGameWindow, platform::kWmClose, 0, 0);
    }
  };
  shell::cmdNorm_Click();

  EXPECT_EQ(secondStarts, 1);
  EXPECT_EQ(firstListState, core::kStateJukeLists);
  EXPECT_FALSE(shell::frmMenu.visible);
  EXPECT_FALSE(gameStartedDuringBoot) << "input went to the song select before it was set up";
  EXPECT_EQ(core::Config.PreviewDelay, 250);
  EXPECT_EQ(songselect::timPlayCurSong.Interval(), 250u);
  EXPECT_EQ(soundsAtFirstListFrame, 16);
  EXPECT_TRUE(core::Config.ShowGauge);
  EXPECT_TRUE(core::Config.UserPlay);
  // SongListLast is the index of the last entry, not a count: 0 means one entry and -1 an empty
  // list.
  EXPECT_EQ(songselect::SongListLast, 0) << "the one juke list of the search path";
  EXPECT_EQ(shell::BootLineText(), std::string("quelvatori ") + KVR_VERSION + " booting... ");
  EXPECT_TRUE(bootLineShown) << "the boot line in the message log of a boot frame";
  // Closed from the song select: saved and ended.
  EXPECT_EQ(ended, std::vector<int>{0});
  EXPECT_TRUE(fs::exists(Data("kvr_conf.ini")));
  EXPECT_FALSE(songselect::Loop.Running);
}

TEST_F(StartUpTest, TheWaitBoxReplacesTheStoredPreviewDelayAndZeroGivesOneMillisecond) {
  PrepareDataFolder();
  temp.Write("_kvrfiles/kvr_conf.ini", "[Setting]\r\nPreviewDelay=2500\r\n");
  ASSERT_EQ(shell::Main({}), 0);
  EXPECT_EQ(shell::StateOf(MenuControl::txtWait).text, "2.5");
  shell::SetText(MenuControl::txtWait, "0");
  // Written out here because StartToFirstListFrame calls Main itself, and the wait box has to be
  // changed between Main and the click.
  onFrame = [this] {
    if (shell::StartSequence.MainLoopRunning && !closed) {
      closed = true;
      platform::SendWindowMessage(platform::kGameWindow, platform::kWmClose, 0, 0);
    }
  };
  shell::cmdNorm_Click();
  EXPECT_EQ(core::Config.PreviewDelay, 1);
  // The stored 2500 is overwritten at exit, so the value from the box also holds for the next
  // start.
  EXPECT_NE(temp.Read("_kvrfiles/kvr_conf.ini").find("PreviewDelay=1\r\n"), std::string::npos);
}

TEST_F(StartUpTest, APlayListOnTheCommandLineIsTheListTheSongSelectOpensOn) {
  PrepareDataFolder();
  songselect::ClearList();
  songselect::AddListEntry(temp.File("songs/seven.bms"));
  ASSERT_TRUE(songselect::SaveListFile(temp.File("mine.KPL"), true));
  // Emptied again so that the entry found after the start can only have come from the saved file.
  // The upper-case extension also shows that letter case does not matter.
  songselect::ClearList();
  StartToFirstListFrame({temp.File("mine.KPL")});
  EXPECT_EQ(firstListState, core::kStateSongList);
  ASSERT_EQ(songselect::SongListLast, 0);
  EXPECT_EQ(songselect::SongList[0].FilePath, temp.File("songs/seven.bms"));
}

TEST_F(StartUpTest, WithoutAnyChartTheStartEndsEarlyAndTheWindowWaitsForItsClosing) {
  PrepareDataFolder(false);
  ASSERT_EQ(shell::Main({}), 0);
  // The menu's own check passes (a juke list file exists) but it holds no folder any more.
  shell::StartGame();
  EXPECT_TRUE(shell::StartSequence.StartEndedEarly);
  EXPECT_FALSE(shell::StartSequence.MainLoopRunning);
  // The start has returned, but the window stays open and no process end was asked for; the close
  // message below is what leads to the exit.
  EXPECT_TRUE(display.IsOpen());
  EXPECT_TRUE(ended.empty());
  platform::SendWindowMessage(platform::kGameWindow, platform::kWmClose, 0, 0);
  EXPECT_EQ(ended, std::vector<int>{0});
}

TEST_F(StartUpTest, AHiddenStartThatFindsNoChartSaysSoAndEndsInsteadOfWaitingUnseen) {
  PrepareDataFolder(false);
  ASSERT_EQ(shell::Main({temp.File("songs/seven.bms")}), 0);
  // The hidden start advances by steps, not in one call. The limit of 20 steps of 20 ms, 400 ms of
  // test time, keeps a start that does not end from hanging the test.
  for (int i = 0; i < 20 && ended.empty(); ++i) {
    clock.Advance(20);
    shell::StepHiddenStart();
  }
  EXPECT_EQ(ended, std::vector<int>{1});
  EXPECT_FALSE(boxes.shown.empty()) << "the scan's box";
  EXPECT_FALSE(shell::StartSequence.StartRunning);
}

// Loads the game window without going through Main or a start. MainLoopRunning is therefore set by
// hand, so that messages and drops meet the window as they would during the song select.
class GameWindowTest : public StartUpTest {
 protected:
  void SetUp() override {
    StartUpTest::SetUp();
    core::LoadConfig();
    shell::GameWindowLoad();
    shell::StartSequence.MainLoopRunning = true;
    fs::create_directories(temp.File("drop"));
    fs::copy_file(std::string(KVR_FIXTURES_DIR) + "/chart/sevenkey_ln.bms", temp.File("drop/a.bms"));
  }
};

TEST_F(GameWindowTest, ActivationSetsTheInactiveFlagExactlyWhileDeactivated) {
  // As in Windows, a first parameter of 0 means deactivated and 1 activated.
  platform::SendWindowMessage(platform::kGameWindow, platform::kWmActivate, 0, 0);
  EXPECT_TRUE(songselect::GameWindow.WindowInactive);
  platform::SendWindowMessage(platform::kGameWindow, platform::kWmActivate, 1, 0);
  EXPECT_FALSE(songselect::GameWindow.WindowInactive);
  EXPECT_EQ(songselect::GameWindow.SelectBgmVolume, -6000);
  EXPECT_NE(media::Screen.MessageLogFont, nullptr);
}

// A drop is taken on the song list, juke lists and course list, unless a decision is pending: the
// fourth row is the song list again, refused for that reason alone.
TEST_F(GameWindowTest, AFolderDroppedOnAListScreenBecomesTheSongListElsewhereNothingChanges) {
  struct Row {
    int32_t state;
    bool decisionPending;
    bool taken;
  };
  const Row rows[] = {
      {core::kStateSongList, false, true},      {core::kStateJukeLists, false, true},
      {core::kStateCourseList, false, true},    {core::kStateSongList, true, false},
      {core::kStatePlaying, false, false},      {core::kStatePlayEnded, false, false},
      {core::kStateResult, false, false},       {core::kStateCourseName, false, false},
      {core::kStateCourseEditor, false, false}, {core::kStateNameEntry, false, false},
      {core::kStateAutoPlayPage, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("state " + std::to_string(row.state) + (row.decisionPending ? " with a decision" : ""));
    // Each row begins with a one-entry list, so a refused drop can be told from one that emptied
    // the list or put the dropped chart into it.
    songselect::ClearList();
    songselect::AddListEntry(temp.File("songs.kvl"));
    core::GameState = row.state;
    play::Flags.ExitAfterTransition = row.decisionPending ? 1 : 0;
    // The second path was not created. The list still ends up with exactly one chart, the one from
    // the first folder.
    EXPECT_EQ(shell::GameWindowDropFiles({temp.File("drop"), temp.File("other")}), row.taken);
    if (row.taken) {
      EXPECT_EQ(core::GameState, core::kStateSongList);
      ASSERT_EQ(songselect::SongListLast, 0);
      EXPECT_EQ(songselect::SongList[0].FilePath, temp.File("drop/a.bms"));
    } else {
      EXPECT_EQ(core::GameState, row.state);
      ASSERT_EQ(songselect::SongListLast, 0);
      EXPECT_EQ(songselect::SongList[0].FilePath, "") << "the list as it was";
    }
  }
  // The last row leaves a state that refuses drops, so the flag and the state are set back before
  // the two remaining cases.
  play::Flags.ExitAfterTransition = 0;
  core::GameState = core::kStateSongList;
  EXPECT_FALSE(shell::GameWindowDropFiles({})) << "a drop without files";
  EXPECT_TRUE(shell::GameWindowDropFiles({temp.File("drop/a.bms")})) << "a file is taken as a folder";
  // A taken drop replaces the list even when it finds nothing, so the earlier entry is gone and
  // the last index is -1.
  EXPECT_EQ(songselect::SongListLast, -1) << "and yields no charts";
}

TEST_F(GameWindowTest, ClosingTheWindowSavesEndsAndStopsEveryLoop) {
  // Set by hand, as no song select runs in this test; finding it false afterwards shows that the
  // close handling cleared it.
  songselect::Loop.Running = true;
  platform::SendWindowMessage(platform::kGameWindow, platform::kWmClose, 0, 0);
  EXPECT_EQ(ended, std::vector<int>{0});
  EXPECT_TRUE(fs::exists(Data("kvr_keycnf.dat")));
  EXPECT_TRUE(fs::exists(Data("kvr_conf.ini")));
  EXPECT_FALSE(songselect::Loop.Running);
  EXPECT_TRUE(play::Flags.StopRequest);
  EXPECT_EQ(media::Screen.MessageLogFont, nullptr) << "the window's fonts went with it";
}

}  // namespace
