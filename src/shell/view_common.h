// Shared pieces of the Dear ImGui form views (only the view files include this).
#pragma once

#include <imgui.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/surface.h"

namespace shell::views {

// A dialog lies over the menu (the key dialog, or one a modal loop shows): the menu takes no keys.
bool DialogOpen();
// Runs action after the frame is shown: a handler may then open a dialog with its own loop.
void Defer(std::function<void()> action);
// Records the last item's rectangle under name (tests click there).
void RecordItem(std::string_view name);
void RecordRect(std::string_view name, const ImVec2& min, const ImVec2& max);
// The tooltip of the last item while the mouse rests on it.
void Tooltip(std::string_view text);
// Text without ImGui's formatting.
inline void Label(std::string_view text) { ImGui::TextUnformatted(text.data(), text.data() + text.size()); }
// Text broken into lines of at most width pixels as Japanese is (between any two characters of
// Japanese, at blanks otherwise), each line drawn as a label.
void WrappedLabel(std::string_view text, float width);
// A group-box frame with its caption on the top edge, as the form's frames are drawn.
void GroupBox(const ImVec2& min, const ImVec2& max, std::string_view caption);

// Colours of the forms.
inline constexpr ImU32 kInk = IM_COL32(0, 0, 0, 255);
inline constexpr ImU32 kFrameLine = IM_COL32(128, 128, 128, 255);
inline constexpr ImU32 kWindowBack = IM_COL32(236, 236, 236, 255);

// The views, each drawn inside the frame the host opened.
void DrawMenuView();
// The key dialog's content (inside its modal window).
void DrawKeyConfigContent();
void DrawFolderBrowserContent();

// Every fixed text the views draw, for the font's glyph set and its check.
std::vector<std::string_view> MenuTexts();
std::vector<std::string_view> KeyConfigTexts();
std::vector<std::string_view> DialogTexts();

// The texts a view shows that change (values, folder and skin names, typed text), handed to take
// before each frame: the host adds what they bring to the glyph set before they are drawn.
using TextSink = std::function<void(std::string_view)>;
void ForEachMenuShownText(const TextSink& take);
void ForEachKeyConfigShownText(const TextSink& take);
void ForEachFolderBrowserShownText(const TextSink& take);

}  // namespace shell::views
