#include "media/gray_blt.h"

#include <algorithm>

namespace media {

void GrayBlt(const platform::Surface& source, int32_t width, int32_t height,
             platform::Surface& destination) {
  const int32_t w = std::min({width, source.Width(), destination.Width()});
  const int32_t h = std::min({height, source.Height(), destination.Height()});
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      const platform::Rgb c = platform::RawToRgb(source.Depth(), source.GetPixel(x, y));
      // The nearest grey in RGB space; the mean of three integers is never a half.
      const uint8_t g = static_cast<uint8_t>((c.r + c.g + c.b + 1) / 3);
      destination.SetPixel(x, y, platform::RgbToRaw(destination.Depth(), platform::Rgb{g, g, g}));
    }
  }
}

}  // namespace media
