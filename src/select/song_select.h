// The song select's main loop: the application's main loop once the game has started.
//
// One pass, in this order: the clock; the keyboard navigation repeat; the controller navigation
// repeat; the state dispatch (the course editor and the autoplay page draw their own frame);
// for the list screens the wheel easing with the stage picture of a settled selection, then the
// list screen's frame. Presenting a frame is the yield: key edges, the preview delay, the decide
// timer (a whole play runs inside it) and the preview's frame step run there.
#pragma once

#include <cstdint>
#include <string>

#include "core/clock.h"

namespace songselect {

// Milliseconds from start to now, across the clock's 32-bit wrap.
using core::MsSince;

// A number with a fixed count of decimals, rounded halves to even: (1.5, 2) -> "1.50",
// (59.94, 1) -> "59.9"; not a number shows as 0.
std::string FixedDecimals(double v, int decimals);

// Runs until the game window is closed (Running cleared), opened on the juke lists, or on the
// song list as it stands (the play list of the command line) with the cursor on its first entry.
void SongSelectMain(bool onSongList = false);
// One pass of the loop (SongSelectMain repeats it while Running).
void SongSelectPass();

// Steps 2 and 3 of a pass: the held Up/Down/Page keys of the keyboard repeat more than 350 ms
// after the press, then every pass at least 51 ms apart; a held turntable repeats at shrinking
// intervals: MaxLong(150000 \ held, 50), so at 388, 628, 813, 968, 1104 ms of holding, then
// every 51 ms from 3 s on.
void RunKeyRepeats();
// Step 5: eases WheelScroll toward 0 and loads the stage picture once the wheel rests.
void EaseWheel();
// The share of WheelScroll kept per frame in percent: MinLong(95, N((fps - 60) * 0.3 + 80)).
// 60 fps -> 80, 110 -> 95, 0 (not measured yet) -> 62.
int32_t WheelEaseFactor(double fps);
// The autoplay page (state 12): the speeds, BGA and DEMO settings and each lane's autoplay flag,
// drawn and presented.
void DrawAutoPlayPage();

// The wheel's opening animation starts again (every time a list is shown).
void RestartWheelIntro();

// Closes the game window: the window's close handler ends the program. When it comes back
// (no handler, or tests), the loop and any play stop.
void CloseGameWindow();

// The game window's two form timers: the preview delay (interval PreviewDelay, at least 1 ms)
// calls StartPreview, the decide timer (10 ms) StartSelected; each disables itself first.
void InstallSelectTimers();

// The stage picture through the BGA code's hooks: load (replacing the one held) and release.
void LoadStagePictureFile(const std::string& path);
void ReleaseStagePictureFile();

// Sets the status message and the list screens' own copy of it (they do not draw the status
// line), and writes it to the message log.
void ShowListMessage(const std::string& text);
// The list message is still to be shown at nowMs.
bool ListMessageVisible(int32_t nowMs);

// A cross-fade or wipe running for more than 200 ms (el) ends; a decision waiting for it starts
// (StartSelected acts only on a pending decision).
void EndTransitionAfter(int32_t el);

// The list screen's frame without its pictures (the default of Hooks.DrawSongSelect): the
// select music's fade-in, the end of a running wipe (which lets a pending decision start), the
// list message, and the presentation without the status overlay.
void DrawListFrameHeadless();

}  // namespace songselect
