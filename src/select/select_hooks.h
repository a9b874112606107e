// What the song select, its lists and the folder scan hand to the subsystem above them (the
// shell's start-up menu). Filled at start-up by the shell; every hook has a harmless default, so
// the lists and the scan work alone (tools, tests).
#pragma once

#include <functional>
#include <string>

namespace songselect {

// --- Hooks group -------------------------------------------------------------------------------
struct SelectHooks {
  // The start-up menu's caption: the scan's progress ("Adding...", "Scan complete."). Filled by
  // the start-up menu. Default: nothing is shown.
  std::function<void(const std::string& caption)> SetMenuCaption;
};
inline SelectHooks Hooks{};
void ResetSelectHooks();

}  // namespace songselect
