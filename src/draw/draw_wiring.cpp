#include "draw/draw_hooks.h"
#include "draw/name_entry_screen.h"
#include "draw/primitives.h"
#include "play/play_hooks.h"

namespace draw {

void WireHooks() {
  play::Hooks.DrawSysText = [](const std::string& text, int32_t x, int32_t y) {
    DrawSysText(x, y, text);
  };
  // The score column takes the skin's number font once the skin tables exist.
  play::Hooks.DrawNameEntry = [](const std::vector<play::NameEntryText>& frame) {
    DrawNameEntryScreen(frame, nullptr);
  };
}

void ResetAll() { ResetPrimitives(); }

}  // namespace draw
