// The game window frmMain: the one window the screen lives in once the game has started. It
// keeps the window-inactive flag from its activation messages, makes the fonts the song-select
// screen and the message log draw with (media/window_fonts.h), takes a folder dropped on it as
// the new song list, and its closing ends the program (QueryUnload -> ExitApp).
//
// Typed characters reach the two name typings through the song select's own handler of the
// window's KeyPress; its two form timers are the song select's (song_select_state.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/settings.h"

namespace shell {

// --- Game window group ------------------------------------------------------------------------
// The window was made (its Load ran) and is watched by the subclassing.
inline bool GameWindowLoaded = false;
void ResetGameWindow();

// Load: the select music's start volume, the shatter tiles, the six fonts, the subclassing.
// Runs once; a second call does nothing.
void GameWindowLoad();

// The window's messages as the subclassing hands them on: WM_ACTIVATE sets WindowInactive
// exactly while the window is deactivated.
void GameWindowMessage(uint32_t message, int32_t wParam);

// A drop on the window: in the list screens (juke lists, songs, courses) with no decision
// pending, the song list becomes the charts of the first dropped folder (state 0). During a
// play, its result, the name entry, the course editor or a pending decision the drop is ignored:
// replacing the list there would score the play against another chart's file. True when taken.
bool GameWindowDropFiles(const std::vector<std::string>& paths);

// The window is being closed (by the user or the program): the subclassing goes, the fonts go,
// ExitApp ends the process. When ExitApp comes back (a recorder in tests), the main loop and any
// play stop.
void GameWindowQueryUnload();

// The window's screen rectangle into WindowRect (on every size change).
void Form_Resize();

// Closes the game window as the program does (the command-line play, the quit keys): its close
// handler ends the program; when it comes back, nothing goes on running.
void CloseGameWindow();

// The game window's geometry for section MainForm of the settings file, in twips (15 per pixel):
// its client area on the screen; state 2 (maximised) in full screen, 0 in a window.
core::WindowGeometry GameWindowGeometry();

}  // namespace shell
