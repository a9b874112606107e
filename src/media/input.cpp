/*
 * Turns the state of the keyboard and joysticks into single down and up events per input code. The
 * read helpers fetch the present state, ApplyEdge compares it with Input.KeyDownFlags, and the two
 * polls pass the changes on through Hooks. Both polls share those flags, so a key held while one
 * poll gives way to the other is not reported down twice. Joystick codes appear only after
 * InitDI_Joysticks has set JoystickCount, while a closed keyboard is opened by the poll itself.
 */
#include "media/input.h"

#include <algorithm>

#include "core/clock.h"
#include "core/game_state.h"
#include "core/keymap.h"
#include "core/log.h"
#include "core/settings.h"
#include "media/media_hooks.h"
#include "platform/message_box.h"
#include "platform/numbers.h"
#include "platform/pump.h"

namespace media {

namespace {

using platform::KeyboardInitStep;

struct KeyboardInitFailure {
  KeyboardInitStep step;
  const char* line;
};

// The log line of each step of opening the keyboard; the error number follows it.
constexpr KeyboardInitFailure kKeyboardInitFailures[] = {
    {KeyboardInitStep::kCreateInput, "Error: Can't create DirectInput object. : "},
    {KeyboardInitStep::kCreateDevice, "Error: Can't create GUID_SysKeyboard Device. : "},
    {KeyboardInitStep::kSetDataFormat, "Error: Can't SetCommonDataFormat. : "},
    {KeyboardInitStep::kSetCooperativeLevel, "Error: Can't SetCoopeativeLevel. : "},
    {KeyboardInitStep::kSetEventNotification, "Error: Can't SetEventNotification. : "},
    {KeyboardInitStep::kAcquire, "Error: Can't Acquire Keyboard. : "},
};

constexpr const char* kJoystickInitFailed = "ジョイスティック初期化失敗";
constexpr const char* kMessageBoxTitle = "quelvatori";

// kNone covers a key that stays held as well as one that stays up.
enum class Edge { kNone, kDown, kUp };

// The edge rule: a change against what was last reported, reported once.
Edge ApplyEdge(int32_t code, bool down) {
  // KeyDownFlags has 601 entries, so the caller must keep code within 0..600; JoystickEdges stops
  // at that limit itself.
  bool& flag = Input.KeyDownFlags[static_cast<size_t>(code)];
  if (down && !flag) {
    flag = true;
    return Edge::kDown;
  }
  if (!down && flag) {
    flag = false;
    return Edge::kUp;
  }
  return Edge::kNone;
}

// Reads the keyboard into KeyboardState; on failure re-opens it and keeps the previous state,
// so no edge is lost or invented.
void ReadKeyboard() {
  // Read into a local first, so a failed read cannot leave KeyboardState half overwritten.
  platform::KeyboardBytes state;
  if (Input.DIKeyboard && platform::Input().ReadKeyboard(state)) {
    Input.KeyboardState = state;
    return;
  }
  // This only opens the device; its keys are read at the next poll. While opening fails, every
  // poll that reads the keyboard tries again and logs the attempt.
  InitDI_Keyboard(platform::kGameWindow);
}

bool IsListScreen(int32_t state) {
  return state == 0 || state == 6 || state == 7 || state == 8 || state == 10;
}

bool IsNavigationKey(int32_t code) {
  return code == 200 || code == 201 || code == 208 || code == 209;
}

// A second navigation key pressed during a repeat takes it over: time, phase and code start
// afresh.
void ArmNavRepeat(int32_t code) {
  if (!IsListScreen(core::GameState) || !IsNavigationKey(code)) return;
  Input.NavRepeatSinceMs = core::NowMs;
  Input.NavRepeatPhase = 1;
  Input.NavRepeatCode = static_cast<uint8_t>(code);
}

// NavRepeatSinceMs may stay stale, because phase 0 means idle and ArmNavRepeat stamps it anew.
void DisarmNavRepeat() {
  Input.NavRepeatPhase = 0;
  Input.NavRepeatCode = 0;
}

struct JoystickInput {
  bool read = false;
  platform::JoystickReading reading;
  std::array<bool, kCodesPerJoystick> down{};  // by code offset 0..39
};

// One joystick's directions and buttons; everything starts up, so an unreadable device and the
// axes while JoyXYEnable is off report up.
JoystickInput ReadJoystickInput(int32_t j) {
  JoystickInput in;
  // Unlike a failed keyboard read, a failed joystick read counts as everything up, so buttons that
  // were held get their up edge. The reading is blanked too, since the menu readout prints it.
  in.read = platform::Input().ReadJoystick(j, in.reading);
  if (!in.read) {
    in.reading = platform::JoystickReading{};
    return in;
  }
  if (core::Config.JoyXYEnable) {
    // The comparisons are strict: 100 is still centred and 101 counts as right.
    in.down[0] = in.reading.x < -kAxisThreshold;
    in.down[1] = in.reading.x > kAxisThreshold;
    in.down[2] = in.reading.y < -kAxisThreshold;
    in.down[3] = in.reading.y > kAxisThreshold;
  }
  // The device's own button count is clamped so that offset 4 + b stays inside the joystick's code
  // block.
  const int32_t buttons =
      std::clamp(Input.DIJoyCaps[static_cast<size_t>(j)].buttons, 0, platform::kMaxJoystickButtons);
  for (int32_t b = 0; b < buttons; ++b) {
    in.down[static_cast<size_t>(4 + b)] = in.reading.buttons[static_cast<size_t>(b)] != 0;
  }
  return in;
}

// Applies the edge rule to one joystick's codes in ascending order, up to code 600.
template <typename OnDown, typename OnUp>
void JoystickEdges(int32_t j, const JoystickInput& in, OnDown onDown, OnUp onUp) {
  const int32_t first = kFirstJoystickCode + kCodesPerJoystick * j;
  for (int32_t k = 0; k < kCodesPerJoystick; ++k) {
    const int32_t code = first + k;
    // Joystick index 8 starts at 256 + 320 = 576, so only offsets 0..24 fit, which is buttons
    // 0..20. Index 9 would start at 616 and stops at once.
    if (code > kMaxInputCode) break;
    switch (ApplyEdge(code, in.down[static_cast<size_t>(k)])) {
      case Edge::kDown: onDown(code); break;
      case Edge::kUp: onUp(code); break;
      case Edge::kNone: break;
    }
  }
}

void SendKeyDown(int32_t code) {
  auto copy = static_cast<int16_t>(code);
  if (Hooks.DispatchKeyDown) Hooks.DispatchKeyDown(copy);
}

void SendKeyUp(int32_t code) {
  auto copy = static_cast<int16_t>(code);
  if (Hooks.DispatchKeyUp) Hooks.DispatchKeyUp(copy);
}

void SendBtnDown(int32_t code) {
  if (Hooks.KeyConfigBtnDown) Hooks.KeyConfigBtnDown(static_cast<int16_t>(code), 0);
}

}  // namespace

void InitDI_Keyboard(uint32_t windowHandle) {
  (void)windowHandle;  // SDL delivers the keys of our one window
  core::WriteLog("[InitDI_Keyboard]", 1);
  // Cleared before the attempt, so each failure return leaves the keyboard marked closed and
  // ReadKeyboard tries again.
  Input.DIKeyboard = false;
  const platform::KeyboardInitResult result = platform::Input().InitKeyboard();
  if (!result.ok) {
    for (const KeyboardInitFailure& failure : kKeyboardInitFailures) {
      if (failure.step == result.failedStep) {
        core::WriteLog(std::string(failure.line) + platform::FormatInt(result.error), -1);
        return;
      }
    }
    // Reached when the failed step has no row in the table, so the error number is still logged.
    core::WriteLog("Error: " + platform::FormatInt(result.error), -1);
    return;
  }
  Input.DIKeyboard = true;
  core::WriteLog("DirectInput [Keyboard] Initialized", -1);
}

void InitDI_Joysticks(uint32_t windowHandle) {
  (void)windowHandle;
  const int32_t found = std::max(platform::Input().CountJoysticks(), 0);
  // Only 11 slots exist; one more would index past them, so it is reported and left out.
  Input.JoystickCount = static_cast<uint8_t>(std::min(found, kMaxJoysticks));
  // Runs over all devices found, not just the slots: with 13 found, JoystickCount is 11 and
  // indices 11 and 12 each raise a warning.
  for (int32_t i = 0; i < found; ++i) {
    std::string error;
    if (i >= kMaxJoysticks) {
      error = "no free joystick slot (at most 11 joysticks)";
    } else {
      platform::JoystickCaps caps;
      error = platform::Input().OpenJoystick(i, caps);
      // A joystick that fails to open keeps its slot with zero caps, so the input codes of the
      // joysticks after it do not shift.
      Input.DIJoyCaps[static_cast<size_t>(i)] = error.empty() ? caps : platform::JoystickCaps{0, 0};
    }
    if (!error.empty()) {
      platform::ShowMessageBox(std::string(kJoystickInitFailed) + "\n" + error, kMessageBoxTitle,
                               platform::MessageBoxKind::kWarning);
    }
  }
}

void PollInputInGame() {
  ReadKeyboard();
  core::GetTime();
  for (int32_t code = 0; code < platform::kScanCodeCount; ++code) {
    switch (ApplyEdge(code, Input.KeyboardState[static_cast<size_t>(code)] != 0)) {
      case Edge::kDown:
        SendKeyDown(code);
        // Armed after the key is sent, so IsListScreen judges the game state as the key's handler
        // left it.
        ArmNavRepeat(code);
        break;
      case Edge::kUp:
        SendKeyUp(code);
        DisarmNavRepeat();  // the release of any key stops the repeat
        break;
      case Edge::kNone: break;
    }
  }
  for (int32_t j = 0; j < Input.JoystickCount; ++j) {
    // Joystick presses never arm the repeat, but a joystick release ends one started from the
    // keyboard.
    JoystickEdges(j, ReadJoystickInput(j), SendKeyDown, [](int32_t code) {
      SendKeyUp(code);
      DisarmNavRepeat();
    });
  }
}

// Only presses reach a hook here; releases just update the flags and stop the repeat. Devices left
// out by the argument are not read, so their flags keep their last state until a later poll covers
// them.
void PollInputInMenu(int32_t devices) {
  core::GetTime();
  if (devices == 0 || devices == 1) {
    ReadKeyboard();
    for (int32_t code = 0; code < platform::kScanCodeCount; ++code) {
      switch (ApplyEdge(code, Input.KeyboardState[static_cast<size_t>(code)] != 0)) {
        case Edge::kDown:
          SendBtnDown(code);
          ArmNavRepeat(code);
          break;
        case Edge::kUp:
          // Released as in the game poll: a repeat armed in the menu and never disarmed would
          // scroll the song list by itself once the game starts.
          DisarmNavRepeat();
          break;
        case Edge::kNone: break;
      }
    }
  }
  std::string readout;
  if (devices == 0 || devices == 2) {
    for (int32_t j = 0; j < Input.JoystickCount; ++j) {
      const JoystickInput in = ReadJoystickInput(j);
      if (core::Config.JoyXYEnable) {
        readout += platform::FormatInt(j + 1) + "> [X:" + platform::FormatInt(in.reading.x) +
                   ",Y:" + platform::FormatInt(in.reading.y) + "]  ";
      }
      JoystickEdges(j, in, SendBtnDown, [](int32_t) { DisarmNavRepeat(); });
    }
  }
  // Sent on every call, even when empty, so a keyboard-only poll or JoyXYEnable being off clears
  // an earlier readout. One joystick gives text such as "1> [X:-250,Y:0]".
  if (Hooks.SetKeyConfigCaption) Hooks.SetKeyConfigCaption(readout);
}

void PollJoysticks() {
  bool changed = false;
  for (int32_t j = 0; j < Input.JoystickCount; ++j) {
    // Every joystick is polled even after one has changed; stopping early would leave the others
    // without their poll this frame. One signal then serves them all.
    if (platform::Input().PollJoystick(j)) changed = true;
  }
  if (changed) platform::SignalInputEvent();
}

int16_t KeyFunctionOf(std::span<const int16_t> keyMap, int32_t code) {
  if (code < 0 || static_cast<size_t>(code) >= keyMap.size()) return 0;
  return keyMap[static_cast<size_t>(code)];
}

int16_t KeyFunctionOf(int32_t code) { return KeyFunctionOf(core::KeyMap, code); }

void ResetInput() {
  // The devices are closed before their record is cleared. With DIKeyboard false again, the next
  // keyboard poll re-opens the keyboard.
  platform::CloseSdlJoysticks();
  platform::ReleaseAllKeys();
  Input = {};
}

}  // namespace media
