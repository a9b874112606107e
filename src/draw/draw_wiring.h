// Fills the hooks of the layers below with the draw engine's routines (called once at start-up
// by the shell's wiring).
#pragma once

namespace draw {

// The play engine's skin load, option icons, turntable side and READY-intro layout; the
// screen's lost-display skin reload and skin-image release; the chart's title-marquee padding;
// the primitives' skin surface lookup.
void WireHooks();

}  // namespace draw
