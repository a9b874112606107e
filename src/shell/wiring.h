// The one place that connects the layers at start-up: every layer's wiring fills the hooks of the
// layers below it that it answers. The start-up calls WireAll once, before anything runs; tests,
// tools and headless runs call it too and then replace only what faces a device.
#pragma once

namespace shell {

// Wires every layer, lowest first: media, chart, play, draw, select.
void WireAll();

// Every layer's groups and hooks back to their start-up values, highest first. The hooks are
// empty afterwards: WireAll fills them again.
void ResetAll();

}  // namespace shell
