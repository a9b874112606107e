// Key edges from scripted devices and SDL virtual joysticks: the edge rule, the joystick code
// layout, axis thresholds, the navigation repeat, the menu poll and failure handling.
#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "core/clock.h"
#include "core/core_hooks.h"
#include "core/keymap.h"
#include "core/log.h"
#include "core/settings.h"
#include "media/input.h"
#include "media/media_hooks.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/pump.h"
#include "platform/platform_hooks.h"

namespace {

// One reported key edge. The defaulted comparison lets tests compare whole vectors, so order and
// count are checked along with the codes.
struct EdgeRecord {
  char kind;  // 'D' down, 'U' up, 'B' the key dialog's btnDown
  int32_t code;
  bool operator==(const EdgeRecord&) const = default;
};

// Used by the test framework to print mismatches, for example D30 for key 30 going down.
std::ostream& operator<<(std::ostream& os, const EdgeRecord& e) {
  return os << e.kind << e.code;
}

// Runs the input layer on a scripted keyboard, scripted joysticks and a manual clock, and records
// what reaches the hooks. A test changes the device state, calls a poll, then takes the recorded
// edges. No time passes and no edge appears unless the test causes it.
class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetLayers();
    platform::SetSystemClock(&clock_);
    platform::SetInputBackend(&devices_);
    platform::SetMessageBoxSink(&boxes_);
    // The code comes by reference because a dispatcher may rewrite it; this one only records it.
    media::Hooks.DispatchKeyDown = [this](int16_t& code) { edges_.push_back({'D', code}); };
    media::Hooks.DispatchKeyUp = [this](int16_t& code) { edges_.push_back({'U', code}); };
    media::Hooks.KeyConfigBtnDown = [this](int16_t code, int16_t shift) {
      EXPECT_EQ(shift, 0);
      edges_.push_back({'B', code});
    };
    media::Hooks.SetKeyConfigCaption = [this](const std::string& text) { captions_.push_back(text); };
  }
  // The clock, devices and box recorder are members registered by address, so they are taken out
  // here before the fixture is destroyed.
  void TearDown() override {
    ResetLayers();
    platform::SetInputBackend(nullptr);
    platform::SetMessageBoxSink(nullptr);
    platform::SetSystemClock(nullptr);
  }
  static void ResetLayers() {
    media::ResetAll();
    core::ResetAll();
    platform::ResetAll();
  }

  // n joysticks with the given button count, opened as at start-up.
  void Joysticks(int n, int32_t buttons = 12) {
    // Replaces any earlier joysticks. The button counts are set before the opening call, which is
    // when they are taken over.
    devices_.joysticks.assign(static_cast<size_t>(n), {});
    for (auto& j : devices_.joysticks) j.caps.buttons = buttons;
    media::InitDI_Joysticks(platform::kGameWindow);
  }
  // Refers into the joystick vector, so the reference must not be kept across a later call of
  // Joysticks or a resize.
  platform::JoystickReading& Stick(int j) { return devices_.joysticks[static_cast<size_t>(j)].reading; }

  // Hands over the edges and leaves the list empty, so the next check sees only what happened
  // since this one.
  std::vector<EdgeRecord> TakeEdges() { return std::exchange(edges_, {}); }

  platform::ManualClock clock_{5000};
  platform::ScriptedInput devices_;
  platform::MessageBoxRecorder boxes_;
  std::vector<EdgeRecord> edges_;
  std::vector<std::string> captions_;
};

TEST_F(InputTest, HeldKeyGivesOneDownThenOneUp) {
  media::InitDI_Keyboard(platform::kGameWindow);
  devices_.SetKey(30, true);  // A
  media::PollInputInGame();
  EXPECT_EQ(TakeEdges(), (std::vector<EdgeRecord>{{'D', 30}}));
  // Two more polls with the key still down: an edge is a difference from KeyDownFlags, not a
  // report of the current state.
  media::PollInputInGame();
  media::PollInputInGame();
  EXPECT_TRUE(TakeEdges().empty());
  EXPECT_TRUE(media::Input.KeyDownFlags[30]);
  devices_.SetKey(30, false);
  media::PollInputInGame();
  EXPECT_EQ(TakeEdges(), (std::vector<EdgeRecord>{{'U', 30}}));
  EXPECT_FALSE(media::Input.KeyDownFlags[30]);
}

TEST_F(InputTest, EdgesComeInAscendingCodeOrderKeyboardFirst) {
  media::InitDI_Keyboard(platform::kGameWindow);
  Joysticks(2);
  // Pressed in descending order on purpose: the expected ascending order then has to come from the
  // poll's own scan.
  devices_.SetKey(208, true);
  devices_.SetKey(1, true);
  Stick(1).buttons[0] = 1;  // second joystick, button 0: 256 + 40 + 4
  Stick(0).buttons[11] = 1;  // first joystick, button 11: 256 + 4 + 11
  media::PollInputInGame();
  EXPECT_EQ(TakeEdges(),
            (std::vector<EdgeRecord>{{'D', 1}, {'D', 208}, {'D', 271}, {'D', 300}}));
}

// The four direction codes lead a joystick's block: 256 for x below -100, 257 for x above 100, 258
// and 259 likewise for y. A diagonal gives two codes, one per axis.
TEST_F(InputTest, AxisDirectionsNeedJoyXYEnableAndPassTheDeadZone) {
  struct Case {
    bool enabled;
    int32_t x, y;
    std::vector<int32_t> down;
  };
  const Case cases[] = {
      {false, -10000, 10000, {}},
      {true, -101, 0, {256}},
      {true, -100, 100, {}},  // the dead zone is inclusive
      {true, 101, 0, {257}},
      {true, 0, -101, {258}},
      {true, 0, 101, {259}},
      {true, -10000, 10000, {256, 259}},
  };
  Joysticks(1);
  for (const Case& c : cases) {
    core::Config.JoyXYEnable = c.enabled;
    Stick(0).x = c.x;
    Stick(0).y = c.y;
    media::PollInputInGame();
    std::vector<EdgeRecord> expected;
    for (int32_t code : c.down) expected.push_back({'D', code});
    EXPECT_EQ(TakeEdges(), expected) << "x " << c.x << " y " << c.y << " enabled " << c.enabled;
    // Without the return to rest, a direction still held from this case would give no new down
    // edge in the next one.
    Stick(0) = {};  // back to rest: release whatever went down
    media::PollInputInGame();
    TakeEdges();
  }
}

TEST_F(InputTest, SwitchingJoyXYEnableOffReleasesAHeldDirection) {
  core::Config.JoyXYEnable = true;
  Joysticks(1);
  // The stick stays at 5000 through both polls, so the up edge can come only from the setting
  // being switched off.
  Stick(0).x = 5000;
  media::PollInputInGame();
  core::Config.JoyXYEnable = false;
  media::PollInputInGame();
  EXPECT_EQ(TakeEdges(), (std::vector<EdgeRecord>{{'D', 257}, {'U', 257}}));
}

TEST_F(InputTest, ButtonsAreBoundedByTheDeviceCountAndBy32) {
  Joysticks(2, 40);
  devices_.joysticks[1].caps.buttons = 2;
  // Opened again because the helper had opened both with 40 buttons; the smaller count of the
  // second stick takes effect only now.
  media::InitDI_Joysticks(platform::kGameWindow);
  // Every button in the reading is pressed, so the number of edges shows the bound itself: 32 for
  // the device claiming 40 and 2 for the other.
  Stick(0).buttons.fill(1);
  Stick(1).buttons.fill(1);
  media::PollInputInGame();
  const std::vector<EdgeRecord> edges = TakeEdges();
  ASSERT_EQ(edges.size(), 32u + 2u);
  EXPECT_EQ(edges[0], (EdgeRecord{'D', 260}));
  EXPECT_EQ(edges[31], (EdgeRecord{'D', 291}));  // button 31; codes 292..295 never set
  EXPECT_EQ(edges[32], (EdgeRecord{'D', 300}));
  EXPECT_EQ(edges[33], (EdgeRecord{'D', 301}));
}

TEST_F(InputTest, NoCodeAbove600ElevenJoysticksAtMost) {
  core::Config.JoyXYEnable = true;
  Joysticks(12, 32);  // one more than there are slots
  EXPECT_EQ(media::Input.JoystickCount, 11);
  ASSERT_EQ(boxes_.shown.size(), 1u);
  EXPECT_EQ(boxes_.shown[0].text.rfind("ジョイスティック初期化失敗\n", 0), 0u);
  // Pushes each stick one way and presses all its buttons, so every code that can be reported is
  // reported in a single poll.
  for (auto& j : devices_.joysticks) {
    j.reading.x = -10000;
    j.reading.buttons.fill(1);
  }
  media::PollInputInGame();
  const std::vector<EdgeRecord> edges = TakeEdges();
  // Joystick 8 (codes 576..) keeps its stick and buttons 0..20; joysticks 9 and 10 report nothing.
  EXPECT_EQ(edges.back(), (EdgeRecord{'D', 600}));
  EXPECT_EQ(std::count(edges.begin(), edges.end(), EdgeRecord{'D', 576}), 1);
  // Eight full joysticks give 1 direction and 32 buttons each, 264 in all; the ninth adds 1
  // direction and 21 buttons, 286 together.
  EXPECT_EQ(edges.size(), 8u * (1 + 32) + (1 + 21));
}

TEST_F(InputTest, JoystickThatCannotBeOpenedShowsOneBoxAndStaysSilent) {
  devices_.joysticks.resize(2);
  devices_.joysticks[0].openError = "device busy";
  media::InitDI_Joysticks(platform::kGameWindow);
  ASSERT_EQ(boxes_.shown.size(), 1u);
  EXPECT_EQ(boxes_.shown[0].text, "ジョイスティック初期化失敗\ndevice busy");
  EXPECT_EQ(boxes_.shown[0].kind, platform::MessageBoxKind::kWarning);
  // The failed device keeps its slot. Otherwise the second joystick would move down to the first
  // block and its button 0 would report 260 instead of 300.
  EXPECT_EQ(media::Input.JoystickCount, 2);
  Stick(0).buttons[0] = 1;
  Stick(1).buttons[0] = 1;
  media::PollInputInGame();
  EXPECT_EQ(TakeEdges(), (std::vector<EdgeRecord>{{'D', 300}}));
}

TEST_F(InputTest, JoystickWhoseReadFailsReportsItsCodesUp) {
  Joysticks(2);
  Stick(0).buttons[0] = 1;
  Stick(1).buttons[1] = 1;
  media::PollInputInGame();
  EXPECT_EQ(TakeEdges(), (std::vector<EdgeRecord>{{'D', 260}, {'D', 301}}));
  // The second device stops answering: its held button goes up, and it does not take on the
  // first joystick's state (which would press its button 0, code 300).
  devices_.joysticks[1].readFails = true;
  media::PollInputInGame();
  // Both buttons are still pressed in the scripted readings: 301 goes up only because its device
  // failed, and 260, held on the working one, gives no second down.
  EXPECT_EQ(TakeEdges(), (std::vector<EdgeRecord>{{'U', 301}}));
}

TEST_F(InputTest, KeyboardOpeningFailuresAreLoggedPerStep) {
  struct Case {
    platform::KeyboardInitStep step;
    const char* line;
  };
  const Case cases[] = {
      {platform::KeyboardInitStep::kCreateInput, "Error: Can't create DirectInput object. : -7"},
      {platform::KeyboardInitStep::kCreateDevice, "Error: Can't create GUID_SysKeyboard Device. : -7"},
      {platform::KeyboardInitStep::kSetDataFormat, "Error: Can't SetCommonDataFormat. : -7"},
      {platform::KeyboardInitStep::kSetCooperativeLevel, "Error: Can't SetCoopeativeLevel. : -7"},
      {platform::KeyboardInitStep::kSetEventNotification, "Error: Can't SetEventNotification. : -7"},
      {platform::KeyboardInitStep::kAcquire, "Error: Can't Acquire Keyboard. : -7"},
  };
  for (const Case& c : cases) {
    // Emptied for each case, so the opening line is at index 0 and the result at index 1.
    core::ResetLog();
    // The scripted result is success, failing step and error number; the -7 has to appear at the
    // end of the logged line.
    devices_.keyboardInit = {false, c.step, -7};
    media::InitDI_Keyboard(platform::kGameWindow);
    ASSERT_EQ(core::BootLogCount, 2);
    EXPECT_NE(core::BootLog[0].Text.find("[InitDI_Keyboard]"), std::string::npos);
    EXPECT_NE(core::BootLog[1].Text.find(c.line), std::string::npos) << c.line;
    // The indent must be back at 0 on the failure paths too, or all later log lines would be
    // shifted.
    EXPECT_EQ(core::LogIndent, 0);
    EXPECT_FALSE(media::Input.DIKeyboard);
  }
  // The success case comes last, which also shows that the earlier failures do not prevent a later
  // opening.
  core::ResetLog();
  devices_.keyboardInit = {};
  media::InitDI_Keyboard(platform::kGameWindow);
  ASSERT_EQ(core::BootLogCount, 2);
  EXPECT_NE(core::BootLog[1].Text.find("DirectInput [Keyboard] Initialized"), std::string::npos);
  EXPECT_TRUE(media::Input.DIKeyboard);
}

TEST_F(InputTest, FailedKeyboardReadReopensAndKeepsThePreviousState) {
  media::InitDI_Keyboard(platform::kGameWindow);
  devices_.SetKey(44, true);
  media::PollInputInGame();
  TakeEdges();

  devices_.keyboardReadFails = true;
  devices_.SetKey(44, false);
  devices_.SetKey(45, true);
  // Only the difference matters, since the opening at the start of the test was counted as well.
  const int callsBefore = devices_.keyboardInitCalls;
  // The failed read must not be taken as an empty keyboard, which would release key 44. The poll
  // tries one reopening and leaves the flags alone.
  media::PollInputInGame();
  EXPECT_EQ(devices_.keyboardInitCalls, callsBefore + 1);
  EXPECT_TRUE(TakeEdges().empty());  // nothing lost, nothing invented

  devices_.keyboardReadFails = false;
  media::PollInputInGame();
  // Compared with the state from before the failure: 44 was down and is now up, 45 is new. Ups and
  // downs share one pass in code order, so the release comes first here.
  EXPECT_EQ(TakeEdges(), (std::vector<EdgeRecord>{{'U', 44}, {'D', 45}}));
}

TEST_F(InputTest, KeyboardThatNeverOpenedIsRetriedAtEachPoll) {
  // The opening fails here, yet the poll below must cope with a keyboard that is not there and
  // report nothing.
  devices_.keyboardInit = {false, platform::KeyboardInitStep::kAcquire, -1};
  media::InitDI_Keyboard(platform::kGameWindow);
  devices_.SetKey(30, true);
  media::PollInputInGame();
  EXPECT_TRUE(TakeEdges().empty());
  devices_.keyboardInit = {};
  media::PollInputInGame();  // this poll re-opens it
  media::PollInputInGame();
  // Checked after both polls: the key held all along gives exactly one down edge once the keyboard
  // works.
  EXPECT_EQ(TakeEdges(), (std::vector<EdgeRecord>{{'D', 30}}));
}

TEST_F(InputTest, NavigationRepeatArmsOnListScreensAndAnyReleaseDisarmsIt) {
  media::InitDI_Keyboard(platform::kGameWindow);
  Joysticks(1);
  core::GameState = core::kStateSongList;

  // Differs from the fixture's starting time of 5000, so the stored time is shown to come from
  // this poll.
  clock_.Set(7000);
  devices_.SetKey(208, true);  // Down held in the song list
  media::PollInputInGame();
  EXPECT_EQ(media::Input.NavRepeatPhase, 1);
  EXPECT_EQ(media::Input.NavRepeatCode, 208);
  EXPECT_EQ(media::Input.NavRepeatSinceMs, 7000);
  EXPECT_EQ(media::Input.NavRepeatSinceMs, core::NowMs);

  devices_.SetKey(30, true);  // another key pressed meanwhile: still armed
  media::PollInputInGame();
  EXPECT_EQ(media::Input.NavRepeatPhase, 1);
  devices_.SetKey(30, false);  // ... and released: disarmed
  media::PollInputInGame();
  // Key 208 is still held at this point; releasing key 30 was enough to stop the repeat.
  EXPECT_EQ(media::Input.NavRepeatPhase, 0);
  EXPECT_EQ(media::Input.NavRepeatCode, 0);

  // Joystick buttons never arm it, but their release disarms it.
  devices_.SetKey(208, false);
  media::PollInputInGame();
  devices_.SetKey(201, true);
  Stick(0).buttons[0] = 1;
  media::PollInputInGame();
  // The button went down in the same poll and is scanned after the keyboard; it must not replace
  // the armed code 201.
  EXPECT_EQ(media::Input.NavRepeatCode, 201);
  Stick(0).buttons[0] = 0;
  media::PollInputInGame();
  EXPECT_EQ(media::Input.NavRepeatPhase, 0);
}

TEST_F(InputTest, NavigationRepeatArmsOnlyForItsKeysAndStates) {
  media::InitDI_Keyboard(platform::kGameWindow);
  // Every listed state is combined with every listed code. Codes 203, 205 and 28 are there to show
  // that other keys do not arm the repeat even on a list screen.
  const int32_t states[] = {0, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  const int32_t codes[] = {200, 201, 203, 205, 208, 209, 28};
  for (int32_t state : states) {
    for (int32_t code : codes) {
      core::GameState = state;
      // Cleared by hand so that the phase read below belongs to this press alone.
      media::Input.NavRepeatPhase = 0;
      devices_.SetKey(static_cast<uint8_t>(code), true);
      media::PollInputInGame();
      const bool list = state == 0 || state == 6 || state == 7 || state == 8 || state == 10;
      const bool nav = code == 200 || code == 201 || code == 208 || code == 209;
      EXPECT_EQ(media::Input.NavRepeatPhase, list && nav ? 1 : 0) << state << " " << code;
      // Released again before the next combination, since a key still held would produce no down
      // edge and could not arm anything.
      devices_.SetKey(static_cast<uint8_t>(code), false);
      media::PollInputInGame();
    }
  }
}

TEST_F(InputTest, DispatcherChangingItsCodeDoesNotDisturbThePoll) {
  // The dispatch turns key functions into menu codes in place (a key bound to Down becomes 208).
  media::InitDI_Keyboard(platform::kGameWindow);
  // A list state, where 208 would arm the repeat if the poll looked at the rewritten code.
  core::GameState = core::kStateSongList;
  std::vector<int32_t> seen;
  // Takes the place of the fixture's recorder and overwrites the poll's code argument while the
  // scan is still running.
  media::Hooks.DispatchKeyDown = [&](int16_t& code) {
    seen.push_back(code);
    code = 208;
  };
  devices_.SetKey(44, true);
  devices_.SetKey(45, true);
  media::PollInputInGame();
  EXPECT_EQ(seen, (std::vector<int32_t>{44, 45}));
  EXPECT_EQ(media::Input.NavRepeatPhase, 0);  // arming looks at the key itself
  const auto& held = media::Input.KeyDownFlags;
  // The flags are set under the physical codes. If 208 were marked instead, 44 and 45 would count
  // as new presses at the next poll.
  EXPECT_TRUE(held[44] && held[45] && !held[208]);
}

TEST_F(InputTest, MenuPollSendsKeyDownsToTheKeyDialogOnly) {
  media::InitDI_Keyboard(platform::kGameWindow);
  Joysticks(1);
  devices_.SetKey(31, true);
  Stick(0).buttons[2] = 1;
  // The argument selects the devices: 0 reads both, 1 the keyboard only, 2 the joysticks only.
  media::PollInputInMenu(0);
  EXPECT_EQ(TakeEdges(), (std::vector<EdgeRecord>{{'B', 31}, {'B', 262}}));

  devices_.SetKey(31, false);
  Stick(0).buttons[2] = 0;
  // This poll must run for the presses below to count: it is what clears the two flags.
  media::PollInputInMenu(0);
  EXPECT_TRUE(TakeEdges().empty());  // releases report nothing ...
  EXPECT_FALSE(media::Input.KeyDownFlags[31]);  // ... but clear the flags, so the next press counts
  EXPECT_FALSE(media::Input.KeyDownFlags[262]);

  devices_.SetKey(31, true);
  Stick(0).buttons[2] = 1;
  // Leaves the joystick flags untouched, so the button already held now is still a fresh press
  // when the next poll reads the joysticks.
  media::PollInputInMenu(1);  // keyboard only
  EXPECT_EQ(TakeEdges(), (std::vector<EdgeRecord>{{'B', 31}}));
  media::PollInputInMenu(2);  // joysticks only
  EXPECT_EQ(TakeEdges(), (std::vector<EdgeRecord>{{'B', 262}}));
}

// Armed in the menu (the key dialog open over a list state), a repeat that no release disarmed
// would scroll the song list by itself once the game starts: releases disarm it as in the game.
TEST_F(InputTest, MenuPollReleaseDisarmsTheRepeat) {
  // Each half arms the repeat with a key and disarms it with a release, first of the same key,
  // then of a joystick button while the key stays down.
  media::InitDI_Keyboard(platform::kGameWindow);
  Joysticks(1);
  core::GameState = core::kStateSongList;
  devices_.SetKey(200, true);
  media::PollInputInMenu(0);
  EXPECT_EQ(media::Input.NavRepeatPhase, 1);
  EXPECT_EQ(media::Input.NavRepeatCode, 200);
  devices_.SetKey(200, false);
  media::PollInputInMenu(0);
  EXPECT_EQ(media::Input.NavRepeatPhase, 0);
  EXPECT_EQ(media::Input.NavRepeatCode, 0);

  devices_.SetKey(208, true);
  Stick(0).buttons[0] = 1;
  media::PollInputInMenu(0);
  // The button pressed in the same poll has code 260 and does not take over the repeat.
  EXPECT_EQ(media::Input.NavRepeatCode, 208);
  Stick(0).buttons[0] = 0;  // a controller button's release too, as in the game poll
  media::PollInputInMenu(0);
  EXPECT_EQ(media::Input.NavRepeatPhase, 0);
  // Three presses and three records: two releases also happened, and the key dialog heard of
  // neither.
  EXPECT_TRUE(TakeEdges() == (std::vector<EdgeRecord>{{'B', 200}, {'B', 208}, {'B', 260}}));
}

TEST_F(InputTest, MenuPollCaptionShowsTheSticksWithJoyXYEnable) {
  media::InitDI_Keyboard(platform::kGameWindow);
  Joysticks(2);
  // The caption is set on every menu poll, empty or not, so old stick values do not stay on show
  // when the option is off.
  media::PollInputInMenu(0);  // off: empty
  core::Config.JoyXYEnable = true;
  media::PollInputInMenu(0);
  Stick(1).x = -2500;
  Stick(1).y = 10000;
  media::PollInputInMenu(2);
  media::PollInputInMenu(1);  // keyboard only: empty
  // One entry per poll. Sticks are numbered from 1 and show their raw readings, with no dead zone
  // applied.
  EXPECT_EQ(captions_, (std::vector<std::string>{
                           "", "1> [X:0,Y:0]  2> [X:0,Y:0]  ",
                           "1> [X:0,Y:0]  2> [X:-2500,Y:10000]  ", ""}));
}

TEST_F(InputTest, JoystickPollRaisesTheNotificationOnlyOnChange) {
  Joysticks(2);
  int notified = 0;
  // The handler polls as the running game does, so the test covers the whole way from a changed
  // device to an edge.
  platform::Hooks.OnInputNotify = [&] {
    ++notified;
    media::PollInputInGame();
  };
  // At rest there is nothing to report, so the first look at a device must not count as a change.
  media::PollJoysticks();
  platform::PumpMessages();
  EXPECT_EQ(notified, 0);

  // Button 5 of the second joystick: 256 + 40 + 4 + 5 = 305.
  Stick(1).buttons[5] = 1;
  media::PollJoysticks();  // once per presented frame
  platform::PumpMessages();  // the next frame's yield
  EXPECT_EQ(notified, 1);
  EXPECT_EQ(TakeEdges(), (std::vector<EdgeRecord>{{'D', 305}}));
  // The button is still held but its reading equals the last one, so no further notification is
  // queued.
  media::PollJoysticks();
  platform::PumpMessages();
  EXPECT_EQ(notified, 1);
}

// Joystick codes reach 600 while the key map ends at 400, so the lookup itself has to refuse codes
// outside the array.
TEST(KeyFunctionOf, CodesPastTheKeyMapHaveNoFunction) {
  // Valid indexes are 0 to 400; the last is given a function to show that the bound is not one
  // short.
  std::array<int16_t, 401> keyMap{};
  keyMap[44] = 11;
  keyMap[400] = 29;
  EXPECT_EQ(media::KeyFunctionOf(keyMap, 44), 11);
  EXPECT_EQ(media::KeyFunctionOf(keyMap, 400), 29);
  EXPECT_EQ(media::KeyFunctionOf(keyMap, 401), 0);
  EXPECT_EQ(media::KeyFunctionOf(keyMap, 600), 0);
  EXPECT_EQ(media::KeyFunctionOf(keyMap, -1), 0);

  // The calls with one argument use the global key map, which this test has to fill and reset
  // itself, having no fixture.
  core::SetDefaultKeyMap();
  EXPECT_EQ(media::KeyFunctionOf(57), 16);  // Space: player 1 turntable
  EXPECT_EQ(media::KeyFunctionOf(300), 0);
  EXPECT_EQ(media::KeyFunctionOf(600), 0);
  core::ResetKeyMap();
}

// The real backend: SDL events and SDL virtual joysticks through the pump, as the running game
// sees them (the start-up menu's notification handler runs the game poll).
class InputSdlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    media::ResetAll();
    core::ResetAll();
    platform::ResetAll();
    platform::SetSystemClock(&clock_);
    // A failed assertion here skips the test body, while TearDown still runs.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    // Starting the subsystems can queue events of their own, such as those for attached devices;
    // they are dropped so that only the test's events are pumped.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    platform::ReleaseAllKeys();
    media::Hooks.DispatchKeyDown = [this](int16_t& code) { edges_.push_back({'D', code}); };
    media::Hooks.DispatchKeyUp = [this](int16_t& code) { edges_.push_back({'U', code}); };
    // Nothing calls the game poll directly in these tests: edges appear only if the pump raises
    // this notification.
    platform::Hooks.OnInputNotify = [] { media::PollInputInGame(); };
    media::InitDI_Keyboard(platform::kGameWindow);
  }
  void TearDown() override {
    media::ResetAll();
    for (int index : attached_) SDL_JoystickDetachVirtual(index);
    platform::ReleaseAllKeys();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_QuitSubSystem(SDL_INIT_EVENTS | SDL_INIT_JOYSTICK);
    platform::ResetAll();
    platform::SetSystemClock(nullptr);
  }
  // Sets only the event type and the scancode, so the key is recognised by position and not by
  // layout. SDL copies the event into its queue, so the local one may go out of scope.
  static void PushKey(SDL_Scancode scancode, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = scancode;
    SDL_PushEvent(&e);
  }
  platform::ManualClock clock_{100};
  std::vector<EdgeRecord> edges_;
  std::vector<int> attached_;
};

TEST_F(InputSdlTest, KeyEventReachesTheEdgeRuleAtTheNextPump) {
  PushKey(SDL_SCANCODE_A, true);
  // Queuing alone changes nothing; the key state is updated when the messages are pumped.
  EXPECT_TRUE(edges_.empty());
  platform::PumpMessages();
  EXPECT_EQ(edges_, (std::vector<EdgeRecord>{{'D', 30}}));

  // A release and a press waiting in the same pump must both come through, neither hiding the
  // other.
  PushKey(SDL_SCANCODE_A, false);
  PushKey(SDL_SCANCODE_UP, true);
  platform::PumpMessages();
  EXPECT_EQ(edges_, (std::vector<EdgeRecord>{{'D', 30}, {'U', 30}, {'D', 200}}));
}

TEST_F(InputSdlTest, FocusLossReleasesHeldKeysAsKeyUps) {
  PushKey(SDL_SCANCODE_Z, true);
  PushKey(SDL_SCANCODE_SPACE, true);
  platform::PumpMessages();
  // No key-up events are pushed: a window without focus would not receive them, and the keys would
  // otherwise stay held.
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  SDL_PushEvent(&e);
  platform::PumpMessages();
  // Both keys are released through the normal edge rule, in ascending code order.
  EXPECT_EQ(edges_, (std::vector<EdgeRecord>{{'D', 44}, {'D', 57}, {'U', 44}, {'U', 57}}));
}

TEST_F(InputSdlTest, VirtualJoystickButtonsAndStickBecomeEdges) {
  core::Config.JoyXYEnable = true;
  // Joysticks already connected to the machine take the first indexes, so the expected codes are
  // counted from here and not from 0.
  const int base = SDL_NumJoysticks();
  for (int i = 0; i < 2; ++i) {
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 8, 0);
    // Checked before the index is stored, so TearDown detaches only joysticks that were really
    // attached.
    ASSERT_GE(index, 0) << SDL_GetError();
    attached_.push_back(index);
  }
  media::InitDI_Joysticks(platform::kGameWindow);
  ASSERT_EQ(media::Input.JoystickCount, base + 2);
  // SDL finds a joystick by its instance only while it is open, so a result other than null also
  // shows that the call above opened it.
  SDL_Joystick* second = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(base + 1));
  ASSERT_NE(second, nullptr);
  // With no other joystick connected this is 256, and the second virtual stick has 296 for its
  // negative x direction and 300 for button 0.
  const int32_t first = 256 + 40 * base;  // codes of our first virtual stick

  SDL_JoystickSetVirtualButton(second, 0, SDL_PRESSED);
  // Full deflection, well past the dead zone of 100 after any scaling to the range used by the
  // poll.
  SDL_JoystickSetVirtualAxis(second, 0, -32768);
  media::PollJoysticks();  // what frame presentation does after its yield
  platform::PumpMessages();
  EXPECT_EQ(edges_, (std::vector<EdgeRecord>{{'D', first + 40}, {'D', first + 44}}));

  // This fixture has no taking helper, so the earlier edges are removed by hand before the release
  // is checked.
  edges_.clear();
  SDL_JoystickSetVirtualButton(second, 0, SDL_RELEASED);
  SDL_JoystickSetVirtualAxis(second, 0, 0);
  media::PollJoysticks();
  platform::PumpMessages();
  EXPECT_EQ(edges_, (std::vector<EdgeRecord>{{'U', first + 40}, {'U', first + 44}}));
}

}  // namespace
