// The program's one way out: ExitApp saves the key map and the settings, releases the mixer, the
// timers, the screen and the sound device, and ends the process. Closing the game window, closing
// the start-up menu and a fatal error all end through it.
//
// Every step runs even when an earlier one failed (a data folder that cannot be written must not
// keep the player from quitting); a save that failed is said on stderr and makes the exit status
// 1, so a script sees that the settings were not kept.
#pragma once

#include <functional>

namespace shell {

// Ends the process at once with status: nothing after it runs (no event, handler or loop). The
// default flushes the standard streams and leaves through _exit, so no destructor of a global
// runs against a device that is already gone.
[[noreturn]] void EndProcessNow(int status);

// --- Exit group ----------------------------------------------------------------------------
struct ExitState {
  // How the process ends. Tests put a recorder here; ExitApp then returns to its caller, which
  // must stop what it runs (the game window's close handler clears the running flag).
  std::function<void(int status)> EndProcess = EndProcessNow;
  // Set by ExitApp before the process ends: the start sequence and the loops stop when they see
  // it (only a recorder of EndProcess lets them see it).
  bool ProcessEnded = false;
  // The status the next ExitApp ends with unless it is given one (a command-line play that could
  // not be played sets 1); a failed save raises it to 1.
  int PendingExitStatus = 0;
  // The status the process ended with (tests).
  int EndedStatus = -1;
};
inline ExitState Exit{};
void ResetExitApp();

// The exit routine: "[ExitApp]", the key map, the settings, the mixer, window timers 2 and 5, the
// clock, the screen and the sound device; then EndProcess. status < 0 takes PendingExitStatus.
void ExitApp(int status = -1);

}  // namespace shell
