// The key configuration dialog's view: the key pictures of both players and the special-key
// frame with the current function's red marker, the list of bindings, and the buttons. Mouse
// presses on the pictures go to the model's hit test; keys never reach this view (the host keeps
// them from ImGui while the dialog is open), they arrive as input codes through btnDown.
#include <imgui.h>

#include <string>

#include "platform/numbers.h"
#include "shell/key_config_form.h"
#include "shell/view_common.h"

namespace shell::views {

namespace {

using platform::Rect;

constexpr ImU32 kWhite = IM_COL32(255, 255, 255, 255);
constexpr ImU32 kBlue = IM_COL32(40, 80, 220, 255);
constexpr ImU32 kRed = IM_COL32(220, 30, 30, 255);
constexpr ImU32 kKeyEdge = IM_COL32(60, 60, 60, 255);

// The dialog's top left corner in screen coordinates. DrawKeyConfigContent sets it on entry, and
// the helpers below add it to form coordinates, so they must run after that.
ImVec2 gOrigin;

ImVec2 FormPoint(int32_t x, int32_t y) {
  return ImVec2(gOrigin.x + static_cast<float>(x), gOrigin.y + static_cast<float>(y));
}

// The frame starts at (10, 142) on the form, so a special key at x 20 in the frame is drawn 30
// pixels to the right of gOrigin.
ImVec2 ContainerOrigin(KeyContainer c) {
  return c == KeyContainer::kFrame ? FormPoint(kSpecialKeyFrame.left, kSpecialKeyFrame.top) : gOrigin;
}

void TextAt(const ImVec2& at, std::string_view text, ImU32 colour = kInk) {
  // The end pointer is passed because a string_view need not end in a zero byte.
  ImGui::GetWindowDrawList()->AddText(at, colour, text.data(), text.data() + text.size());
}

void DrawPicture(const KeyPicture& p) {
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const ImVec2 o = ContainerOrigin(p.container);
  const ImVec2 a(o.x + static_cast<float>(p.rect.left), o.y + static_cast<float>(p.rect.top));
  const ImVec2 b(o.x + static_cast<float>(p.rect.right), o.y + static_cast<float>(p.rect.bottom));
  switch (p.shape) {
    case KeyShape::kWhiteKey:
    case KeyShape::kSpecialKey:
      dl->AddRectFilled(a, b, kWhite);
      dl->AddRect(a, b, kKeyEdge);
      break;
    case KeyShape::kBlueKey:
      dl->AddRectFilled(a, b, kBlue);
      dl->AddRect(a, b, kKeyEdge);
      break;
    case KeyShape::kTurntable:
      // The radius comes from the width alone, so a turntable's rect must be square for the circle
      // to fill it.
      dl->AddCircleFilled(ImVec2((a.x + b.x) / 2, (a.y + b.y) / 2), (b.x - a.x) / 2, kRed, 40);
      break;
  }
  if (!p.label.empty()) {
    const ImVec2 size = ImGui::CalcTextSize(p.label.data(), p.label.data() + p.label.size());
    TextAt(ImVec2((a.x + b.x - size.x) / 2, (a.y + b.y - size.y) / 2), p.label);
  }
}

// The index picks both the marker and the origin it is measured from: 0 the form, 1 the
// special-key frame. The outline lies 3 pixels outside the rect, so that it surrounds the key
// instead of covering its edge.
void DrawMarker(size_t index) {
  const CurrentMarker& m = frmKeyCnf.shapCurrent[index];
  if (!m.visible) return;
  const ImVec2 o = ContainerOrigin(index == 0 ? KeyContainer::kForm : KeyContainer::kFrame);
  ImGui::GetWindowDrawList()->AddRect(
      ImVec2(o.x + static_cast<float>(m.rect.left) - 3, o.y + static_cast<float>(m.rect.top) - 3),
      ImVec2(o.x + static_cast<float>(m.rect.right) + 3, o.y + static_cast<float>(m.rect.bottom) + 3), kRed, 0, 0,
      2.5f);
}

// The player's name, and the turntable's caption with "left" and "right" under its two circles.
void DrawPlayer(std::string_view name, int16_t leftTurn, int16_t rightTurn) {
  // Both functions must have a picture, since KeyPictureOf gives nullptr for the others; 16, 17,
  // 26 and 27 have one.
  const Rect& l = KeyPictureOf(leftTurn)->rect;
  const Rect& r = KeyPictureOf(rightTurn)->rect;
  TextAt(FormPoint(l.left - 26, 80), name);
  const ImVec2 caption = ImGui::CalcTextSize(kTurntableCaption.data(), kTurntableCaption.data() + kTurntableCaption.size());
  const ImVec2 c = FormPoint((l.left + r.right) / 2, l.top - 20);
  TextAt(ImVec2(c.x - caption.x / 2, c.y), kTurntableCaption);
  for (auto [rect, text] : {std::pair{&l, "left"}, std::pair{&r, "right"}}) {
    const float w = ImGui::CalcTextSize(text).x;
    const ImVec2 at = FormPoint((rect->left + rect->right) / 2, rect->bottom + 2);
    TextAt(ImVec2(at.x - w / 2, at.y), text);
  }
}

void DrawKeyList() {
  ImGui::SetCursorScreenPos(FormPoint(10, 248));
  // The selection as of the previous frame. The list scrolls to the selected row when this differs
  // from the model's index; scrolling in every frame would pin the list and keep the user from
  // moving it.
  static int32_t shownIndex = -1;
  if (ImGui::BeginListBox("##lstKeyList", ImVec2(326, 160))) {
    for (size_t i = 0; i < frmKeyCnf.lstKeyList.size(); ++i) {
      const std::string& row = frmKeyCnf.lstKeyList[i];
      const bool selected = frmKeyCnf.lstKeyListIndex == static_cast<int32_t>(i);
      // The rows share the label "##row", so the row number on the ID stack is what tells them
      // apart for ImGui.
      ImGui::PushID(static_cast<int>(i));
      if (ImGui::Selectable("##row", selected)) lstKeyList_Click(static_cast<int32_t>(i));
      RecordItem("lstKeyList(" + std::to_string(i) + ")");
      if (selected && shownIndex != frmKeyCnf.lstKeyListIndex) ImGui::SetScrollHereY();
      // The row's TAB is a column: the function's name, then its codes.
      const size_t tab = row.find('\t');
      ImGui::SameLine(6);
      // Without a TAB the position is npos, and substr then yields the whole row as the name.
      Label(row.substr(0, tab));
      ImGui::SameLine(100);
      Label(tab == std::string::npos ? std::string() : row.substr(tab + 1));
      ImGui::PopID();
    }
    ImGui::EndListBox();
  }
  shownIndex = frmKeyCnf.lstKeyListIndex;
}

// The click is handed to Defer instead of calling the handler here, unlike the list rows and the
// check box, which call the model at once.
void DialogButton(const char* caption, const char* name, int32_t y, void (*handler)()) {
  ImGui::SetCursorScreenPos(FormPoint(352, y));
  if (ImGui::Button(caption, ImVec2(118, 28))) Defer(handler);
  RecordItem(name);
}

}  // namespace

void DrawKeyConfigContent() {
  gOrigin = ImGui::GetCursorScreenPos();
  RecordRect("frmKeyCnf", gOrigin, FormPoint(kKeyDialogWidth, kKeyDialogHeight));
  // The whole client area is the form: presses on it pick the picture under them.
  ImGui::InvisibleButton("##form", ImVec2(kKeyDialogWidth, 240));
  // This asks about the item submitted last, so it must directly follow the invisible button. That
  // button is 240 high: it covers the frame, which ends at 238, and stops above the list and
  // buttons, which start at 248.
  if (ImGui::IsItemClicked(ImGuiMouseButton_Left)) {
    const ImVec2 m = ImGui::GetIO().MousePos;
    // Presses inside the special-key frame are also passed in form coordinates; the view does not
    // subtract the frame's origin.
    Form_MouseDown(static_cast<int32_t>(m.x - gOrigin.x), static_cast<int32_t>(m.y - gOrigin.y));
  }

  ImGui::SetCursorScreenPos(gOrigin);
  // The wrap position is relative to the window while gOrigin is on the screen. With the window at
  // x 100 and the origin at x 108, the text wraps at 8 + 600 = 608.
  ImGui::PushTextWrapPos(gOrigin.x - ImGui::GetWindowPos().x + kKeyDialogWidth);
  Label(kKeyDialogTopLine);
  ImGui::PopTextWrapPos();

  DrawPlayer("1P", 16, 17);
  DrawPlayer("2P", 26, 27);
  GroupBox(FormPoint(kSpecialKeyFrame.left, kSpecialKeyFrame.top),
           FormPoint(kSpecialKeyFrame.right, kSpecialKeyFrame.bottom), kSpecialKeyFrameCaption);
  // The pictures come before the markers, because later shapes in a draw list cover earlier ones.
  for (const KeyPicture& p : KeyPictures()) DrawPicture(p);
  DrawMarker(0);
  DrawMarker(1);
  // The frame's note, beside its keys, one paragraph under the other.
  float noteY = static_cast<float>(kSpecialKeyFrame.top + 22);
  for (std::string_view note : kSpecialKeyNotes) {
    ImGui::SetCursorScreenPos(ImVec2(FormPoint(kSpecialKeyFrame.left + 280, 0).x, gOrigin.y + noteY));
    ImGui::PushTextWrapPos(gOrigin.x - ImGui::GetWindowPos().x + kSpecialKeyFrame.right - 4);
    Label(note);
    ImGui::PopTextWrapPos();
    // The next note starts 2 pixels below the point where ImGui's cursor ended, so a note that
    // wraps onto more lines pushes the next one down.
    noteY = ImGui::GetCursorScreenPos().y - gOrigin.y + 2;
  }

  DrawKeyList();
  DialogButton("クリア", "cmdClear", 248, cmdClear_Click);
  DialogButton("初期状態", "cmdDefault", 280, cmdDefault_Click);
  ImGui::SetCursorScreenPos(FormPoint(352, 316));
  // Checkbox writes to the bool it is given, so it gets a copy, and the model changes through
  // chkXY_Click.
  bool xy = frmKeyCnf.chkXY;
  if (ImGui::Checkbox("XY軸移動を検知", &xy)) chkXY_Click(xy);
  RecordItem("chkXY");
  Tooltip(kXYTooltip);
  DialogButton("設定完了", "cmdOK", 346, cmdOK_Click);
  DialogButton("キャンセル", "cmdCancel", 380, cmdCancel_Click);
  TextAt(FormPoint(486, 256), frmKeyCnf.Label1);
  // The dialog's size: everything above is placed by hand.
  ImGui::SetCursorScreenPos(FormPoint(0, kKeyDialogHeight - 1));
  // Moving the cursor alone does not reserve space. This item, one pixel high at y 411, makes the
  // content reach the full 412.
  ImGui::Dummy(ImVec2(1, 1));
}

// Passes on the texts held in the form's state, which can change while the program runs;
// KeyConfigTexts covers the fixed ones.
void ForEachKeyConfigShownText(const TextSink& take) {
  take(frmKeyCnf.caption);
  take(frmKeyCnf.Label1);
  for (const std::string& row : frmKeyCnf.lstKeyList) take(row);
}

// The literals repeat those drawn above, so a caption changed or added in the drawing code has to
// be changed here too.
std::vector<std::string_view> KeyConfigTexts() {
  std::vector<std::string_view> texts = {kKeyDialogCaption, kKeyDialogTopLine, kJoystickCountLabel,
                                         kSpecialKeyFrameCaption, kTurntableCaption, kXYTooltip,
                                         "left", "right", "1P", "2P", "クリア", "初期状態", "設定完了",
                                         "キャンセル", "XY軸移動を検知", "01ESC02TAB03Enter04↑05↓06←07→08★09DJ START"};
  texts.insert(texts.end(), kSpecialKeyNotes.begin(), kSpecialKeyNotes.end());
  for (const KeyPicture& p : KeyPictures()) texts.push_back(p.label);
  return texts;
}

}  // namespace shell::views
