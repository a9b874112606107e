// What the song select, its lists and the folder scan hand to the subsystem above them (the
// shell's start-up menu), the screens of this subsystem that the main loop, the keys and the play
// road draw through (the song-select screen, the loading screen, the course editor, the
// song-select images), the stage picture the draw engine holds, and the layer's wiring. Every hook has a harmless default, so the lists, the scan,
// the loop and the plays work alone (tools, tests).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {
class Surface;
}  // namespace platform

// Not "select": glibc declares ::select (sys/select.h, pulled in by <string>), and a namespace
// of that name does not compile.
namespace songselect {

// --- Hooks group -------------------------------------------------------------------------------
struct SelectHooks {
  // The start-up menu's caption: the scan's progress ("Adding...", "Scan complete."). Filled by
  // the start-up menu. Default: nothing is shown.
  std::function<void(const std::string& caption)> SetMenuCaption;

  // One frame of the list screens (juke lists, songs, courses), presented. Filled by the
  // song-select screen. Default: DrawListFrameHeadless (select music fade-in, the list message,
  // the wipes' ends, presentation).
  std::function<void()> DrawSongSelect;
  // One frame of the course editor (states 9 and 10), presented. Filled by the course editor.
  // Default: the select music's fade-in and the presentation.
  std::function<void()> DrawCourseEditor;
  // One frame of the loading screen, presented. Filled by the loading screen. Default: the
  // presentation only.
  std::function<void()> DrawLoading;
  // The course editor's keys in state 10 (code by reference). Filled by the course editor.
  // Default: ESC goes back to the course list without saving, every other key does nothing.
  std::function<void(int16_t& code)> CreateCourse;
  // The song-select images: made again after a play (and after a lost display), released
  // before a load. Filled by the song-select images. Default: nothing.
  std::function<void()> LoadSS;
  std::function<void()> ReleaseSSSurfaces;
  // Every row of the wheel fades in again. Filled by the song-select screen. Default: nothing.
  std::function<void()> ResetListRowFlags;
  // The stage picture held now (nullptr: none); it is loaded and released through the chart
  // layer's stage-picture hooks. Filled by this layer's wiring with the BGA code's picture
  // (draw::ddsStagePicture). Default: none.
  std::function<const platform::Surface*()> StagePicture;

  // Every hook by name and whether it is filled (the wiring check).
  std::vector<std::pair<std::string_view, bool>> Filled() const {
    return {{"SetMenuCaption", bool(SetMenuCaption)},
            {"DrawSongSelect", bool(DrawSongSelect)},
            {"DrawCourseEditor", bool(DrawCourseEditor)},
            {"DrawLoading", bool(DrawLoading)},
            {"CreateCourse", bool(CreateCourse)},
            {"LoadSS", bool(LoadSS)},
            {"ReleaseSSSurfaces", bool(ReleaseSSSurfaces)},
            {"ResetListRowFlags", bool(ResetListRowFlags)},
            {"StagePicture", bool(StagePicture)}};
  }
};
inline SelectHooks Hooks{};
void ResetSelectHooks();

// Fills the hooks of the layers below that the song select answers: the key edges of the input
// poll, the song-select images after a lost display, the refusal of a chart and the loading
// screen of the course reader, the songs of the course to read and the header of a course song,
// the selected chart of the score table and the played marks of the list; and the game window's
// two form timers.
void WireHooks();

// Every group of the layer back to its start-up value.
void ResetAll();

}  // namespace songselect
