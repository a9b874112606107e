// The key configuration dialog's model: stepping through the functions, binding input codes
// (from the game's input poll, keyboard and controllers), the list rows, the pictures' hit test,
// and what Clear, Default, OK and Cancel leave in the live map and in kvr_keycnf.dat.
#include <gtest/gtest.h>

#include <filesystem>

#include "shell_fixture.h"

namespace {

using shell::frmKeyCnf;

class KeyConfigTest : public ShellTest {
 protected:
  std::string MapFile() { return temp.Read("_kvrfiles/kvr_keycnf.dat"); }
  bool MapFileExists() { return std::filesystem::exists(Data("kvr_keycnf.dat")); }
  // The centre of a picture, in form coordinates.
  static std::pair<int32_t, int32_t> Centre(int16_t function) {
    const shell::KeyPicture* p = shell::KeyPictureOf(function);
    int32_t x = (p->rect.left + p->rect.right) / 2, y = (p->rect.top + p->rect.bottom) / 2;
    if (p->container == shell::KeyContainer::kFrame) {
      x += shell::kSpecialKeyFrame.left;
      y += shell::kSpecialKeyFrame.top;
    }
    return {x, y};
  }
};

// The default map written out by hand: 401 little-endian 16-bit entries.
std::string DefaultMapBytes() {
  std::string bytes(802, '\0');
  const std::pair<int, int> bindings[] = {{44, 11}, {31, 12}, {45, 13}, {32, 14}, {46, 15}, {33, 18},
                                          {47, 19}, {57, 16}, {42, 16}, {49, 21}, {36, 22}, {50, 23},
                                          {37, 24}, {51, 25}, {38, 26}, {52, 28}, {28, 29}, {54, 29}};
  for (auto [code, function] : bindings) bytes[static_cast<size_t>(code) * 2] = static_cast<char>(function);
  return bytes;
}

TEST_F(KeyConfigTest, KeysOneAndTwoStepAlongTheCycle) {
  struct Row {
    int16_t current;
    int16_t code;  // 2: the "1" key, previous; 3: the "2" key, next
    int16_t expected;
  };
  const Row rows[] = {
      {8, 3, 11}, {27, 3, 1}, {1, 2, 27}, {9, 3, 11}, {9, 2, 8}, {11, 2, 8},
      {15, 3, 18}, {19, 3, 16}, {17, 3, 21}, {29, 3, 26}, {26, 2, 29}, {21, 2, 17},
  };
  shell::ShowKeyConfig();
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.current) + (r.code == 3 ? " next" : " previous"));
    shell::SetDefault(r.current);
    shell::btnDown(r.code, 0);
    EXPECT_EQ(frmKeyCnf.CurrentKeyFunction, r.expected);
    EXPECT_EQ(frmKeyCnf.lstKeyList[static_cast<size_t>(frmKeyCnf.lstKeyListIndex)].substr(0, 2),
              r.expected < 10 ? "0" + std::to_string(r.expected) : std::to_string(r.expected));
  }
  EXPECT_EQ(frmKeyCnf.EditKeyMap[2], 0);  // the stepping keys are never bound
  EXPECT_EQ(frmKeyCnf.EditKeyMap[3], 0);
}

TEST_F(KeyConfigTest, PressingACodeBindsItToTheCurrentFunction) {
  shell::ShowKeyConfig();  // no file: the defaults
  EXPECT_EQ(frmKeyCnf.CurrentKeyFunction, 11);
  shell::SetDefault(12);
  shell::btnDown(31, 0);  // S, already 12's
  EXPECT_EQ(frmKeyCnf.CurrentKeyFunction, 12);
  EXPECT_EQ(frmKeyCnf.lstKeyList[1], "12\t[31]");
  shell::btnDown(44, 0);  // Z moves from 11 to 12
  EXPECT_EQ(frmKeyCnf.lstKeyList[0], "11\t");
  EXPECT_EQ(frmKeyCnf.lstKeyList[1], "12\t[31][44]");
  EXPECT_EQ(frmKeyCnf.CurrentKeyFunction, 12);  // binding does not advance
  shell::btnDown(300, 0);  // controller 1's button 0
  shell::btnDown(401, 0);  // beyond the key map
  shell::btnDown(-1, 0);
  EXPECT_EQ(frmKeyCnf.lstKeyList[1], "12\t[31][44][300]");
  EXPECT_EQ(frmKeyCnf.lstKeyList[5], "16\t[42][57]");
  EXPECT_EQ(frmKeyCnf.lstKeyList[18], "01ESC\t");
  EXPECT_EQ(frmKeyCnf.lstKeyList[26], "09DJ START\t");
  EXPECT_EQ(frmKeyCnf.lstKeyList.size(), 27u);
  EXPECT_EQ(core::KeyMap[44], 11);  // the live map waits for OK
}

TEST_F(KeyConfigTest, ClearThenCancelLeavesTheLiveMapAndTheFile) {
  core::SetDefaultKeyMap();
  core::KeyMap[30] = 13;
  ASSERT_TRUE(core::SaveKeyConfig(core::KeyConfigFilePath()));
  const std::string file = MapFile();
  const auto live = core::KeyMap;
  shell::ShowKeyConfig();
  shell::cmdClear_Click();
  for (size_t row = 0; row < 18; ++row) EXPECT_EQ(frmKeyCnf.lstKeyList[row].back(), '\t') << row;
  shell::cmdCancel_Click();
  EXPECT_FALSE(frmKeyCnf.visible);
  EXPECT_EQ(core::KeyMap, live);
  EXPECT_EQ(MapFile(), file);
}

TEST_F(KeyConfigTest, DefaultThenOkWritesExactlyTheDefaultMap) {
  shell::ShowKeyConfig();
  shell::cmdClear_Click();
  shell::btnDown(30, 0);
  shell::cmdDefault_Click();
  shell::cmdOK_Click();
  EXPECT_FALSE(frmKeyCnf.visible);
  EXPECT_EQ(MapFile(), DefaultMapBytes());
  std::array<int16_t, core::kKeyMapSize> expected{};
  for (const auto& b : core::kDefaultKeyMap) expected[static_cast<size_t>(b.InputCode)] = b.Function;
  EXPECT_EQ(core::KeyMap, expected);
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(KeyConfigTest, OkThatCannotWriteSaysSoAndKeepsTheMapLive) {
  std::filesystem::create_directories(Data("kvr_keycnf.dat"));  // a folder in the way
  shell::ShowKeyConfig();
  shell::SetDefault(21);
  shell::btnDown(30, 0);
  shell::cmdOK_Click();
  EXPECT_EQ(core::KeyMap[30], 21);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].kind, platform::MessageBoxKind::kWarning);
  EXPECT_FALSE(frmKeyCnf.visible);
}

TEST_F(KeyConfigTest, OpeningReloadsTheLiveMapFromTheFile) {
  std::string bytes(802, '\0');
  bytes[44 * 2] = 11;  // only Z
  temp.Write("_kvrfiles/kvr_keycnf.dat", bytes);
  core::SetDefaultKeyMap();  // the live map differs from the file
  media::Input.KeyDownFlags[57] = true;
  core::Config.JoyXYEnable = true;
  devices.joysticks.assign(2, {});
  media::InitDI_Joysticks(platform::kGameWindow);
  shell::ShowKeyConfig();
  EXPECT_EQ(core::KeyMap[44], 11);
  EXPECT_EQ(core::KeyMap[31], 0);  // no defaults merged into a file that was read
  EXPECT_EQ(frmKeyCnf.EditKeyMap, core::KeyMap);
  EXPECT_FALSE(media::Input.KeyDownFlags[57]);
  EXPECT_EQ(frmKeyCnf.Label1, "認識数:2");
  EXPECT_TRUE(frmKeyCnf.chkXY);
  shell::chkXY_Click(false);
  EXPECT_FALSE(core::Config.JoyXYEnable);
}

TEST_F(KeyConfigTest, PressesPickThePictureUnderThemInItsOwnContainer) {
  struct Row {
    const char* what;
    int32_t x, y;      // form coordinates
    int16_t expected;  // the current function afterwards (from 11)
  };
  const auto [zx, zy] = Centre(11);
  const auto [sx, sy] = Centre(8);
  const shell::KeyPicture& star = *shell::KeyPictureOf(8);
  const shell::KeyPicture& z = *shell::KeyPictureOf(11);
  const Row rows[] = {
      {"player 1 key 1", zx, zy, 11},
      {"player 2 turntable right", Centre(27).first, Centre(27).second, 27},
      {"player 1 key 2 (blue, upper line)", Centre(12).first, Centre(12).second, 12},
      {"the star key in the frame", sx, sy, 8},
      {"START in the frame", Centre(9).first, Centre(9).second, 9},
      {"between keys 1 and 3", z.rect.right + 4, zy, 11},
      {"on a key's edge", z.rect.left, zy, 11},
      // The star key's frame coordinates taken on the form: no picture there.
      {"the frame's coordinates on the form", (star.rect.left + star.rect.right) / 2,
       (star.rect.top + star.rect.bottom) / 2, 11},
      {"the frame, off its keys", shell::kSpecialKeyFrame.right - 4, shell::kSpecialKeyFrame.bottom - 4, 11},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    shell::ShowKeyConfig();
    shell::Form_MouseDown(r.x, r.y);
    EXPECT_EQ(frmKeyCnf.CurrentKeyFunction, r.expected);
  }
}

TEST_F(KeyConfigTest, TheCurrentFunctionIsMarkedAndItsRowSelected) {
  shell::ShowKeyConfig();
  EXPECT_TRUE(frmKeyCnf.shapCurrent[0].visible);
  EXPECT_EQ(frmKeyCnf.lstKeyListIndex, 0);
  shell::lstKeyList_Click(26);  // "09DJ START"
  EXPECT_EQ(frmKeyCnf.CurrentKeyFunction, 9);
  EXPECT_FALSE(frmKeyCnf.shapCurrent[0].visible);
  EXPECT_TRUE(frmKeyCnf.shapCurrent[1].visible);
  EXPECT_EQ(frmKeyCnf.shapCurrent[1].rect, shell::KeyPictureOf(9)->rect);
  shell::lstKeyList_Click(9);  // "21..."
  EXPECT_EQ(frmKeyCnf.CurrentKeyFunction, 21);
  EXPECT_TRUE(frmKeyCnf.shapCurrent[0].visible);
  EXPECT_FALSE(frmKeyCnf.shapCurrent[1].visible);
  EXPECT_EQ(frmKeyCnf.lstKeyListIndex, 9);
}

// The dialog binds what the game's input poll reports: raw scan codes and controller codes.
TEST_F(KeyConfigTest, KeysAndButtonsArriveThroughTheMenusInputPoll) {
  shell::WireMenuHooks();
  media::InitDI_Keyboard(platform::kGameWindow);
  devices.joysticks.assign(1, {});
  devices.joysticks[0].caps.buttons = 8;
  media::InitDI_Joysticks(platform::kGameWindow);
  shell::ShowKeyConfig();
  shell::SetDefault(9);
  devices.joysticks[0].reading.buttons[3] = 1;  // code 256 + 4 + 3
  clock.Advance(10);
  platform::PumpMessages();  // the dialog's 10 ms timer polls the controllers...
  platform::PumpMessages();  // ... and the notification runs the poll
  EXPECT_EQ(frmKeyCnf.EditKeyMap[263], 9);
  shell::SetDefault(17);
  devices.SetKey(0x9D, true);  // right Ctrl
  platform::SignalInputEvent();
  platform::PumpMessages();
  EXPECT_EQ(frmKeyCnf.EditKeyMap[0x9D], 17);
  EXPECT_EQ(frmKeyCnf.lstKeyList[6], "17\t[157]");
}

TEST_F(KeyConfigTest, KeysWhileTheDialogIsClosedChangeNothing) {
  shell::WireMenuHooks();
  media::InitDI_Keyboard(platform::kGameWindow);
  core::SetDefaultKeyMap();
  core::KeyMap[30] = 13;  // live, not in any file
  devices.SetKey(30, true);
  platform::SignalInputEvent();
  platform::PumpMessages();
  EXPECT_FALSE(frmKeyCnf.loaded);
  EXPECT_EQ(core::KeyMap[30], 13);      // not reloaded from the file
  EXPECT_TRUE(media::Input.KeyDownFlags[30]);  // the held key stays held for the poll
  EXPECT_FALSE(MapFileExists());
  media::Hooks.SetKeyConfigCaption("1> [X:0,Y:0]  ");
  EXPECT_EQ(frmKeyCnf.caption, "KeyConfig");
}

TEST_F(KeyConfigTest, TheControllersReadOutBecomesTheCaption) {
  shell::WireMenuHooks();
  core::Config.JoyXYEnable = true;
  devices.joysticks.assign(1, {});
  media::InitDI_Joysticks(platform::kGameWindow);
  shell::ShowKeyConfig();
  media::PollInputInMenu(0);
  EXPECT_EQ(frmKeyCnf.caption, "1> [X:0,Y:0]  ");
}

}  // namespace
