// The song select's screens in the hooks of the loop, the keys and the play road: the list
// screen, the course editor, the loading screen and the song-select images. Called once at
// start-up by the shell's wiring, after songselect::WireHooks; it also fills the song-select
// rectangles (the noise windows placed at random for the run).
#pragma once

namespace songselect {

void WireScreens();

// The screens' own groups back to their start-up values (tests; also part of ResetAll).
void ResetScreens();

}  // namespace songselect
