// Drawing routines every screen shares: a clipped unscaled copy, number-font text, bitmap
// system-font text, the striped wipes and the timed fade with its sound.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/surface.h"

namespace draw {

// One number font of a skin: 16 glyph cells ("/", "0".."9", "-", ".", ":"; 14 and 15 empty)
// cut from the image in the skin surface slot `Surface`.
struct SkinNumFont {
  uint8_t Surface = 0;
  std::array<platform::Rect, 16> Glyphs{};
  int32_t Width = 0;
  int32_t Height = 0;
  uint8_t Spacing = 0;
};

// The image of a skin surface slot (0..255); filled by the skin reader. nullptr: no image.
inline std::function<platform::Surface*(uint8_t slot)> SkinSurfaceOfSlot = [](uint8_t) {
  return static_cast<platform::Surface*>(nullptr);
};
// Plays an interface sound of SystemSounds from its start ("FADE").
void PlayInterfaceSound(std::string_view key);

// SkinSurfaceOfSlot back to its start-up value (tests).
void ResetPrimitives();

// Copies srcRect of src unscaled to (x, y) of dst, cut to clip; nothing when it lies wholly
// outside or ends up empty. A 32-pixel-wide source at x -10 with clip (0, 0, 640, 480) draws
// its right 22 columns at x 0.
bool BltFastClipped(platform::Surface* dst, platform::Rect clip, int32_t x, int32_t y,
                    const platform::Surface* src, platform::Rect srcRect, uint32_t flags);

// Digits and signs of text in a number font on ddsBack, clipped to rcScreenSrc. Leading zeros
// are not drawn (the last character always is), padWidth right-aligns the number in cells,
// ":" is drawn 3 pixels left of its cell and everything after it 6 pixels further left.
// An empty surface becomes the font's skin slot (the caller's variable receives it).
void DrawNumberText(const SkinNumFont& font, int32_t x, int32_t y, std::string text,
                    int16_t padWidth, platform::Surface*& surface, int32_t extraGap);

// The bitmap font "sys" on ddsBack at (x, y), left-aligned.
void DrawSysText(int32_t x, int32_t y, std::string_view text, float unused = 0);

// Black stripes over ddsBack, percent of the width: every other pair of rows from the left,
// the pairs between from the right.
void DrawWipe(float percent);
// The same stripes, copied from source instead of black.
void DrawWipeReveal(float percent, const platform::Surface* source);

// A timed wipe over the current picture with the "FADE" sound, presenting every frame (its start
// is the play engine's TransitionStartMs, the one start time of every screen transition):
// direction 1 closes to black, any other value opens from black. A duration of 0 becomes 200
// (also in the caller's variable).
void FadeScreen(uint8_t direction, int32_t& durationMs);

}  // namespace draw
