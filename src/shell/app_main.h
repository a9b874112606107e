// The process entry of the player: Main checks the data folder, loads the settings and the key
// map, starts the clock, the display system and the input devices, and opens the start-up menu
// (or, with a command line, keeps it hidden and lets its timer start the game). RunUntilEnd then
// serves the window until the program ends through ExitApp.
#pragma once

#include <string>
#include <vector>

namespace shell {

// The folder the start-up takes the program folder (AppPath) from; empty: the executable's own.
// Tests and benchmarks name a folder of their own.
inline std::string ProgramFolder;

// The three lines of the missing data folder's box, joined by CR LF.
extern const char kNoDataFolderText[];

// Steps 1 to 12 of the start-up. 0 when the program goes on (the menu is shown, or the auto-start
// timer runs); otherwise the exit status to end with at once: nothing was written then.
int Main(const std::vector<std::string>& args);

// After Main: the start-up menu's loop, or the hidden wait for the auto-start. The game's start
// sequence runs inside it and does not come back; the program ends through ExitApp. Comes back
// only when ExitApp did (a recorder of EndProcess).
void RunUntilEnd();

// One pass of the wait while the menu stays hidden (tests): the pump, then the end of the
// program when the auto-start found nothing to play.
void StepHiddenStart();

// The window after a start sequence that ended early (no chart found): shown, without a main
// loop, until it is closed.
void RunWithoutMainLoop();

// Fills the hooks and links the shell's start-up answers: the start sequence of the menu's start
// button, the game window's close box, drops and typed characters, the settings file's window
// geometry, the play engine's exit routine. (The menu's list services are the song select's own
// from the start, shell_links.h.) Called by WireAll.
void WireStartUp();

// The shell's start-up groups back to their start-up values (tests).
void ResetStartUp();

}  // namespace shell
