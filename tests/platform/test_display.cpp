/*
 * Checks the display interface on its in-memory version and on SDL's. A frame is drawn into a
 * Surface, handed to Present with a source rectangle and options, and then judged by pixels,
 * counters or the return value. The display must be open and not lost for Present to succeed, and
 * flipping instead of blitting needs full screen. The rest covers the letterbox arithmetic and the
 * process-wide current display.
 */
#include "platform/display.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// Red with a green square in the top left corner. An empty Rect stands for the whole surface, and
// right and bottom edges are exclusive: (9, 9) is green, (10, 10) red.
SurfacePtr Frame(PixelDepth depth) {
  auto s = Surface::Create(640, 480, depth);
  s->BltColorFill(Rect{}, RgbToRaw(depth, {255, 0, 0}));
  s->BltColorFill(Rect{0, 0, 10, 10}, RgbToRaw(depth, {0, 255, 0}));
  return s;
}

TEST(MemoryDisplay, KeepsTheLastFrameAsXrgb) {
  for (PixelDepth depth : {PixelDepth::k16, PixelDepth::k32}) {
    MemoryDisplay d;
    ASSERT_TRUE(d.Open(DisplayMode{.windowed = true, .depth = depth}));
    auto back = Frame(depth);
    ASSERT_TRUE(d.Present(*back, Rect{}, PresentOptions{}));
    ASSERT_NE(d.LastFrame(), nullptr);
    EXPECT_EQ(d.LastFrame()->Width(), 640);
    // The kept frame is XRGB even from a 16-bit buffer; pure colours are used because they come
    // through the lower depth unchanged.
    EXPECT_EQ(d.LastFrame()->GetPixel(0, 0), 0x00FF00u);
    EXPECT_EQ(d.LastFrame()->GetPixel(639, 479), 0xFF0000u);
    EXPECT_EQ(d.presentCount(), 1);
    EXPECT_EQ(d.vblankWaits(), 1);

    // A part of the buffer as the source.
    ASSERT_TRUE(d.Present(*back, Rect{5, 5, 15, 15}, PresentOptions{.waitVBlank = false}));
    // The kept frame takes the size of the source part. Its (4, 4) is (9, 9) of the buffer, the
    // last green pixel, and (5, 5) is (10, 10), the first red one.
    EXPECT_EQ(d.LastFrame()->Width(), 10);
    EXPECT_EQ(d.LastFrame()->GetPixel(4, 4), 0x00FF00u);
    EXPECT_EQ(d.LastFrame()->GetPixel(5, 5), 0xFF0000u);
    EXPECT_EQ(d.vblankWaits(), 1);
  }
}

TEST(MemoryDisplay, RepaintDrawsTheOverlayOverTheLastFrame) {
  MemoryDisplay d;
  int overlays = 0;
  EXPECT_FALSE(d.Repaint([&] { ++overlays; })) << "not open";
  ASSERT_TRUE(d.Open(DisplayMode{.windowed = true}));
  EXPECT_TRUE(d.Repaint([&] { ++overlays; }));
  d.SetLost(true);
  EXPECT_FALSE(d.Repaint([&] { ++overlays; }));
  // The callback ran only for the one repaint that succeeded, not while the display was closed or
  // lost.
  EXPECT_EQ(overlays, 1);
  EXPECT_EQ(d.repaintCount(), 1);
  EXPECT_EQ(d.presentCount(), 0);
  EXPECT_EQ(d.Native().window, nullptr);  // no native window for the form views
}

TEST(MemoryDisplay, RefusesWhatShowsNothing) {
  auto back = Frame(PixelDepth::k16);
  MemoryDisplay d;
  EXPECT_FALSE(d.Present(*back, Rect{}, {})) << "not open";
  d.Open(DisplayMode{.windowed = true});
  EXPECT_FALSE(d.Present(*back, Rect{}, PresentOptions{.blit = false})) << "no flip chain";
  EXPECT_FALSE(d.Present(*back, Rect{0, 0, 641, 480}, {})) << "source outside";
  d.SetLost(true);
  EXPECT_FALSE(d.TestCooperativeLevel());
  EXPECT_FALSE(d.RestoreAllSurfaces());
  EXPECT_FALSE(d.Present(*back, Rect{}, {})) << "lost";
  d.SetLost(false);
  EXPECT_TRUE(d.TestCooperativeLevel());
  EXPECT_TRUE(d.Present(*back, Rect{}, {}));
  // Refused frames are not counted.
  EXPECT_EQ(d.presentCount(), 1);

  MemoryDisplay full;
  full.Open(DisplayMode{.windowed = false});
  EXPECT_TRUE(full.Present(*back, Rect{}, PresentOptions{.blit = false})) << "full screen flips";
}

TEST(Display, LetterboxKeepsTheAspect) {
  struct Row {
    int32_t cw, ch;
    Rect expect;
  };
  // The smaller of the two scales wins and the rest is split evenly. 1920 x 1080 allows 3 and
  // 2.25, so the picture is 1440 wide with 240 on each side. 800 x 1000 scales by 1.25 to a height
  // of 600, leaving 200 above and below. A client area without width gives an empty rectangle.
  const Row rows[] = {
      {640, 480, {0, 0, 640, 480}},
      {320, 240, {0, 0, 320, 240}},
      {1920, 1080, {240, 0, 1680, 1080}},
      {800, 1000, {0, 200, 800, 800}},
      {0, 480, {}},
  };
  for (const Row& r : rows) EXPECT_EQ(LetterboxRect(640, 480, r.cw, r.ch), r.expect);
}

TEST(Display, CurrentDisplayDefaultsToMemory) {
  MemoryDisplay mine;
  SetDisplay(&mine);
  EXPECT_EQ(&CurrentDisplay(), &mine);
  // Besides checking the default, this drops the global pointer to the local display before that
  // goes out of scope.
  SetDisplay(nullptr);
  EXPECT_NE(dynamic_cast<MemoryDisplay*>(&CurrentDisplay()), nullptr);
}

TEST(SdlDisplay, OpensAndPresentsOnTheDummyDriver) {
  auto d = CreateSdlDisplay("test");
  if (!d->Open(DisplayMode{.windowed = true, .halfSize = true, .vsync = false})) {
    GTEST_SKIP() << "no SDL video driver";
  }
  auto back = Frame(PixelDepth::k16);
  EXPECT_TRUE(d->Present(*back, Rect{}, PresentOptions{.waitVBlank = false}));
  // The display is windowed, so there is no chain to flip.
  EXPECT_FALSE(d->Present(*back, Rect{}, PresentOptions{.blit = false}));
  Rect r = d->WindowScreenRect();
  // Half of 640 x 480, as asked for by halfSize.
  EXPECT_EQ(r.Width(), 320);
  EXPECT_EQ(r.Height(), 240);
  EXPECT_TRUE(d->TestCooperativeLevel());
  EXPECT_TRUE(d->RestoreAllSurfaces());
  EXPECT_TRUE(d->Present(*back, Rect{}, PresentOptions{.waitVBlank = false}));
  d->Close();
  EXPECT_FALSE(d->Present(*back, Rect{}, {}));
}

}  // namespace
}  // namespace platform
