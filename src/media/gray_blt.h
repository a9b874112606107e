// A grey copy of a picture, as through an 8-bit bitmap whose palette is the 256 greys.
#pragma once

#include <cstdint>

#include "platform/surface.h"

namespace media {

// Copies the width x height picture at (0, 0) of source to (0, 0) of destination in grey
// (the two may be the same surface). Each pixel becomes the palette grey nearest to it, the
// mean of its channels: RGB(255, 0, 0) becomes grey 85. The copy is cut to both surfaces.
void GrayBlt(const platform::Surface& source, int32_t width, int32_t height,
             platform::Surface& destination);

}  // namespace media
