#include "media/bitmap_font.h"

#include <gtest/gtest.h>

#include "media/screen_fixture.h"

namespace media {
namespace {

using platform::PixelDepth;
using platform::Rect;
using namespace screentest;

class BitmapFontTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    Screen.ScreenDepth = PixelDepth::k16;
    dst = platform::Surface::Create(64, 16, PixelDepth::k16);
  }
  // x of every glyph's first column drawn in row y.
  std::vector<int32_t> Starts(int32_t y = 0) const {
    std::vector<int32_t> xs;
    for (int32_t x = 0; x < dst->Width(); ++x)
      if (dst->GetPixel(x, y) == Raw(PixelDepth::k16, kStart)) xs.push_back(x);
    return xs;
  }
  platform::SurfacePtr dst;
};

TEST_F(BitmapFontTest, GlyphRectanglesFollowTheRows) {
  // Origin (2, 3), height 6, every width 4 except "\"" (34) with 2.
  LoadSysFont("#fontfile glyphs.bmp\r\n#font sys 2,3,3,6\r\n#width sys 4,2," + Widths(92, 4) + "\r\n");
  const FontInfo* f = FontBMP.Font("sys");
  ASSERT_NE(f, nullptr);
  struct Row {
    int code;
    Rect rect;
  };
  const Row rows[] = {
      {33, {2, 3, 6, 9}},       {34, {6, 3, 8, 9}},     {35, {8, 3, 12, 9}},
      {64, {2 + 4 * 30 + 2, 3, 2 + 4 * 30 + 2 + 4, 9}}, {65, {2, 9, 6, 15}},
      {97, {2, 15, 6, 21}},     {126, {2 + 29 * 4, 15, 2 + 30 * 4, 21}},
  };
  for (const Row& r : rows) EXPECT_EQ(f->GlyphRect[r.code], r.rect) << r.code;
  EXPECT_EQ(f->GlyphX[35], 6);
  EXPECT_EQ(f->GlyphWidth[32], 3);
  EXPECT_EQ(f->Height, 6);
}

TEST_F(BitmapFontTest, AlignmentSpacingAndTheKey) {
  LoadSysFont();
  // Key from pixel (0, 0): the magenta bottom-right pixel of each glyph leaves the background.
  FontBMP.DrawText(dst.get(), 0, 0, "A", "sys", 0, 0);
  EXPECT_EQ(dst->GetPixel(0, 0), Raw(PixelDepth::k16, kStart));
  EXPECT_EQ(dst->GetPixel(1, 0), Raw(PixelDepth::k16, kInk));
  EXPECT_EQ(dst->GetPixel(3, 5), 0u);
  EXPECT_EQ(dst->GetPixel(2, 5), Raw(PixelDepth::k16, kInk));

  struct Row {
    const char* name;
    const char* text;
    int32_t x;
    int32_t align;
    float spacing;
    std::vector<int32_t> starts;
  };
  const Row rows[] = {
      {"left", "AB", 10, 0, 0, {10, 14}},
      {"blank advances without drawing", "A B", 10, 0, 0, {10, 17}},
      {"right: ends the blank widths before x", "AB  ", 40, 1, 0, {26, 30}},
      {"centre", "AB", 20, 2, 0, {16, 20}},
      {"fractional spacing rounds half to even", "AAAA", 0, 0, 0.5f, {0, 4, 9, 14}},
      {"right with spacing", "AB", 40, 1, 1, {30, 35}},
      {"a glyph reaching outside is skipped", "ABC", 58, 0, 0, {58}},
      {"negative x skips the first glyph only", "ABC", -2, 0, 0, {2, 6}},
      {"control bytes are skipped without moving", "A\tB", 0, 0, 0, {0, 4}},
      {"font names ignore case", "A", 5, 0, 0, {5}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    dst->BltColorFill(Rect{}, 0);
    FontBMP.DrawText(dst.get(), r.x, 0, r.text, std::string(r.name).find("case") != std::string::npos ? "SYS" : "sys",
                     r.align, r.spacing);
    EXPECT_EQ(Starts(), r.starts);
  }
  EXPECT_DOUBLE_EQ(FontBMP.GetTextWidth("AB  ", "sys", 0.5f), 4 + 4 + 3 + 3 + 4 * 0.5);
  EXPECT_DOUBLE_EQ(FontBMP.GetTextWidth("AB", "nope", 0), 0);
}

TEST_F(BitmapFontTest, ShiftJisBytesFollowTheByteRules) {
  LoadSysFont();
  // "ア" is 0x83 0x41 in Shift-JIS: the lead byte is skipped, the trail byte draws "A".
  // Half-width "ｱ" (0xB1) is skipped.
  FontBMP.DrawText(dst.get(), 8, 0, "\xE3\x82\xA2\xEF\xBD\xB1" "B", "sys", 0, 0);
  EXPECT_EQ(Starts(), (std::vector<int32_t>{8, 12}));
}

TEST_F(BitmapFontTest, UnknownFontsAndMissingImagesDrawNothing) {
  LoadSysFont();
  FontBMP.DrawText(dst.get(), 0, 0, "A", "big", 0, 0);
  FontBMP.DrawText(nullptr, 0, 0, "A", "sys", 0, 0);
  EXPECT_TRUE(Starts().empty());

  ResetBitmapFont();
  ASSERT_TRUE(FontBMP.LoadFontConfig(temp.Write("graphic/nofile.dat", "#fontfile missing.bmp\r\n#font sys 0,1,3,6\r\n")));
  EXPECT_NE(FontBMP.Font("sys"), nullptr);
  EXPECT_EQ(FontBMP.FontSurface(), nullptr);
  FontBMP.DrawText(dst.get(), 0, 0, "A", "sys", 0, 0);
  EXPECT_TRUE(Starts().empty());
}

TEST_F(BitmapFontTest, FontFileRules) {
  EXPECT_FALSE(FontBMP.ReLoadFontConfig()) << "nothing read yet";
  EXPECT_FALSE(FontBMP.LoadFontConfig(temp.File("graphic/none.dat")));

  // Fewer than 94 widths leave the rest at 0; blanks after commas end the list at the first
  // width; widths past the 94th are ignored; an eleventh font is ignored; unreadable numbers
  // keep the field; keys ignore case.
  std::string dat = "#fontfile glyphs.bmp\r\n#FONT a 1,x,3,6\r\n#width a 7,8,9\r\n"
                    "#width b 5, 6, 7\r\n#width c " + Widths(300, 2) + "\r\n";
  for (int i = 0; i < 9; ++i) dat += "#font f" + std::to_string(i) + " 0,0,1,1\r\n";
  LoadSysFont(dat);
  const FontInfo* a = FontBMP.Font("a");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->OriginX, 1);
  EXPECT_EQ(a->OriginY, 0);
  EXPECT_EQ(a->GlyphWidth[33], 7);
  EXPECT_EQ(a->GlyphWidth[35], 9);
  EXPECT_EQ(a->GlyphWidth[36], 0);
  const FontInfo* b = FontBMP.Font("b");
  EXPECT_EQ(b->GlyphWidth[33], 5);
  EXPECT_EQ(b->GlyphWidth[34], 0);
  const FontInfo* c = FontBMP.Font("c");
  EXPECT_EQ(c->GlyphWidth[126], 2);
  EXPECT_EQ(c->GlyphWidth[127], 0);
  EXPECT_EQ(c->GlyphWidth[255], 0);
  EXPECT_EQ(FontBMP.FontCount(), 10);
  EXPECT_NE(FontBMP.Font("f6"), nullptr);
  EXPECT_EQ(FontBMP.Font("f7"), nullptr);

  // Reading the file again keeps the indices and rectangles.
  const Rect before = FontBMP.Font("f3")->GlyphRect[40];
  ASSERT_TRUE(FontBMP.ReLoadFontConfig());
  EXPECT_EQ(FontBMP.FontCount(), 10);
  EXPECT_EQ(FontBMP.Font("f3")->GlyphRect[40], before);

  // A missing file changes nothing.
  EXPECT_FALSE(FontBMP.LoadFontConfig(temp.File("graphic/gone.dat")));
  EXPECT_NE(FontBMP.FontSurface(), nullptr);
}

TEST_F(BitmapFontTest, EmptyGlyphsNeverDrawTheWholeImage) {
  // A font without a "#font" line and with zero widths has empty glyph rectangles, and those at
  // the image's origin are all zero, which for a copy would mean the whole image.
  LoadSysFont("#fontfile glyphs.bmp\r\n#width z " + Widths(94, 0) + "\r\n");
  EXPECT_EQ(FontBMP.Font("z")->GlyphRect[33], Rect({0, 0, 0, 0}));
  auto big = platform::Surface::Create(200, 40, PixelDepth::k16);
  FontBMP.DrawText(big.get(), 0, 0, "!A", "z", 0, 0);
  for (int32_t y = 0; y < 40; ++y)
    for (int32_t x = 0; x < 200; ++x) ASSERT_EQ(big->GetPixel(x, y), 0u);
}

}  // namespace
}  // namespace media
