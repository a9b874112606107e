#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/image.h"

namespace platform {
namespace {

using Bytes = std::vector<uint8_t>;
using Pixels = std::vector<uint32_t>;

constexpr uint32_t R = 0xFF0000, G = 0x00FF00, B = 0x0000FF, W = 0xFFFFFF, K = 0;

void Put16(Bytes& b, uint32_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}

// Packs codes LSB first, widening them exactly when a decoder does (the table reaching the
// next power of two), then splits them into sub-blocks of at most `blockSize` bytes.
Bytes PackCodes(int minCodeSize, const std::vector<int>& codes, size_t blockSize = 255) {
  const int clear = 1 << minCodeSize;
  int width = minCodeSize + 1, next = clear + 2;
  bool afterClear = true;
  Bytes packed;
  uint32_t acc = 0;
  int have = 0;
  for (int code : codes) {
    acc |= uint32_t(code) << have;
    have += width;
    while (have >= 8) {
      packed.push_back(uint8_t(acc));
      acc >>= 8;
      have -= 8;
    }
    if (code == clear) {
      width = minCodeSize + 1;
      next = clear + 2;
      afterClear = true;
    } else if (afterClear) {
      afterClear = false;
    } else if (next < 4096) {
      ++next;
      if (next == (1 << width) && width < 12) ++width;
    }
  }
  if (have > 0) packed.push_back(uint8_t(acc));
  Bytes out;
  for (size_t i = 0; i < packed.size(); i += blockSize) {
    const size_t n = std::min(blockSize, packed.size() - i);
    out.push_back(uint8_t(n));
    out.insert(out.end(), packed.begin() + i, packed.begin() + i + n);
  }
  out.push_back(0);
  return out;
}

// Every pixel as its own literal: clear, the indexes, end.
std::vector<int> Literals(int minCodeSize, const std::vector<int>& indexes) {
  std::vector<int> codes{1 << minCodeSize};
  codes.insert(codes.end(), indexes.begin(), indexes.end());
  codes.push_back((1 << minCodeSize) + 1);
  return codes;
}

struct GifSpec {
  const char* version = "GIF89a";
  int screenW = 2, screenH = 2;
  Pixels global{R, G, B, W};  // empty: no global table
  int left = 0, top = 0, frameW = 2, frameH = 2;
  Pixels local{};  // non-empty: a local table
  bool interlaced = false;
  int transparent = -1;  // >= 0: a graphic control extension naming it
  int minCodeSize = 2;
  std::vector<int> codes{};  // default: the indexes as literals
  std::vector<int> indexes{0, 1, 2, 3};
  size_t blockSize = 255;
};

void PutTable(Bytes& b, const Pixels& table) {
  for (uint32_t c : table) b.insert(b.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
}

// Table sizes are powers of two from 2: 4 entries give flag bits 1.
uint8_t TableBits(const Pixels& table) {
  uint8_t bits = 0;
  while ((size_t{2} << bits) < table.size()) ++bits;
  return bits;
}

Bytes MakeGif(const GifSpec& s) {
  Bytes b(s.version, s.version + 6);
  Put16(b, uint32_t(s.screenW));
  Put16(b, uint32_t(s.screenH));
  b.push_back(s.global.empty() ? 0 : uint8_t(0x80 | TableBits(s.global)));
  b.insert(b.end(), {0, 0});
  PutTable(b, s.global);
  b.insert(b.end(), {0x21, 0xFE, 3, 'h', 'i', '!', 0});  // a comment to skip
  if (s.transparent >= 0) b.insert(b.end(), {0x21, 0xF9, 4, 1, 0, 0, uint8_t(s.transparent), 0});
  b.push_back(0x2C);
  Put16(b, uint32_t(s.left));
  Put16(b, uint32_t(s.top));
  Put16(b, uint32_t(s.frameW));
  Put16(b, uint32_t(s.frameH));
  b.push_back(uint8_t((s.local.empty() ? 0 : 0x80 | TableBits(s.local)) | (s.interlaced ? 0x40 : 0)));
  PutTable(b, s.local);
  b.push_back(uint8_t(s.minCodeSize));
  const Bytes data = PackCodes(s.minCodeSize, s.codes.empty() ? Literals(s.minCodeSize, s.indexes) : s.codes,
                               s.blockSize);
  b.insert(b.end(), data.begin(), data.end());
  b.push_back(0x3B);
  return b;
}

struct Decoded {
  bool ok = false;
  Image image;
  std::string error;
};

Decoded Decode(const Bytes& bytes) {
  Decoded d;
  d.ok = DecodeGif(bytes, d.image, &d.error);
  return d;
}

TEST(Gif, DecodesTablesTransparencyInterlaceAndPlacement) {
  struct Row {
    const char* name;
    GifSpec spec;
    int width, height;
    Pixels pixels;
  };
  const std::vector<Row> rows = {
      {"2x2 global table", {}, 2, 2, {R, G, B, W}},
      {"GIF87a", {.version = "GIF87a"}, 2, 2, {R, G, B, W}},
      {"local table wins", {.local = {W, B, G, R}}, 2, 2, {W, B, G, R}},
      {"local table only", {.global = {}, .local = {B, R}, .indexes = {1, 0, 0, 1}}, 2, 2, {R, B, B, R}},
      {"transparent index is black", {.transparent = 1}, 2, 2, {R, K, B, W}},
      {"indexes past the table are black", {.global = {R, G}, .indexes = {0, 1, 2, 3}}, 2, 2, {R, G, K, K}},
      {"no table at all is black", {.global = {}}, 2, 2, {K, K, K, K}},
      // Rows arrive as 0, 4, 2, 6, 1, 3, 5, 7: row r has the colour of index r % 4.
      {"interlaced",
       {.screenW = 1, .screenH = 8, .frameW = 1, .frameH = 8, .interlaced = true, .indexes = {0, 0, 2, 2, 1, 3, 1, 3}},
       1, 8, {R, G, B, W, R, G, B, W}},
      {"interlaced, fewer rows than one step",
       {.screenW = 1, .screenH = 3, .frameW = 1, .frameH = 3, .interlaced = true, .indexes = {0, 2, 1}},
       1, 3, {R, G, B}},
      {"frame placed on the screen",
       {.screenW = 3, .screenH = 3, .left = 1, .top = 1, .indexes = {0, 1, 2, 3}}, 3, 3, {K, K, K, K, R, G, K, B, W}},
      {"frame past the screen widens it",
       {.screenW = 1, .screenH = 1, .left = 1, .frameW = 2, .frameH = 1, .indexes = {3, 2}}, 3, 1, {K, W, B}},
      {"empty screen takes the frame", {.screenW = 0, .screenH = 0}, 2, 2, {R, G, B, W}},
      {"codes across one-byte sub-blocks", {.blockSize = 1}, 2, 2, {R, G, B, W}},
  };
  for (const Row& r : rows) {
    const Decoded d = Decode(MakeGif(r.spec));
    ASSERT_TRUE(d.ok) << r.name << ": " << d.error;
    EXPECT_EQ(d.image.width, r.width) << r.name;
    EXPECT_EQ(d.image.height, r.height) << r.name;
    EXPECT_EQ(d.image.pixels, r.pixels) << r.name;
  }
}

TEST(Gif, LzwStringCodesAndAFullTable) {
  // Code size 2: clear 4, end 5, new strings from 6, codes 4 bits wide once 8 is next.
  // 1 | 1 adds 6 = "1 1" | 6 adds 7 = "1 1" | 8 is the string being defined: 6 plus its own
  // first index, "1 1 1". Seven pixels in all.
  GifSpec s{.screenW = 10, .screenH = 1, .frameW = 10, .frameH = 1};
  s.codes = {4, 1, 1, 6, 8, 5};
  Decoded d = Decode(MakeGif(s));
  ASSERT_TRUE(d.ok) << d.error;
  EXPECT_EQ(d.image.pixels, (Pixels{G, G, G, G, G, G, G, K, K, K}));

  // 0 | 1 adds 6 = "0 1" | 6 adds 7 = "1 0" | 7: 0 1 0 1 1 0.
  s.codes = {4, 0, 1, 6, 7, 5};
  d = Decode(MakeGif(s));
  ASSERT_TRUE(d.ok) << d.error;
  EXPECT_EQ(d.image.pixels, (Pixels{R, G, R, G, G, R, K, K, K, K}));

  // 6000 literals at code size 8 fill the 4096-entry table, after which codes stay 12 bits
  // wide and nothing more is added. The last entry, 4095, came from literals 3837 and 3838;
  // a clear after it starts over at 9 bits.
  Pixels palette(256);
  for (uint32_t k = 0; k < 256; ++k) palette[k] = k * 0x010101;
  std::vector<int> indexes(6000);
  for (size_t k = 0; k < indexes.size(); ++k) indexes[k] = int((k * 37) % 256);
  std::vector<int> codes = Literals(8, indexes);
  codes.insert(codes.begin() + 5001, {4095, 256});
  std::vector<int> expected(indexes.begin(), indexes.begin() + 5000);
  expected.insert(expected.end(), {indexes[3837], indexes[3838]});
  expected.insert(expected.end(), indexes.begin() + 5000, indexes.end() - 2);
  const GifSpec big{.screenW = 100, .screenH = 60, .global = palette, .frameW = 100, .frameH = 60,
                    .minCodeSize = 8, .codes = codes, .blockSize = 7};
  d = Decode(MakeGif(big));
  ASSERT_TRUE(d.ok) << d.error;
  ASSERT_EQ(d.image.pixels.size(), 6000u);
  for (size_t k = 0; k < expected.size(); ++k) {
    ASSERT_EQ(d.image.pixels[k], palette[size_t(expected[k])]) << "pixel " << k;
  }
}

TEST(Gif, CutOffOrBrokenDataKeepsThePixelsSoFar) {
  const GifSpec s{.screenW = 4, .screenH = 2, .frameW = 4, .frameH = 2, .indexes = {0, 1, 2, 3, 3, 2, 1, 0}};
  const Bytes whole = MakeGif(s);
  ASSERT_TRUE(Decode(whole).ok);

  // Cut after the first data byte (two 3-bit codes: clear and the first pixel): one pixel.
  const size_t dataAt = whole.size() - PackCodes(2, Literals(2, s.indexes)).size() - 1;
  Decoded d = Decode(Bytes(whole.begin(), whole.begin() + dataAt + 2));
  ASSERT_TRUE(d.ok) << d.error;
  EXPECT_EQ(d.image.pixels, (Pixels{R, K, K, K, K, K, K, K}));

  // Missing end code, terminator and trailer: every pixel is there.
  std::vector<int> noEnd = Literals(2, s.indexes);
  noEnd.pop_back();
  GifSpec open = s;
  open.codes = noEnd;
  Bytes cut = MakeGif(open);
  cut.resize(cut.size() - 2);
  d = Decode(cut);
  ASSERT_TRUE(d.ok) << d.error;
  EXPECT_EQ(d.image.pixels, (Pixels{R, G, B, W, W, B, G, R}));

  // A code the table does not hold yet stops decoding there; the rest stays black.
  GifSpec broken = s;
  broken.codes = {4, 0, 7, 1, 5};  // after the first pixel only 6 can be next
  d = Decode(MakeGif(broken));
  ASSERT_TRUE(d.ok) << d.error;
  EXPECT_EQ(d.image.pixels, (Pixels{R, K, K, K, K, K, K, K}));

  // Extra data past the frame is ignored.
  GifSpec extra = s;
  extra.indexes.insert(extra.indexes.end(), 50, 1);
  d = Decode(MakeGif(extra));
  ASSERT_TRUE(d.ok) << d.error;
  EXPECT_EQ(d.image.pixels, (Pixels{R, G, B, W, W, B, G, R}));
}

TEST(Gif, RefusesHostileAndUnreadableFiles) {
  struct Row {
    const char* name;
    Bytes bytes;
  };
  const Bytes good = MakeGif({});
  auto cutTo = [&](size_t n) { return Bytes(good.begin(), good.begin() + n); };
  std::vector<Row> rows = {
      {"empty", {}},
      {"not a GIF", {'G', 'I', 'F', '9', '0', 'a', 2, 0, 2, 0, 0, 0, 0}},
      {"header cut off", cutTo(10)},
      {"colour table cut off", cutTo(20)},
      {"no image before the trailer", {'G', 'I', 'F', '8', '9', 'a', 2, 0, 2, 0, 0, 0, 0, 0x3B}},
      {"no image at all", cutTo(13 + 12)},
      {"extension cut off", cutTo(13 + 12 + 4)},
      {"image descriptor cut off", cutTo(13 + 12 + 7 + 5)},
      {"code size missing", cutTo(13 + 12 + 7 + 10)},
      {"no image data", cutTo(13 + 12 + 7 + 10 + 1)},
      {"only a clear code", MakeGif({.codes = {4, 5}})},
      {"string code first", MakeGif({.codes = {4, 6, 5}})},
      {"frame of width 0", MakeGif({.screenW = 0, .frameW = 0})},
      {"screen too large", MakeGif({.screenW = 0xFFFF, .screenH = 2})},
      {"frame past the side cap", MakeGif({.left = 0xFFFF, .frameW = 0xFFFF})},
      {"too many pixels", MakeGif({.screenW = 8192, .screenH = 8192})},
      {"frame claims 31237 x 22796", MakeGif({.frameW = 31237, .frameH = 22796})},
  };
  for (uint8_t codeSize : {0, 1, 9, 12, 44}) {
    Bytes bad = good;
    bad[13 + 12 + 7 + 10] = codeSize;
    rows.push_back({"code size out of range", bad});
  }
  for (const Row& r : rows) {
    Image img{5, 5, Pixels(25, W)};
    std::string err;
    EXPECT_FALSE(DecodeGif(r.bytes, img, &err)) << r.name;
    EXPECT_FALSE(err.empty()) << r.name;
    EXPECT_EQ(img.width, 5) << r.name << ": a refused file leaves the image alone";
  }
  std::string err;
  Image img;
  EXPECT_FALSE(DecodeGif(MakeGif({.screenW = 8192, .screenH = 8192}), img, &err));
  EXPECT_EQ(err, "picture size out of range");
}

Bytes Fixture(const char* name) {
  std::ifstream in(std::string(KVR_FIXTURES_DIR) + "/screen/" + name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

TEST(Gif, PicturesRouteGifsHereIncludingTheLibraryCrashFile) {
  Image img;
  std::string err;
  ASSERT_TRUE(DecodePicture(MakeGif({.transparent = 0}), img, &err)) << err;
  EXPECT_EQ(img.pixels, (Pixels{K, G, B, W}));

  // This file made the library's own GIF loader free memory it did not own.
  const Bytes crash = Fixture("badfree.gif");
  ASSERT_EQ(crash.size(), 286u);
  if (DecodePicture(crash, img, &err)) {
    EXPECT_EQ(img.pixels.size(), size_t(img.width) * size_t(img.height));
  }
}

}  // namespace
}  // namespace platform
