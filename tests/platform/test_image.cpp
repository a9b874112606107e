/*
 * Checks the picture decoders against files built in memory and a few fixtures. MakeBmp turns a
 * BmpSpec into the bytes of a BMP, and DecodeBmp's pixels are compared as 0xRRGGBB values, top row
 * first. DecodePicture is given bytes alone and has to recognise PNG, JPEG, GIF or BMP from them.
 * Broken input must be refused with an error, and claimed sizes must be checked before decoding.
 * The last test carries decoded pixels on into a Surface.
 */
#include "platform/image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace platform {
namespace {

using Bytes = std::vector<uint8_t>;

// Written byte by byte, so the result is little-endian on any host; higher bits are dropped.
void Put16(Bytes& b, uint32_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
void Put32(Bytes& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

// The defaults describe a 2 x 2 picture of 24 bits, so each test names only what differs.
// Designated initialisers must follow the order of declaration. The data is written as given: row
// padding and bottom-up order are up to the caller.
struct BmpSpec {
  int32_t width = 2;
  int32_t height = 2;  // negative: top-down
  uint16_t bpp = 24;
  uint32_t compression = 0;
  std::vector<uint32_t> palette{};  // 0xRRGGBB
  std::vector<uint32_t> masks{};  // BI_BITFIELDS, after a 40-byte header
  Bytes data{};
  bool coreHeader = false;
};

// Makes no check that the fields agree, which lets the same code build broken files.
Bytes MakeBmp(const BmpSpec& s) {
  Bytes b = {'B', 'M'};
  const uint32_t hdr = s.coreHeader ? 12 : 40;
  const uint32_t palBytes = uint32_t(s.palette.size()) * (s.coreHeader ? 3 : 4);
  // Pixels start after the 14-byte file header, the info header, the masks and the palette. Three
  // colours behind a 40-byte header give 14 + 40 + 12 = 66; two behind a core header give 14 + 12
  // + 6 = 32.
  const uint32_t off = 14 + hdr + uint32_t(s.masks.size()) * 4 + palBytes;
  Put32(b, off + uint32_t(s.data.size()));
  Put32(b, 0);
  Put32(b, off);
  Put32(b, hdr);
  if (s.coreHeader) {
    // The core header has only 16 bits for each side and no compression field.
    Put16(b, uint32_t(s.width));
    Put16(b, uint32_t(s.height));
    Put16(b, 1);
    Put16(b, s.bpp);
  } else {
    Put32(b, uint32_t(s.width));
    // A negative height goes out as its two's complement bits, which is how BMP marks a top-down
    // picture.
    Put32(b, uint32_t(s.height));
    Put16(b, 1);
    Put16(b, s.bpp);
    Put32(b, s.compression);
    Put32(b, uint32_t(s.data.size()));
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, uint32_t(s.palette.size()));
    Put32(b, 0);
  }
  for (uint32_t m : s.masks) Put32(b, m);
  for (uint32_t c : s.palette) {
    // Lowest byte first turns 0xRRGGBB into the blue, green, red order of the file. Only the
    // 40-byte header has a fourth byte for each colour.
    b.push_back(uint8_t(c));
    b.push_back(uint8_t(c >> 8));
    b.push_back(uint8_t(c >> 16));
    if (!s.coreHeader) b.push_back(0);
  }
  b.insert(b.end(), s.data.begin(), s.data.end());
  return b;
}

std::vector<uint32_t> Decode(const Bytes& b) {
  Image img;
  std::string err;
  // ASSERT_TRUE cannot be used in a function that returns a value. After a failure the pixels are
  // returned anyway, and the caller's comparison reports them too.
  EXPECT_TRUE(DecodeBmp(b, img, &err)) << err;
  return img.pixels;
}

// K, black, is also the value expected wherever a file leaves a pixel unset.
const uint32_t R = 0xFF0000, G = 0x00FF00, B = 0x0000FF, W = 0xFFFFFF, K = 0;

TEST(Bmp, UncompressedDepths) {
  struct Row {
    const char* name;
    BmpSpec spec;
    std::vector<uint32_t> expect;  // top row first
  };
  // In the 24-bit row two pixels take 6 bytes and 2 of padding; the first 8 bytes are red and
  // green and end up at the bottom. With 4 bits the high nibble comes first, so 0x21 is index 2,
  // then 1. With 1 bit the top bit comes first: 0xA0 gives W K W and five K, and the ninth pixel
  // is the top bit of 0x80. The last case has 7 bytes where two padded rows would take 8.
  const Row rows[] = {
      // Bottom-up: the file's first row is the picture's last. Rows pad to 4 bytes.
      {"24 bit", {.data = {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0}}, {B, W, R, G}},
      {"24 bit top-down",
       {.height = -2, .data = {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0}},
       {R, G, B, W}},
      {"32 bit ignores the fourth byte", {.height = 1, .bpp = 32, .data = {0, 0, 255, 7, 255, 0, 0, 9}}, {R, B}},
      {"16 bit is 555", {.height = 1, .bpp = 16, .data = {0x00, 0x7C, 0x1F, 0x00}}, {R, B}},
      {"16 bit bit fields 565",
       {.height = 1, .bpp = 16, .compression = 3, .masks = {0xF800, 0x07E0, 0x001F}, .data = {0xE0, 0x07, 0x00, 0xF8}},
       {G, R}},
      {"8 bit palette",
       {.width = 3, .height = 1, .bpp = 8, .palette = {R, G, B}, .data = {2, 0, 1, 0}},
       {B, R, G}},
      {"8 bit index past the palette is black",
       {.width = 2, .height = 1, .bpp = 8, .palette = {R}, .data = {0, 200, 0, 0}}, {R, K}},
      {"4 bit", {.width = 3, .height = 1, .bpp = 4, .palette = {R, G, B}, .data = {0x21, 0x00, 0, 0}}, {B, G, R}},
      {"1 bit", {.width = 9, .height = 1, .bpp = 1, .palette = {K, W}, .data = {0xA0, 0x80, 0, 0}},
       {W, K, W, K, K, K, K, K, W}},
      {"core header", {.width = 2, .height = 1, .bpp = 8, .palette = {R, G}, .data = {1, 0, 0, 0}, .coreHeader = true},
       {G, R}},
      {"last row without padding", {.width = 1, .height = 2, .data = {0, 0, 255, 0, 255, 0, 0}}, {B, R}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(Decode(MakeBmp(r.spec)), r.expect);
  }
}

TEST(Bmp, RunLengthEncoded) {
  // RLE8, 4 x 3 bottom-up: row 0 "run of 3 index 1", end of line; row 1 literal 2,0,1 (padded),
  // then a delta of (1, 1) to x 4 of row 2, end of bitmap. Skipped pixels stay black.
  BmpSpec rle8{.width = 4, .height = 3, .bpp = 8, .compression = 1, .palette = {R, G, B},
               .data = {3, 1, 0, 0, 0, 3, 2, 0, 1, 0, 0, 2, 1, 1, 0, 1}};
  // Expected rows run top first, so the file's row 0 is at the end: G G G K. Above it is the
  // literal B R G K, and the top row, which the delta enters only at its right edge, stays black.
  EXPECT_EQ(Decode(MakeBmp(rle8)), (std::vector<uint32_t>{K, K, K, K, B, R, G, K, G, G, G, K}));

  // RLE4: a run of 5 alternating nibbles 1,2 and a literal of 3 nibbles 0,1,2 (padded to a word).
  BmpSpec rle4{.width = 8, .height = 1, .bpp = 4, .compression = 2, .palette = {R, G, B},
               .data = {5, 0x12, 0, 3, 0x01, 0x20, 0, 1}};
  // The run alternates its nibbles as 1 2 1 2 1, giving G B G B G; the literal adds R G B and
  // fills the 8 pixels.
  EXPECT_EQ(Decode(MakeBmp(rle4)), (std::vector<uint32_t>{G, B, G, B, G, R, G, B}));

  // Runs and deltas that leave the picture are cut, and a stream without its end stops at the data's end.
  BmpSpec wild{.width = 2, .height = 2, .bpp = 8, .compression = 1, .palette = {R, G},
               .data = {255, 1, 0, 2, 255, 255, 7, 0}};
  // The run of 255 fills the two pixels of the bottom row and must not spill into the next. The
  // delta then moves far outside, so the last run of 7 paints nothing and the top row stays black.
  EXPECT_EQ(Decode(MakeBmp(wild)), (std::vector<uint32_t>{K, K, G, G}));
}

TEST(Bmp, BadFilesAreRefused) {
  struct Row {
    const char* name;
    Bytes bytes;
  };
  // Two rows of 24-bit pixels need 16 bytes with padding; only 8 are there.
  Bytes truncated = MakeBmp({.data = {0, 0, 255, 0, 255, 0, 0, 0}});
  // A 41-byte header with bit fields: the masks run past the end of the file.
  Bytes masksPastEnd = MakeBmp({.bpp = 16, .compression = 3, .data = Bytes(4, 0)});
  // Byte 14 is the lowest byte of the header size. The file is then cut to 55 bytes, exactly where
  // that header ends, so no byte is left for the masks.
  masksPastEnd[14] = 41;
  masksPastEnd.resize(14 + 41);
  Bytes badMagic = MakeBmp({.data = Bytes(16, 0)});
  badMagic[0] = 'X';
  // 16384 x 16384 is refused for its 268435456 pixels. INT32_MIN has no positive counterpart in 32
  // bits, so it must be caught before the height is negated.
  const Row rows[] = {
      {"empty", {}},
      {"bad magic", badMagic},
      {"truncated pixels", truncated},
      {"header only", Bytes(truncated.begin(), truncated.begin() + 20)},
      {"huge width", MakeBmp({.width = 100000, .height = 1, .data = Bytes(16, 0)})},
      {"huge area", MakeBmp({.width = 16384, .height = 16384, .data = Bytes(16, 0)})},
      {"zero width", MakeBmp({.width = 0, .data = Bytes(16, 0)})},
      {"most negative height", MakeBmp({.height = INT32_MIN, .data = Bytes(16, 0)})},
      {"jpeg inside", MakeBmp({.compression = 4, .data = Bytes(16, 0)})},
      {"rle8 on 4 bits", MakeBmp({.bpp = 4, .compression = 1, .palette = {R}, .data = Bytes(4, 0)})},
      {"2 bits", MakeBmp({.bpp = 2, .palette = {R}, .data = Bytes(8, 0)})},
      {"bit-field masks past the end", masksPastEnd},
  };
  for (const Row& r : rows) {
    Image img;
    std::string err;
    EXPECT_FALSE(DecodeBmp(r.bytes, img, &err)) << r.name;
    EXPECT_FALSE(err.empty()) << r.name;
  }
}

Bytes Fixture(const char* name) {
  // Binary mode keeps the bytes as they are. A file that can't be opened yields an empty vector,
  // not an error at this point.
  std::ifstream in(std::string(KVR_FIXTURES_DIR) + "/screen/" + name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// JPEG is lossy, so each channel may be off by up to 24: 231 still passes for 255, 230 does not.
bool Near(uint32_t a, uint32_t b) {
  for (int shift : {0, 8, 16}) {
    int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
    if (d < -24 || d > 24) return false;
  }
  return true;
}

TEST(Picture, DecodesPngJpegGifAndBmpByContent) {
  Image img;
  std::string err;
  ASSERT_TRUE(DecodePicture(Fixture("alpha2x2.png"), img, &err)) << err;
  // Alpha is composed over black: white at 128 becomes grey 128, transparent green black.
  EXPECT_EQ(img.pixels, (std::vector<uint32_t>{R, W, 0x808080, K}));

  ASSERT_TRUE(DecodePicture(Fixture("green3x2.gif"), img, &err)) << err;
  EXPECT_EQ(img.pixels, (std::vector<uint32_t>{R, G, G, G, G, B}));

  ASSERT_TRUE(DecodePicture(Fixture("redblue16x8.jpg"), img, &err)) << err;
  ASSERT_EQ(img.width, 16);
  ASSERT_EQ(img.height, 8);
  // Only the two ends of the first row are checked, far from the edge between the colours, where
  // compression blurs them.
  EXPECT_TRUE(Near(img.pixels[0], R));
  EXPECT_TRUE(Near(img.pixels[15], B));

  ASSERT_TRUE(DecodePicture(MakeBmp({.height = 1, .data = {0, 0, 255, 0, 255, 0, 0, 0}}), img, &err));
  EXPECT_EQ(img.pixels, (std::vector<uint32_t>{R, G}));
}

TEST(Picture, RefusesUnknownBrokenAndOversized) {
  Image img;
  std::string err;
  EXPECT_FALSE(DecodePicture(Bytes{'h', 'e', 'l', 'l', 'o'}, img, &err));
  Bytes png = Fixture("alpha2x2.png");
  Bytes huge = png;
  // PNG numbers have the high byte first, so changing the top two bytes turns a width of 2 into
  // 16711682.
  huge[16] = 0x00;  // IHDR width 0x00FF0002: refused from the header, nothing decoded
  huge[17] = 0xFF;
  EXPECT_FALSE(DecodePicture(huge, img, &err));
  // The exact text shows that the size check refused it, and not a later decoding step.
  EXPECT_EQ(err, "picture size out of range");
  // The signature and the IHDR chunk take 33 bytes, so the size can still be read and the failure
  // has to come from the missing rest.
  Bytes cut(png.begin(), png.begin() + 40);
  EXPECT_FALSE(DecodePicture(cut, img, &err));
  Bytes gif = Fixture("green3x2.gif");
  // Bytes 6 to 9 of a GIF hold width and height in 16 bits each, here 65535 x 65535.
  gif[6] = 0xFF;
  gif[7] = 0xFF;
  gif[8] = 0xFF;
  gif[9] = 0xFF;
  EXPECT_FALSE(DecodePicture(gif, img, &err));

  // A 3 x 2 GIF whose frame, behind stray bytes, claims 31237 x 22796: refused before decoding.
  const Bytes strayFrame = {
      0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x03, 0x00, 0x02, 0x00, 0xf1, 0x00, 0x00, 0x00, 0xff,
      0x00, 0xff, 0x00, 0x00, 0x04, 0x00, 0xff, 0x00, 0x00, 0x00, 0x5c, 0x03, 0x00, 0x00, 0x00,
      0x02, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x02, 0x05, 0x7a, 0x0c, 0x59, 0x01, 0x02, 0x00, 0x00,
      0x08, 0x00, 0x00, 0x2a, 0x62, 0x00, 0x00, 0x3b, 0x60, 0x00, 0x00, 0x41, 0x10, 0x00, 0x3b};
  // The 3 x 2 in the file's header is within range, so the size of each frame has to be checked as
  // well.
  EXPECT_FALSE(DecodePicture(strayFrame, img, &err));
  EXPECT_EQ(err, "picture size out of range");

  // A frame whose LZW code size (44) is outside the format is refused, not handed on.
  Bytes badCodeSize = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x03, 0x00, 0xff, 0x00, 0x00, 0x00,
                       0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0c, 0x02, 0x00, 0x2c, 0x2c};
  badCodeSize.insert(badCodeSize.end(), 44, 0x2c);
  badCodeSize.insert(badCodeSize.end(), {0x00, 0x3b});
  EXPECT_FALSE(DecodePicture(badCodeSize, img, &err));
}

TEST(Picture, ToSurfaceInBothDepths) {
  Image img{2, 1, {0xFF8007, 0x000000}};
  auto s16 = ImageToSurface(img, PixelDepth::k16);
  ASSERT_NE(s16, nullptr);
  // 16 bits can't hold all of 128 and 7, so the expected value goes through the same conversion;
  // the 32-bit surface below keeps the colour exactly.
  EXPECT_EQ(s16->GetPixel(0, 0), RgbToRaw(PixelDepth::k16, {255, 128, 7}));
  auto s32 = ImageToSurface(img, PixelDepth::k32);
  EXPECT_EQ(s32->GetPixel(0, 0), 0xFF8007u);
  EXPECT_EQ(ImageToSurface(Image{}, PixelDepth::k16), nullptr);
  // 3 x 3 needs nine pixels and two are given; copying by width and height would read past the
  // end.
  EXPECT_EQ(ImageToSurface(Image{3, 3, {1, 2}}, PixelDepth::k16), nullptr);
}

}  // namespace
}  // namespace platform
