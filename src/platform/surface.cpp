/*
 * Holds pixel grids of 16-bit or 32-bit raw values, converts colours to and from them, and copies,
 * stretches and fills rectangles. BltFast checks its bounds and hands over to Blt, which resolves
 * both rectangles, then picks a plain or a stretching row loop for the pixel type. Those loops
 * check no bounds themselves, so the rectangles must be resolved before they run. The colour key
 * comes from the source surface.
 */
#include "platform/surface.h"

#include <algorithm>
#include <cstring>

namespace platform {

PixelDepth DepthForScreenColors(int screenColors) {
  return screenColors >= 2 ? PixelDepth::k32 : PixelDepth::k16;
}

uint32_t RgbToRaw(PixelDepth depth, Rgb c) {
  if (depth == PixelDepth::k16) {
    return (static_cast<uint32_t>(c.r >> 3) << 11) | (static_cast<uint32_t>(c.g >> 2) << 5) |
           static_cast<uint32_t>(c.b >> 3);
  }
  return (static_cast<uint32_t>(c.r) << 16) | (static_cast<uint32_t>(c.g) << 8) | c.b;
}

Rgb RawToRgb(PixelDepth depth, uint32_t raw) {
  if (depth == PixelDepth::k16) {
    uint32_t r = (raw >> 11) & 0x1F, g = (raw >> 5) & 0x3F, b = raw & 0x1F;
    // The top bits are repeated below, so full scale reaches 255 and RgbToRaw gives the same raw
    // value back: red 16 becomes 128 | 4 = 132, and 132 >> 3 is 16 again.
    return Rgb{static_cast<uint8_t>((r << 3) | (r >> 2)), static_cast<uint8_t>((g << 2) | (g >> 4)),
               static_cast<uint8_t>((b << 3) | (b >> 2))};
  }
  // The casts drop the top byte, so 32-bit pixels that differ only there give the same colour,
  // though a colour key tells them apart.
  return Rgb{static_cast<uint8_t>(raw >> 16), static_cast<uint8_t>(raw >> 8),
             static_cast<uint8_t>(raw)};
}

namespace {

uint32_t DepthMask(PixelDepth depth) { return depth == PixelDepth::k16 ? 0xFFFFu : 0xFFFFFFFFu; }

// All-zero means the whole surface; the result must be non-empty and inside the bounds.
bool ResolveRect(Rect& r, int32_t width, int32_t height) {
  // The rectangle is replaced in place, so the caller goes on with real coordinates. An empty one
  // away from the origin, such as 5,5,5,5, is not taken for the whole surface and fails below.
  if (r.IsZero()) r = Rect{0, 0, width, height};
  return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom && r.right <= width &&
         r.bottom <= height;
}

// Picks the row accessor by pixel type. T must match the surface's depth, since the vector of the
// other depth is empty.
template <typename T>
T* RowOf(Surface& s, int32_t y);
template <>
uint16_t* RowOf<uint16_t>(Surface& s, int32_t y) { return s.Row16(y); }
template <>
uint32_t* RowOf<uint32_t>(Surface& s, int32_t y) { return s.Row32(y); }
template <typename T>
const T* RowOf(const Surface& s, int32_t y);
template <>
const uint16_t* RowOf<uint16_t>(const Surface& s, int32_t y) { return s.Row16(y); }
template <>
const uint32_t* RowOf<uint32_t>(const Surface& s, int32_t y) { return s.Row32(y); }

template <typename T>
void CopyRows(Surface& dst, int32_t x, int32_t y, const Surface& src, const Rect& s, bool keyed,
              uint32_t key) {
  const int32_t w = s.Width();
  for (int32_t row = 0; row < s.Height(); ++row) {
    const T* sp = RowOf<T>(src, s.top + row) + s.left;
    T* dp = RowOf<T>(dst, y + row) + x;
    if (!keyed) {
      // memcpy needs rows that do not overlap; Blt ensures this by copying a surface onto itself
      // through a temporary.
      std::memcpy(dp, sp, static_cast<size_t>(w) * sizeof(T));
    } else {
      const T k = static_cast<T>(key);
      for (int32_t i = 0; i < w; ++i) {
        const T v = sp[i];
        if (v != k) dp[i] = v;
      }
    }
  }
}

template <typename T>
void StretchRows(Surface& dst, const Rect& d, const Surface& src, const Rect& s, bool keyed,
                 uint32_t key) {
  // Samples the source pixel under the centre of each destination pixel: a 2x enlargement
  // repeats every pixel twice, a halving takes columns 1, 3, 5...
  static thread_local std::vector<int32_t> columns;
  const int32_t dw = d.Width(), dh = d.Height(), sw = s.Width(), sh = s.Height();
  columns.resize(static_cast<size_t>(dw));
  for (int32_t i = 0; i < dw; ++i) {
    // Three columns stretched to five give 0, 0, 1, 2, 2. The last index is (2 * dw - 1) * sw / (2
    // * dw), always below sw, so no sample leaves the source rectangle.
    columns[static_cast<size_t>(i)] =
        s.left + static_cast<int32_t>((int64_t{2} * i + 1) * sw / (int64_t{2} * dw));
  }
  const T k = static_cast<T>(key);
  for (int32_t row = 0; row < dh; ++row) {
    const int32_t sy = s.top + static_cast<int32_t>((int64_t{2} * row + 1) * sh / (int64_t{2} * dh));
    const T* sp = RowOf<T>(src, sy);
    T* dp = RowOf<T>(dst, d.top + row) + d.left;
    if (!keyed) {
      for (int32_t i = 0; i < dw; ++i) dp[i] = sp[columns[static_cast<size_t>(i)]];
    } else {
      for (int32_t i = 0; i < dw; ++i) {
        const T v = sp[columns[static_cast<size_t>(i)]];
        if (v != k) dp[i] = v;
      }
    }
  }
}

// A copy of one rectangle of a surface, for copies of a surface onto itself.
std::unique_ptr<Surface> CopyOf(const Surface& src, const Rect& s) {
  auto tmp = Surface::Create(s.Width(), s.Height(), src.Depth());
  if (!tmp) return nullptr;
  if (src.Depth() == PixelDepth::k16) {
    // Copied without the key, so that key-coloured pixels reach the temporary as they are and the
    // later blit can skip them.
    CopyRows<uint16_t>(*tmp, 0, 0, src, s, false, 0);
  } else {
    CopyRows<uint32_t>(*tmp, 0, 0, src, s, false, 0);
  }
  // Blt reads the key from its source, which will be this temporary.
  if (auto key = src.ColorKey()) tmp->SetColorKey(*key);
  return tmp;
}

}  // namespace

Surface::Surface(int32_t width, int32_t height, PixelDepth depth)
    : width_(width), height_(height), depth_(depth) {
  const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
  if (depth == PixelDepth::k16) {
    p16_.assign(n, 0);
  } else {
    p32_.assign(n, 0);
  }
}

std::unique_ptr<Surface> Surface::Create(int32_t width, int32_t height, PixelDepth depth) {
  // The area cap is inclusive: 16384 x 1024 is exactly 1 << 24 and passes, 16384 x 1025 does not.
  if (width <= 0 || height <= 0 || width > kMaxSurfaceSide || height > kMaxSurfaceSide ||
      int64_t{width} * height > kMaxSurfacePixels) {
    return nullptr;
  }
  return std::unique_ptr<Surface>(new Surface(width, height, depth));
}

uint32_t Surface::GetPixel(int32_t x, int32_t y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return depth_ == PixelDepth::k16 ? Row16(y)[x] : Row32(y)[x];
}

void Surface::SetPixel(int32_t x, int32_t y, uint32_t raw) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  if (depth_ == PixelDepth::k16) {
    Row16(y)[x] = static_cast<uint16_t>(raw);
  } else {
    Row32(y)[x] = raw;
  }
}

void Surface::SetColorKey(uint32_t raw) { colorKey_ = raw & DepthMask(depth_); }

bool Surface::BltFast(int32_t x, int32_t y, const Surface& src, Rect srcRect, uint32_t flags) {
  if (!ResolveRect(srcRect, src.width_, src.height_)) return false;
  // Added in 64 bits, as a large x plus the width could overflow 32.
  if (x < 0 || y < 0 || int64_t{x} + srcRect.Width() > width_ ||
      int64_t{y} + srcRect.Height() > height_) {
    return false;
  }
  // The width and height are at least 1 here, so this rectangle is never all zero and cannot turn
  // into the whole surface.
  return Blt(Rect{x, y, x + srcRect.Width(), y + srcRect.Height()}, src, srcRect, flags);
}

bool Surface::Blt(Rect d, const Surface& src, Rect s, uint32_t flags) {
  if (src.depth_ != depth_) return false;
  if (!ResolveRect(s, src.width_, src.height_) || !ResolveRect(d, width_, height_)) return false;
  // The flag has no effect when the source has no key; every pixel is then copied.
  const bool keyed = (flags & kBltSrcColorKey) && src.colorKey_.has_value();
  const uint32_t key = src.colorKey_.value_or(0);
  if (&src == this) {
    auto tmp = CopyOf(src, s);
    if (!tmp) return false;
    // The temporary holds just the source rectangle, so the zero Rect selects all of it. It is
    // another object, so this recursion goes one level deep.
    return Blt(d, *tmp, Rect{}, flags);
  }
  // Compared only after both are resolved, since an all-zero rectangle would measure 0 by 0.
  const bool same = d.Width() == s.Width() && d.Height() == s.Height();
  if (depth_ == PixelDepth::k16) {
    same ? CopyRows<uint16_t>(*this, d.left, d.top, src, s, keyed, key)
         : StretchRows<uint16_t>(*this, d, src, s, keyed, key);
  } else {
    same ? CopyRows<uint32_t>(*this, d.left, d.top, src, s, keyed, key)
         : StretchRows<uint32_t>(*this, d, src, s, keyed, key);
  }
  return true;
}

bool Surface::BltColorFill(Rect d, uint32_t raw) {
  if (!ResolveRect(d, width_, height_)) return false;
  raw &= DepthMask(depth_);
  for (int32_t y = d.top; y < d.bottom; ++y) {
    if (depth_ == PixelDepth::k16) {
      uint16_t* p = Row16(y) + d.left;
      std::fill(p, p + d.Width(), static_cast<uint16_t>(raw));
    } else {
      uint32_t* p = Row32(y) + d.left;
      std::fill(p, p + d.Width(), raw);
    }
  }
  return true;
}

}  // namespace platform
