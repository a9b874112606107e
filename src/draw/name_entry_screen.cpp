/*
 * Clears the 640 x 480 screen area, then draws the laid-out texts in order with the system or
 * score font.
 */
#include "draw/name_entry_screen.h"

#include "media/screen.h"

namespace draw {

void DrawNameEntryScreen(const std::vector<play::NameEntryText>& frame, const SkinNumFont* scoreFont) {
  if (!media::ddsBack) return;
  media::ddsBack->BltColorFill(platform::Rect{0, 0, 640, 480}, 0);
  for (const play::NameEntryText& t : frame) {
    // A null scoreFont drops only the score texts.
    if (!t.ScoreFont) {
      DrawSysText(t.X, t.Y, t.Text);
    } else if (scoreFont) {
      platform::Surface* surface = nullptr;
      DrawNumberText(*scoreFont, t.X, t.Y, t.Text, static_cast<int16_t>(t.PadWidth), surface, 0);
    }
  }
}

}  // namespace draw
