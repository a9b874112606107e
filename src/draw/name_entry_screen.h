// The ranking's name-entry screen: one frame of the texts the play engine lays out
// (play::BuildNameEntryFrame) over a black back buffer.
#pragma once

#include <vector>

#include "draw/primitives.h"
#include "play/play_hooks.h"

namespace draw {

// Fills ddsBack black and draws each text: the "sys" font, or for the scores scoreFont (the
// skin's player-1 score number font) padded to the text's width. Without a score font (no skin
// loaded) the scores are left out.
void DrawNameEntryScreen(const std::vector<play::NameEntryText>& frame, const SkinNumFont* scoreFont);

}  // namespace draw
