// The bitmap font: graphic/font.bmp, a glyph sheet rendered from an open face at build time, and
// graphic/font.dat describing its three fonts ("sys", "smallfont", "bigfont") for the program's
// bitmap-font reader.
//
// Each font is a block of three rows (codes 33-64, 65-96, 97-126) at its origin, the glyphs of a
// row side by side, each as wide as its advance plus one pixel for the drop shadow. The sheet's
// pixel (0, 0) is black, which the reader takes as the transparent colour.
#include <algorithm>
#include <memory>
#include <cstdio>
#include <string>
#include <vector>

#include "mkdata.h"
#include "platform/encode.h"
#include "platform/surface.h"
#include "platform/ttf.h"

namespace mkdata {
namespace {

struct FontStyle {
  const char* name;
  const char* face;
  int32_t height;  // cell height in pixels
  int32_t weight;
  platform::Rgb top;     // the glyphs shade from top to bottom
  platform::Rgb bottom;
};

// "sys": status texts and the message line; "smallfont": the ranking rows (11 pixels apart);
// "bigfont": titles on the loading screen and the play count.
constexpr FontStyle kStyles[] = {
    {"sys", "DejaVu Sans Condensed", 12, 700, {255, 255, 255}, {200, 220, 255}},
    {"smallfont", "DejaVu Sans Condensed", 10, 700, {255, 255, 240}, {210, 230, 210}},
    {"bigfont", "DejaVu Sans", 22, 700, {255, 255, 255}, {150, 200, 255}},
};

// Near-black, yet not the transparent black in either screen depth (565 keeps it non-zero).
constexpr platform::Rgb kShadow{12, 12, 20};

constexpr int kFirst = 33;
constexpr int kLast = 126;
constexpr int32_t kOriginX = 1;  // keeps the transparent pixel (0, 0) clear of every glyph

int RowOf(int code) { return (code - 1) / 32 - 1; }

struct Laid {
  FontStyle style{};
  std::unique_ptr<platform::TextFont> font;
  int32_t originY = 0;
  int32_t blank = 0;
  int32_t width[128]{};
  int32_t x[128]{};
};

platform::Rgb Lerp(platform::Rgb a, platform::Rgb b, double t) {
  auto m = [&](uint8_t p, uint8_t q) { return static_cast<uint8_t>(p + (q - p) * t + 0.5); };
  return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b)};
}

void GenerateFont(Output& out) {
  std::vector<Laid> fonts;
  int32_t y = 1;
  int32_t sheetW = 0;
  for (const FontStyle& style : kStyles) {
    Laid l;
    l.style = style;
    l.font = platform::TextFont::Create(
        platform::FontSpec{.face = style.face, .height = style.height, .weight = style.weight});
    if (!l.font) {
      std::fprintf(stderr, "mkdata: no font face for the bitmap font %s\n", style.name);
      return;
    }
    l.originY = y;
    l.blank = std::max(2, l.font->TextWidth(" "));
    int32_t rowX = 0;
    for (int c = kFirst; c <= kLast; ++c) {
      if (c == 33 || c == 65 || c == 97) rowX = 0;
      const std::string ch(1, static_cast<char>(c));
      l.width[c] = std::max(1, l.font->TextWidth(ch)) + 1;
      l.x[c] = rowX;
      rowX += l.width[c];
      sheetW = std::max(sheetW, kOriginX + rowX);
    }
    y += 3 * style.height + 2;
    fonts.push_back(std::move(l));
  }
  const int32_t sheetH = y;

  // White glyphs on black give each pixel's coverage; the sheet is then coloured from it.
  auto coverage = platform::Surface::Create(sheetW, sheetH, platform::PixelDepth::k32);
  if (!coverage) return;
  for (const Laid& l : fonts) {
    for (int c = kFirst; c <= kLast; ++c) {
      const int32_t left = kOriginX + l.x[c];
      const int32_t top = l.originY + RowOf(c) * l.style.height;
      const platform::Rect cell{left, top, left + l.width[c] - 1, top + l.style.height};
      platform::DrawSurfaceText(*coverage, *l.font, cell, std::string(1, static_cast<char>(c)),
                                platform::Rgb{255, 255, 255},
                                platform::kTextSingleLine | platform::kTextNoPrefix);
    }
  }
  auto covered = [&](int32_t px, int32_t py) -> int {
    if (px < 0 || py < 0 || px >= sheetW || py >= sheetH) return 0;
    return platform::RawToRgb(platform::PixelDepth::k32, coverage->GetPixel(px, py)).r;
  };

  std::vector<platform::Rgb> pixels(static_cast<size_t>(sheetW) * static_cast<size_t>(sheetH));
  for (const Laid& l : fonts) {
    for (int c = kFirst; c <= kLast; ++c) {
      const int32_t left = kOriginX + l.x[c];
      const int32_t top = l.originY + RowOf(c) * l.style.height;
      for (int32_t py = top; py < top + l.style.height; ++py) {
        const double shade = static_cast<double>(py - top) / std::max(1, l.style.height - 1);
        const platform::Rgb ink = Lerp(l.style.top, l.style.bottom, shade);
        for (int32_t px = left; px < left + l.width[c]; ++px) {
          const int a = covered(px, py);
          // The shadow falls one pixel right and down, inside the glyph's own cell.
          const int s = (px > left && py > top) ? covered(px - 1, py - 1) : 0;
          platform::Rgb& p = pixels[static_cast<size_t>(py) * sheetW + px];
          if (a >= 40) {
            p = Lerp(kShadow, ink, a / 255.0);
          } else if (s >= 96) {
            p = kShadow;
          }
        }
      }
    }
  }
  out.Write("graphic/font.bmp", platform::EncodeBmp24(sheetW, sheetH, pixels));

  std::string dat = "// The bitmap fonts of the screens, cut from font.bmp (made at build time).\r\n";
  dat += "#fontfile font.bmp\r\n";
  for (const Laid& l : fonts) {
    dat += "#font " + std::string(l.style.name) + " " + std::to_string(kOriginX) + "," +
           std::to_string(l.originY) + "," + std::to_string(l.blank) + "," +
           std::to_string(l.style.height) + "\r\n";
    dat += "#width " + std::string(l.style.name) + " ";
    for (int c = kFirst; c <= kLast; ++c) {
      if (c > kFirst) dat += ",";
      dat += std::to_string(l.width[c]);
    }
    dat += "\r\n";
  }
  out.Write("graphic/font.dat", dat);
}

const Generator kFont("font", &GenerateFont);

}  // namespace
}  // namespace mkdata
