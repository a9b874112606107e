// The song-select images: ssbg.bmp (the 640 x 480 background the list screens draw on, its
// panels where the screens put their texts), ssobj.bmp (the sprite sheet, every sprite at the
// source rectangle the song select cuts it from), ssobj2.bmp (the selection bar) and ssnostg.bmp
// (the noise of the preview box). Black is see-through in the last three.
//
// ssobj.bmp, (left, top, right, bottom):
//   star (0,0,20,20); ranks r (0, 20+19r, 70, 39+19r); beat lamps b (20b, 120, 20b+20, 140);
//   list dot (0,140,12,152); large digits "0".."9" (9d, 100, 9d+9, 118); small glyphs g
//   "/0123456789-.:" (9g+1, 152, 9g+9, 166); panel labels l (80, 12l, 130, 12l+12); mode tags t
//   (100, 62+12t, 132, 74+12t); option labels (o, s) at (136 + 56 (o mod 5), 12 s + 48 (o \ 5)),
//   56 x 12; badges 57 x 17: players p (136, 104+16p), keys k (192, 120+16k), BGA (248, 120).
// Neighbouring badges share a row or a column, so every badge keeps its outer ring black.
#include <array>
#include <cmath>
#include <string>

#include "art.h"
#include "canvas.h"
#include "mkdata.h"
#include "synth.h"

namespace mkdata {
namespace {

constexpr Rgb kEdge{70, 84, 140};
constexpr Rgb kGold{255, 214, 90};
constexpr Rgb kCyan{90, 220, 255};
constexpr Rgb kOutline{10, 10, 24};

const TextStyle kTiny{.face = "DejaVu Sans Condensed", .height = 10, .bold = true};
const TextStyle kSmall{.face = "DejaVu Sans", .height = 10, .bold = true};

// A rounded tag with centred text, inside the rectangle less a one-pixel black ring.
void Tag(Canvas& c, int32_t x, int32_t y, int32_t w, int32_t h, const std::string& text, Rgb fill,
         Rgb ink = {255, 255, 255}, const TextStyle& face = kTiny) {
  c.FillRoundRect(x + 1, y + 1, w - 2, h - 2, (h - 2) / 2.0, Opaque(fill));
  c.FillRoundRect(x + 1, y + 1, w - 2, (h - 2) / 2, (h - 2) / 2.0, Scale(fill, 1.25), 0.5);
  c.TextCentered(x + 1, y + 1, w - 2, h - 2, text, face, ink);
}

void Digits(Canvas& c, const std::string& glyphs, int32_t x0, int32_t pitch, int32_t y, int32_t w,
            int32_t h, const TextStyle& face, Rgb top, Rgb bottom) {
  const art::Lettering l{.style = face, .top = top, .bottom = bottom, .outline = kOutline, .outlineWidth = 0};
  for (size_t g = 0; g < glyphs.size(); ++g) {
    Canvas cell(w, h);
    art::LetterCentered(cell, 0, 0, w, h, std::string(1, glyphs[g]), l);
    c.Paste(cell, x0 + pitch * static_cast<int32_t>(g), y);
  }
}

void SpriteSheet(Output& out) {
  Canvas c(420, 176);
  // Star: the level and course stars, drawn 10 pixels apart (so the star is narrower than its
  // cell), with room above and below for their bobbing.
  c.Glow(10, 10.5, 8, kGold, 0.35);
  art::Star(c, 10, 10.5, 6, 2.6, kGold);
  art::Star(c, 10, 10, 3, 1.3, {255, 250, 210}, 0.6);
  // Ranks: the judge windows of #RANK 0 (hardest) to 3.
  const char* ranks[4] = {"VERY HARD", "HARD", "NORMAL", "EASY"};
  const Rgb rankColours[4] = {{200, 40, 60}, {220, 120, 30}, {40, 150, 80}, {40, 110, 210}};
  for (int r = 0; r < 4; ++r) Tag(c, 0, 20 + 19 * r, 70, 19, ranks[r], rankColours[r], {255, 255, 255}, kSmall);
  // Large digits (glyph 1 is "0" at x 0).
  Digits(c, "0123456789", 0, 9, 100, 9, 18, {.face = "DejaVu Sans Mono", .height = 17, .bold = true},
         {235, 245, 255}, kCyan);
  // Beat lamps: four lamps in a row, the beat's one lit.
  for (int b = 0; b < 4; ++b) {
    for (int k = 0; k < 4; ++k) {
      const double cx = 20 * b + 2.5 + 5 * k, cy = 130;
      c.FillCircle(cx, cy, 2, k == b ? Rgb{255, 240, 160} : Rgb{60, 64, 96});
      if (k == b) c.Glow(cx, cy, 5, kGold, 0.5);
    }
  }
  // List dot.
  c.Glow(6, 146, 6, kCyan, 0.7);
  c.FillCircle(6, 146, 3, {230, 250, 255});
  // Small glyphs "/", "0".."9", "-", ".", ":".
  Digits(c, "/0123456789-.:", 1, 9, 152, 8, 14, {.face = "DejaVu Sans Mono", .height = 13, .bold = true},
         {255, 255, 255}, {190, 210, 240});
  // Panel labels of the information panel.
  const char* panel[5] = {"LEVEL", "RANK", "NOTES", "BPM", "TIME"};
  for (int l = 0; l < 5; ++l) {
    const art::Lettering lt{.style = kTiny, .top = {200, 215, 255}, .bottom = {130, 160, 230}, .outline = kOutline, .outlineWidth = 0};
    art::Letter(c, 81, 12 * l, panel[l], lt);
  }
  // Mode tags: the play mode (1..4) and the keys.
  const char* modes[6] = {"1P", "2P", "DP", "BTL", "5K", "7K"};
  const Rgb modeColours[6] = {{50, 110, 220}, {200, 60, 90}, {140, 70, 200}, {210, 120, 30}, {40, 150, 120}, {40, 150, 120}};
  for (int t = 0; t < 6; ++t) Tag(c, 100, 62 + 12 * t, 32, 12, modes[t], modeColours[t]);
  // Option labels (option, state).
  struct OptionLabel {
    int o, s;
    const char* text;
    Rgb colour;
  };
  const Rgb note{60, 100, 190}, rnd{170, 70, 160}, scroll{40, 140, 130}, line{110, 110, 60}, play{190, 80, 60};
  const OptionLabel options[] = {
      {0, 0, "HIDDEN", note},     {0, 1, "SUDDEN", note},   {0, 2, "HID+SUD", note},  {0, 3, "STEALTH", note},
      {1, 0, "RANDOM", rnd},      {1, 1, "EXRANDOM", rnd},  {2, 0, "ACCEL", scroll},  {2, 1, "VEXA", scroll},
      {3, 0, "HALF LINE", line},  {3, 1, "REVERSE", line},  {4, 0, "4D MODE", rnd},   {6, 0, "REPLAY", play},
      {6, 1, "REC", {200, 30, 40}}, {7, 0, "AUTOPLAY", play}, {9, 1, "PRESSURE", {200, 40, 40}},
      {10, 0, "DRAW LV2", line},  {10, 1, "DRAW LV3", line}, {11, 0, "PREVIEW", scroll},
  };
  for (const OptionLabel& o : options)
    Tag(c, 136 + 56 * (o.o % 5), 12 * o.s + 48 * (o.o / 5), 56, 12, o.text, o.colour);
  // Badges of the selected song.
  const char* players[3] = {"1 PLAYER", "2 PLAYERS", "DOUBLE"};
  for (int p = 1; p <= 3; ++p) Tag(c, 136, 104 + 16 * p, 57, 17, players[p - 1], {36, 56, 110}, {220, 232, 255});
  Tag(c, 192, 120, 57, 17, "5 KEYS", {30, 90, 80}, {220, 255, 240});
  Tag(c, 192, 136, 57, 17, "7 KEYS", {30, 90, 80}, {220, 255, 240});
  Tag(c, 248, 120, 57, 17, "BGA", {100, 60, 120}, {250, 230, 255});
  out.Write("ssobj.bmp", c.ToBmp());
}

// The selection bar over the wheel's selected row (drawn at (27, 249), the row's text from x 45
// and rows 5..21 of the bar): a frame open in the middle, a pointer on the left, a cap on the
// right (x 180..193).
void SelectionBar(Output& out) {
  Canvas c(193, 26);
  c.HorizontalGradient(14, 0, 170, 3, Opaque({40, 60, 120}), kCyan);
  c.HorizontalGradient(14, 23, 170, 3, Opaque({40, 60, 120}), kCyan);
  c.HorizontalGradient(14, 3, 170, 1, Opaque({20, 30, 70}), Scale(kCyan, 0.5));
  c.HorizontalGradient(14, 22, 170, 1, Opaque({20, 30, 70}), Scale(kCyan, 0.5));
  art::FillPolygon(c, {{2, 5}, {14, 13}, {2, 21}}, kGold);
  art::FillPolygon(c, {{4, 9}, {10, 13}, {4, 17}}, {255, 250, 220}, 0.7);
  c.FillRoundRect(184, 0, 8, 26, 3, kCyan);
  c.FillRect(186, 3, 4, 20, {230, 250, 255});
  out.Write("ssobj2.bmp", c.ToBmp());
}

// TV noise, 384 x 288: about half the pixels black (see-through when laid over the stage
// picture), the rest greys with a blue tint, and a few brighter scan lines.
void NoStage(Output& out) {
  Canvas c(384, 288);
  synth::Noise noise(0x51A7E);
  for (int32_t y = 0; y < 288; ++y) {
    const double line = (y % 37 < 2) ? 1.35 : 1.0;
    for (int32_t x = 0; x < 384; ++x) {
      const double v = 0.5 + 0.5 * noise.Next();
      if (v < 0.45) continue;
      const double g = std::min(1.0, (v - 0.45) / 0.55 * line);
      c.Set(x, y, Opaque(Rgb{static_cast<uint8_t>(200 * g), static_cast<uint8_t>(205 * g), static_cast<uint8_t>(235 * g)}));
    }
  }
  out.Write("ssnostg.bmp", c.ToBmp());
}

// A panel of the background: dark, a lighter top edge, a thin frame.
void Panel(Canvas& c, int32_t x, int32_t y, int32_t w, int32_t h, Rgb accent = kEdge) {
  c.FillRoundRect(x, y, w, h, 5, {6, 8, 20}, 0.72);
  c.StrokeRect(x + 2, y, w - 4, 1, accent);
  c.FillRect(x + 3, y + 1, w - 6, 1, accent, 0.4);
  c.FillRect(x + 3, y + h - 1, w - 6, 1, Scale(accent, 0.6));
}

void Caption(Canvas& c, int32_t x, int32_t y, const std::string& text, Rgb colour = {120, 140, 200}) {
  c.Text(x, y, text, {.face = "DejaVu Sans Condensed", .height = 9, .bold = true}, colour);
}

void Background(Output& out) {
  Canvas c(640, 480);
  c.VerticalGradient(0, 0, 640, 480, {14, 18, 46}, {4, 6, 18});
  // Soft light behind the wheel and the header, and long diagonal streaks.
  c.Glow(110, 262, 260, {40, 70, 150}, 0.35);
  c.Glow(470, 230, 220, {60, 40, 120}, 0.18);
  for (int k = 0; k < 7; ++k) {
    const double x = -120 + 130 * k;
    art::Stroke(c, x, 480, x + 300, 0, 26, {60, 80, 160}, 0.05);
  }
  // The wheel's arc: a faint track along the rows' left ends (rows 24.4 pixels apart).
  for (int row = -6; row <= 6; ++row) {
    const double a = (row * 10 + 180) * 0.017453292519444445;
    const double x = 95 + 50 * std::cos(a) - 8, y = 694 - 140 * a + 8;
    c.FillCircle(x, row == 0 ? 262 : y, row == 0 ? 3 : 2, {90, 110, 190}, 0.5);
  }
  c.FillRect(36, 250, 180, 24, {20, 30, 70}, 0.5);
  // The program's name, large and faint, under the wheel's lower end.
  c.Text(14, 420 - 44, "quelvatori", {.face = "DejaVu Sans", .height = 40, .bold = true}, {70, 90, 170}, 0.16);

  // Title box (the juke list's name, 53..251 x 12..27) and the list position (175 and 220, y 73).
  Panel(c, 46, 6, 212, 28, kGold);
  Panel(c, 120, 66, 142, 22);
  Caption(c, 128, 75, "LIST");
  c.Text(213, 71, "/", {.face = "DejaVu Sans", .height = 14, .bold = true}, {150, 170, 220});
  // Ranking panel (play count at 270, 26; places from 322, 34 to 160).
  Panel(c, 256, 14, 168, 152);
  Caption(c, 262, 152, "PLAYS");
  Caption(c, 374, 17, "RANKING");
  // Preview box (432..624 x 16..160).
  c.FillRoundRect(426, 10, 204, 156, 6, {6, 8, 20}, 0.85);
  c.StrokeRect(429, 13, 198, 150, kEdge, 2);
  c.StrokeRect(431, 15, 194, 146, {20, 26, 50});
  Caption(c, 432, 168, "STAGE");
  // Header of the selected row (316..621 x 193..278) and the information panel (from 315, 292).
  Panel(c, 306, 186, 326, 96, kCyan);
  Panel(c, 306, 286, 326, 130);
  Caption(c, 574, 402, "SONG INFO");
  // The bottom bar: play speeds at 67, 204 and 452, the frame rate at 578 (y 433); the option
  // labels in two rows at y 452 and 464.
  c.FillRect(0, 426, 640, 54, {4, 6, 16}, 0.8);
  c.FillRect(0, 426, 640, 1, kEdge);
  Caption(c, 8, 436, "1P SPEED");
  Caption(c, 150, 436, "PLAY SPEED");
  Caption(c, 396, 436, "2P SPEED");
  Caption(c, 550, 436, "FPS");
  c.FillRect(0, 449, 640, 1, {30, 36, 64});
  out.Write("ssbg.bmp", c.ToBmp());
}

void GenerateSelectImages(Output& out) {
  SpriteSheet(out);
  SelectionBar(out);
  NoStage(out);
  Background(out);
}

const Generator kSelectImages("select_images", &GenerateSelectImages);

}  // namespace
}  // namespace mkdata
