/*
 * Ties the draw layer to the layers below by storing functions in the hook tables of play, media
 * and chart, so that calls made there end in drawing code. The lambdas capture nothing and read
 * the skin tables when called, so wiring may precede the skin load and a later skin change is
 * picked up.
 */
#include "chart/chart_hooks.h"
#include "draw/draw_hooks.h"
#include "draw/name_entry_screen.h"
#include "draw/bga.h"
#include "draw/option_icons.h"
#include "draw/play_screen.h"
#include "draw/primitives.h"
#include "draw/skin.h"
#include "draw/skin_positions.h"
#include "media/media_hooks.h"
#include "media/screen.h"
#include "play/play_hooks.h"

namespace draw {

void WireHooks() {
  play::Hooks.DrawSysText = [](const std::string& text, int32_t x, int32_t y) {
    DrawSysText(x, y, text);
  };
  // The scores of the name entry in the skin's player-1 score number font.
  play::Hooks.DrawNameEntry = [](const std::vector<play::NameEntryText>& frame) {
    // The font is looked up through the current skin position on each call; DrawNameEntryScreen
    // only borrows the pointer.
    DrawNameEntryScreen(frame, &SkinNumFonts[Positions.ScorePos[0].Id]);
  };
  play::Hooks.LoadSkin = [](const std::string& path) { loadSkin(path, 0); };
  play::Hooks.UpdateOptionIcons = UpdateOptionIcons;
  play::Hooks.ApplyScratchSide = ApplyScratchSide;
  play::Hooks.GetIntroLayout = [] {
    // The READY intro writes the title over player 1's judge line.
    const SkinPos& j = Positions.JudgeAreaPos[0][0];
    return play::IntroLayout{.X = j.X,
                             .Y = j.Y,
                             .ClipWidth = SkinClips[j.Id].Width,
                             .CharW = media::Screen.SysCharW,
                             .CharH = media::Screen.SysCharH};
  };
  media::Hooks.ReloadSkin = ReloadSkin;
  media::Hooks.ReleaseSkinSurfaces = ReleaseSkinSurfaces;
  chart::Hooks.ScrollerPad = [] { return ScrollerPad; };
  // Hands out a borrowed pointer: SkinSurfaces stays the owner, and an empty slot gives null.
  SkinSurfaceOfSlot = [](uint8_t slot) { return SkinSurfaces[slot].get(); };
  WirePlayScreenHooks();
}

void ResetAll() {
  ResetPrimitives();
  ResetSkinTables();
  ResetSkinPositions();
  ResetOptionIcons();
  ResetPlayScreen();
  ResetBga();
}

}  // namespace draw
