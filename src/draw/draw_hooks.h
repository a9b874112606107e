// The draw engine's side of the seam between layers. The draw engine declares no hooks of its own
// yet (nothing it calls lies above it); it answers hooks of the play engine.
#pragma once

namespace draw {

// Fills the hooks of the layers below that the draw engine answers: the play engine's skin load,
// option icons, turntable side, READY-intro layout and "sys" font text, and the name-entry
// screen; the screen's lost-display skin reload and skin-image release; the chart's
// title-marquee padding; the primitives' skin surface lookup; and the play screen's drawing
// (the frame, the intro's screen, the BGA, the stage picture, the course images, the tile
// table).
void WireHooks();

// Every group of the layer (primitives, skin tables, skin positions, option icons, the play
// screen, the stage picture) back to its start-up value.
void ResetAll();

}  // namespace draw
