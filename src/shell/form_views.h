// The Dear ImGui views of the forms, drawn in the game's one SDL window: the start-up menu, the
// key configuration dialog, the folder browser and message boxes. Each view only draws its model
// (menu_form.h, key_config_form.h, folder_browser.h) and calls the model's handlers; buttons run
// their handler after the frame is shown, so a handler may open a dialog of its own.
//
// Input: the pump hands every SDL event to the views while a form is shown, except that key and
// text events are kept from ImGui while the key dialog is open (it binds the raw codes of the
// game's input poll, never ImGui's keyboard). Once the game runs, the views draw only the
// dialogs a handler opens (message boxes), over the last picture the game presented.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/surface.h"

namespace shell {

// Fills the hooks the views serve: the window's message boxes, the folder browser, the forms'
// repaint, the pump's event feed and the display's closing. The views start on the display's
// window the first time they draw, and let go of it when the display closes its window.
void WireFormViews();
// Lets go of the window and of ImGui (at exit, tests).
void ShutdownFormViews();
// The forms, their links and the views' frame state back to their start-up values (the ImGui
// context and its font stay).
void ResetForms();

// Opens the window for the menu when it is not open (640 x 480, windowed), shows the menu and runs
// the menu's loop until the menu is hidden (the game started, or the menu was closed).
void RunStartupMenu();
// One pass of that loop: the pump, then one frame. Tests drive the loop with it.
void StepStartupMenu();
// Draws the forms that are shown, once, without pumping; false when there is no window to draw in.
bool DrawForms();

// Runs the window's modal loop until stillOpen() turns false: the dialog's frames over what the
// window showed, the pump between them. False at once when no shown window can hold a dialog.
bool RunModalLoop(const std::function<bool()>& stillOpen);

// --- For tests ---------------------------------------------------------------------------------

// Called after every frame of a modal loop (tests look at a dialog while its loop runs).
inline std::function<void()> OnModalFrame;

// The window rectangle (pixels of the window) of a named item in the last frame: a menu control by
// its name ("chkWindowed", "cmdAdd(0)"), a page button "optFrChg(2)", "frmKeyCnf" for the key
// dialog's client area.
std::optional<platform::Rect> ViewItemRect(std::string_view name);
// The characters of the forms' fixed texts the loaded face has no glyph for (empty when all show).
std::vector<uint32_t> MissingGlyphs();
// text broken into lines of at most width pixels of the views' font, as the boxes and tooltips
// show it: between any two characters of Japanese (not before a closing mark or a small kana, not
// after an opening mark), at blanks elsewhere, inside a word only when it is wider than a line.
std::vector<std::string> WrapLines(std::string_view text, float width);
// How wide text is in the views' font, in pixels.
float FormTextWidth(std::string_view text);
// The characters of texts the views' font has no glyph for now.
std::vector<uint32_t> MissingGlyphsOf(const std::vector<std::string_view>& texts);
// The font file the views use.
std::string FormFontFile();

}  // namespace shell
