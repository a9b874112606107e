#include "draw/option_icons.h"

#include "chart/chart_hooks.h"
#include "core/settings.h"
#include "draw/skin.h"
#include "play/play_state.h"

namespace draw {

void UpdateOptionIcons() {
  const core::Settings& s = core::Config;
  for (auto& slots : OptionIconSlots) {
    // Note option: Hidden 1 + Sudden 2 + Stealth 4; Stealth with either of the others shows
    // nothing (5 to 7).
    const int32_t n = (s.Hidden ? 1 : 0) + (s.Sudden ? 2 : 0) + (s.Stealth ? 4 : 0);
    slots[1] = n <= 4 ? n : kIconNone;
    // Later settings win: RANDOM over EXRANDOM, VEXA over ACCEL, REPLAY over AUTOPLAY.
    slots[2] = kIconNone;
    if (play::Options.OptExRandom) slots[2] = kIconExRandom;
    if (chart::Options.OptRandom) slots[2] = kIconRandom;
    slots[3] = kIconNone;
    slots[4] = kIconNone;
    if (s.Accel) slots[4] = kIconAccel;
    if (s.Vexa) slots[4] = kIconVexa;
    slots[5] = kIconNone;
    if (s.DEMOMode) slots[5] = kIconAutoplay;
    if (s.ShowRec) slots[5] = kIconReplay;
    slots[6] = play::Options.OptPressure ? kIconPressure : kIconNone;
  }
}

void ApplyScratchSide() {
  for (int c = 10; c <= 29; ++c) {
    SkinLane& lane = SkinLanes[static_cast<size_t>(c)];
    const bool right = core::Config.ScratchRight[c < 20 ? 0 : 1];
    lane.X = right ? lane.XScratchRight : lane.XScratchLeft;
  }
}

void ResetOptionIcons() { OptionIconSlots = {}; }

}  // namespace draw
