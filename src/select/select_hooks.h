// What the song select, its lists and the folder scan hand to the subsystem above them (the
// shell's start-up menu), and the layer's wiring. Filled at start-up by the shell; every hook has
// a harmless default, so the lists and the scan work alone (tools, tests).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Not "select": glibc declares ::select (sys/select.h, pulled in by <string>), and a namespace
// of that name does not compile.
namespace songselect {

// --- Hooks group -------------------------------------------------------------------------------
struct SelectHooks {
  // The start-up menu's caption: the scan's progress ("Adding...", "Scan complete."). Filled by
  // the start-up menu. Default: nothing is shown.
  std::function<void(const std::string& caption)> SetMenuCaption;

  // Every hook by name and whether it is filled (the wiring check).
  std::vector<std::pair<std::string_view, bool>> Filled() const {
    return {{"SetMenuCaption", bool(SetMenuCaption)}};
  }
};
inline SelectHooks Hooks{};
void ResetSelectHooks();

// Fills the hooks of chart loading and the play engine that the song select answers: the songs
// of the course to read and the header of a course song.
void WireHooks();

// Every group of the layer back to its start-up value.
void ResetAll();

}  // namespace songselect
