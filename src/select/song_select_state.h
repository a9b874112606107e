// The state the song select keeps between frames: the main loop's flags and repeats, the key
// flags of the key dispatch, the wheel and cursor values the song-select screen draws, the list
// screens' own values, the decide and preview timers, and the course editor's state that the
// list keys set. The screen state itself (GameState, SavedState) lives in core, the lists in
// song_list.h and list_discovery.h, the play options in the play engine and the chart loader.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/pump.h"

namespace songselect {

// --- Main loop group ---------------------------------------------------------------------------
struct LoopState {
  // The loop runs while set; closing the game window clears it.
  bool Running = false;
  // Controller navigation repeat: 0 none, 200 Up, 208 Down; when the button went down and when
  // the cursor last moved (MoveCursor renews it).
  int16_t ButtonRepeatCode = 0;
  int32_t ButtonRepeatPressMs = 0;
  int32_t ButtonRepeatLastMs = 0;
};
inline LoopState Loop{};

// --- Wheel group (drawn by the song-select screen) -------------------------------------------
struct WheelState {
  // Scroll offset in rows: MoveCursor adds the move (clamped to -5..5), the loop eases it to 0.
  float WheelScroll = 0;
  // Horizontal slide of all rows and its target; the per-row appearance countdown (ms) and the
  // time of the previous frame; set whenever a list is shown (RestartWheelIntro).
  float WheelSlide = 1;
  uint8_t WheelSlideTarget = 1;
  float WheelIntroMs = 0;
  int32_t WheelIntroLastMs = 0;
  // Next entry of the screen's clear check; 0 when a juke list is opened.
  int32_t ClearCheckIndex = 0;
  int32_t CursorMoveMs = 0;
};
inline WheelState Wheel{};

// --- List screen group -------------------------------------------------------------------------
struct ListScreenState {
  int32_t LastJukeListIndex = 0;  // the juke list opened last, in JukeLists
  std::string JukeFileName;       // its file name without folder
  // 0 every song; 1..4 only the songs whose Player equals it. Kept across juke lists.
  int16_t ListFilter = 0;
  // 0 off, 1 player 1, 2 player 2, 3 both: bit 1 autoplays lane 16, bit 2 lane 26.
  int16_t AutoScratch = 0;
  // The title under the cursor split at its last bracket pair.
  std::string MainTitle;
  std::string SubTitle;
  // A failure the list screens must show (they present without the status line): the text and
  // when it was set. The list screen draws it for kListMessageMs.
  std::string ListMessageText;
  int32_t ListMessageStartMs = 0;
};
inline ListScreenState ListScreen{};
inline constexpr int32_t kListMessageMs = 5000;

// --- Key dispatch group -------------------------------------------------------------------------
struct KeyDispatchState {
  bool StarKeyHeld = false;      // a key with the star function is held
  bool CtrlHeld = false;         // input code 29 or 157 is held
  bool IgnoreNextEnter = false;  // set when a name typing ends
  int32_t LastHiSpeedKeyMs = 0;  // NowMs of the last hi-speed key
  // The skin in use, as an index of kvbAvailSkins, and the index remembered per play mode
  // (0 1P, 1 2P, 2 DP) beside the skin file of SkinMap.
  int16_t SkinListIndex = 0;
  std::array<int16_t, 3> SkinMapIndex{};
};
inline KeyDispatchState Keys{};

// --- Game window group (written by the game window) -------------------------------------------
struct GameWindowState {
  // True while the game window is not the active window: key presses are ignored.
  bool WindowInactive = false;
  // The select music's volume in hundredths of a decibel (0 full); -6000 when the window is made.
  int32_t SelectBgmVolume = -6000;
};
inline GameWindowState GameWindow{};
// The game window's two one-shot form timers: the preview delay (interval PreviewDelay) and
// the start of the decided chart 10 ms after the decision. Their ticks disable them and call
// StartPreview and StartSelected (InstallSelectTimers).
inline platform::Timer timPlayCurSong{500};
inline platform::Timer timPostFadeEnd{10};
// Window timer 5 of the game window: the preview's 20 ms frame step.
inline constexpr uint32_t kPreviewTimerId = 5;
inline constexpr uint32_t kPreviewTimerMs = 20;

// --- Course editor group (the list keys start and end the editing) ---------------------------
// While a song is picked for the course, chart::CourseEditing is set (the chart loader's flag).
struct CourseEditState {
  uint8_t CoursePickSlot = 0;
  uint8_t CourseEditCount = 0;
  std::string CourseEditName;
  uint8_t CourseEditStars = 0;
  // -2 the name, -1 the stars, 0 .. CourseEditCount - 1 the songs, CourseEditCount the add row.
  int32_t CourseEditRow = -2;
  int32_t SavedCourseCursor = 0;
  // Enter opened the name row; that Enter's own character must not end the typing.
  bool CourseNameOpening = false;
};
inline CourseEditState CourseEdit{};

// Everything above back to its start-up value (the timers disabled, their intervals kept).
void ResetSongSelectState();

}  // namespace songselect
