// What the core services hand to the layers above. Filled at start-up by the wiring of the layer
// that answers each one (media::WireHooks, the shell's); every hook is empty by default and its
// caller then does what the comment says, so the core services work alone (tools, tests).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/log.h"
#include "core/settings.h"

namespace core {

struct CoreHooks {
  // Puts laid-out message-log lines on the back buffer (black text background, the message-log
  // font); target is the caller's drawing context, nullptr for the back buffer. Filled by the
  // screen (media). Default: nothing is drawn.
  std::function<void(const std::vector<BootLogDrawLine>& lines, void* target)> DrawBootLog;
  // Each finished line of the block trace. The trace keeps no output, so nothing in the program
  // fills it: tests and a debug console listen here. Default: the line goes nowhere.
  std::function<void(std::string_view line)> DebugWrite;
  // The progress caption of the start-up menu ("Seaching 12... /music/"), filled by the menu
  // (shell). Default: not shown.
  std::function<void(const std::string& caption)> SearchCaption;
  // The folder dialog: the chosen folder, empty when cancelled (shell). Default: cancelled.
  std::function<std::string(void* owner, const std::string& title)> BrowseForFolder;
  // The game window's caption, filled by the screen (media), whose window it is. Default: not
  // shown.
  std::function<void(const std::string& caption)> SetWindowCaption;
  // The game window's geometry for section MainForm of the settings file (shell). Default: the
  // geometry of a 640 x 480 window at the origin.
  std::function<WindowGeometry()> MainFormGeometry;

  // Every hook by name and whether it is filled (the wiring check).
  std::vector<std::pair<std::string_view, bool>> Filled() const {
    return {{"DrawBootLog", bool(DrawBootLog)},
            {"DebugWrite", bool(DebugWrite)},
            {"SearchCaption", bool(SearchCaption)},
            {"BrowseForFolder", bool(BrowseForFolder)},
            {"SetWindowCaption", bool(SetWindowCaption)},
            {"MainFormGeometry", bool(MainFormGeometry)}};
  }
};
inline CoreHooks Hooks{};

// Every group of the layer (clock, log, settings, key map, file search, romaniser, screen state)
// and the hooks back to their start-up values.
void ResetAll();

}  // namespace core
