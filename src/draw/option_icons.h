// The option icons the play screen shows for each player, and the lanes' X for the side on
// which each player's turntable sits.
#pragma once

#include <array>
#include <cstdint>

namespace draw {

// The icon numbers of the skin's OP_ lines; 0 is no icon.
enum OptionIcon : int32_t {
  kIconNone = 0,
  kIconHidden = 1,
  kIconSudden = 2,
  kIconHidSud = 3,
  kIconStealth = 4,
  kIconRandom = 5,
  kIconShuffle = 6,
  kIconExRandom = 7,
  kIconMirror = 8,
  kIconAccel = 9,
  kIconVexa = 10,
  kIcon5Key = 11,
  kIcon7Key = 12,
  kIconDouble = 13,
  kIconBattle = 14,
  kIconAutoplay = 15,
  kIconReplay = 16,
  kIconPressure = 17,
};

inline constexpr int kOptionIconSlots = 6;

// --- Option icon group (reset: ResetOptionIcons) --------------------------------------------
// [player][slot 1..6] (entry 0 unused): 1 note option (0..4), 2 random (5 or 7), 3 always 0,
// 4 scroll (9 or 10), 5 autoplay or replay (15 or 16), 6 PRESSURE (17). The renderer draws the
// slots 1 to 6 in this order, each icon v at OptionIconPos(player, v).
inline std::array<std::array<int32_t, kOptionIconSlots + 1>, 2> OptionIconSlots{};

// The slots from the settings Hidden, Sudden, Stealth, Accel, Vexa, DEMOMode, ShowRec and the
// play options OptRandom, OptExRandom, OptPressure; both players get the same icons.
void UpdateOptionIcons();

// X of the lanes 10 to 19 from XScratchRight when player 1's turntable is on the right
// (ScratchRight(0)), else XScratchLeft; 20 to 29 the same by ScratchRight(1); 30 to 60 keep
// their X.
void ApplyScratchSide();

void ResetOptionIcons();  // the slots back to 0 (tests)

}  // namespace draw
