// Fills the hooks of the layers below that the song select answers (called once at start-up by
// the shell's wiring).
#pragma once

namespace songselect {

// The key edges of the input poll, the typed characters of the game window, the play engine's
// frame presentation (until the play screen fills it), the selected chart of the score table,
// the played marks of the list, the course songs of the course chart and the play frame, the
// loading screen of the course loader, and the game window's two form timers.
void WireHooks();
// The ticks of the preview delay and of the decide timer; the delay's interval from the
// PreviewDelay setting.
void InstallSelectTimers();

}  // namespace songselect
