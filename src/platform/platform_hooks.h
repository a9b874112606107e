// What the platform layer hands to the layers above: the window's events. Filled at start-up by
// the wiring of the layer that answers each one (the application shell: its game window, its
// start-up form and its form views). Every hook is empty by default and the event is then
// dropped, so the pump runs alone (tests, tools, headless runs).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <optional>

#include "platform/message_box.h"
#include "platform/pump.h"

namespace platform {

struct PlatformHooks {
  // The user asked to close the window (WM_CLOSE of its default procedure): the game window's
  // close handler (shell).
  std::function<void(WindowHandle window)> OnCloseRequest;
  // Paths dropped on the window, in the order the desktop gave them; text drops are not files
  // (shell: the game window and the search-path list).
  std::function<void(const std::vector<std::string>& paths)> OnDropFiles;
  // A typed character: ASCII 32..126, or 8, 13, 27 for Backspace, Enter, Escape. It arrives after
  // the input notification that reports its key's edge (shell: the game window's key presses).
  std::function<void(uint8_t character)> OnTypedChar;
  // The input notification: some device changed state, the game should poll (shell: the
  // start-up form's DirectX event callback).
  std::function<void()> OnInputNotify;
  // Every raw SDL event (an SDL_Event*), before the pump handles it (shell: the form views).
  std::function<void(const void* sdlEvent)> OnNativeEvent;
  // The SDL display is about to destroy its window and renderer (Close, and Open in a new mode):
  // whatever holds their native handles lets go of them first (shell: the form views).
  std::function<void()> OnNativeWindowClosing;
  // A message box as a modal drawn in the window (shell: the form views): the answer, or nullopt
  // when no window can show it now; the real sink then falls back to SDL's own box, and to stderr
  // alone without video.
  std::function<std::optional<MessageBoxResult>(const MessageBoxRequest&)> WindowModal;

  // Every hook by name and whether it is filled (the wiring check).
  std::vector<std::pair<std::string_view, bool>> Filled() const {
    return {{"OnCloseRequest", bool(OnCloseRequest)}, {"OnDropFiles", bool(OnDropFiles)},
            {"OnTypedChar", bool(OnTypedChar)},       {"OnInputNotify", bool(OnInputNotify)},
            {"OnNativeEvent", bool(OnNativeEvent)},   {"OnNativeWindowClosing", bool(OnNativeWindowClosing)},
            {"WindowModal", bool(WindowModal)}};
  }
};
inline PlatformHooks Hooks{};

// Every group of the layer (the pump, its windows and timers) and the hooks back to their
// start-up values. Installed devices (clock, display, input, message boxes) are left alone.
void ResetAll();

}  // namespace platform
