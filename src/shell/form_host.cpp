// The form views' host: the ImGui context on the display's SDL window and renderer, the frame, the
// modal loop with its stack of dialogs, message boxes and the folder browser.
#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/core_hooks.h"
#include "core/log.h"
#include "core/utils.h"
#include "platform/display.h"
#include "platform/message_box.h"
#include "platform/platform_hooks.h"
#include "platform/pump.h"
#include "platform/ttf.h"
#include "shell/folder_browser.h"
#include "shell/form_views.h"
#include "shell/key_config_form.h"
#include "shell/menu_form.h"
#include "shell/shell_links.h"
#include "shell/view_common.h"

namespace shell {

namespace {

// A dialog a modal loop shows: drawn inside the window of the dialog below it, so that ImGui keeps
// both open.
struct ModalLayer {
  std::string id;     // the popup's id, "title###id"
  ImVec2 size;        // 0: fitted to its content
  bool closeBox = false;
  std::function<void()> draw;
  std::function<void()> onClose;  // the close box
  std::vector<std::string> texts;  // what it shows besides the views' texts (a box's title and text)
};

struct Host {
  bool contextMade = false;
  void* window = nullptr;  // what the backends are bound to
  void* renderer = nullptr;
  std::string fontFile;
  ImVector<ImWchar> glyphRanges;
  // The glyph set: ImGui's Japanese set and the fixed texts, then every character a shown text
  // brought in (asked marks each character the set holds or was asked for once, so a character the
  // face has no glyph for does not make the atlas again and again).
  std::vector<ImWchar> shownChars;
  std::vector<bool> asked = std::vector<bool>(0x10000);
  bool glyphsWanted = false;
  bool inFrame = false;
  bool keysHeldBack = false;
  // Keys that went down since the last frame, and those of them already released: ImGui reads
  // its key state once a frame, so a tap within one (slow) frame would be lost; the release is
  // kept until the frame has seen the key down.
  std::vector<bool> downSinceFrame = std::vector<bool>(IM_ARRAYSIZE(ImGuiIO::KeysDown));
  std::vector<int> releaseAfterFrame;
  std::vector<std::function<void()>> deferred;
  std::map<std::string, platform::Rect, std::less<>> rects;
  std::vector<ModalLayer*> modals;
};

Host& H() {
  static Host host;
  return host;
}

// Characters of the forms beyond ImGui's Japanese set: "※", arrows, "★", shapes.
constexpr ImWchar kExtraRanges[] = {0x2000, 0x206F, 0x2190, 0x21FF, 0x2500, 0x257F,
                                    0x25A0, 0x25FF, 0x2600, 0x26FF, 0};

std::vector<std::string_view> AllFixedTexts() {
  std::vector<std::string_view> all = views::MenuTexts();
  for (auto texts : {views::KeyConfigTexts(), views::DialogTexts()}) {
    all.insert(all.end(), texts.begin(), texts.end());
  }
  return all;
}

void ApplyStyle() {
  ImGui::StyleColorsLight();
  ImGuiStyle& s = ImGui::GetStyle();
  s.WindowRounding = 0;
  s.FrameRounding = 2;
  s.PopupRounding = 0;
  s.GrabRounding = 2;
  s.FrameBorderSize = 1;
  s.WindowBorderSize = 1;
  s.PopupBorderSize = 1;
  s.WindowPadding = ImVec2(8, 8);
  s.FramePadding = ImVec2(6, 3);
  s.ItemSpacing = ImVec2(8, 5);
  s.WindowTitleAlign = ImVec2(0, 0.5f);
  ImVec4* c = s.Colors;
  c[ImGuiCol_WindowBg] = ImVec4(0.925f, 0.925f, 0.925f, 1);
  c[ImGuiCol_PopupBg] = ImVec4(0.94f, 0.94f, 0.94f, 1);
  c[ImGuiCol_ChildBg] = ImVec4(0, 0, 0, 0);
  c[ImGuiCol_Border] = ImVec4(0.62f, 0.62f, 0.62f, 1);
  c[ImGuiCol_FrameBg] = ImVec4(1, 1, 1, 1);
  c[ImGuiCol_FrameBgHovered] = ImVec4(0.90f, 0.95f, 1, 1);
  c[ImGuiCol_FrameBgActive] = ImVec4(0.85f, 0.92f, 1, 1);
  c[ImGuiCol_Button] = ImVec4(0.88f, 0.88f, 0.88f, 1);
  c[ImGuiCol_ButtonHovered] = ImVec4(0.80f, 0.89f, 0.98f, 1);
  c[ImGuiCol_ButtonActive] = ImVec4(0.70f, 0.82f, 0.95f, 1);
  c[ImGuiCol_Header] = ImVec4(0.20f, 0.45f, 0.80f, 0.35f);
  c[ImGuiCol_HeaderHovered] = ImVec4(0.20f, 0.45f, 0.80f, 0.20f);
  c[ImGuiCol_HeaderActive] = ImVec4(0.20f, 0.45f, 0.80f, 0.45f);
  c[ImGuiCol_CheckMark] = ImVec4(0.10f, 0.10f, 0.10f, 1);
  c[ImGuiCol_TitleBg] = ImVec4(0.25f, 0.42f, 0.68f, 1);
  c[ImGuiCol_TitleBgActive] = ImVec4(0.25f, 0.42f, 0.68f, 1);
  c[ImGuiCol_Text] = ImVec4(0, 0, 0, 1);
  c[ImGuiCol_TextDisabled] = ImVec4(0.55f, 0.55f, 0.55f, 1);
  c[ImGuiCol_ModalWindowDimBg] = ImVec4(0, 0, 0, 0.25f);
}

// The font atlas from the glyph set. ImGui's Japanese set holds the common kanji only (not, for
// instance, the 梱 of the missing-data-folder box, nor many of a folder's name); every kanji the
// face has would cost a 2048 x 4096 atlas and a tenth of a second more at each start, so the set
// grows instead by the characters the shown texts bring.
void BuildFont() {
  Host& h = H();
  ImGuiIO& io = ImGui::GetIO();
  io.Fonts->Clear();
  ImFontGlyphRangesBuilder builder;
  builder.AddRanges(io.Fonts->GetGlyphRangesJapanese());
  builder.AddRanges(kExtraRanges);
  for (std::string_view text : AllFixedTexts()) {
    if (!text.empty()) builder.AddText(text.data(), text.data() + text.size());
  }
  for (ImWchar c : h.shownChars) builder.AddChar(c);
  h.glyphRanges.clear();
  builder.BuildRanges(&h.glyphRanges);
  for (int i = 0; i + 1 < h.glyphRanges.Size && h.glyphRanges[i] != 0; i += 2) {
    for (uint32_t c = h.glyphRanges[i]; c <= h.glyphRanges[i + 1]; ++c) h.asked[c] = true;
  }
  ImFontConfig config;
  config.OversampleH = 2;
  config.OversampleV = 1;
  config.PixelSnapH = true;
  ImFont* font = nullptr;
  if (!h.fontFile.empty()) {
    font = io.Fonts->AddFontFromFileTTF(h.fontFile.c_str(), 15.0f, &config, h.glyphRanges.Data);
  }
  if (!font) {
    core::WriteLog("Forms: no Japanese face found; labels may not show.", 0);
    io.Fonts->AddFontDefault();
  }
  io.Fonts->Build();
  h.glyphsWanted = false;
}

void MakeContext() {
  Host& h = H();
  if (h.contextMade) return;
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // the forms lay themselves out; nothing is written beside the program
  io.LogFilename = nullptr;
  ApplyStyle();
  // The Japanese face: labels, tooltips and folder names are Japanese.
  h.fontFile = platform::FindFaceFile("IPAPGothic");
  if (h.fontFile.empty()) h.fontFile = platform::FindFaceFile("");
  BuildFont();
  h.contextMade = true;
}

// The characters of text the glyph set has not got yet are wanted (ImGui's characters are 16-bit:
// the planes above are left out).
void WantGlyphs(std::string_view text) {
  Host& h = H();
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    if (static_cast<unsigned char>(*p) < 0x80) {  // ASCII is in the set
      ++p;
      continue;
    }
    unsigned int c = 0;
    const int n = ImTextCharFromUtf8(&c, p, end);
    if (n <= 0) break;
    p += n;
    if (c >= 0x10000 || h.asked[c]) continue;
    h.asked[c] = true;
    h.shownChars.push_back(static_cast<ImWchar>(c));
    h.glyphsWanted = true;
  }
}

// Before a frame: the texts it will show, and the characters typed since the last one; a wanted
// glyph makes the atlas (and the renderer's texture of it) again, outside the frame.
void UpdateGlyphSet() {
  Host& h = H();
  if (frmMenu.visible) views::ForEachMenuShownText(WantGlyphs);
  if (frmKeyCnf.visible) views::ForEachKeyConfigShownText(WantGlyphs);
  if (folderBrowser.open) views::ForEachFolderBrowserShownText(WantGlyphs);
  for (const ModalLayer* layer : h.modals) {
    for (const std::string& text : layer->texts) WantGlyphs(text);
  }
  const ImVector<ImWchar>& typed = ImGui::GetIO().InputQueueCharacters;
  for (ImWchar c : typed) {
    if (c >= 0x80 && !h.asked[c]) {
      h.asked[c] = true;
      h.shownChars.push_back(c);
      h.glyphsWanted = true;
    }
  }
  if (!h.glyphsWanted) return;
  if (h.window) ImGui_ImplSDLRenderer_DestroyFontsTexture();  // NewFrame makes it from the new atlas
  BuildFont();
}

void Unbind() {
  Host& h = H();
  if (!h.window) return;
  ImGui_ImplSDLRenderer_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  h.window = nullptr;
  h.renderer = nullptr;
}

// Binds the backends to the display's window; false when there is none.
bool Bind() {
  Host& h = H();
  const platform::NativeWindow n = platform::CurrentDisplay().Native();
  if (!n.window || !n.renderer) {
    Unbind();
    return false;
  }
  if (n.window == h.window && n.renderer == h.renderer) return true;
  Unbind();
  MakeContext();
  ImGui_ImplSDL2_InitForSDLRenderer(static_cast<SDL_Window*>(n.window));
  ImGui_ImplSDLRenderer_Init(static_cast<SDL_Renderer*>(n.renderer));
  h.window = n.window;
  h.renderer = n.renderer;
  return true;
}

bool CanShowDialogs() { return platform::CurrentDisplay().Native().shown && Bind(); }

bool FormsShowing() {
  return frmMenu.visible || frmKeyCnf.visible || !H().modals.empty();
}

// The key dialog binds what the game's poll reports: while it is the dialog on top, ImGui sees no
// key or text event (and forgets the keys it saw held, so none sticks afterwards).
bool KeysHeldBack() { return frmKeyCnf.visible && H().modals.empty(); }

void FeedEvent(const void* native) {
  Host& h = H();
  if (!h.window || !FormsShowing()) return;
  const bool keyEvent = platform::IsKeyboardEvent(native);
  if (keyEvent && KeysHeldBack()) {
    if (!h.keysHeldBack) {
      ImGuiIO& io = ImGui::GetIO();
      std::memset(io.KeysDown, 0, sizeof(io.KeysDown));
      io.KeyCtrl = io.KeyShift = io.KeyAlt = io.KeySuper = false;
      h.keysHeldBack = true;
    }
    return;
  }
  if (!keyEvent || !KeysHeldBack()) h.keysHeldBack = false;
  ImGuiIO& io = ImGui::GetIO();
  bool before[IM_ARRAYSIZE(io.KeysDown)];
  if (keyEvent) std::memcpy(before, io.KeysDown, sizeof before);
  ImGui_ImplSDL2_ProcessEvent(static_cast<const SDL_Event*>(native));
  if (!keyEvent) return;
  for (int k = 0; k < IM_ARRAYSIZE(io.KeysDown); ++k) {
    if (!before[k] && io.KeysDown[k]) h.downSinceFrame[k] = true;
    if (before[k] && !io.KeysDown[k] && h.downSinceFrame[k]) {
      io.KeysDown[k] = true;
      h.releaseAfterFrame.push_back(k);
    }
  }
}

// After a frame has begun: the releases kept back for it take effect.
void ReleaseKeysAfterFrame() {
  Host& h = H();
  ImGuiIO& io = ImGui::GetIO();
  for (int k : h.releaseAfterFrame) io.KeysDown[k] = false;
  h.releaseAfterFrame.clear();
  h.downSinceFrame.assign(h.downSinceFrame.size(), false);
}

void RunDeferred() {
  std::vector<std::function<void()>> actions;
  actions.swap(H().deferred);
  for (auto& action : actions) action();
}

void DrawModalLayers(const std::vector<ModalLayer*>& layers, size_t i) {
  if (i >= layers.size()) return;
  ModalLayer& layer = *layers[i];
  if (!ImGui::IsPopupOpen(layer.id.c_str())) ImGui::OpenPopup(layer.id.c_str());
  const ImVec2 center(ImGui::GetIO().DisplaySize.x * 0.5f, ImGui::GetIO().DisplaySize.y * 0.5f);
  ImGui::SetNextWindowPos(center, ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  if (layer.size.x > 0) ImGui::SetNextWindowSize(layer.size, ImGuiCond_Always);
  bool open = true;
  const ImGuiWindowFlags flags = ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                                 ImGuiWindowFlags_NoSavedSettings |
                                 (layer.size.x > 0 ? 0 : ImGuiWindowFlags_AlwaysAutoResize);
  if (ImGui::BeginPopupModal(layer.id.c_str(), layer.closeBox ? &open : nullptr, flags)) {
    layer.draw();
    DrawModalLayers(layers, i + 1);
    ImGui::EndPopup();
  }
  if (!open && layer.onClose) views::Defer(layer.onClose);
}

// The key dialog when it is open, then the dialogs of the running modal loops, each over the last.
void DrawDialogs() {
  static ModalLayer keyDialog;
  std::vector<ModalLayer*> layers;
  if (frmKeyCnf.visible) {
    keyDialog.id = frmKeyCnf.caption + "###frmKeyCnf";
    const float title = ImGui::GetFrameHeight();
    const ImVec2 pad = ImGui::GetStyle().WindowPadding;
    keyDialog.size = ImVec2(kKeyDialogWidth + 2 * pad.x, kKeyDialogHeight + 2 * pad.y + title);
    keyDialog.closeBox = true;
    keyDialog.draw = views::DrawKeyConfigContent;
    keyDialog.onClose = cmdCancel_Click;  // the close box drops the edits
    layers.push_back(&keyDialog);
  }
  layers.insert(layers.end(), H().modals.begin(), H().modals.end());
  DrawModalLayers(layers, 0);
}

bool DrawFrame() {
  Host& h = H();
  if (h.inFrame || !Bind()) return false;
  h.inFrame = true;
  ImGuiIO& io = ImGui::GetIO();
  // While the menu waits for its scan the busy pointer stays.
  if (frmMenu.busy) {
    io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
  } else {
    io.ConfigFlags &= ~ImGuiConfigFlags_NoMouseCursorChange;
  }
  UpdateGlyphSet();
  ImGui_ImplSDLRenderer_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  if (io.DeltaTime <= 0) io.DeltaTime = 1.0f / 1000;  // two frames within one counter tick
  ImGui::NewFrame();
  ReleaseKeysAfterFrame();
  h.rects.clear();
  if (frmMenu.visible) views::DrawMenuView();
  DrawDialogs();
  ImGui::Render();
  h.inFrame = false;
  platform::CurrentDisplay().Repaint(
      [] { ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData()); });
  RunDeferred();
  return true;
}

const char* KindMark(platform::MessageBoxKind kind) {
  switch (kind) {
    case platform::MessageBoxKind::kWarning: return "!";
    case platform::MessageBoxKind::kError: return "×";
    case platform::MessageBoxKind::kQuestion: return "?";
    case platform::MessageBoxKind::kInformation: break;
  }
  return "i";
}

ImU32 KindColour(platform::MessageBoxKind kind) {
  switch (kind) {
    case platform::MessageBoxKind::kWarning: return IM_COL32(230, 170, 0, 255);
    case platform::MessageBoxKind::kError: return IM_COL32(210, 40, 40, 255);
    default: return IM_COL32(40, 100, 210, 255);
  }
}

// A message box in the window: the text beside its kind's mark, then OK or はい / いいえ. Enter
// answers OK (はい).
std::optional<platform::MessageBoxResult> WindowMessageBox(const platform::MessageBoxRequest& r) {
  if (!CanShowDialogs()) return std::nullopt;
  static int serial = 0;
  std::optional<platform::MessageBoxResult> answer;
  ModalLayer layer;
  layer.id = (r.title.empty() ? std::string(" ") : r.title) + "###msgbox" + std::to_string(++serial);
  layer.texts = {r.title, r.text};
  layer.draw = [&r, &answer] {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float d = ImGui::GetFontSize() * 2;
    ImDrawList* dl = ImGui::GetWindowDrawList();
    dl->AddCircleFilled(ImVec2(at.x + d / 2, at.y + d / 2), d / 2, KindColour(r.kind));
    const char* mark = KindMark(r.kind);
    const ImVec2 ms = ImGui::CalcTextSize(mark);
    dl->AddText(ImVec2(at.x + (d - ms.x) / 2, at.y + (d - ms.y) / 2), IM_COL32(255, 255, 255, 255), mark);
    ImGui::Dummy(ImVec2(d, d));
    ImGui::SameLine(0, 12);
    ImGui::BeginGroup();
    views::WrappedLabel(r.text, 440);
    ImGui::EndGroup();
    ImGui::Spacing();
    const bool enter = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), false) ||
                       ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_KeyPadEnter), false);
    const float w = 96;
    if (r.yesNo) {
      ImGui::SetCursorPosX(ImGui::GetWindowContentRegionMax().x - 2 * w - 8);
      if (ImGui::Button("はい", ImVec2(w, 0)) || enter) answer = platform::MessageBoxResult::kYes;
      views::RecordItem("msgbox.yes");
      ImGui::SameLine();
      if (ImGui::Button("いいえ", ImVec2(w, 0))) answer = platform::MessageBoxResult::kNo;
      views::RecordItem("msgbox.no");
    } else {
      ImGui::SetCursorPosX(ImGui::GetWindowContentRegionMax().x - w);
      if (ImGui::Button("OK", ImVec2(w, 0)) || enter) answer = platform::MessageBoxResult::kOk;
      views::RecordItem("msgbox.ok");
    }
  };
  Host& h = H();
  h.modals.push_back(&layer);
  RunModalLoop([&answer] { return !answer.has_value(); });
  h.modals.erase(std::find(h.modals.begin(), h.modals.end(), &layer));
  // A window that went away under the box: nobody answered, so the cautious answer.
  if (!answer) answer = r.yesNo ? platform::MessageBoxResult::kNo : platform::MessageBoxResult::kOk;
  return answer;
}

std::string WindowFolderBrowser(void*, const std::string& title) {
  if (!CanShowDialogs()) return {};
  OpenFolderBrowser(title);
  ModalLayer layer;
  layer.id = folderBrowser.title + "###folderBrowser";
  layer.size = ImVec2(520, 400);
  layer.closeBox = true;
  layer.draw = views::DrawFolderBrowserContent;
  layer.onClose = CancelFolderBrowser;
  Host& h = H();
  h.modals.push_back(&layer);
  RunModalLoop([] { return folderBrowser.open; });
  h.modals.erase(std::find(h.modals.begin(), h.modals.end(), &layer));
  if (folderBrowser.open) CancelFolderBrowser();
  return folderBrowser.result;
}

// Characters that do not begin a line (closing marks, small kana, the long-vowel mark) and
// those that do not end one (opening marks).
bool NoLineStart(unsigned int c) {
  static constexpr std::u32string_view kMarks =
      U"、。，．・：；？！ー）」』】〕〉》ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ々～)]},.!?:;%";
  return kMarks.find(static_cast<char32_t>(c)) != std::u32string_view::npos;
}
bool NoLineEnd(unsigned int c) {
  static constexpr std::u32string_view kMarks = U"（「『【〔〈《([{";
  return kMarks.find(static_cast<char32_t>(c)) != std::u32string_view::npos;
}
// Japanese is written without blanks: a line may break between any two characters of which one is
// a kana, a kanji or a full-width form, and after a blank.
bool WideChar(unsigned int c) { return c >= 0x2E80; }

}  // namespace

std::vector<std::string> WrapLines(std::string_view text, float width) {
  MakeContext();
  ImGuiIO& io = ImGui::GetIO();
  const ImFont* font = io.Fonts->Fonts[0];
  std::vector<std::string> lines;
  const char* const end = text.data() + text.size();
  const char* lineStart = text.data();
  const char* breakAt = nullptr;  // the line's last place to break, before that character
  float lineWidth = 0, widthAtBreak = 0;
  unsigned int previous = 0;
  auto endLine = [&](const char* at) {
    std::string line(lineStart, at);
    // A break's blank is not shown, nor the CR of a CR LF.
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
    lines.push_back(std::move(line));
    lineStart = at;
    breakAt = nullptr;
  };
  for (const char* p = text.data(); p < end;) {
    unsigned int c = 0;
    const int n = ImTextCharFromUtf8(&c, p, end);
    if (n <= 0) break;
    if (c == '\r' || c == '\n') {
      if (c == '\n') {
        endLine(p);
        lineStart = p + n;
        lineWidth = 0;
        previous = 0;
      }
      p += n;
      continue;
    }
    if (p > lineStart && c != ' ' && (previous == ' ' || WideChar(previous) || WideChar(c)) && !NoLineStart(c) &&
        !NoLineEnd(previous)) {
      breakAt = p;
      widthAtBreak = lineWidth;
    }
    const float advance = font->GetCharAdvance(static_cast<ImWchar>(c < 0x10000 ? c : '?'));
    if (lineWidth + advance > width && p > lineStart && c != ' ') {
      if (breakAt) {
        lineWidth -= widthAtBreak;  // what follows the break moves down with it
        endLine(breakAt);
      } else {  // a word wider than the line
        endLine(p);
        lineWidth = 0;
      }
    }
    lineWidth += advance;
    previous = c;
    p += n;
  }
  endLine(end);
  return lines;
}

float FormTextWidth(std::string_view text) {
  MakeContext();
  const ImFont* font = ImGui::GetIO().Fonts->Fonts[0];
  return font->CalcTextSizeA(font->FontSize, FLT_MAX, 0, text.data(), text.data() + text.size()).x;
}

namespace views {

void WrappedLabel(std::string_view text, float width) {
  for (const std::string& line : WrapLines(text, width)) Label(line);
}

bool DialogOpen() { return frmKeyCnf.visible || !H().modals.empty(); }

void Defer(std::function<void()> action) { H().deferred.push_back(std::move(action)); }

void RecordRect(std::string_view name, const ImVec2& min, const ImVec2& max) {
  H().rects[std::string(name)] = platform::Rect{static_cast<int32_t>(min.x), static_cast<int32_t>(min.y),
                                                static_cast<int32_t>(max.x), static_cast<int32_t>(max.y)};
}

void RecordItem(std::string_view name) { RecordRect(name, ImGui::GetItemRectMin(), ImGui::GetItemRectMax()); }

void Tooltip(std::string_view text) {
  if (text.empty() || !ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) return;
  ImGui::BeginTooltip();
  WrappedLabel(text, 360 - 2 * ImGui::GetStyle().WindowPadding.x);
  ImGui::EndTooltip();
}

void GroupBox(const ImVec2& minIn, const ImVec2& maxIn, std::string_view caption) {
  ImDrawList* dl = ImGui::GetWindowDrawList();
  // Lines through pixel centres stay one crisp pixel wide.
  const ImVec2 min(std::floor(minIn.x) + 0.5f, std::floor(minIn.y) + 0.5f);
  const ImVec2 max(std::floor(maxIn.x) + 0.5f, std::floor(maxIn.y) + 0.5f);
  const float half = std::floor(ImGui::GetFontSize() * 0.5f);
  const ImVec2 size = ImGui::CalcTextSize(caption.data(), caption.data() + caption.size());
  const float y = min.y + half;
  // The line is broken where the caption sits, as a frame's caption is drawn.
  dl->AddLine(ImVec2(min.x, y), ImVec2(min.x + 6, y), kFrameLine);
  dl->AddLine(ImVec2(min.x + 12 + size.x, y), ImVec2(max.x, y), kFrameLine);
  dl->AddLine(ImVec2(max.x, y), ImVec2(max.x, max.y), kFrameLine);
  dl->AddLine(ImVec2(max.x, max.y), ImVec2(min.x, max.y), kFrameLine);
  dl->AddLine(ImVec2(min.x, max.y), ImVec2(min.x, y), kFrameLine);
  dl->AddText(ImVec2(std::floor(minIn.x) + 9, std::floor(minIn.y)), kInk, caption.data(),
              caption.data() + caption.size());
}

}  // namespace views

void WireFormViews() {
  platform::Hooks.OnNativeWindowClosing = Unbind;
  platform::Hooks.OnNativeEvent = FeedEvent;
  platform::Hooks.WindowModal = WindowMessageBox;
  core::Hooks.BrowseForFolder = WindowFolderBrowser;
  RepaintForms = [] { DrawForms(); };
}

namespace {

// What a frame leaves behind: deferred actions, item places, open boxes, keys held back.
void ClearFrameState() {
  Host& h = H();
  h.deferred.clear();
  h.rects.clear();
  h.modals.clear();
  h.keysHeldBack = false;
  h.releaseAfterFrame.clear();
  h.downSinceFrame.assign(h.downSinceFrame.size(), false);
  OnModalFrame = nullptr;
}

}  // namespace

void ShutdownFormViews() {
  Unbind();
  Host& h = H();
  if (h.contextMade) ImGui::DestroyContext();
  h.contextMade = false;
  h.shownChars.clear();
  h.asked.assign(h.asked.size(), false);
  h.glyphsWanted = false;
  ClearFrameState();
}

void ResetForms() {
  ResetShellLinks();
  ResetMenuForm();
  ResetKeyConfigForm();
  ResetFolderBrowser();
  ClearFrameState();
}

bool DrawForms() { return DrawFrame(); }

bool RunModalLoop(const std::function<bool()>& stillOpen) {
  if (!CanShowDialogs()) return false;
  while (stillOpen()) {
    platform::PumpMessages();
    if (!stillOpen()) break;
    if (!CanShowDialogs() || !DrawFrame()) break;  // the window went away
    if (OnModalFrame) OnModalFrame();
    platform::WaitForEvents(10);
  }
  return true;
}

void RunStartupMenu() {
  platform::Display& display = platform::CurrentDisplay();
  if (!display.IsOpen()) {
    display.Open(platform::DisplayMode{.windowed = true, .halfSize = false, .vsync = true});
  }
  ShowMenu();
  display.Show(true);
  while (frmMenu.visible) {
    StepStartupMenu();
    platform::WaitForEvents(10);
  }
}

void StepStartupMenu() {
  platform::PumpMessages();
  if (frmMenu.visible || frmKeyCnf.visible) DrawFrame();
}

std::optional<platform::Rect> ViewItemRect(std::string_view name) {
  const auto& rects = H().rects;
  const auto it = rects.find(name);
  if (it == rects.end()) return std::nullopt;
  return it->second;
}

std::vector<uint32_t> MissingGlyphs() { return MissingGlyphsOf(AllFixedTexts()); }

std::vector<uint32_t> MissingGlyphsOf(const std::vector<std::string_view>& texts) {
  MakeContext();
  std::vector<uint32_t> missing;
  const ImFont* font = ImGui::GetIO().Fonts->Fonts.empty() ? nullptr : ImGui::GetIO().Fonts->Fonts[0];
  for (std::string_view text : texts) {
    const char* p = text.data();
    const char* end = text.data() + text.size();
    while (p < end) {
      unsigned int c = 0;
      const int n = ImTextCharFromUtf8(&c, p, end);
      if (n <= 0) break;
      p += n;
      if (c < 32) continue;  // tabs and line ends are layout, not glyphs
      if (!font || !font->FindGlyphNoFallback(static_cast<ImWchar>(c))) {
        if (std::find(missing.begin(), missing.end(), c) == missing.end()) missing.push_back(c);
      }
    }
  }
  return missing;
}

std::string FormFontFile() {
  MakeContext();
  return H().fontFile;
}

}  // namespace shell
