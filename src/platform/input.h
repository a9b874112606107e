// The keyboard and game controllers, read the way the game polls them: the whole keyboard as
// one state by PC scan code (the DIK_ numbering) and each controller as X/Y in -10000..10000
// plus up to 32 buttons. Two backends: SDL (key events fed by the pump, SDL_Joystick) and a
// scripted one for tests.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

inline constexpr int kScanCodeCount = 256;
inline constexpr int kMaxJoystickButtons = 32;
inline constexpr int32_t kAxisRange = 10000;  // axes report -kAxisRange..kAxisRange

using KeyboardBytes = std::array<uint8_t, kScanCodeCount>;

struct JoystickCaps {
  int32_t buttons = 0;  // as the device reports it; may exceed kMaxJoystickButtons
  int32_t axes = 0;
};

struct JoystickReading {
  int32_t x = 0;
  int32_t y = 0;
  std::array<uint8_t, kMaxJoystickButtons> buttons{};  // non-zero while down
};

// Steps of opening the keyboard; a failure names the step it stopped at.
enum class KeyboardInitStep : int32_t {
  kCreateInput = 1,
  kCreateDevice,
  kSetDataFormat,
  kSetCooperativeLevel,
  kSetEventNotification,
  kAcquire,
};

struct KeyboardInitResult {
  bool ok = true;
  KeyboardInitStep failedStep = KeyboardInitStep::kCreateInput;
  int32_t error = 0;
};

class InputBackend {
 public:
  virtual ~InputBackend() = default;
  // (Re)opens the keyboard.
  virtual KeyboardInitResult InitKeyboard() = 0;
  // Copies the whole keyboard state; false (and state untouched) when it cannot be read.
  virtual bool ReadKeyboard(KeyboardBytes& state) = 0;
  // Number of controllers attached now, in enumeration order.
  virtual int32_t CountJoysticks() = 0;
  // Opens controller `index` (0-based); returns "" or the reason it failed.
  virtual std::string OpenJoystick(int32_t index, JoystickCaps& caps) = 0;
  // Refreshes an opened controller; true when its reading changed since the last poll.
  virtual bool PollJoystick(int32_t index) = 0;
  // The reading as of the last refresh; false when the device cannot be read.
  virtual bool ReadJoystick(int32_t index, JoystickReading& reading) = 0;
};

// The backend the game reads (the SDL one unless replaced).
InputBackend& Input();
void SetInputBackend(InputBackend* backend);  // nullptr restores the SDL backend

// The PC scan code of an SDL scancode, 0 for keys the PC keyboard does not have.
// SDL_SCANCODE_A (4) -> 30, SDL_SCANCODE_UP (82) -> 200.
uint8_t ScanCodeFromSdl(int32_t sdlScancode);

// SDL axis value (-32768..32767) to -10000..10000: 32767 -> 10000, 16384 -> 5000, -32768 -> -10000.
int32_t ScaleSdlAxis(int32_t value);

// The SDL backend's keyboard state, fed by the pump from SDL key events.
void ApplySdlKeyEvent(int32_t sdlScancode, bool down);
// Every key up (focus lost: the keyboard is not read while the window is in the background).
void ReleaseAllKeys();
// Closes every controller the SDL backend opened (tests; the game keeps them for the whole run).
void CloseSdlJoysticks();

// In-memory devices for tests: set the state, then signal or pump as the game would.
class ScriptedInput final : public InputBackend {
 public:
  struct Joystick {
    JoystickCaps caps{2, 2};
    JoystickReading reading;
    std::string openError;  // non-empty: OpenJoystick fails with it
    bool readFails = false;
    bool opened = false;
    JoystickReading lastPolled;
  };

  KeyboardInitResult InitKeyboard() override;
  bool ReadKeyboard(KeyboardBytes& state) override;
  int32_t CountJoysticks() override { return static_cast<int32_t>(joysticks.size()); }
  std::string OpenJoystick(int32_t index, JoystickCaps& caps) override;
  bool PollJoystick(int32_t index) override;
  bool ReadJoystick(int32_t index, JoystickReading& reading) override;

  void SetKey(uint8_t scanCode, bool down) { keyboard[scanCode] = down ? 0x80 : 0; }

  KeyboardBytes keyboard{};
  bool keyboardReadFails = false;
  KeyboardInitResult keyboardInit{};  // what InitKeyboard answers
  int32_t keyboardInitCalls = 0;
  std::vector<Joystick> joysticks;
};

}  // namespace platform
