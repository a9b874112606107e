#include "draw/draw_wiring.h"

#include "chart/chart_hooks.h"
#include "draw/option_icons.h"
#include "draw/primitives.h"
#include "draw/skin.h"
#include "draw/skin_positions.h"
#include "media/screen.h"
#include "play/play_keys.h"
#include "play/play_state.h"

namespace draw {

void WireHooks() {
  play::Hooks.LoadSkin = [](const std::string& path) { loadSkin(path, 0); };
  play::Hooks.UpdateOptionIcons = UpdateOptionIcons;
  play::Hooks.GetIntroLayout = [] {
    // The READY intro writes the title over player 1's judge line.
    const SkinPos& j = JudgeAreaPos[0][0];
    return play::IntroLayout{.X = j.X,
                             .Y = j.Y,
                             .ClipWidth = SkinClips[j.Id].Width,
                             .CharW = media::SysCharW,
                             .CharH = media::SysCharH};
  };
  play::KeyHooks.ApplyScratchSide = ApplyScratchSide;
  media::ReloadSkinHook = ReloadSkin;
  media::ReleaseSkinSurfacesHook = ReleaseSkinSurfaces;
  chart::Hooks.ScrollerPad = [] { return ScrollerPad; };
  SkinSurfaceOfSlot = [](uint8_t slot) { return SkinSurfaces[slot].get(); };
}

}  // namespace draw
