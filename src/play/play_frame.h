// One step of a play: the clock, STOPs, the PRESSURE freeze, long-note ends, replay playback,
// due chart objects, sound preloading, the gauge graph and escape; then the frame is rendered.
// The state of the frame processing is in play_state.h.
#pragma once

#include <cstdint>

#include "play/play_state.h"

namespace play {

double PlayRandom();  // uniform in [0, 1)

void PlayFrame();

// Eases the shown gauge, score, J-PTS and the hi-speeds. fromTimer: called by window timer 2,
// which it kills once the play has ended.
void SmoothTimerProc(bool fromTimer = false);

// Per-note random: gives player 1's notes that have not come into view a new random lane.
void RandomizeIncomingNotes();

// One play-screen frame (the renderer through Hooks.RenderPlayFrame, or the headless steps).
void RenderPlayFrame(int32_t objIndex);

// A play-screen frame without a screen: the state steps of the frame (PlayScreenStateSteps,
// play/play_screen_state.h), the late misses and the presentation.
void RenderPlayFrameHeadless(int32_t objIndex);

// Ends the running transition when its time is up and sets the chart-sound fade volume.
void AdvancePlayTransition();
// The message line loses characters once it is older than a second, then disappears.
void AgeMessageLine();

void ResetPlayFrame();  // Frame to its start-up values, PlayRng to its fixed seed (tests)

}  // namespace play
