// The draw engine's side of the seam between layers. The draw engine declares no hooks of its own
// yet (nothing it calls lies above it); it answers hooks of the play engine.
#pragma once

namespace draw {

// Fills the hooks of the play engine that the draw engine answers: the "sys" font text of the
// READY intro and the name-entry screen.
void WireHooks();

// Every group of the layer back to its start-up value.
void ResetAll();

}  // namespace draw
