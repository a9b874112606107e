// Image decoding: BMP (with RLE) and GIF by our own readers, PNG and JPEG through SDL2_image.
// Sizes are checked against the surface caps before any pixel memory is allocated.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/surface.h"

namespace platform {

// Decoded pixels, XRGB8888, rows top first.
struct Image {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> pixels;
};

// Image files larger than this are not read (a chart may name anything).
inline constexpr uint64_t kMaxImageFileBytes = uint64_t{64} << 20;

// Windows bitmaps: core and info headers (V3 to V5), 1, 4, 8, 16, 24 and 32 bits, BI_RGB,
// BI_RLE8, BI_RLE4 and BI_BITFIELDS, bottom-up and top-down. Pixels an RLE stream skips are
// black. False with a reason in *error for anything else, truncated data included.
bool DecodeBmp(std::span<const uint8_t> bytes, Image& out, std::string* error = nullptr);

// GIF87a and GIF89a, first image only, global or local colour table, interlaced or not. The
// picture is the logical screen (widened to a frame that pokes out of it), black outside the
// frame; the transparent colour and indexes past the colour table are black. Data cut off or
// broken inside the LZW stream keeps the pixels decoded so far, the rest black; false with a
// reason in *error when no pixel could be decoded or the headers are unreadable or too large.
bool DecodeGif(std::span<const uint8_t> bytes, Image& out, std::string* error = nullptr);

// Any picture the game accepts by content: PNG and JPEG through SDL2_image, BMP through
// DecodeBmp, GIF through DecodeGif. Transparent pixels are composed over black, as the picture box's
// background showed them.
bool DecodePicture(std::span<const uint8_t> bytes, Image& out, std::string* error = nullptr);

// The file read as a regular file of at most kMaxImageFileBytes, then decoded.
bool LoadBmpFile(const std::string& path, Image& out, std::string* error = nullptr);
bool LoadPictureFile(const std::string& path, Image& out, std::string* error = nullptr);

// The image as a surface of the depth; nullptr when it is empty or too large.
SurfacePtr ImageToSurface(const Image& image, PixelDepth depth);

}  // namespace platform
