#include "canvas.h"

#include <gtest/gtest.h>

#include "platform/image.h"

namespace mkdata {
namespace {

TEST(Canvas, OpaqueColoursSurviveTheSixteenBitColourKey) {
  // Every colour, lifted by Opaque, is a non-zero RGB565 pixel; colours that already are stay.
  for (int r = 0; r < 256; r += 3) {
    for (int g = 0; g < 256; g += 3) {
      for (int b = 0; b < 16; ++b) {
        const Rgb c{uint8_t(r), uint8_t(g), uint8_t(b)};
        const Rgb o = Opaque(c);
        ASSERT_NE(platform::RgbToRaw(platform::PixelDepth::k16, o), 0u) << r << "," << g << "," << b;
        if (platform::RgbToRaw(platform::PixelDepth::k16, c) != 0) {
          ASSERT_EQ(o, c);
        }
      }
    }
  }
}

TEST(Canvas, ShapesBlendByCoverage) {
  Canvas c(20, 20, {0, 0, 0});
  c.FillRect(-5, -5, 10, 10, {200, 100, 0}, 0.5);  // cut at the canvas edge
  EXPECT_EQ(c.Get(4, 4), (Rgb{100, 50, 0}));
  EXPECT_EQ(c.Get(5, 5), (Rgb{0, 0, 0}));
  // A rounded rectangle leaves its corner pixel (mostly) uncovered and its middle full.
  Canvas r(20, 10);
  r.FillRoundRect(0, 0, 20, 10, 5, {255, 255, 255});
  EXPECT_LT(r.Get(0, 0).r, 60);
  EXPECT_EQ(r.Get(10, 5), (Rgb{255, 255, 255}));
  // A circle of radius 4 covers its centre, not a pixel 6 away.
  Canvas o(20, 20);
  o.FillCircle(10, 10, 4, {0, 255, 0});
  EXPECT_EQ(o.Get(10, 10).g, 255);
  EXPECT_EQ(o.Get(16, 10).g, 0);
  EXPECT_EQ(c.Get(-1, 3), Rgb{});  // outside reads black
}

TEST(Canvas, CropPasteAndBmp) {
  Canvas c(8, 4, {10, 20, 30});
  c.Set(1, 1, {0, 0, 0});
  Canvas dst(8, 4, {255, 255, 255});
  dst.Paste(c.Crop(0, 0, 4, 4), 2, 0, /*skipBlack=*/true);
  EXPECT_EQ(dst.Get(2, 0), (Rgb{10, 20, 30}));
  EXPECT_EQ(dst.Get(3, 1), (Rgb{255, 255, 255}));  // the black pixel was left out
  EXPECT_EQ(dst.Get(1, 0), (Rgb{255, 255, 255}));
  platform::Image image;
  const std::vector<uint8_t> bmp = dst.ToBmp();
  ASSERT_TRUE(platform::DecodeBmp(bmp, image));
  EXPECT_EQ(image.width, 8);
  EXPECT_EQ(image.height, 4);
  EXPECT_EQ(image.pixels[2] & 0xFFFFFF, 0x0A141Eu);
}

TEST(Canvas, TextDrawsInTheColourItIsGiven) {
  const TextStyle style{.height = 16, .bold = true};
  ASSERT_GT(Canvas::TextWidth("H", style), 4);
  Canvas c(40, 20);
  c.TextCentered(0, 0, 40, 20, "H", style, {0, 0, 255});
  int inked = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x) {
      const Rgb p = c.Get(x, y);
      EXPECT_EQ(p.r, 0);
      if (p.b > 200) ++inked;
    }
  EXPECT_GT(inked, 10);
}

}  // namespace
}  // namespace mkdata
