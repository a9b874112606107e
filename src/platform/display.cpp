/*
 * Holds the pixel conversion and letterbox arithmetic for displays, the in-memory display, and the
 * choice of current display. A present resolves the source rectangle, then converts those pixels
 * to XRGB8888 in a kept frame. CurrentDisplay falls back to a process-wide memory display while
 * none is set.
 */
#include "platform/display.h"

#include <array>

namespace platform {

namespace {

// 565 to XRGB8888 for every raw value, so a 16-bit frame converts with one lookup per pixel.
const std::array<uint32_t, 65536>& Rgb565Table() {
  // Built once, on the first 16-bit conversion, and kept until exit.
  static const auto table = [] {
    std::array<uint32_t, 65536> t{};
    for (uint32_t v = 0; v < 65536; ++v) {
      Rgb c = RawToRgb(PixelDepth::k16, v);
      t[v] = (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b;
    }
    return t;
  }();
  return table;
}

// Replaces a zero rectangle with the whole buffer, then checks the bounds. Right and bottom are
// exclusive, so they may equal the buffer's width and height.
bool ResolveSource(const Surface& back, Rect& src) {
  if (src.IsZero()) src = back.Bounds();
  return src.left >= 0 && src.top >= 0 && src.left < src.right && src.top < src.bottom &&
         src.right <= back.Width() && src.bottom <= back.Height();
}

MemoryDisplay& ProcessMemoryDisplay() {
  static MemoryDisplay display;
  return display;
}

Display* g_display = nullptr;

}  // namespace

// Does no bounds checks: src must already lie inside back. The pitch counts pixels, not bytes.
void ConvertToXrgb(const Surface& back, const Rect& src, uint32_t* dst, int32_t dstPitchPixels) {
  const int32_t w = src.Width();
  if (back.Depth() == PixelDepth::k16) {
    const auto& table = Rgb565Table();
    for (int32_t y = src.top; y < src.bottom; ++y, dst += dstPitchPixels) {
      const uint16_t* s = back.Row16(y) + src.left;
      for (int32_t i = 0; i < w; ++i) dst[i] = table[s[i]];
    }
  } else {
    for (int32_t y = src.top; y < src.bottom; ++y, dst += dstPitchPixels) {
      const uint32_t* s = back.Row32(y) + src.left;
      for (int32_t i = 0; i < w; ++i) dst[i] = s[i] & 0xFFFFFFu;
    }
  }
}

Rect LetterboxRect(int32_t pictureW, int32_t pictureH, int32_t clientW, int32_t clientH) {
  if (pictureW <= 0 || pictureH <= 0 || clientW <= 0 || clientH <= 0) return Rect{};
  // 640 x 480 in a 1920 x 1080 screen: 1440 x 1080 at x 240.
  int64_t w = clientW, h = int64_t{clientW} * pictureH / pictureW;
  // Full width is tried first: 1920 wide would need 1440 rows, more than 1080, so the height
  // becomes 1080 and the width 1440.
  if (h > clientH) {
    h = clientH;
    w = int64_t{clientH} * pictureW / pictureH;
  }
  const int32_t x = static_cast<int32_t>((clientW - w) / 2);
  const int32_t y = static_cast<int32_t>((clientH - h) / 2);
  return Rect{x, y, x + static_cast<int32_t>(w), y + static_cast<int32_t>(h)};
}

bool MemoryDisplay::Open(const DisplayMode& mode) {
  mode_ = mode;
  open_ = true;
  return true;
}

bool MemoryDisplay::Repaint(const std::function<void()>& overlay) {
  if (!open_ || lost_) return false;
  // Runs before any frame exists too, and the kept frame is left unchanged.
  if (overlay) overlay();
  ++repaints_;
  return true;
}

void MemoryDisplay::Close() {
  open_ = false;
  // Ends the life of the surface LastFrame returned; the counters and the lost state stay.
  frame_.reset();
}

bool MemoryDisplay::Present(const Surface& back, const Rect& srcIn, const PresentOptions& options) {
  Rect src = srcIn;
  if (!open_ || lost_ || !ResolveSource(back, src)) return false;
  if (mode_.windowed && !options.blit) return false;  // no flip chain in a window
  // A frame of the same size is overwritten in place; a new size replaces the surface, so older
  // LastFrame pointers die.
  if (!frame_ || frame_->Width() != src.Width() || frame_->Height() != src.Height()) {
    frame_ = Surface::Create(src.Width(), src.Height(), PixelDepth::k32);
    if (!frame_) return false;
  }
  ConvertToXrgb(back, src, frame_->Row32(0), frame_->Width());
  if (options.waitVBlank) ++vblankWaits_;
  ++presents_;
  // Called after the counters rise, so a listener sees this frame already counted.
  if (onPresent) onPresent(*frame_);
  return true;
}

Rect MemoryDisplay::WindowScreenRect() {
  if (mode_.windowed && mode_.halfSize) return Rect{0, 0, 320, 240};
  return Rect{0, 0, 640, 480};
}

Display& CurrentDisplay() { return g_display ? *g_display : ProcessMemoryDisplay(); }

void SetDisplay(Display* display) { g_display = display; }

bool DisplayInstalled() { return g_display != nullptr; }

}  // namespace platform
