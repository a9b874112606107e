/*
 * Draws with the screen primitives (clipped copies, number and system text, wipes, the timed fade)
 * and reads pixels back to check where they landed. The clipping test needs nothing but two
 * surfaces of its own; the others share a fixture that starts a screen and builds a small number
 * font, and they draw on media::ddsBack. That buffer keeps what was drawn, so a test clears or
 * refills it before a new case. The fade test also drives a manual clock and a hand-pulled sound
 * device, and judges the fade by the frames presented.
 */
#include "draw/primitives.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "draw/draw_hooks.h"
#include "media/screen_fixture.h"
#include "media/sound.h"
#include "media/sound_device.h"
#include "platform/audio_device.h"
#include "platform/encode.h"
#include "play/play_hooks.h"
#include "play/play_state.h"

namespace draw {
namespace {

using platform::PixelDepth;
using platform::Rect;
using namespace screentest;

TEST(BltFastClipped, TrimsToTheClipRectangle) {
  // Source: one row of 32 pixels holding 1..32; destination 40 x 3.
  auto src = platform::Surface::Create(32, 1, PixelDepth::k16);
  // A pixel holds its column plus 1, so 0 is left to mean "not written" and a value found in the
  // destination tells which source column it came from.
  for (int32_t x = 0; x < 32; ++x) src->SetPixel(x, 0, uint32_t(x + 1));
  struct Row {
    const char* name;
    Rect clip;
    int32_t x, y;
    Rect srcRect;
    bool drawn;
    int32_t firstX;       // first destination column written
    uint32_t firstValue;  // its value
    int32_t count;        // columns written
  };
  // The expected numbers follow from the cut: at x -10 the first visible source column is 10,
  // whose value is 11, and 32 - 10 = 22 columns remain; at x 20 only 40 - 20 = 20 fit. The clip's
  // right and bottom edges are exclusive, so x 40 and y 3 already draw nothing.
  const Row rows[] = {
      {"left cut: x -10 draws the right 22 columns at 0", {0, 0, 40, 3}, -10, 0, {0, 0, 32, 1}, true, 0, 11, 22},
      {"right cut", {0, 0, 40, 3}, 20, 1, {0, 0, 32, 1}, true, 20, 1, 20},
      {"inner clip on both sides", {5, 0, 15, 3}, 0, 0, {0, 0, 32, 1}, true, 5, 6, 10},
      {"part of the source", {0, 0, 40, 3}, 3, 0, {4, 0, 8, 1}, true, 3, 5, 4},
      {"wholly right", {0, 0, 40, 3}, 41, 0, {0, 0, 32, 1}, false, 0, 0, 0},
      {"at the right edge", {0, 0, 40, 3}, 40, 0, {0, 0, 32, 1}, false, 0, 0, 0},
      {"wholly left", {0, 0, 40, 3}, -33, 0, {0, 0, 32, 1}, false, 0, 0, 0},
      {"below", {0, 0, 40, 3}, 0, 4, {0, 0, 32, 1}, false, 0, 0, 0},
      {"cut away at the bottom", {0, 0, 40, 3}, 0, 3, {0, 0, 32, 1}, false, 0, 0, 0},
      {"above, cut at the top", {0, 1, 40, 3}, 0, 0, {0, 0, 32, 1}, false, 0, 0, 0},
      {"all-zero source is empty, not whole", {0, 0, 40, 3}, 0, 0, {}, false, 0, 0, 0},
      {"huge x does not overflow", {0, 0, 40, 3}, INT32_MAX, 0, {0, 0, 32, 1}, false, 0, 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // A new surface per row, since the count below takes in whatever is not 0 on it.
    auto dst = platform::Surface::Create(40, 3, PixelDepth::k16);
    EXPECT_EQ(BltFastClipped(dst.get(), r.clip, r.x, r.y, src.get(), r.srcRect, 0), r.drawn);
    int32_t first = -1, count = 0;
    // All three rows are scanned, so a copy that spilled into a second row would raise the count.
    for (int32_t y = 0; y < 3; ++y)
      for (int32_t x = 0; x < 40; ++x)
        if (dst->GetPixel(x, y) != 0) {
          if (first < 0) first = x;
          ++count;
        }
    EXPECT_EQ(count, r.count);
    if (r.drawn) {
      EXPECT_EQ(first, r.firstX);
      EXPECT_EQ(dst->GetPixel(r.firstX, r.y < 0 ? 0 : r.y), r.firstValue);
    }
  }
  // A missing destination is reported as "not drawn".
  EXPECT_FALSE(BltFastClipped(nullptr, Rect{0, 0, 4, 4}, 0, 0, src.get(), Rect{0, 0, 1, 1}, 0));
}

class PrimitivesTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    StartScreen();
    // Number font: glyph i is a 4 x 5 cell of raw value i + 1, spacing 1, so cells are 5 apart.
    digits = platform::Surface::Create(16 * 4, 5, PixelDepth::k16);
    // Value 0 is the transparent one; glyph values start at 1, so no glyph vanishes in a keyed
    // copy.
    digits->SetColorKey(0);
    for (int i = 0; i < 14; ++i) {
      font.Glyphs[size_t(i)] = Rect{4 * i, 0, 4 * i + 4, 5};
      digits->BltColorFill(font.Glyphs[size_t(i)], uint32_t(i + 1));
    }
    font.Width = 4;
    font.Height = 5;
    font.Spacing = 1;
    // The slot number asked for when the caller brings no surface; the slot test expects this 7.
    font.Surface = 7;
  }
  void TearDown() override {
    draw::ResetAll();
    play::ResetAll();
    ScreenTest::TearDown();
  }
  // (x, glyph) of every glyph start in row y of the back buffer.
  std::vector<std::pair<int32_t, int>> Glyphs(int32_t y = 10) const {
    std::vector<std::pair<int32_t, int>> out;
    uint32_t prev = 0;
    for (int32_t x = 0; x < 640; ++x) {
      const uint32_t p = media::ddsBack->GetPixel(x, y);
      // A start is a lit pixel that differs from its left neighbour. The blank spacing column
      // separates two equal glyphs, and the change of value separates glyphs that overlap, as
      // around the ":".
      if (p != 0 && p != prev) out.emplace_back(x, int(p) - 1);
      prev = p;
    }
    return out;
  }
  SkinNumFont font;
  platform::SurfacePtr digits;
};

TEST_F(PrimitivesTest, NumberTextCells) {
  using G = std::vector<std::pair<int32_t, int>>;
  struct Row {
    const char* text;
    int16_t pad;
    G expect;  // glyph 0 "/", 1..10 digits, 11 "-", 12 ".", 13 ":"
  };
  // With 5-pixel cells, "0050" leaves its two leading zeros blank but keeps their room, so "5"
  // lands at 10; the last zero of "000" and the one before a point stay. A pad of 4 puts "42" in
  // cells 2 and 3, while a pad shorter than the text cuts nothing. The ":" sits 3 pixels left of
  // its cell start, at 7, and the next digit follows at 9. An unknown character takes a blank
  // cell.
  const Row rows[] = {
      {"0050", 0, {{10, 6}, {15, 1}}},
      {"000", 0, {{10, 1}}},
      {"0", 0, {{0, 1}}},
      {"-5", 4, {{0, 11}, {15, 6}}},
      {"-005", 0, {{0, 11}, {15, 6}}},
      {"42", 4, {{10, 5}, {15, 3}}},
      {"12345", 3, {{0, 2}, {5, 3}, {10, 4}, {15, 5}, {20, 6}}},
      {"12:34", 0, {{0, 2}, {5, 3}, {7, 13}, {9, 4}, {14, 5}}},
      {"00.5", 0, {{5, 1}, {10, 12}, {15, 6}}},
      {"/9", 0, {{0, 0}, {5, 10}}},
      {"a1", 0, {{5, 2}}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    media::ddsBack->BltColorFill(Rect{}, 0);
    platform::Surface* s = digits.get();
    DrawNumberText(font, 0, 10, r.text, r.pad, s, 0);
    EXPECT_EQ(Glyphs(), r.expect);
  }
  // The extra gap widens every cell.
  media::ddsBack->BltColorFill(Rect{}, 0);
  platform::Surface* s = digits.get();
  // The step is 4 + 1 + 3 = 8, so the second "1" starts at 108.
  DrawNumberText(font, 100, 10, "11", 0, s, 3);
  EXPECT_EQ(Glyphs(), (G{{100, 2}, {108, 2}}));
}

TEST_F(PrimitivesTest, NumberTextSurfaceSlotAndClip) {
  uint8_t asked = 0;
  SkinSurfaceOfSlot = [&](uint8_t slot) {
    asked = slot;
    return digits.get();
  };
  platform::Surface* s = nullptr;
  // The null surface forces the slot lookup, and x -2 pushes half of the 4-pixel glyph off the
  // screen. The "1" is glyph 2, hence the value 3 below.
  DrawNumberText(font, -2, 10, "1", 0, s, 0);
  EXPECT_EQ(asked, 7);
  EXPECT_EQ(s, digits.get()) << "the caller's variable receives the slot's surface";
  // Cut to rcScreenSrc: the glyph's last two columns at x 0 and 1.
  EXPECT_EQ(media::ddsBack->GetPixel(0, 10), 3u);
  EXPECT_EQ(media::ddsBack->GetPixel(1, 10), 3u);
  EXPECT_EQ(media::ddsBack->GetPixel(2, 10), 0u);
  ResetPrimitives();
  platform::Surface* none = nullptr;
  DrawNumberText(font, 0, 20, "1", 0, none, 0);  // no image: nothing, no crash
  EXPECT_EQ(media::ddsBack->GetPixel(0, 20), 0u);
}

TEST_F(PrimitivesTest, SysTextUsesTheBitmapFont) {
  LoadSysFont();
  DrawSysText(30, 40, "AB", 99.0f);
  EXPECT_EQ(media::ddsBack->GetPixel(30, 40), Raw(PixelDepth::k16, kStart));
  EXPECT_EQ(media::ddsBack->GetPixel(34, 40), Raw(PixelDepth::k16, kStart));
}

TEST_F(PrimitivesTest, WipesCoverRowPairsFromBothSides) {
  const uint32_t white = 0xFFFF;
  struct Row {
    float percent;
    int32_t width;
  };
  // The width is the percentage of 640 with the fraction dropped: 1 gives 6.4, so 6, and 0.07
  // gives 0.448, so 0. Percentages outside 0 to 100 are held to the ends.
  for (const Row& r : {Row{50, 320}, Row{150, 640}, Row{100, 640}, Row{0.07f, 0}, Row{0, 0}, Row{-5, 0}, Row{1, 6}}) {
    SCOPED_TRACE(r.percent);
    media::ddsBack->BltColorFill(Rect{}, white);
    DrawWipe(r.percent);
    // Rows go in pairs: y / 2 is even for these (476 / 2 = 238) and odd for those closing from the
    // right (478 / 2 = 239).
    for (int32_t y : {0, 1, 4, 476, 477}) {  // closing from the left
      // The guards keep the probes on the screen: width 0 has no last covered column, and width
      // 640 no first bare one.
      if (r.width > 0) {
        EXPECT_EQ(media::ddsBack->GetPixel(r.width - 1, y), 0u) << y;
      }
      if (r.width < 640) {
        EXPECT_EQ(media::ddsBack->GetPixel(r.width, y), white) << y;
      }
    }
    for (int32_t y : {2, 3, 478, 479}) {  // closing from the right
      if (r.width > 0) {
        EXPECT_EQ(media::ddsBack->GetPixel(640 - r.width, y), 0u) << y;
      }
      if (r.width < 640) {
        EXPECT_EQ(media::ddsBack->GetPixel(639 - r.width, y), white) << y;
      }
    }
  }

  auto picture = platform::Surface::Create(640, 480, PixelDepth::k16);
  picture->BltColorFill(Rect{}, 0x1234);
  media::ddsBack->BltColorFill(Rect{}, white);
  // Same geometry as the wipe at 50, with the picture's pixels in place of black.
  DrawWipeReveal(50, picture.get());
  EXPECT_EQ(media::ddsBack->GetPixel(319, 0), 0x1234u);
  EXPECT_EQ(media::ddsBack->GetPixel(320, 0), white);
  EXPECT_EQ(media::ddsBack->GetPixel(320, 2), 0x1234u);
  EXPECT_EQ(media::ddsBack->GetPixel(319, 2), white);
  // Without a picture the call only has to return.
  DrawWipeReveal(50, nullptr);
}

TEST_F(PrimitivesTest, FadeScreenClosesAndOpensOverTime) {
  core::Config.Sleep = 10;  // each presented frame moves the manual clock 10 ms
  core::InitTimer();
  // "FADE" among the interface sounds, on a sound device pulled by hand.
  media::OpenAudioOutput = [](std::string*) { return platform::OpenPulledAudio(); };
  // The output hook has to be in place before this call, so that the device opened is the pulled
  // one.
  ASSERT_TRUE(media::DSInit(0));
  const std::vector<int16_t> samples{1000, -1000, 1000, -1000};
  const std::vector<uint8_t> wav = platform::EncodeWav16(samples, 1, 44100);
  std::string fade = temp.Write("fade.wav", std::string(wav.begin(), wav.end()));
  ASSERT_TRUE(media::SystemSounds.Add("FADE")->Loadfile(fade));
  std::vector<double> black;  // share of black pixels per presented frame
  display.onPresent = [&](const platform::Surface& f) {
    int n = 0;
    for (int32_t y = 0; y < 480; ++y)
      for (int32_t x = 0; x < 640; x += 8) n += f.GetPixel(x, y) == 0;
    // Every eighth column is sampled, 80 a row, which makes 38400 samples a frame.
    black.push_back(n / (480.0 * 80));
  };

  const uint32_t white = 0xFFFF;
  media::ddsBack->BltColorFill(Rect{}, white);
  // Moves the clock off zero, so the start time checked below is 5 and cannot be mistaken for an
  // unset 0.
  clock.Advance(5);
  int32_t duration = 0;
  // The duration is passed by reference: 0 asks for the default, and the value used, 200, comes
  // back in it.
  FadeScreen(1, duration);
  EXPECT_EQ(duration, 200);
  EXPECT_TRUE(media::SystemSounds.item("FADE")->isPlaying());
  EXPECT_EQ(play::Flags.TransitionStartMs, 5);
  ASSERT_EQ(black.size(), 22u);  // elapsed 0, 10, ..., 200, then the last frame
  EXPECT_DOUBLE_EQ(black.front(), 0);
  EXPECT_NEAR(black[10], 0.5, 0.02);  // 100 ms of 200: half closed
  EXPECT_DOUBLE_EQ(black.back(), 1);
  // A closing fade may pause between frames but must not uncover anything again.
  for (size_t i = 1; i < black.size(); ++i) EXPECT_GE(black[i], black[i - 1]);

  // Opening: from black to the clean picture the fade started with.
  black.clear();
  // The back buffer is made white again because the opening fade takes its picture from there.
  media::ddsBack->BltColorFill(Rect{}, white);
  duration = 100;
  FadeScreen(2, duration);
  EXPECT_DOUBLE_EQ(black.front(), 1);
  EXPECT_DOUBLE_EQ(black.back(), 0);
  EXPECT_EQ(display.LastFrame()->GetPixel(320, 240), 0xFFFFFFu);

  // Below 100 ms no wipe is drawn in the loop, but the last frame still is.
  black.clear();
  duration = 50;
  FadeScreen(1, duration);
  EXPECT_DOUBLE_EQ(black.front(), 0);
  // The second-last entry is the final frame of the loop, still fully white; black arrives in one
  // jump with the closing frame.
  EXPECT_DOUBLE_EQ(black[black.size() - 2], 0);
  EXPECT_DOUBLE_EQ(black.back(), 1);
}

}  // namespace
}  // namespace draw
