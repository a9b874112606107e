// Every key-down and key-up edge once the game has started, keyboard or controller, by input
// code (0-255 keyboard scan codes, from 256 controller directions and buttons).
//
// DispatchKeyDown: Shift+ESC quits from every screen; the key functions of the key map become
// menu keys (escape, Tab, Enter, arrows), the star key is noted, the start function resumes a
// paused play; the press goes to the handler of the screen state (the lists, the play, the
// result screen, the course editor, the ranking name entry, the autoplay page); then the global
// option keys (volume, draw limit, hi-speed, play speed, Sleep, BGA, preview, DEMO, skin).
// DispatchKeyUp: ends the held states (Ctrl, star, escape) and releases play lanes.
#pragma once

#include <cstdint>

namespace songselect {

inline constexpr int16_t kCodeEscape = 1;
inline constexpr int16_t kCodeTab = 15;
inline constexpr int16_t kCodeEnter = 28;
inline constexpr int16_t kCodeLeftCtrl = 29;
inline constexpr int16_t kCodeLeftShift = 42;
inline constexpr int16_t kCodeRightShift = 54;
inline constexpr int16_t kCodeRightCtrl = 157;
inline constexpr int16_t kCodeUp = 200;
inline constexpr int16_t kCodePageUp = 201;
inline constexpr int16_t kCodeLeft = 203;
inline constexpr int16_t kCodeRight = 205;
inline constexpr int16_t kCodeDown = 208;
inline constexpr int16_t kCodePageDown = 209;

// code may be replaced by the handlers (controller buttons become list keys); the global keys
// are matched against the replaced code.
void DispatchKeyDown(int16_t& code);
void DispatchKeyUp(int16_t& code);

// A controller button with a lane function as a list key (see the tables in the .cpp); the
// lane's held flag is set. Any other code comes back unchanged (it matches no list key).
int16_t MapButtonToKey(int16_t code);

// Either Shift key is held.
bool ShiftHeld();

// The hi-speed steps of the option keys: up below 2 by 0.25, from 2 by 0.5, no upper limit;
// down above 2 by 0.5, above 0.5 by 0.25, and from 0.5 a step down is random hi-speed (0).
// 1.75 up -> 2, 2 up -> 2.5, 2 down -> 1.75, 0.5 down -> 0.
float HiSpeedUp(float t);
float HiSpeedDown(float t);

// The play speed one step (0.05) down or up, rounded to two decimals, kept within 0.25..3:
// 1 -> 0.95 / 1.05, 0.25 down stays 0.25, 3 up stays 3.
float PlaySpeedStep(float speed, bool up);

}  // namespace songselect
