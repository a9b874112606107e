// The start-up menu's view: the note, the four page buttons, the page's frame with its controls,
// and the key configuration and start buttons, laid out in the 640 x 480 window.
#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <span>
#include <string>

#include "shell/key_config_form.h"
#include "shell/menu_form.h"
#include "shell/search_paths.h"
#include "shell/view_common.h"

namespace shell::views {

namespace {

using enum MenuControl;

// Set anew in DrawMenuView each frame, before At or MoveTo is used, so the drawing code works in
// fixed form coordinates. A 1280 x 960 display gives (320, 240); a display of 640 x 480 or less
// gives (0, 0).
ImVec2 gOrigin;  // the menu window's top left on the screen

ImVec2 At(float x, float y) { return ImVec2(gOrigin.x + x, gOrigin.y + y); }
void MoveTo(float x, float y) { ImGui::SetCursorScreenPos(At(x, y)); }

// Besides its own flag, a control is greyed by busy, which cmdSStart_Click holds true during the
// folder scan. The page buttons are not drawn through this check.
bool Disabled(MenuControl id) { return !StateOf(id).enabled || frmMenu.busy; }

void Combo(MenuControl id, float x, float y, float labelWidth, float width) {
  const MenuControlInfo& info = InfoOf(id);
  ControlState& s = StateOf(id);
  ImGui::BeginDisabled(Disabled(id));
  // The label sits 3 lower than the box so that its text lines up with the text inside the frame.
  MoveTo(x, y + 3);
  Label(info.caption);
  MoveTo(x + labelWidth, y);
  ImGui::SetNextItemWidth(width);
  // An index of -1, or one past the items, shows an empty box instead of reading outside the
  // vector.
  const std::string preview =
      s.listIndex >= 0 && static_cast<size_t>(s.listIndex) < s.items.size() ? s.items[static_cast<size_t>(s.listIndex)] : "";
  const std::string id_ = "##" + std::string(info.name);
  if (ImGui::BeginCombo(id_.c_str(), preview.c_str())) {
    for (size_t i = 0; i < s.items.size(); ++i) {
      const bool selected = static_cast<int32_t>(i) == s.listIndex;
      // The number after ## is not displayed but is part of the ImGui ID, so two items with the
      // same text remain separate choices.
      if (ImGui::Selectable((s.items[i] + "##" + std::to_string(i)).c_str(), selected)) {
        SetComboIndex(id, static_cast<int32_t>(i));
      }
      if (selected) ImGui::SetItemDefaultFocus();
    }
    ImGui::EndCombo();
  }
  RecordItem(info.name);
  Tooltip(info.tooltip);
  ImGui::EndDisabled();
}

void Check(MenuControl id, float x, float y) {
  const MenuControlInfo& info = InfoOf(id);
  // The widget edits a copy. SetChecked ignores a value equal to the stored one, so letting ImGui
  // write into the state directly would suppress the change event and the setting would not be
  // written.
  bool value = StateOf(id).checked;
  ImGui::BeginDisabled(Disabled(id));
  MoveTo(x, y);
  if (ImGui::Checkbox((std::string(info.caption) + "##" + std::string(info.name)).c_str(), &value)) {
    SetChecked(id, value);
  }
  RecordItem(info.name);
  Tooltip(info.tooltip);
  ImGui::EndDisabled();
}

void TextBox(MenuControl id, float x, float y, float width) {
  const MenuControlInfo& info = InfoOf(id);
  // A copy for the same reason as in Check: SetText has to see the old text to notice a change.
  // InputText reports each edit, so the event comes while typing, not on leaving the box.
  std::string text = StateOf(id).text;
  ImGui::BeginDisabled(Disabled(id));
  MoveTo(x, y);
  ImGui::SetNextItemWidth(width);
  if (ImGui::InputText(("##" + std::string(info.name)).c_str(), &text)) SetText(id, std::move(text));
  RecordItem(info.name);
  Tooltip(info.tooltip);
  ImGui::EndDisabled();
}

void Button(MenuControl id, float x, float y, float width) {
  const MenuControlInfo& info = InfoOf(id);
  ImGui::BeginDisabled(Disabled(id));
  MoveTo(x, y);
  if (ImGui::Button((std::string(info.caption) + "##" + std::string(info.name)).c_str(), ImVec2(width, 26))) {
    // The click is handed to Defer instead of being handled in the middle of drawing, because a
    // handler can be heavy: cmdSStart_Click calls RepaintForms itself and runs the whole scan. The
    // id is captured by value since the lambda outlives this call.
    Defer([id] { ClickButton(id); });
  }
  RecordItem(info.name);
  Tooltip(info.tooltip);
  ImGui::EndDisabled();
}

// Text wrapped at right; returns the y below it.
float Wrapped(std::string_view text, float x, float y, float right) {
  MoveTo(x, y);
  // The group makes the second and later lines start at x too, and leaves the cursor below the
  // whole block. Subtracting the origin turns that position back into form coordinates, so a
  // caller can pass the result on as the next y.
  ImGui::BeginGroup();
  WrappedLabel(text, right - x);
  ImGui::EndGroup();
  return ImGui::GetCursorScreenPos().y - gOrigin.y;
}

void MainPage() {
  // 基本設定: how charts load and how the screen is drawn.
  GroupBox(At(16, 100), At(320, 428), kMainPageHeadings[0]);
  // The combos take y 122 to 234, the note 264 and the check boxes 290 to 394. One more row would
  // start at 420 and cross the frame's bottom at 428.
  float y = 122;
  for (MenuControl id : {cmbWAVMode, cmbBGAMode, cmbCourse, cmbScrColors, cmbDrawLimit}) {
    Combo(id, 28, y, 122, 176);
    y += 28;
  }
  MoveTo(28, y + 2);
  ImGui::TextDisabled("%s", std::string(kMainPageNote).c_str());
  y += 28;
  for (MenuControl id : {chkDirectBlt, chkNoWait, chkDontStretch, chkBGARelease, chkRealtimeStretch}) {
    Check(id, 28, y);
    y += 26;
  }
  // 曲セレ関連
  GroupBox(At(328, 100), At(624, 240), kMainPageHeadings[1]);
  Check(chkNoSmooth, 340, 122);
  Check(chkPreview, 340, 148);
  TextBox(txtWait, 366, 174, 52);
  MoveTo(424, 177);
  Label(kWaitBoxLabel);
  Check(chkClearList, 340, 202);
  // プレイ関連
  GroupBox(At(328, 248), At(624, 320), kMainPageHeadings[2]);
  Check(chkEndless, 340, 270);
  Check(chkcourseShowSBG, 340, 294);
  // ネットワーク
  GroupBox(At(328, 328), At(624, 428), kMainPageHeadings[3]);
  MoveTo(340, 353);
  Label(InfoOf(txtUserName).caption);
  TextBox(txtUserName, 446, 350, 164);
  Wrapped(kUserNameNote, 340, 380, 614);
}

void SearchPage() {
  const float below = Wrapped(kSearchPageNotes[0], 20, 102, 620);
  // The second note moves down if the first one wraps: a first note ending at 140 puts it at 140,
  // one ending at 118 leaves it at 122. The list below stays at 164 regardless.
  Wrapped(kSearchPageNotes[1], 20, std::max(below, 122.0f), 620);
  // The list: a tick box per folder, the selected one highlighted.
  const bool listOff = Disabled(lstSPath);
  // The rows come from frmMenu.lstSPath; the ControlState of the same name supplies just the
  // enabled flag here.
  ImGui::BeginDisabled(listOff);
  MoveTo(20, 164);
  if (ImGui::BeginListBox("##lstSPath", ImVec2(468, 218))) {
    for (size_t i = 0; i < frmMenu.lstSPath.size(); ++i) {
      SearchPathEntry& e = frmMenu.lstSPath[i];
      // Rows share the label ##tick, and a dropped folder may be in the list twice, so the row
      // index is what keeps their IDs apart.
      ImGui::PushID(static_cast<int>(i));
      bool ticked = e.ticked;
      // A tick changes the entry in place and raises no event. It reaches the file when
      // cmdSStart_Click writes the list, where an unticked folder gets a leading #.
      if (ImGui::Checkbox("##tick", &ticked)) e.ticked = ticked;
      RecordItem("lstSPath.tick(" + std::to_string(i) + ")");
      ImGui::SameLine();
      if (ImGui::Selectable(e.folder.c_str(), frmMenu.lstSPathIndex == static_cast<int32_t>(i))) {
        frmMenu.lstSPathIndex = static_cast<int32_t>(i);
      }
      RecordItem("lstSPath(" + std::to_string(i) + ")");
      ImGui::PopID();
    }
    ImGui::EndListBox();
  }
  RecordItem("lstSPath");
  Tooltip(kSearchListTooltip);
  ImGui::EndDisabled();
  Button(cmdAdd0, 500, 164, 120);
  Button(cmdAdd1, 500, 198, 120);
  Button(cmdSStart, 500, 252, 120);
  Check(chkNoLimit, 20, 394);
  Check(chkNoConfirm, 260, 394);
}

void SkinPage() {
  Wrapped(kSkinPageNote, 20, 102, 620);
  float y = 160;
  for (MenuControl id : {cmbSkinMap0, cmbSkinMap1, cmbSkinMap2}) {
    Combo(id, 28, y, 40, 420);
    y += 32;
  }
  GroupBox(At(16, 266), At(320, 360), kScratchHeading);
  Combo(cmbScrAlign0, 28, 290, 40, 100);
  Combo(cmbScrAlign1, 28, 322, 40, 100);
}

void OtherPage() {
  Check(chkDebugDisp, 28, 108);
  Check(chkWindowed, 28, 134);
  Check(chkHalfsize, 28, 160);
  MoveTo(28, 193);
  Label(InfoOf(txtMaxObj).caption);
  TextBox(txtMaxObj, 180, 190, 100);
  MoveTo(28, 226);
  ImGui::TextColored(ImVec4(0.75f, 0.1f, 0.1f, 1), "%s", std::string(kOtherPageNote).c_str());
}

// Ctrl+Tab and Ctrl+Shift+Tab turn the pages; Enter presses the start button. Not while a dialog
// lies over the menu.
void PreviewKeys() {
  if (DialogOpen()) return;
  const ImGuiIO& io = ImGui::GetIO();
  // Key repeat is left on here, so holding Ctrl+Tab keeps turning pages, while Enter below passes
  // false and acts once per press. Tab is forwarded without Ctrl as well; MenuKeyDown decides what
  // it means.
  if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Tab))) {
    MenuKeyDown(FormKey::kTab, io.KeyCtrl, io.KeyShift);
  }
  if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), false) ||
      ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_KeyPadEnter), false)) {
    // Deferred like a button click. The modifiers are passed as false, so Ctrl+Enter counts as
    // plain Enter.
    Defer([] { MenuKeyDown(FormKey::kEnter, false, false); });
  }
}

}  // namespace

void DrawMenuView() {
  const ImGuiIO& io = ImGui::GetIO();
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(io.DisplaySize);
  ImGui::Begin("##frmMenu", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus);
  // The form keeps its 640 x 480 layout, centred in a larger window.
  gOrigin = ImVec2(std::max(0.0f, (io.DisplaySize.x - 640) / 2), std::max(0.0f, (io.DisplaySize.y - 480) / 2));
  PreviewKeys();

  Wrapped(kMenuTopNote, 10, 8, 630);
  // The page buttons: the one down shows pressed.
  for (int32_t i = 0; i < 4; ++i) {
    // Kept in a local because SelectMenuPage may change frmMenu.page before the pop below. Testing
    // the page again there would pop two colours that were never pushed when another page's button
    // is clicked.
    const bool down = frmMenu.page == i;
    if (down) {
      ImGui::PushStyleColor(ImGuiCol_Button, ImGui::GetStyleColorVec4(ImGuiCol_ButtonActive));
      ImGui::PushStyleColor(ImGuiCol_ButtonHovered, ImGui::GetStyleColorVec4(ImGuiCol_ButtonActive));
    }
    MoveTo(10 + 104.0f * static_cast<float>(i), 48);
    if (ImGui::Button((std::string(kPageButtonCaptions[static_cast<size_t>(i)]) + "##optFrChg" + std::to_string(i)).c_str(),
                      ImVec2(100, 26))) {
      SelectMenuPage(i);
    }
    RecordItem("optFrChg(" + std::to_string(i) + ")");
    if (down) ImGui::PopStyleColor(2);
  }

  // Read after the buttons, so a click shows the new page in the same frame. The page must stay
  // within 0..3, as it indexes the captions unchecked.
  GroupBox(At(8, 80), At(632, 436), kPageFrameCaptions[static_cast<size_t>(frmMenu.page)]);
  switch (frmMenu.page) {
    case 0: MainPage(); break;
    case 1: SearchPage(); break;
    case 2: SkinPage(); break;
    default: OtherPage(); break;
  }

  Button(cmdKeyCfg, 10, 446, 140);
  // The default button: a heavier frame says Enter presses it.
  ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 2.0f);
  Button(cmdNorm, 492, 446, 140);
  ImGui::PopStyleVar();
  ImGui::End();
}

// Passes on the texts that vary at run time, empty strings and repeats included; MenuTexts gives
// the fixed ones.
void ForEachMenuShownText(const TextSink& take) {
  for (const ControlState& c : frmMenu.controls) {
    take(c.text);
    for (const std::string& item : c.items) take(item);
  }
  for (const SearchPathEntry& e : frmMenu.lstSPath) take(e.folder);
}

// Returns views, not copies, with empty entries and duplicates kept. A new fixed text outside the
// control table has to be added to one of the two lists below to be included.
std::vector<std::string_view> MenuTexts() {
  std::vector<std::string_view> texts;
  for (const MenuControlInfo& info : MenuControls()) {
    texts.push_back(info.caption);
    texts.push_back(info.tooltip);
    texts.insert(texts.end(), info.items.begin(), info.items.end());
  }
  for (auto group : {std::span<const std::string_view>(kPageButtonCaptions), std::span<const std::string_view>(kPageFrameCaptions),
                     std::span<const std::string_view>(kMainPageHeadings), std::span<const std::string_view>(kSearchPageNotes)}) {
    texts.insert(texts.end(), group.begin(), group.end());
  }
  for (std::string_view t : {kMenuCaption, kMenuTopNote, kMainPageNote, kWaitBoxLabel, kUserNameNote, kSkinPageNote,
                             kScratchHeading, kOtherPageNote, kSearchListTooltip, kBrowseTitle}) {
    texts.push_back(t);
  }
  return texts;
}

}  // namespace shell::views
