// The SDL input backend: the keyboard state comes from key events (the pump feeds them), the
// controllers from SDL_Joystick. Both are read on the program thread only.
#include <SDL.h>

#include <algorithm>
#include <vector>

#include "platform/input.h"

namespace platform {

namespace {

// Holds the live input state behind the InputBackend interface. ApplySdlKeyEvent and
// ReleaseAllKeys write this array and SdlInput::ReadKeyboard copies it out, so the keyboard is as
// current as the last event passed in. Controllers sit in slots_ by index and must be opened
// before a poll or read can succeed. Input() returns the installed backend or else the SDL one;
// ScriptedInput follows the same open, poll and read order on plain fields.
KeyboardBytes gKeyboard{};

class SdlInput final : public InputBackend {
 public:
  KeyboardInitResult InitKeyboard() override {
    // Events may already be running, in which case nothing is started again. Held keys in
    // gKeyboard are not cleared here.
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0 && SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
      return {false, KeyboardInitStep::kCreateInput, -1};
    }
    return {};
  }

  bool ReadKeyboard(KeyboardBytes& state) override {
    state = gKeyboard;
    return true;
  }

  int32_t CountJoysticks() override {
    if (!EnsureJoystickSubsystem()) return 0;
    // SDL reports an error as a negative count, which becomes no controllers.
    return std::max(SDL_NumJoysticks(), 0);
  }

  std::string OpenJoystick(int32_t index, JoystickCaps& caps) override {
    if (index < 0) return "no such joystick";
    if (!EnsureJoystickSubsystem()) return SDL_GetError();
    // Reopening an index first gives back its old handle, which the new one would otherwise
    // overwrite and leak. If the open then fails, the slot stays empty.
    Close(index);
    SDL_Joystick* joystick = SDL_JoystickOpen(index);
    if (joystick == nullptr) return SDL_GetError();
    // Opening index 2 first makes three slots, with 0 and 1 empty. Growing may move the slots, so
    // no Slot pointer may be kept across this call.
    if (static_cast<size_t>(index) >= slots_.size()) slots_.resize(static_cast<size_t>(index) + 1);
    Slot& slot = slots_[static_cast<size_t>(index)];
    slot.joystick = joystick;
    // Starting from neutral means a button already held at opening counts as a change on the first
    // poll.
    slot.lastPolled = JoystickReading{};
    caps.buttons = std::max(SDL_JoystickNumButtons(joystick), 0);
    caps.axes = std::max(SDL_JoystickNumAxes(joystick), 0);
    return {};
  }

  bool PollJoystick(int32_t index) override {
    Slot* slot = Find(index);
    if (slot == nullptr) return false;
    // SDL's stored axis and button values must be refreshed before ReadJoystick picks them up.
    SDL_JoystickUpdate();
    JoystickReading now;
    // An unreadable device counts as neutral: unplugged with a button down, it reports one change
    // and then none.
    if (!ReadJoystick(index, now)) now = JoystickReading{};
    const bool changed = now.x != slot->lastPolled.x || now.y != slot->lastPolled.y ||
                         now.buttons != slot->lastPolled.buttons;
    slot->lastPolled = now;
    return changed;
  }

  bool ReadJoystick(int32_t index, JoystickReading& reading) override {
    Slot* slot = Find(index);
    if (slot == nullptr || !SDL_JoystickGetAttached(slot->joystick)) return false;
    SDL_Joystick* joystick = slot->joystick;
    JoystickReading out;
    const int axes = SDL_JoystickNumAxes(joystick);
    // A missing axis stays at 0, the centre.
    if (axes > 0) out.x = ScaleSdlAxis(SDL_JoystickGetAxis(joystick, 0));
    if (axes > 1) out.y = ScaleSdlAxis(SDL_JoystickGetAxis(joystick, 1));
    // The cap keeps b inside the fixed buttons array; a negative error count just skips the loop.
    const int buttons = std::min(SDL_JoystickNumButtons(joystick), kMaxJoystickButtons);
    for (int b = 0; b < buttons; ++b) {
      out.buttons[static_cast<size_t>(b)] = SDL_JoystickGetButton(joystick, b) != 0 ? 0x80 : 0;
    }
    reading = out;
    return true;
  }

  void CloseAll() {
    for (size_t i = 0; i < slots_.size(); ++i) Close(static_cast<int32_t>(i));
    slots_.clear();
  }

 private:
  struct Slot {
    SDL_Joystick* joystick = nullptr;
    JoystickReading lastPolled;
  };

  static bool EnsureJoystickSubsystem() {
    if (SDL_WasInit(SDL_INIT_JOYSTICK) != 0) return true;
    // The controllers were read in the background too; the key dispatch ignores presses while
    // the window is inactive.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    return SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
  }

  // Returns nullptr for an index out of range or a slot not open, which lets callers use one test
  // for both. The pointer holds only until slots_ is resized or cleared.
  Slot* Find(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= slots_.size()) return nullptr;
    Slot& slot = slots_[static_cast<size_t>(index)];
    return slot.joystick != nullptr ? &slot : nullptr;
  }

  void Close(int32_t index) {
    Slot* slot = Find(index);
    if (slot == nullptr) return;
    SDL_JoystickClose(slot->joystick);
    *slot = Slot{};
  }

  std::vector<Slot> slots_;
};

SdlInput& SdlBackend() {
  static SdlInput backend;
  return backend;
}

InputBackend* gBackend = nullptr;

}  // namespace

InputBackend& Input() { return gBackend != nullptr ? *gBackend : SdlBackend(); }

// The backend is not owned: it must outlive its use here or be replaced first. Controllers open in
// the SDL backend stay open.
void SetInputBackend(InputBackend* backend) { gBackend = backend; }

// Acts on the SDL backend even while another one is installed.
void CloseSdlJoysticks() { SdlBackend().CloseAll(); }

int32_t ScaleSdlAxis(int32_t value) {
  // 16384 * 10000 / 32767 = 5000.15 -> 5000; -32768 would give -10000.3, so clamp.
  const int64_t scaled = static_cast<int64_t>(value) * kAxisRange / 32767;
  // The clamp also bounds input beyond the SDL range: 40000 scales to 12207 and comes out as
  // 10000.
  return static_cast<int32_t>(std::clamp<int64_t>(scaled, -kAxisRange, kAxisRange));
}

void ApplySdlKeyEvent(int32_t sdlScancode, bool down) {
  const uint8_t code = ScanCodeFromSdl(sdlScancode);
  // Code 0 means no PC key, so entry 0 is never set and unmapped keys do not share it.
  if (code != 0) gKeyboard[code] = down ? 0x80 : 0;
}

// A key still held physically stays up here until another down event arrives for it.
void ReleaseAllKeys() { gKeyboard.fill(0); }

// ---- scripted backend ----

KeyboardInitResult ScriptedInput::InitKeyboard() {
  // Counted before answering, so attempts scripted to fail are included.
  ++keyboardInitCalls;
  return keyboardInit;
}

bool ScriptedInput::ReadKeyboard(KeyboardBytes& state) {
  if (keyboardReadFails) return false;
  state = keyboard;
  return true;
}

std::string ScriptedInput::OpenJoystick(int32_t index, JoystickCaps& caps) {
  if (index < 0 || index >= CountJoysticks()) return "no such joystick";
  Joystick& joystick = joysticks[static_cast<size_t>(index)];
  // A scripted failure leaves caps and the opened flag untouched.
  if (!joystick.openError.empty()) return joystick.openError;
  joystick.opened = true;
  caps = joystick.caps;
  return {};
}

bool ScriptedInput::PollJoystick(int32_t index) {
  if (index < 0 || index >= CountJoysticks()) return false;
  Joystick& joystick = joysticks[static_cast<size_t>(index)];
  if (!joystick.opened) return false;
  // A failing read is taken as neutral, as in the SDL backend, so setting readFails while a button
  // is down yields one change.
  JoystickReading now = joystick.readFails ? JoystickReading{} : joystick.reading;
  const bool changed = now.x != joystick.lastPolled.x || now.y != joystick.lastPolled.y ||
                       now.buttons != joystick.lastPolled.buttons;
  joystick.lastPolled = now;
  return changed;
}

// Gives the scripted reading as it is now, not lastPolled, so a test's edit shows without a poll.
bool ScriptedInput::ReadJoystick(int32_t index, JoystickReading& reading) {
  if (index < 0 || index >= CountJoysticks()) return false;
  const Joystick& joystick = joysticks[static_cast<size_t>(index)];
  if (!joystick.opened || joystick.readFails) return false;
  reading = joystick.reading;
  return true;
}

}  // namespace platform
