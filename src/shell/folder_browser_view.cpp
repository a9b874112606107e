// The folder browser's view: the folder shown as an editable path with a way up, its sub-folders
// (a double click enters one), and OK / キャンセル. Also the fixed texts of the window's dialogs.
#include <imgui.h>
#include <imgui_stdlib.h>

#include <string>

#include "shell/folder_browser.h"
#include "shell/view_common.h"

namespace shell::views {

namespace {

constexpr std::string_view kUp = "上へ";
constexpr std::string_view kOk = "OK";
constexpr std::string_view kCancel = "キャンセル";

}  // namespace

// Runs inside the modal popup's frame. Actions that load another folder or close the browser are
// deferred until the frame is drawn, because BrowseTo rebuilds subfolders while the list below may
// still be walking it.
void DrawFolderBrowserContent() {
  const float width = ImGui::GetContentRegionAvail().x;
  // Leaves 72 for the up button: its width of 64 and the item spacing of 8.
  ImGui::SetNextItemWidth(width - 72);
  if (ImGui::InputText("##path", &folderBrowser.typedPath, ImGuiInputTextFlags_EnterReturnsTrue)) {
    Defer([] { BrowseTyped(); });
  }
  // RecordItem takes the rectangle of the item drawn last, so it has to follow its widget
  // directly.
  RecordItem("folderBrowser.path");
  ImGui::SameLine();
  if (ImGui::Button(std::string(kUp).c_str(), ImVec2(64, 0))) Defer(BrowseUp);
  RecordItem("folderBrowser.up");
  if (!folderBrowser.error.empty()) {
    // The "%s" keeps a percent sign in a typed path from being read as a format.
    ImGui::TextColored(ImVec4(0.8f, 0.1f, 0.1f, 1), "%s", folderBrowser.error.c_str());
  }
  const float buttonsHeight = ImGui::GetFrameHeightWithSpacing() + 8;
  if (ImGui::BeginListBox("##subfolders", ImVec2(width, ImGui::GetContentRegionAvail().y - buttonsHeight))) {
    for (size_t i = 0; i < folderBrowser.subfolders.size(); ++i) {
      ImGui::PushID(static_cast<int>(i));
      const auto index = static_cast<int32_t>(i);
      if (ImGui::Selectable(folderBrowser.subfolders[i].c_str(), folderBrowser.selected == index,
                            ImGuiSelectableFlags_AllowDoubleClick)) {
        SelectSubfolder(index);
        // The index is captured by value, as the action runs after this loop has ended.
        if (ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)) Defer([index] { BrowseInto(index); });
      }
      RecordItem("folderBrowser(" + std::to_string(i) + ")");
      ImGui::PopID();
    }
    ImGui::EndListBox();
  }
  ImGui::SetCursorPosX(ImGui::GetWindowContentRegionMax().x - 2 * 100 - 8);
  if (ImGui::Button(std::string(kOk).c_str(), ImVec2(100, 0))) Defer(ConfirmFolderBrowser);
  RecordItem("folderBrowser.ok");
  ImGui::SameLine();
  if (ImGui::Button(std::string(kCancel).c_str(), ImVec2(100, 0))) Defer(CancelFolderBrowser);
  RecordItem("folderBrowser.cancel");
}

// The host passes these to WantGlyphs before a frame, so a folder name with a kanji outside the
// atlas gets its glyph before it is drawn.
void ForEachFolderBrowserShownText(const TextSink& take) {
  take(folderBrowser.title);
  take(folderBrowser.typedPath);
  take(folderBrowser.error);
  for (const std::string& name : folderBrowser.subfolders) take(name);
}

// BuildFont puts these characters into each atlas it builds, so a fixed text listed here needs no
// rebuild when its dialog first opens.
std::vector<std::string_view> DialogTexts() {
  return {kUp, kOk, kCancel, "はい", "いいえ", "フォルダの選択", "フォルダが見つかりません: ", "削除",
          "を削除してもよろしいですか?", "検索パスのリストを保存できませんでした。",
          "キーコンフィグを保存できませんでした。",
          "このフォルダ名は検索パスのリストに保存できません(日本語の文字コードにない文字を含んでいます)。",
          // Boxes the other parts of the program show in the window.
          "キーコンフィグをリセットしました。", "ジョイスティック初期化失敗", "ミキサーが開けません!",
          "BMSファイルが見つかりません。「BMS再検索」で検索フォルダを追加してBMS検索をしてください。",
          "×"};
}

}  // namespace shell::views
