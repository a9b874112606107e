// The result screen's images: res_tips.bmp (the sprite sheet, every sprite exactly where the
// result screen cuts it: src/draw/result_screen.h), res_back.bmp (the frame over the moving
// background, black being see-through) and the background tiles res_clr.bmp and res_fal.bmp
// (160 x 120, laid side by side, so their patterns repeat across the edges).
#include <array>
#include <cmath>
#include <string>

#include "art.h"
#include "canvas.h"
#include "mkdata.h"

namespace mkdata {
namespace {

constexpr Rgb kEdge{70, 84, 140};
constexpr Rgb kOutline{10, 10, 24};
constexpr Rgb kDotWarm{255, 176, 64};   // the gauge above 80 and the combo
constexpr Rgb kDotCool{80, 200, 255};   // the rest of the gauge

const TextStyle kLabelFace{.face = "DejaVu Sans", .height = 11, .bold = true};
const TextStyle kSmallFace{.face = "DejaVu Sans", .height = 9, .bold = true};

// The graph background, 303 x 279, at (ox, oy) of the sheet; the screen copies it to (0, 0) of a
// graph surface, where gauge dots fall on rows 17..176 and combo dots on rows 193..272, both on
// columns 9..296.
void GraphBackground(Canvas& c, int32_t ox, int32_t oy) {
  // Only the two plotting areas are solid: around them the moving background shows through.
  const art::Lettering caption{.style = kSmallFace, .top = {170, 190, 240}, .bottom = {120, 140, 200},
                               .outline = kOutline, .outlineWidth = 1};
  // Gauge area, the clearing zone (80 and above) warmer.
  c.VerticalGradient(ox + 6, oy + 14, 294, 166, Opaque({18, 22, 46}), Opaque({10, 12, 28}));
  c.FillRect(ox + 6, oy + 14, 294, 36, Opaque({40, 22, 32}));
  c.StrokeRect(ox + 6, oy + 14, 294, 166, kEdge);
  // Lines through the dot centres of 20, 40, 60 and 80 (row 17 + (100 - v) x 1.57 + 1).
  for (int v : {20, 40, 60, 80}) {
    const int32_t y = 17 + static_cast<int32_t>(std::nearbyint((100 - v) * 1.57)) + 1;
    c.FillRect(ox + 7, oy + y, 292, 1, v == 80 ? Rgb{150, 96, 64} : Rgb{36, 44, 76});
  }
  art::Letter(c, ox + 8, oy + 2, "GAUGE", caption);
  c.Text(ox + 272, oy + 38, "80%", kSmallFace, {190, 120, 80});
  // Combo area, a line through 100 of 200.
  c.VerticalGradient(ox + 6, oy + 190, 294, 86, Opaque({18, 22, 46}), Opaque({10, 12, 28}));
  c.StrokeRect(ox + 6, oy + 190, 294, 86, kEdge);
  c.FillRect(ox + 7, oy + 193 + 38 + 1, 292, 1, {36, 44, 76});
  art::Letter(c, ox + 8, oy + 178, "COMBO", caption);
}

struct Shade {
  Rgb top;
  Rgb bottom;
};

void Label(Canvas& c, int32_t x, int32_t y, int32_t w, const std::string& text, Shade s) {
  art::Lettering l{.style = kLabelFace, .top = s.top, .bottom = s.bottom, .outline = kOutline, .outlineWidth = 1};
  // Left-aligned, two pixels in, within the label's 11 rows.
  Canvas cell(w, 11);
  art::Letter(cell, 2, (11 - Canvas::TextHeight(kLabelFace)) / 2, text, l);
  c.Paste(cell, x, y);
}

void ResultSheet(Output& out) {
  Canvas c(320, 448);
  GraphBackground(c, 1, 1);
  c.FillRect(165, 396, 3, 3, kDotWarm);
  c.FillRect(165, 399, 3, 3, kDotCool);

  // The first row's five looks: PERFECT flashing through five colours.
  const std::array<Shade, 5> perfect{{{{255, 255, 255}, {255, 206, 90}},
                                      {{255, 250, 190}, {255, 160, 40}},
                                      {{210, 255, 255}, {90, 200, 255}},
                                      {{255, 225, 255}, {225, 120, 255}},
                                      {{225, 255, 225}, {100, 230, 140}}}};
  for (int v = 0; v < 5; ++v) Label(c, 161, 288 + 12 * v, 64, "PERFECT", perfect[static_cast<size_t>(v)]);
  Label(c, 161, 288 + 12 * 5, 64, "GREAT", {{255, 240, 150}, {250, 190, 40}});
  Label(c, 161, 288 + 12 * 6, 64, "GOOD", {{185, 255, 185}, {60, 210, 90}});
  Label(c, 161, 288 + 12 * 7, 64, "BAD", {{255, 205, 150}, {240, 120, 50}});
  Label(c, 161, 288 + 12 * 8, 64, "POOR", {{255, 165, 175}, {220, 60, 80}});
  const Shade info{{225, 232, 255}, {140, 170, 230}};
  Label(c, 226, 288, 80, "NOTES", info);
  Label(c, 226, 300, 80, "MAX COMBO", info);
  Label(c, 226, 312, 48, "SCORE", info);
  Label(c, 226, 324, 48, "J-PTS", info);
  // The fifth row of the right column has no value: an ornament, not a caption.
  for (int k = 0; k < 3; ++k)
    art::FillPolygon(c, {{230.0 + 10 * k, 341.5}, {234.0 + 10 * k, 337.0}, {238.0 + 10 * k, 341.5}, {234.0 + 10 * k, 346.0}},
                     Scale(kEdge, 1.4));

  // The five number fonts: the digit d of font v in the 16 x 32 cell at (1 + 16 d, 288 + 32 v).
  const std::array<Shade, 5> fonts{{{{255, 255, 255}, {255, 200, 80}},
                                    {{225, 250, 255}, {80, 190, 255}},
                                    {{225, 255, 225}, {70, 220, 110}},
                                    {{255, 232, 205}, {250, 140, 50}},
                                    {{255, 215, 225}, {240, 70, 100}}}};
  const TextStyle digitFace{.face = "DejaVu Sans Mono", .height = 30, .bold = true};
  for (int v = 0; v < 5; ++v) {
    art::Lettering l{.style = digitFace, .top = fonts[static_cast<size_t>(v)].top,
                     .bottom = fonts[static_cast<size_t>(v)].bottom, .outline = kOutline, .outlineWidth = 1};
    for (int d = 0; d <= 9; ++d) {
      Canvas cell(16, 32);
      art::LetterCentered(cell, 0, 0, 16, 32, std::string(1, static_cast<char>('0' + d)), l);
      c.Paste(cell, 1 + 16 * d, 288 + 32 * v);
    }
  }
  out.Write("res_tips.bmp", c.ToBmp());
}

void ResultFrame(Output& out) {
  Canvas c(640, 480);
  // The screen's edge, a rule under the graphs and the outline of the table; the moving
  // background shows everywhere else.
  c.StrokeRect(0, 0, 640, 480, {60, 72, 124}, 2);
  c.FillRect(8, 292, 624, 2, kEdge);
  c.StrokeRect(6, 298, 628, 176, kEdge);
  for (int32_t y : {333, 365, 397, 429}) c.FillRect(12, y, 616, 1, {46, 54, 92});
  out.Write("res_back.bmp", c.ToBmp());
}

// A tile: stripes at 45 degrees every 40 pixels (160 and 120 are multiples, so they run on
// into the next tile), and a motif in the middle.
Canvas Tile(Rgb base, Rgb stripe) {
  Canvas c(160, 120, Opaque(base));
  for (int32_t y = 0; y < 120; ++y)
    for (int32_t x = 0; x < 160; ++x)
      if ((x + y) % 40 < 16) c.Set(x, y, Opaque(stripe));
  return c;
}

void ResultTiles(Output& out) {
  Canvas clear = Tile({8, 28, 40}, {12, 38, 54});
  art::Star(clear, 80, 44, 17, 7, {255, 214, 90}, 0.3);
  clear.Glow(80, 44, 30, {120, 220, 255}, 0.1);
  clear.TextCentered(0, 66, 160, 24, "CLEARED", {.face = "DejaVu Sans", .height = 18, .bold = true}, {110, 220, 235}, 0.25);
  out.Write("res_clr.bmp", clear.ToBmp());

  Canvas fail = Tile({34, 8, 18}, {46, 12, 26});
  fail.Line(66, 30, 94, 58, 4, {230, 90, 110}, 0.3);
  fail.Line(94, 30, 66, 58, 4, {230, 90, 110}, 0.3);
  fail.TextCentered(0, 66, 160, 24, "FAILED", {.face = "DejaVu Sans", .height = 18, .bold = true}, {235, 110, 130}, 0.25);
  out.Write("res_fal.bmp", fail.ToBmp());
}

void GenerateResultImages(Output& out) {
  ResultSheet(out);
  ResultFrame(out);
  ResultTiles(out);
}

const Generator kResultImages("result_images", &GenerateResultImages);

}  // namespace
}  // namespace mkdata
