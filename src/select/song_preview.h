// The song preview: when the cursor rests on a song for the preview delay (timPlayCurSong), the
// chart is loaded in its slimmed-down form, the clock is put on its first note, and window timer
// 5 steps the play engine every 20 ms, sounds only, while the select music ducks to -2050.
// On the course list the same delay loads the course under the cursor for the course panel.
//
// Every way a preview ends (a cursor move, F7, leaving the list, a decision, the chart's end)
// goes through StopPreview, so the settings the preview changed always come back.
#pragma once

#include <cstdint>

namespace songselect {

// Window timer 5 is set (a preview is running).
inline bool PreviewTimerOn = false;

// The tick of the preview delay.
void StartPreview();
// Sets (20 ms, PreviewTimerProc) or kills window timer 5.
void SetPreviewTimer(bool on);
// Window timer 5: ducks the select music, one preview frame step, and the stop when asked or
// when the chart has ended.
void PreviewTimerProc();
// Ends a running preview: timer 5 killed, "PLAY STOP", the key sounds and the player's own play
// back, the chart released. Playing is cleared in every case.
void StopPreview();

// The list screens' select music fade-in, once per frame: while nothing plays, 50 hundredths of
// a decibel louder per frame until full volume.
void SelectBgmFadeIn();

}  // namespace songselect
