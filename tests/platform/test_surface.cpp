/*
 * Tests surface copies, stretches, fills, colour keys and colour conversion, mostly by writing
 * small images as strings of digits and comparing whole pictures. A table of cases runs at both
 * pixel depths, and each case builds a new source and destination, so none sees the pixels or key
 * another one left. The separate tests cover what the table's two fixed pictures cannot: copies of
 * a surface onto itself, raw values above 9, size caps, and offsets near the ends of int32_t.
 */
#include "platform/surface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

using Grid = std::vector<std::string>;  // one digit per raw pixel value

// The first row sets the width, so the grid needs at least one row and no row may be shorter than
// the first.
SurfacePtr FromGrid(const Grid& g, PixelDepth depth) {
  auto s = Surface::Create(static_cast<int32_t>(g[0].size()), static_cast<int32_t>(g.size()), depth);
  for (int32_t y = 0; y < s->Height(); ++y)
    for (int32_t x = 0; x < s->Width(); ++x) s->SetPixel(x, y, static_cast<uint32_t>(g[y][x] - '0'));
  return s;
}

// Undoes FromGrid as long as raw values stay within 0 to 9. The '?' only sizes the rows; the loop
// overwrites it.
Grid ToGrid(const Surface& s) {
  Grid g(static_cast<size_t>(s.Height()), std::string(static_cast<size_t>(s.Width()), '?'));
  for (int32_t y = 0; y < s.Height(); ++y)
    for (int32_t x = 0; x < s.Width(); ++x) g[y][x] = static_cast<char>('0' + s.GetPixel(x, y));
  return g;
}

enum class Op { kFast, kBlt, kFill };

// Fields the operation ignores hold zero, or -1 for the key. Rectangles are left, top, right,
// bottom, with right and bottom exclusive: source {1, 0, 3, 2} takes columns 1 and 2, giving 23
// over 56.
struct BlitCase {
  const char* name;
  Op op;
  int32_t x, y;    // kFast
  Rect dst;        // kBlt, kFill
  Rect src;        // kFast, kBlt
  uint32_t flags;
  int key;         // -1: no key on the source
  uint32_t fill;   // kFill
  bool ok;
  Grid expect;     // empty: destination unchanged
};

// Source: 3 x 2 of 1..6; destination: 4 x 3 of 9.
const Grid kSrc = {"123", "456"};
// No source digit is 9 and the fills write 7, so a 9 in a result is a pixel left alone.
const Grid kDst = {"9999", "9999", "9999"};

// Stretch results follow from sampling at pixel centres: source x = floor((x + 0.5) * source width
// / destination width). From 3 to 4 columns that gives 0.375, 1.125, 1.875 and 2.625, so columns
// 0, 1, 1, 2 and the row 1223. An all-zero rectangle stands for the whole surface, while another
// empty one such as {1, 0, 1, 2} is refused. A copy that does not fit is refused whole, not
// clipped: 3 columns at x = 2 would end at 5, past the width of 4.
const BlitCase kBlitCases[] = {
    {"FastWholeByZeroRect", Op::kFast, 1, 1, {}, {}, 0, -1, 0, true, {"9999", "9123", "9456"}},
    {"FastSkipsKeyedPixels", Op::kFast, 1, 1, {}, {}, kBltSrcColorKey, 2, 0, true,
     {"9999", "9193", "9456"}},
    {"FastKeyFlagWithoutKeyCopiesAll", Op::kFast, 1, 1, {}, {}, kBltSrcColorKey, -1, 0, true,
     {"9999", "9123", "9456"}},
    {"FastKeyWithoutFlagCopiesAll", Op::kFast, 1, 1, {}, {}, kBltWait, 2, 0, true,
     {"9999", "9123", "9456"}},
    {"FastPartOfSource", Op::kFast, 0, 0, {}, {1, 0, 3, 2}, 0, -1, 0, true, {"2399", "5699", "9999"}},
    {"FastPastRightDrawsNothing", Op::kFast, 2, 0, {}, {}, 0, -1, 0, false, {}},
    {"FastPastBottomDrawsNothing", Op::kFast, 0, 2, {}, {}, 0, -1, 0, false, {}},
    {"FastNegativeXDrawsNothing", Op::kFast, -1, 0, {}, {}, 0, -1, 0, false, {}},
    {"FastSourceRectOutsideSource", Op::kFast, 0, 0, {}, {0, 0, 4, 2}, 0, -1, 0, false, {}},
    {"FastEmptySourceRect", Op::kFast, 0, 0, {}, {1, 0, 1, 2}, 0, -1, 0, false, {}},
    {"FastInvertedSourceRect", Op::kFast, 0, 0, {}, {2, 0, 1, 2}, 0, -1, 0, false, {}},
    {"BltSameSizeIsACopy", Op::kBlt, 0, 0, {1, 0, 4, 2}, {}, 0, -1, 0, true, {"9123", "9456", "9999"}},
    {"BltEnlargesByRepeating", Op::kBlt, 0, 0, {0, 0, 4, 2}, {0, 0, 2, 1}, 0, -1, 0, true,
     {"1122", "1122", "9999"}},
    {"BltShrinksToCentrePixel", Op::kBlt, 0, 0, {0, 0, 1, 1}, {}, 0, -1, 0, true,
     {"5999", "9999", "9999"}},
    {"BltZeroDestIsWholeSurface", Op::kBlt, 0, 0, {}, {}, 0, -1, 0, true, {"1223", "4556", "4556"}},
    {"BltStretchKeepsKey", Op::kBlt, 0, 0, {0, 0, 4, 2}, {0, 0, 2, 1}, kBltSrcColorKey, 1, 0, true,
     {"9922", "9922", "9999"}},
    {"BltDestOutsideDrawsNothing", Op::kBlt, 0, 0, {2, 0, 5, 2}, {}, 0, -1, 0, false, {}},
    {"BltDestNegativeDrawsNothing", Op::kBlt, 0, 0, {-1, 0, 2, 2}, {}, 0, -1, 0, false, {}},
    {"FillRect", Op::kFill, 0, 0, {1, 1, 3, 2}, {}, 0, -1, 7, true, {"9999", "9779", "9999"}},
    {"FillZeroRectIsWholeSurface", Op::kFill, 0, 0, {}, {}, 0, -1, 7, true, {"7777", "7777", "7777"}},
    {"FillOutsideDrawsNothing", Op::kFill, 0, 0, {3, 0, 5, 1}, {}, 0, -1, 7, false, {}},
    {"FillEmptyDrawsNothing", Op::kFill, 0, 0, {1, 1, 1, 3}, {}, 0, -1, 7, false, {}},
};

class BlitTable : public ::testing::TestWithParam<PixelDepth> {};

TEST_P(BlitTable, EveryRule) {
  for (const BlitCase& c : kBlitCases) {
    SCOPED_TRACE(c.name);
    auto src = FromGrid(kSrc, GetParam());
    auto dst = FromGrid(kDst, GetParam());
    if (c.key >= 0) src->SetColorKey(static_cast<uint32_t>(c.key));
    bool ok = false;
    switch (c.op) {
      case Op::kFast: ok = dst->BltFast(c.x, c.y, *src, c.src, c.flags); break;
      case Op::kBlt: ok = dst->Blt(c.dst, *src, c.src, c.flags); break;
      case Op::kFill: ok = dst->BltColorFill(c.dst, c.fill); break;
    }
    EXPECT_EQ(ok, c.ok);
    // Refused operations list no grid, so returning false must also mean that no pixel was
    // written.
    EXPECT_EQ(ToGrid(*dst), c.expect.empty() ? kDst : c.expect);
  }
}

INSTANTIATE_TEST_SUITE_P(Depths, BlitTable, ::testing::Values(PixelDepth::k16, PixelDepth::k32),
                         [](const auto& info) {
                           return info.param == PixelDepth::k16 ? std::string("Rgb565")
                                                                : std::string("Xrgb8888");
                         });

TEST(Surface, SelfCopyGoesThroughATemporary) {
  // Overlapping copies of a surface onto itself must read the old pixels, not the new ones.
  auto s = FromGrid({"1234"}, PixelDepth::k16);
  // Copying in place from left to right would read pixels it had just written and give 1111.
  EXPECT_TRUE(s->BltFast(1, 0, *s, Rect{0, 0, 3, 1}, 0));
  EXPECT_EQ(ToGrid(*s), Grid({"1123"}));

  auto t = FromGrid({"1200", "3400", "0000", "0000"}, PixelDepth::k32);
  EXPECT_TRUE(t->Blt(Rect{}, *t, Rect{0, 0, 2, 2}, 0));
  EXPECT_EQ(ToGrid(*t), Grid({"1122", "1122", "3344", "3344"}));
}

TEST(Surface, KeyIsOneExactRawValue) {
  auto src = Surface::Create(3, 1, PixelDepth::k16);
  src->SetPixel(0, 0, 0x0800);
  src->SetPixel(1, 0, 0x0801);
  src->SetPixel(2, 0, 0x1800);
  src->SetColorKey(0x10800);  // masked to 16 bits
  EXPECT_EQ(src->ColorKey(), 0x0800u);
  auto dst = Surface::Create(3, 1, PixelDepth::k16);
  // The fill differs from all three source pixels, so a skipped pixel cannot be mistaken for a
  // copied one.
  dst->BltColorFill(Rect{}, 0xFFFF);
  ASSERT_TRUE(dst->BltFast(0, 0, *src, Rect{}, kBltSrcColorKey));
  EXPECT_EQ(dst->GetPixel(0, 0), 0xFFFFu);
  EXPECT_EQ(dst->GetPixel(1, 0), 0x0801u);
  EXPECT_EQ(dst->GetPixel(2, 0), 0x1800u);
}

TEST(Surface, DepthMismatchAndSizeCaps) {
  auto a = Surface::Create(2, 2, PixelDepth::k16);
  auto b = Surface::Create(2, 2, PixelDepth::k32);
  EXPECT_FALSE(a->BltFast(0, 0, *b, Rect{}, 0));
  EXPECT_FALSE(a->Blt(Rect{}, *b, Rect{}, 0));
  EXPECT_EQ(Surface::Create(0, 5, PixelDepth::k16), nullptr);
  EXPECT_EQ(Surface::Create(5, -1, PixelDepth::k16), nullptr);
  EXPECT_EQ(Surface::Create(kMaxSurfaceSide + 1, 1, PixelDepth::k16), nullptr);
  // Each side is within its own limit here, so the refusal shows that the total size is capped
  // too.
  EXPECT_EQ(Surface::Create(kMaxSurfaceSide, kMaxSurfaceSide, PixelDepth::k32), nullptr);
  EXPECT_NE(Surface::Create(640, 480, PixelDepth::k32), nullptr);
}

TEST(Surface, HugeOffsetsDoNotOverflow) {
  auto dst = Surface::Create(4, 4, PixelDepth::k32);
  auto src = Surface::Create(4, 4, PixelDepth::k32);
  // INT32_MAX - 1 + 4 does not fit in int32_t; wrapped, it would be negative and pass a plain
  // comparison with the width.
  EXPECT_FALSE(dst->BltFast(INT32_MAX - 1, 0, *src, Rect{}, 0));
  EXPECT_FALSE(dst->BltFast(0, INT32_MAX, *src, Rect{}, 0));
  EXPECT_FALSE(dst->Blt(Rect{INT32_MIN, 0, 2, 2}, *src, Rect{}, 0));
}

TEST(Surface, ColourConversions) {
  struct Row {
    PixelDepth depth;
    Rgb rgb;
    uint32_t raw;
    Rgb back;
  };
  // At 16 bits the low bits are dropped, then refilled from the high ones: green 128 >> 2 stores
  // 32, and 32 << 2 | 32 >> 4 reads back as 130.
  const Row rows[] = {
      {PixelDepth::k16, {255, 255, 255}, 0xFFFF, {255, 255, 255}},
      {PixelDepth::k16, {255, 128, 7}, 0xFC00, {255, 130, 0}},
      {PixelDepth::k16, {7, 3, 7}, 0x0000, {0, 0, 0}},  // near-black becomes the black key
      {PixelDepth::k16, {0, 0, 255}, 0x001F, {0, 0, 255}},
      {PixelDepth::k32, {1, 2, 3}, 0x010203, {1, 2, 3}},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(RgbToRaw(r.depth, r.rgb), r.raw);
    EXPECT_EQ(RawToRgb(r.depth, r.raw), r.back);
  }
  EXPECT_EQ(DepthForScreenColors(0), PixelDepth::k16);
  EXPECT_EQ(DepthForScreenColors(1), PixelDepth::k16);
  EXPECT_EQ(DepthForScreenColors(2), PixelDepth::k32);
  EXPECT_EQ(DepthForScreenColors(3), PixelDepth::k32);
}

}  // namespace
}  // namespace platform
