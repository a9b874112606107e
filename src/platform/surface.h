// Software surfaces in the display's depth and the blitter that stands in for DirectDraw's.
//
// The rules callers rely on (they are what the game's drawing code was written against):
// - a fast copy does not clip: a source or destination rectangle that leaves its surface
//   draws nothing and reports false;
// - an all-zero rectangle means the whole surface;
// - a source colour key is one exact raw pixel value;
// - stretches are nearest-neighbour; a copy of a surface onto itself goes through a temporary.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

class TextFont;

// Right and bottom exclusive, y downward.
struct Rect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
  bool IsZero() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
  bool operator==(const Rect&) const = default;
};

enum class PixelDepth : uint8_t { k16 = 16, k32 = 32 };

// ScreenColors 0 and 1 (8 and 16 bits) run in RGB565, 2 and 3 (24 and 32 bits) in XRGB8888.
PixelDepth DepthForScreenColors(int screenColors);

struct Rgb {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  bool operator==(const Rgb&) const = default;
};

// An RGB colour as a raw pixel of the depth; 565 drops the low bits, so RGB(255, 128, 7)
// becomes 0xFC00 (red 31, green 32, blue 0).
uint32_t RgbToRaw(PixelDepth depth, Rgb c);
// A raw pixel back to RGB, the low bits filled from the high ones (565 0xFFFF -> 255,255,255).
Rgb RawToRgb(PixelDepth depth, uint32_t raw);

// Copy flags, with DirectDraw's values so that the numbers callers pass keep their meaning.
inline constexpr uint32_t kBltSrcColorKey = 0x1;  // skip source pixels equal to its key
inline constexpr uint32_t kBltWait = 0x10;        // wait for the blitter: a no-op here

// Surfaces larger than this are refused (outside images must not exhaust memory).
inline constexpr int32_t kMaxSurfaceSide = 16384;
inline constexpr int64_t kMaxSurfacePixels = int64_t{1} << 24;

class Surface {
 public:
  // nullptr when a side is not positive or the size passes the caps above. Pixels start at 0.
  static std::unique_ptr<Surface> Create(int32_t width, int32_t height, PixelDepth depth);

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  PixelDepth Depth() const { return depth_; }
  Rect Bounds() const { return Rect{0, 0, width_, height_}; }

  // Raw pixel rows (only the one of the surface's own depth is valid).
  uint16_t* Row16(int32_t y) { return p16_.data() + static_cast<size_t>(y) * width_; }
  const uint16_t* Row16(int32_t y) const { return p16_.data() + static_cast<size_t>(y) * width_; }
  uint32_t* Row32(int32_t y) { return p32_.data() + static_cast<size_t>(y) * width_; }
  const uint32_t* Row32(int32_t y) const { return p32_.data() + static_cast<size_t>(y) * width_; }

  // Raw pixel access; out of range reads 0 and writes nothing.
  uint32_t GetPixel(int32_t x, int32_t y) const;
  void SetPixel(int32_t x, int32_t y, uint32_t raw);

  // The source colour key, masked to the depth.
  void SetColorKey(uint32_t raw);
  void ClearColorKey() { colorKey_.reset(); }
  std::optional<uint32_t> ColorKey() const { return colorKey_; }

  // Unscaled copy of srcRect of src to (x, y). False, drawing nothing, when either rectangle
  // is empty or leaves its surface, or the depths differ.
  bool BltFast(int32_t x, int32_t y, const Surface& src, Rect srcRect, uint32_t flags);
  // Copy of srcRect of src into dstRect, stretched nearest-neighbour when the sizes differ.
  // Same failure rules as BltFast.
  bool Blt(Rect dstRect, const Surface& src, Rect srcRect, uint32_t flags);
  // Fills dstRect with a raw colour; false when it is empty or leaves the surface.
  bool BltColorFill(Rect dstRect, uint32_t raw);

  // Drawing state used by the surface's own text output.
  Rgb foreColor{0, 0, 255};
  Rgb fillColor{0, 0, 128};
  int32_t fillStyle = 1;  // 1: transparent background behind text
  const TextFont* font = nullptr;

 private:
  Surface(int32_t width, int32_t height, PixelDepth depth);

  int32_t width_;
  int32_t height_;
  PixelDepth depth_;
  std::vector<uint16_t> p16_;
  std::vector<uint32_t> p32_;
  std::optional<uint32_t> colorKey_;
};

using SurfacePtr = std::unique_ptr<Surface>;

}  // namespace platform
