// Keyboard and joysticks, read as key-down and key-up edges per input code.
//
// Input codes: 0..255 keyboard scan codes; 256 + 40*j + k for joystick j (0..10): k = 0..3
// left/right/up/down of the stick (only with JoyXYEnable), 4 + b for button b (0..31).
// Joystick 1's button 0 is 256 + 40 + 4 = 300. Codes above 600 are never reported.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "platform/input.h"

namespace media {

inline constexpr int32_t kMaxInputCode = 600;
inline constexpr int32_t kFirstJoystickCode = 256;
inline constexpr int32_t kCodesPerJoystick = 40;
inline constexpr int32_t kMaxJoysticks = 11;
// Stick dead zone: beyond +-100 of +-10000, 1 % of the throw.
inline constexpr int32_t kAxisThreshold = 100;

// ---- module state ----

struct InputState {
  bool DIKeyboard = false;  // the keyboard is open
  uint8_t JoystickCount = 0;
  std::array<platform::JoystickCaps, kMaxJoysticks> DIJoyCaps{};
  platform::KeyboardBytes KeyboardState{};
  std::array<bool, kMaxInputCode + 1> KeyDownFlags{};

  // The main loop's keyboard navigation repeat. The main loop owns and runs it; it lives here so
  // that the poll can arm it without calling upward. Phase 0 idle, 1 waiting, 2 repeating.
  uint8_t NavRepeatPhase = 0;
  int32_t NavRepeatSinceMs = 0;
  uint8_t NavRepeatCode = 0;
};
inline InputState Input{};

// Key edges go to the key dispatch and the key dialog through media/media_hooks.h.

// ---- interfaces ----

void InitDI_Keyboard(uint32_t windowHandle);
void InitDI_Joysticks(uint32_t windowHandle);
void PollInputInGame();
// devices: 0 keyboard and joysticks, 1 keyboard only, 2 joysticks only.
void PollInputInMenu(int32_t devices);
// Polls every joystick (once per presented frame); a change raises the input notification.
void PollJoysticks();

// The key function of an input code; codes the key map does not cover (401..600, negatives)
// have none. keyMap is the 401-entry key map.
int16_t KeyFunctionOf(std::span<const int16_t> keyMap, int32_t code);
// The same against the live key map (core::KeyMap).
int16_t KeyFunctionOf(int32_t code);

// Back to the start-up state (tests): devices closed, flags clear.
void ResetInput();

}  // namespace media
