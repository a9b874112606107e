// The key dispatch: where each screen state sends a key-down, the quit key, the key functions of
// the key map, the controller buttons on the list screens, the global option keys and the
// key-up side.
#include "select/select_fixture.h"

namespace selecttest {
namespace {

// Starts each test on the song list of a juke list with three songs, cursor on the first. Cursor
// checks rely on that count: Down gives 1 and Up wraps to 2. Tests then set core::GameState by
// hand to stand on another screen, so they check the dispatch alone and not the way into a screen.
class KeyDispatchTest : public SelectTest {
 protected:
  void SetUp() override {
    SelectTest::SetUp();
    StartDevices();
    const std::string a = WriteChart("a.bms", Titled("A"));
    const std::string b = WriteChart("b.bms", Titled("B"));
    const std::string c = WriteChart("c.bms", Titled("C"));
    WriteJukeList("three", {a, b, c});
    ShowJukeLists();
    Tap(kEnter);
    ASSERT_EQ(core::GameState, core::kStateSongList);
    // The hook counts close requests, so a quit shows up as a number and the test process goes on.
    platform::Hooks.OnCloseRequest = [this](platform::WindowHandle) { ++closes; };
    songselect::Hooks.CreateCourse = [this](int16_t& code) { courseKeys.push_back(code); };
    // A quit sets this to false, so it has to be true beforehand for the change to be seen.
    songselect::Loop.Running = true;
  }

  int closes = 0;
  // Codes handed to the CreateCourse hook, in order of arrival; this is how a test sees that a key
  // reached the course editor.
  std::vector<int16_t> courseKeys;
};

// Which handler each screen state hands a key-down to.
TEST_F(KeyDispatchTest, StateTable) {
  struct Row {
    int32_t state;
    uint8_t key;
    const char* handler;
    // Evaluated while the key is still down, because LaneHeld and BeamTarget describe a held key
    // and the release clears them.
    std::function<bool()> saw;
  };
  const std::vector<Row> rows = {
      {0, kDown, "list keys", [] { return songselect::ListCursor == 1; }},
      {6, kDown, "list keys", [] { return songselect::ListCursor == 1; }},
      {7, kDown, "list keys", [] { return songselect::ListCursor == 1; }},
      {8, kDown, "list keys", [] { return songselect::ListCursor == 1; }},
      {3, kZ, "play keys", [] { return play::Lanes[11].LaneHeld && play::Lanes[11].BeamTarget == 1; }},
      {4, kZ, "nothing", [] { return !play::Lanes[11].LaneHeld && songselect::ListCursor == 0; }},
      {5, kZ, "result screen", [] { return play::Lanes[11].LaneHeld; }},
      {5, kEsc, "result screen (escape counts as lane 11)", [] { return play::Lanes[11].LaneHeld; }},
      {5, kA, "nothing (no key function)", [] { return !play::Lanes[11].LaneHeld; }},
      {9, kQ, "nothing: the typing's own keys are no option keys",
       [] { return core::Config.ActHiSpeed[0] == 1.0f; }},
      {10, kDown, "course editor", [this] { return courseKeys == std::vector<int16_t>{208}; }},
      {11, kEnter, "nothing (Enter's key function is a lane; its character ends the typing)",
       [] { return core::GameState == core::kStateNameEntry; }},
      {12, kZ, "autoplay page", [] { return play::Lanes[11].AutoLane; }},
      {4, kQ, "global keys only", [] { return core::Config.ActHiSpeed[0] == 0.75f; }},
  };
  // Each row starts from the same cursor, hi-speed and lanes, since an effect left by the row
  // before could make a "nothing" row fail or another row pass by accident. With the hi-speed back
  // at 1.0, Q in state 4 must give 0.75, while in state 9 it must stay 1.0.
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.state) + " " + row.handler);
    songselect::ListCursor = 0;
    core::Config.ActHiSpeed = {1.0f, 1.0f};
    play::Stats = {};
    play::Lanes = {};
    courseKeys.clear();
    core::GameState = row.state;
    Down(row.key);
    EXPECT_TRUE(row.saw());
    Up(row.key);
    // Covers the Escape row above all: on the result screen Escape acts as a lane key and must not
    // ask for a close.
    EXPECT_EQ(closes, 0);
  }
}

TEST_F(KeyDispatchTest, NameEntryEndsOnEscapeOrEnterFunctionsOfAController) {
  AttachController();
  // Controller button n is looked up at KeyMap[260 + n], so button 0 gets the Enter function here
  // and button 1 the Escape function.
  core::KeyMap[260] = core::kKeyEnter;
  core::KeyMap[261] = core::kKeyEscape;
  for (int b : {0, 1}) {
    SCOPED_TRACE(b);
    core::GameState = core::kStateNameEntry;
    play::PlayerName = "AB";
    Button(b, true);
    Button(b, false);
    EXPECT_EQ(core::GameState, core::kStateSongList);
    EXPECT_EQ(play::PlayerName, "AB");
    // Leaving the name entry arms this flag, so the next Enter or Escape key-down is dropped and
    // does not act on the song list.
    EXPECT_TRUE(songselect::Keys.IgnoreNextEnter);
  }
}

TEST_F(KeyDispatchTest, ShiftEscapeQuitsFromEveryScreen) {
  for (int32_t state : {0, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}) {
    for (uint8_t shift : {kLShift, kRShift}) {
      SCOPED_TRACE(std::to_string(state) + " shift " + std::to_string(shift));
      // The quit of the pass before left closes at 1 and Running at false; without the reset a
      // later state could pass without quitting.
      closes = 0;
      songselect::Loop.Running = true;
      core::GameState = state;
      // Shift has to be down before Escape arrives, as the quit depends on the shift state at
      // Escape's key-down.
      Down(shift);
      Tap(kEsc);
      Up(shift);
      EXPECT_EQ(closes, 1);
      EXPECT_FALSE(songselect::Loop.Running);
    }
  }
}

TEST_F(KeyDispatchTest, TurntableOrEscapeAloneQuitsOnlyWhereEscapeQuits) {
  // Left Shift is player 1's turntable: pressed alone it never quits.
  for (int32_t state : {0, 3, 5, 6, 7, 12}) {
    SCOPED_TRACE(state);
    core::GameState = state;
    Tap(kLShift);
    EXPECT_EQ(closes, 0);
  }
  // ESC alone during a play only arms the end of the play.
  core::GameState = core::kStatePlaying;
  // Down and Up are separate here because EscHeld is true only between them; a Tap would hide the
  // armed state.
  Down(kEsc);
  EXPECT_TRUE(play::Flags.EscHeld);
  EXPECT_EQ(closes, 0);
  Up(kEsc);
  EXPECT_FALSE(play::Flags.EscHeld);
  // ESC alone on a list screen ends the program.
  core::GameState = core::kStateSongList;
  Tap(kEsc);
  EXPECT_EQ(closes, 1);
}

// Each row gives controller button 0 one menu function and checks that it acts like the matching
// keyboard key on the given screen.
TEST_F(KeyDispatchTest, KeyFunctionsBecomeMenuKeys) {
  AttachController();
  struct Row {
    int16_t function;
    int32_t state;
    // Checked before the button is released, since the star row is true only while it is held.
    std::function<bool()> moved;
  };
  const std::vector<Row> rows = {
      {core::kKeyDown, 0, [] { return songselect::ListCursor == 1; }},
      {core::kKeyUp, 0, [] { return songselect::ListCursor == 2; }},
      {core::kKeyLeft, 0, [] { return core::GameState == core::kStateJukeLists; }},
      // Right opens a juke list, as the keyboard's Right does.
      {core::kKeyRight, 6, [] { return core::GameState == core::kStateSongList; }},
      {core::kKeyTab, 6, [] { return core::GameState == core::kStateCourseList; }},
      {core::kKeyEnter, 6, [] { return core::GameState == core::kStateSongList; }},
      {core::kKeyStar, 0, [] { return songselect::Keys.StarKeyHeld; }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.function);
    core::KeyMap[260] = row.function;
    // A row may leave another screen open (Left goes to the juke lists, Tab to the courses), so
    // the list the row needs is loaded afresh each time.
    if (row.state == 6) {
      songselect::LoadJukeList();
    } else {
      songselect::ListScreen.LastJukeListIndex = 0;
      songselect::LoadSongList();
      core::GameState = core::kStateSongList;
      songselect::ListCursor = 0;
    }
    Button(0, true);
    EXPECT_TRUE(row.moved());
    Button(0, false);
    EXPECT_FALSE(songselect::Keys.StarKeyHeld);
    // The Tab row switches course mode on; it is cleared so that the rows after it start outside
    // it.
    chart::Options.CourseMode = false;
  }
}

TEST_F(KeyDispatchTest, StartFunctionResumesAPausedPlayAndEndsTheDispatch) {
  // The map entry gives Q the start function. During a pause that function resumes the play and
  // uses up the press, so Q's usual role of lowering player 1's hi-speed must not run as well.
  core::KeyMap[kQ] = core::kKeyStart;
  core::GameState = core::kStatePlaying;
  play::BMSPause(0, false);
  ASSERT_TRUE(play::PausedByUser());
  Tap(kQ);
  EXPECT_FALSE(play::PlayClock.Paused);
  EXPECT_EQ(play::Stats[0].HiSpeedTarget, 0);  // Q did not act as the hi-speed key
}

// A controller's lane buttons on the list screens, with and without the star key.
TEST_F(KeyDispatchTest, ControllerButtonsAsListKeys) {
  struct Row {
    int16_t lane;
    int16_t plain;
    int16_t starred;  // 0: unchanged
  };
  const std::vector<Row> rows = {
      {11, 28, 59}, {13, 28, 60}, {15, 28, 61}, {19, 28, 62}, {29, 28, 62}, {12, 42, 0},
      {22, 42, 0},  {14, 203, 66}, {24, 203, 66}, {16, 200, 0}, {26, 200, 0}, {17, 208, 0},
      {27, 208, 0}, {18, 15, 88}, {28, 15, 88}, {21, 28, 59}, {23, 28, 60}, {25, 28, 61},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.lane);
    core::KeyMap[300] = row.lane;
    // Set again for each row, because the starred press of lane 12 or 22 moves to the autoplay
    // page.
    core::GameState = core::kStateSongList;
    songselect::Keys.StarKeyHeld = false;
    // Cleared so that the LaneHeld check below can be met only by this row's call.
    play::Lanes = {};
    EXPECT_EQ(songselect::MapButtonToKey(300), row.plain);
    // The translation has a side effect: it also marks the lane as held, even though a list screen
    // is showing.
    EXPECT_TRUE(play::Lanes[static_cast<size_t>(row.lane)].LaneHeld);
    songselect::Keys.StarKeyHeld = true;
    const int16_t starred = songselect::MapButtonToKey(300);
    // With the star key these two lanes open the autoplay page. No key is left to act on, so the
    // code stays 300, and the screen left behind is kept in SavedState for the way back.
    if (row.lane == 12 || row.lane == 22) {
      EXPECT_EQ(starred, 300);
      EXPECT_EQ(core::GameState, core::kStateAutoPlayPage);
      EXPECT_EQ(core::SavedState, core::kStateSongList);
    } else {
      EXPECT_EQ(starred, row.starred == 0 ? 300 : row.starred);
    }
  }
  // A button without a lane function does nothing on the list screens.
  core::KeyMap[300] = core::kKeyNone;
  // The last row left the star key held, which would select the starred meaning.
  songselect::Keys.StarKeyHeld = false;
  EXPECT_EQ(songselect::MapButtonToKey(300), 300);
}

TEST_F(KeyDispatchTest, StarAndSecondLaneOpenTheAutoplayPageAndEscapeReturns) {
  AttachController();
  core::KeyMap[kG] = core::kKeyStar;
  core::KeyMap[261] = 12;
  core::GameState = core::kStateJukeLists;
  // G stays down around the button press, because lane 12 opens the page only while the star key
  // is held.
  Down(kG);
  Button(1, true);
  Button(1, false);
  Up(kG);
  ASSERT_EQ(core::GameState, core::kStateAutoPlayPage);
  // On this page a lane key switches that lane's autoplay flag instead of playing the lane.
  Tap(kZ);
  EXPECT_TRUE(play::Lanes[11].AutoLane);
  EXPECT_TRUE(Sounding("PTSCOUNT"));
  core::KeyMap[kA] = 17;  // the turntable's second direction toggles the turntable lane
  Tap(kA);
  EXPECT_TRUE(play::Lanes[16].AutoLane);
  // Escape normally quits from the juke lists, but here it only goes back to the screen that was
  // left, so no close is counted.
  Tap(kEsc);
  EXPECT_EQ(core::GameState, core::kStateJukeLists);
  EXPECT_EQ(closes, 0);
}

TEST_F(KeyDispatchTest, AutoplayPageShowsTheSettingsAndBlinks) {
  LoadReadableSysFont();
  core::GameState = core::kStateAutoPlayPage;
  play::Lanes[11].AutoLane = true;
  play::Lanes[16].AutoLane = true;
  core::Config.ActHiSpeed[0] = 1.5f;
  core::Config.DEMOMode = true;
  // Draws the page at a chosen game time and reports whether the label area holds a pixel that is
  // not 0. TimeBase is added because game time counts from it, and GetTime is called before
  // drawing so that the page sees the new time.
  auto labelShown = [&](int32_t nowMs) {
    clock.Set(static_cast<uint32_t>(nowMs) + core::TimeBase);
    core::GetTime();
    songselect::DrawAutoPlayPage();
    const platform::Surface* f = display.LastFrame();
    for (int32_t y = 80; y < 80 + media::Screen.SysCharH; ++y) {
      for (int32_t x = 400; x < 470; ++x) {
        if (f->GetPixel(x, y) != 0) return true;
      }
    }
    return false;
  };
  EXPECT_FALSE(labelShown(5050));  // 50 of 500: hidden
  // 5200 is 200 into its 500 ms period, past the hidden part at the start.
  EXPECT_TRUE(labelShown(5200));
  // Writes the frame as a picture for a person to look at; no check depends on it.
  platform::SavePng(*display.LastFrame(), testing::TempDir() + "autoplay_page.png");
}

TEST_F(KeyDispatchTest, IgnoreNextEnterDropsOnlyTheNextEnterOrEscape) {
  songselect::Keys.IgnoreNextEnter = true;
  Tap(kEnter);
  EXPECT_EQ(core::GameState, core::kStateSongList);  // dropped: no decision
  EXPECT_FALSE(songselect::Keys.IgnoreNextEnter);
  EXPECT_EQ(play::Flags.ExitAfterTransition, 0);

  songselect::Keys.IgnoreNextEnter = true;
  Tap(kDown);  // any other key clears it and acts
  EXPECT_FALSE(songselect::Keys.IgnoreNextEnter);
  EXPECT_EQ(songselect::ListCursor, 1);
  // The flag is gone after Down, so this Enter is not dropped and decides the song.
  Tap(kEnter);
  EXPECT_EQ(play::Flags.ExitAfterTransition, 1);
}

TEST_F(KeyDispatchTest, InactiveWindowIgnoresPresses) {
  songselect::GameWindow.WindowInactive = true;
  Tap(kDown);
  // Shift with Escape quits from every screen when the window is active, so it is the strongest
  // case to show that an inactive window drops presses.
  Down(kLShift);
  Tap(kEsc);
  EXPECT_EQ(songselect::ListCursor, 0);
  EXPECT_EQ(closes, 0);
}

TEST_F(KeyDispatchTest, CtrlFlagFollowsEitherCtrlKey) {
  Down(kLCtrl);
  EXPECT_TRUE(songselect::Keys.CtrlHeld);
  Up(kLCtrl);
  EXPECT_FALSE(songselect::Keys.CtrlHeld);
  int16_t rightCtrl = 157;
  songselect::DispatchKeyDown(rightCtrl);
  EXPECT_TRUE(songselect::Keys.CtrlHeld);
  // Set again so that the key-up gets 157 whatever the key-down call did with the variable.
  rightCtrl = 157;
  songselect::DispatchKeyUp(rightCtrl);
  EXPECT_FALSE(songselect::Keys.CtrlHeld);
}

// ---- global keys ----

TEST(HiSpeedSteps, Table) {
  struct Row {
    float from;
    float up;
    float down;
  };
  // The grid has steps of 0.25 up to 2.0 and of 0.5 above it, so 2.0 goes up to 2.5 but down to
  // 1.75. A step down from 0.5 goes straight to 0, skipping 0.25. An uneven value is first brought
  // onto the grid: 1.1 counts as 1.0, giving 1.25 and 0.75.
  const Row rows[] = {
      {1.0f, 1.25f, 0.75f}, {1.75f, 2.0f, 1.5f}, {2.0f, 2.5f, 1.75f}, {2.5f, 3.0f, 2.0f},
      {0.75f, 1.0f, 0.5f},  {0.5f, 0.75f, 0.0f}, {0.3f, 0.5f, 0.0f},  {9.5f, 10.0f, 9.0f},
      {1.1f, 1.25f, 0.75f},  // off the grid: snapped to it
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.from);
    EXPECT_EQ(songselect::HiSpeedUp(r.from), r.up);
    EXPECT_EQ(songselect::HiSpeedDown(r.from), r.down);
  }
}

TEST(PlaySpeedSteps, StayWithinQuarterAndThree) {
  struct Row {
    float from;
    bool up;
    float to;
  };
  // Steps are 0.05 and stop at the ends: 0.3 goes down to 0.25 and stays there, 2.95 goes up to
  // 3.0 and stays there.
  const Row rows[] = {
      {1.0f, false, 0.95f}, {1.0f, true, 1.05f}, {0.3f, false, 0.25f}, {0.25f, false, 0.25f},
      {2.95f, true, 3.0f},  {3.0f, true, 3.0f},  {0.25f, true, 0.3f},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.from) + (r.up ? " up" : " down"));
    // The comparison is exact, so the step has to land on the same float as the literal, although
    // 0.95 or 1.05 has no exact binary form.
    EXPECT_EQ(songselect::PlaySpeedStep(r.from, r.up), r.to);
  }
}

TEST_F(KeyDispatchTest, HiSpeedKeysOutsideAPlay) {
  Tap(kW);
  EXPECT_EQ(core::Config.ActHiSpeed[0], 1.25f);
  // The number in the message is the player's index counted from 0, so player 1 appears as 0P.
  EXPECT_EQ(media::OnScreenMessage.MessageText, "[0P] ctohispeed: 1.25");
  EXPECT_EQ(core::Config.ActHiSpeed[1], 1.0f);  // player 2 keeps its hi-speed
  Tap(kY);
  EXPECT_EQ(core::Config.ActHiSpeed[1], 0.75f);
  EXPECT_EQ(media::OnScreenMessage.MessageText, "[1P] ctohispeed: 0.75");
  // W held while Q is pressed links the hi-speed to the combo instead.
  Down(kW);
  Tap(kQ);
  Up(kW);
  EXPECT_TRUE(play::Stats[0].ComboHiSpeed);
  EXPECT_EQ(media::OnScreenMessage.MessageText, "COMBO-LINKED HiSpeed");
  // From 0.5 a step down is random hi-speed: a value in 0..8 drawn at random.
  play::Stats[0].HiSpeedTarget = 0.5f;
  Tap(kQ);
  EXPECT_TRUE(core::Config.RandomHiSpeed[0]);
  // A target of 0 marks random hi-speed, in line with the step table where 0.5 goes down to 0. The
  // drawn value goes to ActHiSpeed, not to the target.
  EXPECT_EQ(play::Stats[0].HiSpeedTarget, 0.0f);
  EXPECT_GE(core::Config.ActHiSpeed[0], 0.0f);
  EXPECT_LT(core::Config.ActHiSpeed[0], 8.0f);
}

TEST_F(KeyDispatchTest, HiSpeedKeysInADoublePlayChartActOnBothPlayers) {
  chart::CurrentChart.Player = chart::kPlayerDouble;
  Tap(kU);
  EXPECT_EQ(core::Config.ActHiSpeed[0], 1.25f);
  EXPECT_EQ(core::Config.ActHiSpeed[1], 1.25f);
}

TEST_F(KeyDispatchTest, HiSpeedDuringAPlayNeedsASecondPressWithinFiveSeconds) {
  core::GameState = core::kStatePlaying;
  // Moves the clock beyond the five-second window first, so that the next press cannot count as a
  // confirming second one.
  Advance(6000);
  Tap(kQ);
  EXPECT_EQ(media::OnScreenMessage.MessageText, "** HiSpeed: Re-Press to Change **");
  EXPECT_EQ(play::Stats[0].HiSpeedTarget, 0.0f);
  // 4000 ms is inside the window, so this second press changes the target from 1.0 to 0.75.
  Advance(4000);
  Tap(kQ);
  // The play eases the hi-speed toward the target; the value in use is not set at once.
  EXPECT_EQ(play::Stats[0].HiSpeedTarget, 0.75f);
  EXPECT_EQ(core::Config.ActHiSpeed[0], 1.0f);
  // One millisecond past the window: the press only asks for confirmation again.
  Advance(5001);
  Tap(kQ);
  EXPECT_EQ(media::OnScreenMessage.MessageText, "** HiSpeed: Re-Press to Change **");
}

TEST_F(KeyDispatchTest, PlaySpeedSleepAndTheirModifiers) {
  // "3" held with "1" / "2": the play speed, the play then gets no ranking.
  Down(kKey3);
  Tap(kKey1);
  EXPECT_EQ(core::Config.RealHiSpeed, 0.95f);
  EXPECT_TRUE(play::Flags.PlayAltered);
  EXPECT_EQ(media::OnScreenMessage.MessageText, "[3+1,2] Real ActHiSpeed: 0.95 (1:Down/2:Up)");
  // Two steps up from 0.95 pass 1.0 and end at 1.05.
  Tap(kKey2);
  Tap(kKey2);
  EXPECT_EQ(core::Config.RealHiSpeed, 1.05f);
  Up(kKey3);
  // Alone: Sleep, 0..15.
  Tap(kKey2);
  EXPECT_EQ(core::Config.Sleep, 1);
  EXPECT_EQ(media::OnScreenMessage.MessageText, "[1,2] Sleep: 1 (1:Down/2:Up)");
  // The first press takes Sleep from 1 to 0; the second must leave it at 0.
  Tap(kKey1);
  Tap(kKey1);
  EXPECT_EQ(core::Config.Sleep, 0);
  core::Config.Sleep = 15;
  Tap(kKey2);
  EXPECT_EQ(core::Config.Sleep, 15);
  // "4" held: nothing but the sound.
  SilenceInterfaceSounds();
  Down(kKey4);
  // 3 with 1 would normally lower the play speed, so this shows that a held 4 takes precedence
  // over that pair as well as over Sleep.
  Down(kKey3);
  Tap(kKey1);
  Up(kKey3);
  Up(kKey4);
  EXPECT_EQ(core::Config.RealHiSpeed, 1.05f);
  EXPECT_EQ(core::Config.Sleep, 15);
  EXPECT_TRUE(Sounding("PTSCOUNT"));
}

TEST_F(KeyDispatchTest, ToggleKeysAndDrawLimit) {
  struct Row {
    uint8_t key;
    std::function<bool()> changed;
    const char* message;
  };
  core::Config.ShowBGA = true;
  core::Config.BMSPreview = 1;
  // The highest value the test uses: the next press goes round to 1.
  core::Config.DRAWLIMIT = 3;
  const std::vector<Row> rows = {
      {kKey5, [] { return !core::Config.ShowBGA && core::Config.NoBGA; }, "[5] BGA: Off"},
      {kF7, [] { return core::Config.BMSPreview == 0 && play::Flags.StopRequest; },
       "[F7] BMS Preview: Off"},
      {kF8, [] { return core::Config.DEMOMode && play::Flags.PlayAltered; }, "[F8] DEMO: On"},
      {87, [] { return core::Config.DRAWLIMIT == 1; }, "Draw Limit : 1"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.message);
    SilenceInterfaceSounds();
    // Cleared for each row so that F7 has to raise it itself.
    play::Flags.StopRequest = false;
    Tap(row.key);
    EXPECT_TRUE(row.changed());
    EXPECT_EQ(media::OnScreenMessage.MessageText, row.message);
    EXPECT_TRUE(Sounding("PTSCOUNT"));
  }
}

TEST_F(KeyDispatchTest, SpeakerVolumeStepsByATwentieth) {
  // The hook below hands this object to a unique_ptr, which then owns it. The bare pointer is kept
  // only to read and set the value, and the hook may run only once, since each run would make
  // another owner of the same object.
  auto* recorder = new platform::RecordedVolume(30000);
  media::OpenMasterVolume = [recorder] { return std::unique_ptr<platform::MasterVolume>(recorder); };
  ASSERT_NE(media::MixerOpen(), 0);
  ASSERT_TRUE(media::FindMasterVolumeControl(media::hMixer, media::MixerControls[0], media::kComponentTypeSpeakers));
  // The step is 65535 \ 20 = 3276.
  Tap(kKey8);
  // 30000 + 3276 = 33276. The two cases below run past the ends: 1000 - 3276 stops at 0 and 65000
  // + 3276 stops at 65535.
  EXPECT_EQ(recorder->value, 33276u);
  EXPECT_EQ(media::OnScreenMessage.MessageText, "Volume: 33276/65535");
  recorder->value = 1000;
  Tap(kKey7);
  EXPECT_EQ(recorder->value, 0u);
  recorder->value = 65000;
  Tap(kKey8);
  EXPECT_EQ(recorder->value, 65535u);
}

TEST_F(KeyDispatchTest, F9DuringAPlayTakesTheNextSkinOfThePlayMode) {
  std::vector<std::string> loaded;
  play::Hooks.LoadSkin = [&](const std::string& path) { loaded.push_back(path); };
  // Makes a list entry for one play mode: 0 suits all, 1 is single play and 3 double play.
  auto skin = [](std::string file, std::string title, int32_t mode) {
    songselect::SkinListEntry e;
    e.FileName = std::move(file);
    e.Title = std::move(title);
    e.AllStyles = mode == 0;
    e.Style1P = mode == 1;
    e.StyleDP = mode == 3;
    return e;
  };
  songselect::kvbAvailSkins = {skin("a.brd", "A", 1), skin("dp.brd", "DP", 3), skin("any.brd", "ANY", 0)};
  chart::CurrentChart.Player = 1;
  core::GameState = core::kStatePlaying;
  // The search starts after index 0, passes over the double play skin at 1 and takes the one for
  // all modes at 2. The next press wraps round to index 0.
  Tap(kF9);
  EXPECT_EQ(loaded, std::vector<std::string>{"any.brd"});
  EXPECT_EQ(songselect::Keys.SkinListIndex, 2);
  EXPECT_EQ(media::OnScreenMessage.MessageText, "Skin Change: ANY");
  Tap(kF9);
  EXPECT_EQ(songselect::Keys.SkinListIndex, 0);
  // No skin suits the mode: the search ends and the skin in use stays.
  chart::CurrentChart.Player = 2;
  // Drops the skin for all modes; what remains suits modes 1 and 3 only, so mode 2 finds nothing
  // and the search must stop after going round.
  songselect::kvbAvailSkins.pop_back();
  loaded.clear();
  Tap(kF9);
  EXPECT_TRUE(loaded.empty());
  EXPECT_EQ(songselect::Keys.SkinListIndex, 0);
  // Outside a play F9 is the autoscratch key of the lists.
  core::GameState = core::kStateSongList;
  Tap(kF9);
  EXPECT_TRUE(loaded.empty());
  EXPECT_EQ(songselect::ListScreen.AutoScratch, 1);
}

// ---- key-ups ----

TEST_F(KeyDispatchTest, KeyUpsEndHeldStatesAndReleaseLanes) {
  AttachController();
  core::KeyMap[262] = 17;  // the turntable's second direction: list Down
  // Lane 17 becomes list Down, whose code 208 is kept for the main loop to repeat while the button
  // is held.
  Button(2, true);
  EXPECT_EQ(songselect::Loop.ButtonRepeatCode, 208);
  EXPECT_TRUE(play::Lanes[17].LaneHeld);
  Button(2, false);
  EXPECT_EQ(songselect::Loop.ButtonRepeatCode, 0);
  EXPECT_FALSE(play::Lanes[17].LaneHeld);

  // ESC's release clears the escape hold and lane 16's held flag.
  play::Lanes[16].LaneHeld = true;
  play::Flags.EscHeld = true;
  int16_t esc = kEsc;
  songselect::DispatchKeyUp(esc);
  EXPECT_FALSE(play::Lanes[16].LaneHeld);
  EXPECT_FALSE(play::Flags.EscHeld);

  // A lane release is recorded in the replay.
  core::Config.UserRec = true;
  // Starts the count at zero so that the release is the entry at index 0.
  play::ReplayEventCount = 0;
  play::Lanes[11].LaneHeld = true;
  play::Lanes[11].BeamTarget = 1;
  int16_t z = kZ;
  songselect::DispatchKeyUp(z);
  EXPECT_EQ(play::Lanes[11].BeamTarget, 0);
  ASSERT_EQ(play::ReplayEventCount, 1);
  // A release is stored as the negative lane number, so lane 11 gives -11.
  EXPECT_EQ(play::ReplayBuffer[0].Code, -11);
}

}  // namespace
}  // namespace selecttest
