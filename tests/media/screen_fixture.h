// Common set-up of the screen tests: a manual clock, the in-memory display, every screen group
// at its start-up value, and a bitmap font made in the test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/core_hooks.h"
#include "core/game_state.h"
#include "core/log.h"
#include "core/settings.h"
#include "media/bitmap_font.h"
#include "media/media_hooks.h"
#include "media/screen.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/message_box.h"
#include "support/screen_start.h"
#include "support/temp_dir.h"

namespace screentest {

struct Pixel {
  uint8_t r, g, b;
};

// A 24-bit bottom-up BMP of the picture given top row first.
inline std::string BmpBytes(int32_t w, int32_t h, const std::vector<Pixel>& pixels) {
  const uint32_t stride = (uint32_t(w) * 3 + 3) & ~3u;
  const uint32_t size = 54 + stride * uint32_t(h);
  std::string b(size, '\0');
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (8 * i)) & 0xFF);
  };
  b[0] = 'B';
  b[1] = 'M';
  put32(2, size);
  put32(10, 54);
  put32(14, 40);
  put32(18, uint32_t(w));
  put32(22, uint32_t(h));
  b[26] = 1;
  b[28] = 24;
  for (int32_t y = 0; y < h; ++y) {
    const size_t row = 54 + size_t(stride) * size_t(h - 1 - y);
    for (int32_t x = 0; x < w; ++x) {
      const Pixel& p = pixels[size_t(y) * size_t(w) + size_t(x)];
      b[row + 3 * x] = char(p.b);
      b[row + 3 * x + 1] = char(p.g);
      b[row + 3 * x + 2] = char(p.r);
    }
  }
  return b;
}

inline constexpr Pixel kKey{255, 0, 255};
inline constexpr Pixel kStart{255, 0, 0};   // first column of every glyph
inline constexpr Pixel kInk{255, 255, 255};  // the rest of the glyph

// The glyph image of a font with origin (0, 1), glyph height kGlyphH and every glyph kGlyphW
// wide: row 0 is the key colour (pixel (0, 0) gives the key); each glyph is red in its first
// column, white elsewhere, and has the key colour in its bottom-right pixel.
inline constexpr int32_t kGlyphW = 4;
inline constexpr int32_t kGlyphH = 6;

inline std::string GlyphImage() {
  const int32_t w = 32 * kGlyphW, h = 1 + 3 * kGlyphH;
  std::vector<Pixel> px(size_t(w) * size_t(h), kKey);
  for (int32_t row = 0; row < 3; ++row) {
    const int32_t count = row == 2 ? 30 : 32;
    for (int32_t g = 0; g < count; ++g) {
      for (int32_t y = 0; y < kGlyphH; ++y) {
        for (int32_t x = 0; x < kGlyphW; ++x) {
          Pixel p = x == 0 ? kStart : kInk;
          if (x == kGlyphW - 1 && y == kGlyphH - 1) p = kKey;
          px[size_t(1 + row * kGlyphH + y) * size_t(w) + size_t(g * kGlyphW + x)] = p;
        }
      }
    }
  }
  return BmpBytes(w, h, px);
}

// "#width" value: n copies of width.
inline std::string Widths(int n, int width) {
  std::string s;
  for (int i = 0; i < n; ++i) s += (i ? "," : "") + std::to_string(width);
  return s;
}

// font.dat with the font "sys": origin (0, 1), blank width 3, glyph height 6, widths 4.
inline std::string SysFontDat() {
  return "#fontfile glyphs.bmp\r\n#font sys 0,1,3," + std::to_string(kGlyphH) + "\r\n#width sys " +
         Widths(94, kGlyphW) + "\r\n";
}

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAll();
    platform::SetSystemClock(&clock);
    platform::SetMessageBoxSink(&boxes);
    platform::SetDisplay(&display);
  }
  void TearDown() override {
    ResetAll();
    platform::SetSystemClock(nullptr);
    platform::SetMessageBoxSink(nullptr);
    platform::SetDisplay(nullptr);
  }
  static void ResetAll() {
    media::ResetAll();
    core::ResetAll();
  }

  // The display opened and the surfaces made, as the start sequence does.
  void StartScreen(int screenColors = 1) { testsupport::OpenWindowedScreen(screenColors); }

  // The "sys" font loaded into FontBMP.
  void LoadSysFont(const std::string& dat = SysFontDat()) {
    temp.Write("graphic/glyphs.bmp", GlyphImage());
    ASSERT_TRUE(media::FontBMP.LoadFontConfig(temp.Write("graphic/font.dat", dat)));
  }

  bool LogHas(std::string_view text) const {
    for (int i = 0; i < core::BootLogCount; ++i) {
      if (core::BootLog[size_t(i)].Text.find(text) != std::string::npos) return true;
    }
    return false;
  }

  testsupport::TempDir temp;
  platform::ManualClock clock{1000};
  platform::MessageBoxRecorder boxes;
  platform::MemoryDisplay display;
};

// Raw colours of the glyph image in a depth.
inline uint32_t Raw(platform::PixelDepth d, Pixel p) { return platform::RgbToRaw(d, {p.r, p.g, p.b}); }

}  // namespace screentest
