// The input backends: the scan-code table, axis scaling, the SDL keyboard state and SDL
// virtual joysticks.
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/input.h"

namespace {

// Exercises the input backend at three levels: pure conversions of SDL scancodes and axis values,
// the keyboard state that key events write and ReadKeyboard copies out, and joysticks that SDL
// simulates. The keyboard state belongs to the platform layer, not to a test, so the keyboard test
// releases all keys at its start and end. The joystick tests follow the order the backend needs:
// attach a device, open it by index, poll for changes, then read.
struct ScanCodeCase {
  SDL_Scancode sdl;
  uint8_t pc;
};

TEST(ScanCodeTable, MapsSdlScancodesToPcScanCodes) {
  // Navigation keys sit 128 above the keypad key that shares their position: keypad 7 is 71 and
  // Home is 199, keypad 4 is 75 and Left is 203. Right Ctrl (157) relates to left Ctrl (29) in the
  // same way. A key with no PC code maps to 0.
  const ScanCodeCase cases[] = {
      {SDL_SCANCODE_ESCAPE, 1},     {SDL_SCANCODE_1, 2},        {SDL_SCANCODE_0, 11},
      {SDL_SCANCODE_BACKSPACE, 14}, {SDL_SCANCODE_TAB, 15},     {SDL_SCANCODE_Q, 16},
      {SDL_SCANCODE_RETURN, 28},    {SDL_SCANCODE_LCTRL, 29},   {SDL_SCANCODE_A, 30},
      {SDL_SCANCODE_L, 38},         {SDL_SCANCODE_LSHIFT, 42},  {SDL_SCANCODE_Z, 44},
      {SDL_SCANCODE_COMMA, 51},     {SDL_SCANCODE_PERIOD, 52},  {SDL_SCANCODE_RSHIFT, 54},
      {SDL_SCANCODE_SPACE, 57},     {SDL_SCANCODE_F1, 59},      {SDL_SCANCODE_F10, 68},
      {SDL_SCANCODE_KP_7, 71},      {SDL_SCANCODE_KP_4, 75},    {SDL_SCANCODE_KP_1, 79},
      {SDL_SCANCODE_KP_3, 81},      {SDL_SCANCODE_KP_0, 82},    {SDL_SCANCODE_F11, 87},
      {SDL_SCANCODE_F12, 88},       {SDL_SCANCODE_KP_ENTER, 156}, {SDL_SCANCODE_RCTRL, 157},
      {SDL_SCANCODE_KP_DIVIDE, 181}, {SDL_SCANCODE_RALT, 184},  {SDL_SCANCODE_HOME, 199},
      {SDL_SCANCODE_UP, 200},       {SDL_SCANCODE_PAGEUP, 201}, {SDL_SCANCODE_LEFT, 203},
      {SDL_SCANCODE_RIGHT, 205},    {SDL_SCANCODE_END, 207},    {SDL_SCANCODE_DOWN, 208},
      {SDL_SCANCODE_PAGEDOWN, 209}, {SDL_SCANCODE_INSERT, 210}, {SDL_SCANCODE_DELETE, 211},
      {SDL_SCANCODE_INTERNATIONAL3, 0x7D},  // yen
      {SDL_SCANCODE_UNKNOWN, 0},    {SDL_SCANCODE_F24, 0},
  };
  for (const ScanCodeCase& c : cases) {
    EXPECT_EQ(platform::ScanCodeFromSdl(c.sdl), c.pc) << SDL_GetScancodeName(c.sdl);
  }
  // Both values lie just outside SDL's range, so the lookup must check its bounds before it
  // touches a table.
  EXPECT_EQ(platform::ScanCodeFromSdl(-1), 0);
  EXPECT_EQ(platform::ScanCodeFromSdl(SDL_NUM_SCANCODES), 0);
}

TEST(ScanCodeTable, LettersAndDigitsFollowTheirRows) {
  // The PC rows run Q..P from 16, A..L from 30, Z..M from 44; digits 1..9, 0 from 2.
  const char* rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
  const uint8_t starts[] = {16, 30, 44};
  for (int r = 0; r < 3; ++r) {
    // The expected code is the row start plus the column: E is column 2 of the first row, so 16 +
    // 2 = 18.
    for (int i = 0; rows[r][i] != '\0'; ++i) {
      const char name[2] = {rows[r][i], '\0'};
      EXPECT_EQ(platform::ScanCodeFromSdl(SDL_GetScancodeFromName(name)), starts[r] + i) << name;
    }
  }
  // Counting to 10 puts the digit 0 last, as on the keyboard: d = 10 gives '0' and the expected
  // code 11.
  for (int d = 1; d <= 10; ++d) {
    const char name[2] = {static_cast<char>('0' + d % 10), '\0'};
    EXPECT_EQ(platform::ScanCodeFromSdl(SDL_GetScancodeFromName(name)), 1 + d) << name;
  }
}

TEST(AxisScaling, SdlRangeBecomesPlusMinusTenThousand) {
  // The scale is value * 10000 / 32767 with the fraction dropped from the result: 331 gives 101.02
  // and so 101. The extra negative step, -32768, must still end at -10000.
  const struct {
    int32_t sdl;
    int32_t scaled;
  } cases[] = {{0, 0}, {32767, 10000}, {-32767, -10000}, {-32768, -10000}, {16384, 5000},
               {328, 100}, {329, 100}, {331, 101}, {-331, -101}};
  for (const auto& c : cases) EXPECT_EQ(platform::ScaleSdlAxis(c.sdl), c.scaled) << c.sdl;
}

TEST(SdlKeyboard, KeyEventsKeepTheStateByScanCode) {
  platform::ReleaseAllKeys();
  platform::KeyboardBytes state{};
  platform::ApplySdlKeyEvent(SDL_SCANCODE_A, true);
  platform::ApplySdlKeyEvent(SDL_SCANCODE_RCTRL, true);
  platform::ApplySdlKeyEvent(SDL_SCANCODE_F24, true);  // no PC code: ignored
  ASSERT_TRUE(platform::Input().ReadKeyboard(state));
  EXPECT_NE(state[30], 0);
  EXPECT_NE(state[157], 0);
  // Counting the non-zero bytes shows that the unmapped F24 did not mark some other slot, such as
  // 0.
  EXPECT_EQ(std::count_if(state.begin(), state.end(), [](uint8_t b) { return b != 0; }), 2);

  platform::ApplySdlKeyEvent(SDL_SCANCODE_A, false);
  platform::Input().ReadKeyboard(state);
  EXPECT_EQ(state[30], 0);
  // Right Ctrl is still held here, so this call has a key to clear.
  platform::ReleaseAllKeys();
  platform::Input().ReadKeyboard(state);
  EXPECT_EQ(state[157], 0);
}

class SdlJoystickTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    base_ = SDL_NumJoysticks();  // real devices, if the machine has any, come first
  }
  void TearDown() override {
    // Open handles go first, then the virtual devices, and the subsystem they live in last.
    platform::CloseSdlJoysticks();
    for (int index : attached_) SDL_JoystickDetachVirtual(index);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
  }
  int Attach(int axes, int buttons) {
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, axes, buttons, 0);
    EXPECT_GE(index, 0) << SDL_GetError();
    attached_.push_back(index);
    return index;
  }
  int base_ = 0;
  std::vector<int> attached_;
};

TEST_F(SdlJoystickTest, VirtualJoystickReadsScaledAxesAndAtMost32Buttons) {
  const int index = Attach(2, 40);
  ASSERT_EQ(platform::Input().CountJoysticks(), base_ + 1);
  platform::JoystickCaps caps;
  ASSERT_EQ(platform::Input().OpenJoystick(index, caps), "");
  EXPECT_EQ(caps.buttons, 40);  // the device's own count; the poll bounds it
  EXPECT_EQ(caps.axes, 2);
  EXPECT_FALSE(platform::Input().PollJoystick(index));  // at rest, as first seen

  // SDL finds a joystick by instance ID only while it is open, so this must follow OpenJoystick.
  SDL_Joystick* device = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
  ASSERT_NE(device, nullptr);
  SDL_JoystickSetVirtualAxis(device, 0, -32768);
  SDL_JoystickSetVirtualAxis(device, 1, 16384);
  SDL_JoystickSetVirtualButton(device, 3, SDL_PRESSED);
  SDL_JoystickSetVirtualButton(device, 35, SDL_PRESSED);
  // SDL applies virtual values at its next joystick update. The test never asks for one here, so
  // the poll has to bring them in.
  EXPECT_TRUE(platform::Input().PollJoystick(index));
  EXPECT_FALSE(platform::Input().PollJoystick(index));  // no change since

  platform::JoystickReading reading;
  ASSERT_TRUE(platform::Input().ReadJoystick(index, reading));
  EXPECT_EQ(reading.x, -10000);
  EXPECT_EQ(reading.y, 5000);
  EXPECT_NE(reading.buttons[3], 0);
  // Button 35 is also pressed but lies past the 32 that a reading holds, leaving button 3 as the
  // one counted.
  EXPECT_EQ(std::count_if(reading.buttons.begin(), reading.buttons.end(),
                          [](uint8_t b) { return b != 0; }),
            1);
}

TEST_F(SdlJoystickTest, UnpluggedOrUnopenedJoystickCannotBeRead) {
  const int index = Attach(2, 4);
  platform::JoystickReading reading;
  EXPECT_FALSE(platform::Input().ReadJoystick(index, reading));  // not opened
  platform::JoystickCaps caps;
  ASSERT_EQ(platform::Input().OpenJoystick(index, caps), "");
  ASSERT_TRUE(platform::Input().ReadJoystick(index, reading));
  SDL_JoystickDetachVirtual(index);
  // The device is already detached, so TearDown must not detach that index again.
  attached_.clear();
  SDL_JoystickUpdate();
  EXPECT_FALSE(platform::Input().ReadJoystick(index, reading));
  // An index past the last device yields an error text; an empty string means success.
  EXPECT_NE(platform::Input().OpenJoystick(base_ + 5, caps), "");
}

}  // namespace
