// Key presses during a play: the play's own function keys and the lane presses. The playing and
// stopping of chart sounds by identifier is in engine_links.h.
#pragma once

#include <cstdint>

#include "play/engine_links.h"

namespace play {

inline constexpr int16_t kCodeEscape = 1;
inline constexpr int16_t kCodeF1 = 59;
inline constexpr int16_t kCodeF2 = 60;
inline constexpr int16_t kCodeF12 = 88;

// Lane functions of the key map: 11..19 and 21..29 (16/17 and 26/27 the turntable directions).
constexpr bool IsLaneFunction(int32_t f) { return f >= 11 && f <= 29 && f != 20; }

// A key or button press during a play, by input code.
void PlayKeyDown(int16_t code);

}  // namespace play
