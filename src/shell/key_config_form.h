// The key configuration dialog frmKeyCnf as a model without a toolkit. The user picks a function
// (its key picture, its list row, or the keys 1 and 2 stepping through the functions) and presses
// a key or a controller button: the input code is bound to that function in a working copy of the
// key map, which "設定完了" makes live and writes to kvr_keycnf.dat.
//
// Key presses reach the dialog only through btnDown, which the menu-time input poll calls with raw
// input codes (scan codes, controller codes from 256); the view never hands it keyboard events of
// its own. Example: function 12 current, pressing Z (code 44, bound to 11) binds Z to 12, and the
// row of 11 loses "[44]".
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/keymap.h"
#include "platform/surface.h"

namespace shell {

// --- Key pictures ---------------------------------------------------------------------------

enum class KeyShape : uint8_t { kWhiteKey, kBlueKey, kTurntable, kSpecialKey };
// Where a picture lies: on the form, or inside the special-key frame (coordinates relative to it).
enum class KeyContainer : uint8_t { kForm, kFrame };

struct KeyPicture {
  int16_t function;
  KeyShape shape;
  KeyContainer container;
  platform::Rect rect;     // in its container's coordinates
  int32_t row;             // its function's row in the list (the picture's tag)
  std::string_view label;  // drawn on special keys
};

// The 27 pictures: 11..19 and 21..29 on the form, 1..9 in the frame.
const std::array<KeyPicture, 27>& KeyPictures();
// The picture of a function, nullptr for a value that has none (0, 10, 20, above 29).
const KeyPicture* KeyPictureOf(int16_t function);

// The dialog's client area and the special-key frame on it.
inline constexpr int32_t kKeyDialogWidth = 600;
inline constexpr int32_t kKeyDialogHeight = 412;
inline constexpr platform::Rect kSpecialKeyFrame{10, 142, 590, 238};

// The stepping order of the keys 1 (previous) and 2 (next); 9 is not on it.
inline constexpr std::array<int16_t, 26> kFunctionCycle = {
    1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 13, 14, 15, 18, 19, 16, 17, 21, 22, 23, 24, 25, 28, 29, 26, 27};
int16_t NextFunction(int16_t function);      // 27 -> 1, 9 -> 11
int16_t PreviousFunction(int16_t function);  // 1 -> 27, 9 -> 8

// --- Fixed texts --------------------------------------------------------------------------------

inline constexpr std::string_view kKeyDialogCaption = "KeyConfig";
inline constexpr std::string_view kKeyDialogTopLine =
    "設定したいボタンをクリックして、そのキーを押してください。1,2でも移動可能です。";
inline constexpr std::string_view kJoystickCountLabel = "認識数:";
inline constexpr std::string_view kSpecialKeyFrameCaption = "特殊キー";
inline constexpr std::array<std::string_view, 2> kSpecialKeyNotes = {
    "コントローラー用。キーボード時は不要です。", "ESCをSTART、★をSELECTに割り当てると吉。"};
inline constexpr std::string_view kTurntableCaption = "(回転方向)";
inline constexpr std::string_view kXYTooltip = "方向入力を検知します。結構敏感に反応する設定にしてます。";

// --- The dialog's state ---------------------------------------------------------------------

struct CurrentMarker {
  bool visible = false;
  platform::Rect rect{};  // in the marker's container (0 the form, 1 the frame)
};

struct KeyConfigForm {
  bool loaded = false;
  bool visible = false;
  std::string caption{kKeyDialogCaption};  // the poll writes the controllers' read-out here
  std::string Label1;                      // "認識数:" and the controller count
  std::array<int16_t, core::kKeyMapSize> EditKeyMap{};
  int16_t CurrentKeyFunction = 11;
  std::vector<std::string> lstKeyList;  // 27 rows: the function, a TAB, its codes
  int32_t lstKeyListIndex = -1;
  bool chkXY = false;
  std::array<CurrentMarker, 2> shapCurrent{};  // 0: player functions, 1: special functions
};
inline KeyConfigForm frmKeyCnf{};

void ResetKeyConfigForm();  // closed, not loaded (tests); stops its timer

// --- Handlers -------------------------------------------------------------------------------

// Opens the dialog: Load, then shown. Load reloads the live key map from kvr_keycnf.dat (the
// defaults when it is missing), clears the poll's key-down flags and copies the map to edit.
void ShowKeyConfig();
void KeyConfigLoad();
// Closes without keeping the edits.
void CloseKeyConfig();

// The list row of function f: "11\t[44]", "01ESC\t", "16\t[42][57]".
std::string KeyListRow(int16_t function);
void RefreshKeyList();
void SetDefault(int16_t function);

// A key-down edge from the menu-time poll: 2 and 3 (the keys 1 and 2) step the current function,
// any other code 0..400 is bound to it.
void btnDown(int16_t keyCode, int16_t shift);

void lstKeyList_Click(int32_t row);
// A press on the form (form coordinates) tests the player pictures; a press inside the special
// key frame tests the special ones in the frame's coordinates. A press on no picture (between two
// keys) changes nothing.
void Form_MouseDown(int32_t x, int32_t y);
void Frame1_MouseDown(int32_t x, int32_t y);

void cmdClear_Click();
void cmdDefault_Click();
void cmdOK_Click();
void cmdCancel_Click();
void chkXY_Click(bool ticked);
// The 10 ms timer: polls the controllers while the dialog is shown.
void Timer1_Timer();

// The input poll's hooks: btnDown and the caption, both dropped while the dialog is closed.
void KeyConfigBtnDown(int16_t keyCode, int16_t shift);
void SetKeyConfigCaption(const std::string& caption);

}  // namespace shell
