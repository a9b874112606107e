// The start sequence of the game (Start): the game screen, the sound device, the interface
// sounds, the lists, the mixer, the title dictionary, the song-select resources, the default
// skin and the command line, then the song-select main loop, which runs until the program ends.
//
// Boot frames (the message log drawn, then presented without the status overlay) yield to the
// window: the handlers that run there see the state as the sequence left it. The start-up menu
// is hidden when the sequence begins (the one window is the game's from then on), and a start
// asked for while the sequence runs (the menu's button or timer) is refused.
#pragma once

#include <cstdint>
#include <string>

namespace shell {

// --- Start group ----------------------------------------------------------------------------
struct StartState {
  // The sequence has begun (it never begins twice).
  bool StartRunning = false;
  // The sequence ended early: no chart was found for the juke lists.
  bool StartEndedEarly = false;
  // The song select's main loop runs (the lists are set up; drops on the window are taken).
  bool MainLoopRunning = false;
};
inline StartState StartSequence{};
void ResetStart();

// The text of the boot line: "quelvatori " & the program's version & " booting... ".
std::string BootLineText();

// The sequence; returns only when it ended early or the program ended (a recorder of
// EndProcess).
void Start();

// One boot frame: the message log drawn (not expired), presented without the status overlay.
void BootFrame();

}  // namespace shell
