// Windows bitmap reader. Every offset and count comes from the file, so each is checked
// against the bytes that are there before it is used.
#include <array>
#include <bit>

#include "platform/image.h"

namespace platform {
namespace {

constexpr uint32_t kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitfields = 3, kBiAlphaBitfields = 6;

// Does no bounds check: the caller must know that both bytes exist. U32 likewise needs four.
uint16_t U16(std::span<const uint8_t> b, size_t at) {
  return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}
uint32_t U32(std::span<const uint8_t> b, size_t at) {
  return uint32_t{b[at]} | (uint32_t{b[at + 1]} << 8) | (uint32_t{b[at + 2]} << 16) |
         (uint32_t{b[at + 3]} << 24);
}

// Returns false so that a caller can report and leave in one statement; a null error is allowed.
bool Fail(std::string* error, const char* why) {
  if (error) *error = why;
  return false;
}

uint32_t Xrgb(uint32_t r, uint32_t g, uint32_t b) { return (r << 16) | (g << 8) | b; }

// One channel of a bit-field pixel, widened to 8 bits: a 5-bit 31 becomes 255.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  int bits = 0;
  // A zero mask leaves bits at 0, which makes Get return 0; it must leave early because
  // countr_zero would give 32, an invalid shift.
  explicit Channel(uint32_t m) : mask(m) {
    if (m == 0) return;
    shift = std::countr_zero(m);
    bits = std::popcount(m >> shift);
    // A 10-bit mask 0x3FF ends up with shift 2 and 8 bits.
    if (bits > 8) {  // keep the top 8 bits
      shift += bits - 8;
      bits = 8;
    }
  }
  // Fills the low bits by repeating the value's own pattern, so full scale reaches 255. A 5-bit 16
  // is first 128, then 128 | (128 >> 5) = 132.
  uint32_t Get(uint32_t v) const {
    if (bits == 0) return 0;
    uint32_t x = (v >> shift) & ((1u << bits) - 1);
    uint32_t out = x << (8 - bits);
    for (int have = bits; have < 8; have += bits) out |= out >> have;
    return out & 0xFF;
  }
};

}  // namespace

// Works in file order: header, limits, palette, then pixels. The output is left alone until the
// size, depth and compression have passed; uncompressed data that is too short resets it to an
// empty image.
bool DecodeBmp(std::span<const uint8_t> b, Image& out, std::string* error) {
  // 26 bytes cover the file header and the smallest info header, so the fixed reads below, up to
  // offset 25, stay inside.
  if (b.size() < 14 + 12 || b[0] != 'B' || b[1] != 'M') return Fail(error, "not a BMP file");
  const uint32_t offBits = U32(b, 10);
  const uint32_t hdrSize = U32(b, 14);
  int64_t width = 0, height = 0;
  uint32_t bpp = 0, compression = kBiRgb, clrUsed = 0;
  uint32_t masks[3] = {0, 0, 0};
  size_t paletteAt = 0;
  size_t paletteEntry = 4;
  // This header has unsigned 16-bit sizes, so it cannot be top-down, and its palette entries take
  // 3 bytes instead of 4.
  if (hdrSize == 12) {
    width = U16(b, 18);
    height = U16(b, 20);
    bpp = U16(b, 24);
    paletteAt = 14 + 12;
    paletteEntry = 3;
  } else if (hdrSize >= 40 && hdrSize <= 256 && b.size() >= 14 + size_t{hdrSize}) {
    width = static_cast<int32_t>(U32(b, 18));
    height = static_cast<int32_t>(U32(b, 22));
    bpp = U16(b, 28);
    compression = U32(b, 30);
    clrUsed = U32(b, 46);
    paletteAt = 14 + size_t{hdrSize};
    if (compression == kBiBitfields || compression == kBiAlphaBitfields) {
      size_t at = 14 + 40;
      // The masks follow a 40-byte header; a longer header holds them (or part of them).
      if (b.size() < at + 12) return Fail(error, "truncated BMP masks");
      // Only here do the masks push the palette back; in longer headers their 12 bytes are already
      // counted in hdrSize.
      if (hdrSize == 40) paletteAt += 12;
      masks[0] = U32(b, at);
      masks[1] = U32(b, at + 4);
      masks[2] = U32(b, at + 8);
    }
  } else {
    return Fail(error, "unsupported BMP header");
  }
  const bool topDown = height < 0;
  // Negating in 64 bits keeps even the lowest 32-bit height valid, so the range check below can
  // reject it.
  if (topDown) height = -height;
  if (width <= 0 || height <= 0 || width > kMaxSurfaceSide || height > kMaxSurfaceSide ||
      width * height > kMaxSurfacePixels) {
    return Fail(error, "BMP size out of range");
  }

  const bool rle = compression == kBiRle8 || compression == kBiRle4;
  if (rle && (compression == kBiRle8 ? bpp != 8 : bpp != 4)) return Fail(error, "bad RLE depth");
  if (compression == kBiBitfields || compression == kBiAlphaBitfields) {
    if (bpp != 16 && bpp != 32) return Fail(error, "bad bit-field depth");
  } else if (!rle && compression != kBiRgb) {
    return Fail(error, "unsupported BMP compression");
  }
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) {
    return Fail(error, "unsupported BMP depth");
  }

  std::array<uint32_t, 256> palette{};
  if (bpp <= 8) {
    size_t count = size_t{1} << bpp;
    // Zero means a full table, and a count beyond the depth is ignored: at 4 bits, 5 gives 5
    // entries but 20 gives 16.
    if (clrUsed != 0 && clrUsed < count) count = clrUsed;
    for (size_t i = 0; i < count; ++i) {
      const size_t at = paletteAt + i * paletteEntry;
      if (at + 3 > b.size()) break;  // a short palette leaves the rest black
      palette[i] = Xrgb(b[at + 2], b[at + 1], b[at]);
    }
    paletteAt += count * paletteEntry;
  }
  // Pixel data: where the header says, or right after the palette when that points nowhere.
  size_t dataAt = (offBits >= 14 + 12 && offBits < b.size()) ? offBits : paletteAt;
  if (dataAt >= b.size()) return Fail(error, "no BMP pixel data");
  const std::span<const uint8_t> data = b.subspan(dataAt);

  const int32_t w = static_cast<int32_t>(width), h = static_cast<int32_t>(height);
  out.width = w;
  out.height = h;
  // Zero is black, which is what pixels never reached by an RLE stream keep.
  out.pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
  // Maps a row in file order to its place in the top-down output: in a bottom-up picture 10 rows
  // high, file row 0 is output row 9.
  auto rowOf = [&](int64_t fileRow) -> uint32_t* {
    const int64_t y = topDown ? fileRow : h - 1 - fileRow;
    return out.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
  };

  if (rle) {
    // Pairs of (count, index) repeat an index; (0, 0) ends a line, (0, 1) the bitmap,
    // (0, 2, dx, dy) moves, (0, n) copies n literal indices padded to a 16-bit boundary.
    const bool four = compression == kBiRle4;
    int64_t x = 0, row = 0;
    size_t i = 0;
    // Pixels outside the picture are dropped, but x still advances, so a run past the right edge
    // doesn't wrap into the next row.
    auto put = [&](uint32_t index) {
      if (x < w && row < h) rowOf(row)[x] = palette[index & 0xFF];
      ++x;
    };
    while (i + 1 < data.size() && row < h) {
      const uint8_t count = data[i], value = data[i + 1];
      i += 2;
      if (count > 0) {
        // In RLE4 the two nibbles alternate, high first: count 5 with value 0x12 gives 1, 2, 1, 2,
        // 1.
        for (int k = 0; k < count; ++k) put(four ? ((k & 1) ? value & 0x0F : value >> 4) : value);
      } else if (value == 0) {
        x = 0;
        ++row;
      } else if (value == 1) {
        break;
      } else if (value == 2) {
        if (i + 1 >= data.size()) break;
        // The move is relative to the current position and counts rows in file order, so in a
        // bottom-up picture it goes upwards.
        x += data[i];
        row += data[i + 1];
        i += 2;
      } else {
        const size_t bytes = four ? (value + 1u) / 2u : value;
        if (i + bytes > data.size()) break;
        for (int k = 0; k < value; ++k) {
          const uint8_t byte = data[i + (four ? k / 2 : k)];
          put(four ? ((k & 1) ? byte & 0x0F : byte >> 4) : byte);
        }
        // Five RLE4 literals occupy 3 bytes, and the padding moves i on by 4.
        i += (bytes + 1) & ~size_t{1};
      }
    }
    return true;
  }

  // The stride is rounded up to 4 bytes, while lastRow counts only bytes holding pixels: 5 pixels
  // at 24 bits give 16 and 15.
  const uint64_t stride = ((uint64_t(w) * bpp + 31) / 32) * 4;
  const uint64_t lastRow = (uint64_t(w) * bpp + 7) / 8;
  // The last row may lack its padding: some writers leave it out.
  if (stride * uint64_t(h - 1) + lastRow > data.size()) {
    out = Image{};
    return Fail(error, "truncated BMP pixel data");
  }
  // Without masks in the file, 16-bit pixels are read as 5-5-5 with the top bit ignored, and
  // 32-bit ones as 8-8-8 with the top byte ignored.
  if (bpp == 16 && compression == kBiRgb) {
    masks[0] = 0x7C00;
    masks[1] = 0x03E0;
    masks[2] = 0x001F;
  }
  if (bpp == 32 && compression == kBiRgb) {
    masks[0] = 0xFF0000;
    masks[1] = 0x00FF00;
    masks[2] = 0x0000FF;
  }
  const Channel cr(masks[0]), cg(masks[1]), cb(masks[2]);
  for (int32_t row = 0; row < h; ++row) {
    const uint8_t* p = data.data() + stride * uint64_t(row);
    uint32_t* d = rowOf(row);
    for (int32_t x = 0; x < w; ++x) {
      switch (bpp) {
        // The leftmost pixel is the highest bit: x = 10 reads bit 5 of byte 1.
        case 1: d[x] = palette[(p[x >> 3] >> (7 - (x & 7))) & 1]; break;
        case 4: d[x] = palette[(x & 1) ? p[x >> 1] & 0x0F : p[x >> 1] >> 4]; break;
        case 8: d[x] = palette[p[x]]; break;
        case 24: d[x] = Xrgb(p[3 * x + 2], p[3 * x + 1], p[3 * x]); break;
        case 16: {
          const uint32_t v = p[2 * x] | (p[2 * x + 1] << 8);
          d[x] = Xrgb(cr.Get(v), cg.Get(v), cb.Get(v));
          break;
        }
        default: {
          const uint32_t v = U32(std::span<const uint8_t>(p + 4 * x, 4), 0);
          d[x] = Xrgb(cr.Get(v), cg.Get(v), cb.Get(v));
          break;
        }
      }
    }
  }
  return true;
}

// A pixel count that doesn't match the sizes gives nullptr, because the loops below walk the
// pixels without further checks. The rows are contiguous, so one pointer runs through them all.
SurfacePtr ImageToSurface(const Image& image, PixelDepth depth) {
  if (image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height)) {
    return nullptr;
  }
  auto s = Surface::Create(image.width, image.height, depth);
  if (!s) return nullptr;
  const uint32_t* p = image.pixels.data();
  for (int32_t y = 0; y < image.height; ++y) {
    if (depth == PixelDepth::k32) {
      uint32_t* d = s->Row32(y);
      for (int32_t x = 0; x < image.width; ++x) d[x] = *p++ & 0xFFFFFF;
    } else {
      uint16_t* d = s->Row16(y);
      for (int32_t x = 0; x < image.width; ++x, ++p) {
        // Packs to 5-6-5 by dropping each channel's low bits: 0xFF8040 becomes 0xFC08.
        d[x] = static_cast<uint16_t>(((*p >> 8) & 0xF800) | ((*p >> 5) & 0x07E0) | ((*p >> 3) & 0x1F));
      }
    }
  }
  return s;
}

}  // namespace platform
