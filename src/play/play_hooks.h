// What the play engine hands to the layers above: the drawing of the play screen, the intro and
// the name entry (the draw engine), the course's songs and the song list's marks (the song
// select), and the program's exit (the shell). Filled at start-up by the wiring of the layer that
// answers each one; every hook is empty by default and its caller then does what the comment
// says, so a play runs headless (tools, tests).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "chart/chart_model.h"

namespace play {

// Where the READY intro writes the title: the skin's player-1 judgement position and the width
// of the clip it names, and the "sys" font's character size.
struct IntroLayout {
  int32_t X = 0;          // judgement position of player 1
  int32_t Y = 0;
  int32_t ClipWidth = 0;  // width of the clip that position names
  int32_t CharW = 0;      // "sys" font character size
  int32_t CharH = 0;
};

// One text of the name-entry screen, in drawing order over a black screen.
struct NameEntryText {
  int32_t X = 0;
  int32_t Y = 0;
  std::string Text;
  bool ScoreFont = false;  // the skin's player-1 score number font, padded to PadWidth digits
  int32_t PadWidth = 0;
  bool operator==(const NameEntryText&) const = default;
};

struct PlayHooks {
  // --- the draw engine ---
  // Loads the skin file at path. Default: nothing.
  std::function<void(const std::string& path)> LoadSkin;
  // Refreshes the option icons. Default: nothing.
  std::function<void()> UpdateOptionIcons;
  // Fills the BGA surface with black. Default: nothing.
  std::function<void()> ClearBga;
  // Draws the play screen on the back buffer without presenting it (the READY intro). Default:
  // the state steps of the play screen, nothing drawn.
  std::function<void()> DrawPlayScreen;
  // Where the READY intro writes the title. Default: all 0 (no letters drawn).
  std::function<IntroLayout()> GetIntroLayout;
  // Text in the "sys" font on the back buffer (DrawSysText). Default: nothing drawn.
  std::function<void(const std::string& text, int32_t x, int32_t y)> DrawSysText;
  // Builds the tile table of the shatter transition. Default: nothing.
  std::function<void()> BuildShatterTiles;
  // The whole play-screen frame: draw, judge late notes, present. Default: the frame's state
  // steps and late misses, then the frame is presented undrawn.
  std::function<void(int32_t objIndex)> RenderPlayFrame;
  // The stage picture of the next course song; true when one was loaded. Default: false.
  std::function<bool(const std::string& path)> LoadStagePicture;
  // Composes the new song's BGA at the end of the stage-picture zoom. Default: nothing.
  std::function<void()> ChangeBga;
  // Moves the lanes to the turntable's side (the skin). Default: nothing.
  std::function<void()> ApplyScratchSide;
  // Fills the back buffer black and draws the texts of one name-entry frame. Default: nothing
  // drawn (the frames are still presented, so the typing can end the entry).
  std::function<void(const std::vector<NameEntryText>& frame)> DrawNameEntry;

  // --- the song select ---
  // The header of course song i, nullptr when there is none (the course). Default: none.
  std::function<const chart::ChartHeader*(int32_t song)> CourseSong;
  // Marks the selected song-list row as played, and as cleared. Default: nothing.
  std::function<void(bool cleared)> MarkSelectedPlayed;
  // The chart whose score table is loaded and saved: the selected song-list entry's FilePath.
  // Default: none (nothing is read or written).
  std::function<std::string()> SelectedChartPath;

  // --- the shell ---
  // The program's exit routine (ExitApp: settings and key map saved, the process ended), run
  // after a fatal error. Default: the process ends at once.
  std::function<void()> ExitApp;

  // Every hook by name and whether it is filled (the wiring check).
  std::vector<std::pair<std::string_view, bool>> Filled() const {
    return {{"LoadSkin", bool(LoadSkin)},
            {"UpdateOptionIcons", bool(UpdateOptionIcons)},
            {"ClearBga", bool(ClearBga)},
            {"DrawPlayScreen", bool(DrawPlayScreen)},
            {"GetIntroLayout", bool(GetIntroLayout)},
            {"DrawSysText", bool(DrawSysText)},
            {"BuildShatterTiles", bool(BuildShatterTiles)},
            {"RenderPlayFrame", bool(RenderPlayFrame)},
            {"LoadStagePicture", bool(LoadStagePicture)},
            {"ChangeBga", bool(ChangeBga)},
            {"ApplyScratchSide", bool(ApplyScratchSide)},
            {"DrawNameEntry", bool(DrawNameEntry)},
            {"CourseSong", bool(CourseSong)},
            {"MarkSelectedPlayed", bool(MarkSelectedPlayed)},
            {"SelectedChartPath", bool(SelectedChartPath)},
            {"ExitApp", bool(ExitApp)}};
  }
};
inline PlayHooks Hooks{};

// Fills the hooks of chart loading and the media layer that the play engine answers: the
// survival gauge, the clock and counters a load resets, the status message, and the pause of a
// play while the display is lost.
void WireHooks();

// Every group of the layer (play state, clock, judging, frame, replay, ranking, score table) and
// the hooks back to their start-up values.
void ResetAll();

}  // namespace play
