// Arbitrary bytes through the BMP reader and the picture decoder: no crash, no hang, no read
// outside the input, and a decoded image always holds width x height pixels within the caps.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  platform::Image image;
  for (int pass = 0; pass < 2; ++pass) {
    const bool ok = pass == 0 ? platform::DecodeBmp(bytes, image) : platform::DecodePicture(bytes, image);
    if (!ok) continue;
    if (image.width <= 0 || image.height <= 0 || image.width > platform::kMaxSurfaceSide ||
        image.height > platform::kMaxSurfaceSide ||
        image.pixels.size() != size_t(image.width) * size_t(image.height)) {
      std::abort();
    }
    auto surface = platform::ImageToSurface(image, pass == 0 ? platform::PixelDepth::k16 : platform::PixelDepth::k32);
    if (!surface) std::abort();
  }
  return 0;
}
