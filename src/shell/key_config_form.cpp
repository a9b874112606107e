#include "shell/key_config_form.h"

#include <algorithm>

#include "core/keymap.h"
#include "core/settings.h"
#include "media/input.h"
#include "platform/message_box.h"
#include "platform/numbers.h"
#include "platform/pump.h"

namespace shell {

namespace {

using platform::Rect;

constexpr KeyPicture White(int16_t f, int32_t x, int32_t row) {
  return {f, KeyShape::kWhiteKey, KeyContainer::kForm, Rect{x, 90, x + 24, 130}, row, {}};
}
constexpr KeyPicture Blue(int16_t f, int32_t x, int32_t row) {
  return {f, KeyShape::kBlueKey, KeyContainer::kForm, Rect{x, 46, x + 24, 86}, row, {}};
}
constexpr KeyPicture Turn(int16_t f, int32_t x, int32_t row) {
  return {f, KeyShape::kTurntable, KeyContainer::kForm, Rect{x, 64, x + 26, 90}, row, {}};
}
constexpr KeyPicture Special(int16_t f, int32_t x, int32_t y, std::string_view label) {
  return {f, KeyShape::kSpecialKey, KeyContainer::kFrame, Rect{x, y, x + 48, y + 24}, 17 + f,
          label};
}

// Player 1 from x 36, player 2 from x 326: the turntable's two directions, then the seven keys,
// keys 1, 3, 5, 7 on the lower line and 2, 4, 6 on the upper one, half a key to the right.
// The special keys lie in the frame, in its own coordinates.
constexpr std::array<KeyPicture, 27> kPictures = {{
    White(11, 120, 0), Blue(12, 136, 1), White(13, 152, 2), Blue(14, 168, 3), White(15, 184, 4),
    Turn(16, 36, 5), Turn(17, 76, 6), Blue(18, 200, 7), White(19, 216, 8),
    White(21, 410, 9), Blue(22, 426, 10), White(23, 442, 11), Blue(24, 458, 12),
    White(25, 474, 13), Turn(26, 326, 14), Turn(27, 366, 15), Blue(28, 490, 16),
    White(29, 506, 17),
    Special(1, 66, 22, "ESC"), Special(2, 118, 22, "TAB"), Special(3, 170, 22, "Enter"),
    Special(4, 14, 56, "Up"), Special(5, 66, 56, "Down"), Special(6, 118, 56, "Left"),
    Special(7, 170, 56, "Right"), Special(8, 14, 22, "★"), Special(9, 222, 56, "START"),
}};

// The list's row labels of the special functions, rows 18 to 26.
constexpr std::string_view kSpecialRowLabels[] = {"01ESC", "02TAB", "03Enter", "04↑",       "05↓",
                                                  "06←",   "07→",   "08★",     "09DJ START"};

// The row order: 11..19, 21..29, then 1..9.
constexpr std::array<int16_t, 27> kRowFunctions = {11, 12, 13, 14, 15, 16, 17, 18, 19,
                                                   21, 22, 23, 24, 25, 26, 27, 28, 29,
                                                   1,  2,  3,  4,  5,  6,  7,  8,  9};

constexpr bool RowsMatchTags() {
  for (const KeyPicture& p : kPictures) {
    if (p.row < 0 || p.row >= 27 || kRowFunctions[static_cast<size_t>(p.row)] != p.function) {
      return false;
    }
  }
  return true;
}
static_assert(RowsMatchTags(), "each picture's tag is its function's row");

// Strictly inside: a point on an edge is on no picture.
bool StrictlyInside(const Rect& r, int32_t x, int32_t y) {
  return x > r.left && x < r.right && y > r.top && y < r.bottom;
}

// The joystick poll of the open dialog.
platform::Timer& PollTimer() {
  static platform::Timer timer(10, [] { Timer1_Timer(); });
  return timer;
}

// The order presses are tested in: 1..9, then 11..19, then 21..29.
template <typename Fn>
void ForEachInTestOrder(Fn fn) {
  for (int16_t f : {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 19, 21, 22, 23,
                    24, 25, 26, 27, 28, 29}) {
    if (fn(*KeyPictureOf(f))) return;
  }
}

void PressAt(KeyContainer container, int32_t x, int32_t y) {
  ForEachInTestOrder([&](const KeyPicture& p) {
    if (p.container != container || !StrictlyInside(p.rect, x, y)) return false;
    SetDefault(p.function);
    return true;
  });
}

}  // namespace

const std::array<KeyPicture, 27>& KeyPictures() { return kPictures; }

const KeyPicture* KeyPictureOf(int16_t function) {
  for (const KeyPicture& p : kPictures) {
    if (p.function == function) return &p;
  }
  return nullptr;
}

int16_t NextFunction(int16_t function) {
  if (function == 9) return 11;
  const auto it = std::find(kFunctionCycle.begin(), kFunctionCycle.end(), function);
  if (it == kFunctionCycle.end()) return function;
  return std::next(it) == kFunctionCycle.end() ? kFunctionCycle.front() : *std::next(it);
}

int16_t PreviousFunction(int16_t function) {
  if (function == 9) return 8;
  const auto it = std::find(kFunctionCycle.begin(), kFunctionCycle.end(), function);
  if (it == kFunctionCycle.end()) return function;
  return it == kFunctionCycle.begin() ? kFunctionCycle.back() : *std::prev(it);
}

void ResetKeyConfigForm() {
  frmKeyCnf = KeyConfigForm{};
  PollTimer().SetEnabled(false);
}

void KeyConfigLoad() {
  frmKeyCnf = KeyConfigForm{};
  frmKeyCnf.loaded = true;
  // 1.
  frmKeyCnf.Label1 =
      std::string(kJoystickCountLabel) + platform::FormatInt(media::Input.JoystickCount);
  frmKeyCnf.chkXY = core::Config.JoyXYEnable;
  // 2.-3. The live map as the file holds it now (LoadKeyConfig clears it first and gives the
  // defaults when there is no file); no key counts as held.
  media::Input.KeyDownFlags.fill(false);
  core::LoadKeyConfig(core::KeyConfigFilePath());
  // 4.
  frmKeyCnf.EditKeyMap = core::KeyMap;
  frmKeyCnf.CurrentKeyFunction = 11;
  RefreshKeyList();
  PollTimer().SetEnabled(true);
}

void ShowKeyConfig() {
  KeyConfigLoad();
  frmKeyCnf.visible = true;
}

void CloseKeyConfig() {
  frmKeyCnf.visible = false;
  frmKeyCnf.loaded = false;
  PollTimer().SetEnabled(false);
}

std::string KeyListRow(int16_t function) {
  std::string row;
  if (function >= 1 && function <= 9) {
    row = std::string(kSpecialRowLabels[function - 1]);
  } else {
    row = platform::FormatInt(function);
  }
  row += '\t';
  for (size_t code = 0; code < frmKeyCnf.EditKeyMap.size(); ++code) {
    if (frmKeyCnf.EditKeyMap[code] == function) row += "[" + platform::FormatInt(static_cast<int64_t>(code)) + "]";
  }
  return row;
}

void RefreshKeyList() {
  frmKeyCnf.lstKeyList.clear();
  for (int16_t f : kRowFunctions) frmKeyCnf.lstKeyList.push_back(KeyListRow(f));
  SetDefault(frmKeyCnf.CurrentKeyFunction);
}

void SetDefault(int16_t function) {
  const KeyPicture* picture = KeyPictureOf(function);
  if (!picture) return;  // no such function: nothing to show or bind
  // 1.
  frmKeyCnf.lstKeyListIndex = picture->row;
  // 2. Marker 0 frames player functions, marker 1 (in the frame) special ones.
  const size_t shown = function > 10 ? 0 : 1;
  frmKeyCnf.shapCurrent[shown] = CurrentMarker{true, picture->rect};
  frmKeyCnf.shapCurrent[1 - shown].visible = false;
  // 3.
  frmKeyCnf.CurrentKeyFunction = function;
}

void btnDown(int16_t keyCode, int16_t) {
  // 1. No control of the dialog sees the key: the view hands key events only to the poll.
  // 2. The keys 1 and 2 step through the functions.
  if (keyCode == 2) {
    SetDefault(PreviousFunction(frmKeyCnf.CurrentKeyFunction));
    return;
  }
  if (keyCode == 3) {
    SetDefault(NextFunction(frmKeyCnf.CurrentKeyFunction));
    return;
  }
  // 3. Any other code of the key map is bound; the code leaves the function it had.
  if (keyCode < 0 || keyCode >= core::kKeyMapSize) return;
  frmKeyCnf.EditKeyMap[static_cast<size_t>(keyCode)] = frmKeyCnf.CurrentKeyFunction;
  RefreshKeyList();
}

void lstKeyList_Click(int32_t row) {
  if (row < 0 || static_cast<size_t>(row) >= frmKeyCnf.lstKeyList.size()) return;
  const std::string& text = frmKeyCnf.lstKeyList[static_cast<size_t>(row)];
  const int32_t function = static_cast<int32_t>(platform::ReadLeadingNumber(text.substr(0, 2)));
  SetDefault(static_cast<int16_t>(function));
}

void Form_MouseDown(int32_t x, int32_t y) {
  // The frame is its own container: a press inside it is the frame's, in its coordinates.
  const Rect& f = kSpecialKeyFrame;
  if (x >= f.left && x < f.right && y >= f.top && y < f.bottom) {
    Frame1_MouseDown(x - f.left, y - f.top);
    return;
  }
  PressAt(KeyContainer::kForm, x, y);
}

void Frame1_MouseDown(int32_t x, int32_t y) { PressAt(KeyContainer::kFrame, x, y); }

void cmdClear_Click() {
  frmKeyCnf.EditKeyMap.fill(0);
  RefreshKeyList();
}

void cmdDefault_Click() {
  frmKeyCnf.EditKeyMap = core::DefaultKeyMap();
  RefreshKeyList();
}

void cmdOK_Click() {
  core::KeyMap = frmKeyCnf.EditKeyMap;
  const std::string path = core::KeyConfigFilePath();
  // The map is live either way and written again at exit; a file that could not be written is
  // said so rather than passed over.
  if (!core::SaveKeyConfig(path)) {
    platform::ShowMessageBox("キーコンフィグを保存できませんでした。\r\n" + path, "error",
                             platform::MessageBoxKind::kWarning);
  }
  CloseKeyConfig();
}

void cmdCancel_Click() { CloseKeyConfig(); }

void chkXY_Click(bool ticked) {
  frmKeyCnf.chkXY = ticked;
  core::Config.JoyXYEnable = ticked;
}

void Timer1_Timer() {
  if (!frmKeyCnf.visible) {
    CloseKeyConfig();
    return;
  }
  media::PollJoysticks();
}

void KeyConfigBtnDown(int16_t keyCode, int16_t shift) {
  // While the dialog is closed the edges are dropped: loading it hidden for them would reload
  // the live map and clear the poll's flags on every key typed in the menu.
  if (frmKeyCnf.visible) btnDown(keyCode, shift);
}

void SetKeyConfigCaption(const std::string& caption) {
  if (frmKeyCnf.loaded) frmKeyCnf.caption = caption;
}

}  // namespace shell
