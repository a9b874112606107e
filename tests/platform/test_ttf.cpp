/*
 * Checks font metrics and text drawing by measuring which pixels changed instead of comparing
 * glyph images, so that the results do not hang on one exact font. Each test asks Font for a face
 * and skips itself when there is none. The drawing tests then write on a new surface, whose pixels
 * start at 0, and mostly let Inked reduce the result to a box whose edges they check.
 */
#include "platform/ttf.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

constexpr Rgb kCyan{0, 255, 255};

// The bounding box of pixels that are not the background.
Rect Inked(const Surface& s, uint32_t background = 0) {
  // Starts inside out, so the first inked pixel replaces all four sides. Without ink, right and
  // bottom stay -1, which the test of DrawTextAt relies on.
  Rect r{s.Width(), s.Height(), -1, -1};
  for (int32_t y = 0; y < s.Height(); ++y)
    for (int32_t x = 0; x < s.Width(); ++x)
      if (s.GetPixel(x, y) != background) {
        r.left = std::min(r.left, x);
        r.top = std::min(r.top, y);
        r.right = std::max(r.right, x + 1);
        r.bottom = std::max(r.bottom, y + 1);
      }
  return r;
}

std::unique_ptr<TextFont> Font(const char* face, int32_t height = 12) {
  auto f = TextFont::Create(FontSpec{.face = face, .height = height});
  return f;
}

TEST(TextFont, CellHeightAndWidths) {
  auto f = Font("");
  if (!f) GTEST_SKIP() << "no fonts installed";
  EXPECT_NEAR(f->LineHeight(), 12, 1);
  EXPECT_GT(f->TextWidth("WW"), f->TextWidth("W"));
  EXPECT_EQ(f->TextWidth(""), 0);
  auto big = Font("", 26);
  EXPECT_NEAR(big->LineHeight(), 26, 1);
  EXPECT_EQ(TextFont::Create(FontSpec{.height = 0}), nullptr);
}

TEST(TextFont, JapaneseFallsBackToTheJapaneseFace) {
  auto latin = Font("DejaVu Sans");
  // The path shows which face was really opened; with any other one the fallback would not be what
  // is tested.
  if (!latin || latin->FacePath().find("DejaVu") == std::string::npos) GTEST_SKIP() << "no DejaVu";
  auto s = Surface::Create(64, 16, PixelDepth::k32);
  DrawSurfaceText(*s, *latin, s->Bounds(), "\xE3\x81\x82", kCyan, kTextSingleLine);  // "あ"
  Rect ink = Inked(*s);
  EXPECT_GT(ink.Width(), 6) << "the kana is drawn, not a missing-glyph box of nothing";
  // Undecodable bytes neither crash nor stop the line.
  DrawSurfaceText(*s, *latin, s->Bounds(), "\xFF\xC3(A", kCyan, kTextSingleLine);
}

TEST(DrawSurfaceText, AlignmentClippingAndBackground) {
  auto f = Font("");
  if (!f) GTEST_SKIP() << "no fonts installed";
  for (PixelDepth depth : {PixelDepth::k16, PixelDepth::k32}) {
    auto s = Surface::Create(100, 40, depth);
    DrawSurfaceText(*s, *f, Rect{10, 5, 90, 40}, "Hi", kCyan, kTextSingleLine | kTextRight);
    Rect ink = Inked(*s);
    EXPECT_LE(ink.right, 90);
    // The last glyph may have a little blank space on its right, hence the slack of 4 pixels. With
    // no ink, right would be -1 and fail here.
    EXPECT_GE(ink.right, 86);
    EXPECT_GE(ink.top, 5);

    // Clipped to the rectangle: nothing below its bottom.
    auto c = Surface::Create(100, 40, depth);
    DrawSurfaceText(*c, *f, Rect{0, 0, 100, 6}, "Hg", kCyan, kTextSingleLine);
    EXPECT_LE(Inked(*c).bottom, 6);

    // The opaque mode fills the line's extent with the background first.
    auto o = Surface::Create(100, 40, depth);
    const Rgb grey{128, 128, 128};
    DrawSurfaceText(*o, *f, Rect{0, 0, 100, 40}, "ab", kCyan, kTextSingleLine, &grey);
    EXPECT_EQ(o->GetPixel(0, 0), RgbToRaw(depth, grey));
    // The far corner lies outside the short line of text, so the fill must not spread over the
    // whole rectangle.
    EXPECT_EQ(o->GetPixel(99, 39), 0u);
  }
}

TEST(DrawSurfaceText, WordBreakWrapsAtBlanks) {
  auto f = Font("");
  if (!f) GTEST_SKIP() << "no fonts installed";
  auto s = Surface::Create(200, 60, PixelDepth::k32);
  // A box 2 pixels wider than the first word and its blank has no room for a second word, so the
  // three words take three lines.
  const int32_t w = f->TextWidth("alpha ");
  const int32_t h = DrawSurfaceText(*s, *f, Rect{0, 0, w + 2, 60}, "alpha beta gamma", kCyan,
                                    kTextWordBreak);
  EXPECT_EQ(h, 3 * f->LineHeight());
  auto one = Surface::Create(200, 60, PixelDepth::k32);
  // With both flags set, the single line wins and nothing wraps.
  EXPECT_EQ(DrawSurfaceText(*one, *f, Rect{0, 0, w + 2, 60}, "alpha beta gamma", kCyan,
                            kTextWordBreak | kTextSingleLine),
            f->LineHeight());
}

TEST(DrawTextAt, UsesTheSurfaceFontAndColour) {
  auto f = Font("");
  if (!f) GTEST_SKIP() << "no fonts installed";
  auto s = Surface::Create(60, 20, PixelDepth::k32);
  DrawTextAt(*s, 0, 0, "X");
  EXPECT_EQ(Inked(*s).right, -1) << "no font: nothing drawn";
  // The surface gets a plain pointer and f keeps ownership; f is declared before s and so outlives
  // it.
  s->font = f.get();
  s->foreColor = Rgb{255, 255, 255};
  DrawTextAt(*s, 5, 2, "H");
  Rect ink = Inked(*s);
  EXPECT_GE(ink.left, 5);
  bool white = false;
  for (int32_t y = 0; y < 20; ++y)
    for (int32_t x = 0; x < 60; ++x) white |= s->GetPixel(x, y) == 0xFFFFFFu;
  EXPECT_TRUE(white);
  DrawTextAt(*s, 1000, 1000, "X");  // off the surface: nothing, no crash
}

}  // namespace
}  // namespace platform
