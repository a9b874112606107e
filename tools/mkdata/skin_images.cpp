// The images our three skins (data/_kvrfiles/*.brd) cut their clips from, drawn by code into
// _kvrfiles/skin/. The skins name every rectangle below by number; a rectangle that moves here
// must move in the skins too (the skin tests check that every clip lies inside its image and
// the preview shows the rest).
//
// Black is the transparent colour of every sheet but the backgrounds; dark parts that must
// stay opaque go through Opaque().
//
// The lanes of one player (a panel 177 x 384, lanes 0..380, the judge line at 380):
//   left turntable:  16 (31) 11 (21) 12 (17) 13 (21) 14 (17) 15 (21) 18 (17) 19 (21)
//   right turntable: 11 12 13 14 15 18 19 16
// each lane starting 1 pixel after the previous one ends, the first at x 2 of the panel.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "canvas.h"
#include "mkdata.h"

namespace mkdata {
namespace {

constexpr double kPi = 3.14159265358979323846;

// --- Palette -----------------------------------------------------------------------------------
constexpr Rgb kWhiteNote{236, 238, 246};
constexpr Rgb kBlueNote{64, 140, 255};
constexpr Rgb kRedNote{240, 56, 72};
constexpr Rgb kPanelEdge{96, 112, 168};
constexpr Rgb kDivider{40, 46, 70};

// Lane kinds: 0 white key, 1 blue key, 2 turntable.
struct LaneKind {
  int32_t width;
  Rgb note;
  Rgb lane;       // lane background, default look
  Rgb laneClassic;  // lane background, classic look
};
constexpr std::array<LaneKind, 3> kLaneKinds{{
    {.width = 21, .note = kWhiteNote, .lane = {16, 18, 28}, .laneClassic = {20, 20, 20}},
    {.width = 17, .note = kBlueNote, .lane = {12, 15, 30}, .laneClassic = {12, 12, 14}},
    {.width = 31, .note = kRedNote, .lane = {24, 12, 20}, .laneClassic = {26, 14, 14}},
}};

// Columns of the three lane kinds in the notes and beams sheets.
constexpr std::array<int32_t, 3> kKindColumn{0, 24, 44};

constexpr int32_t kPanelW = 177;
constexpr int32_t kPanelH = 384;
constexpr int32_t kJudgeY = 380;
constexpr int32_t kNoteH = 8;

// Lane kinds from left to right for each turntable side.
constexpr std::array<int, 8> kLeftOrder{2, 0, 1, 0, 1, 0, 1, 0};
constexpr std::array<int, 8> kRightOrder{0, 1, 0, 1, 0, 1, 0, 2};

struct LaneSpan {
  int32_t x;
  int kind;
};
std::vector<LaneSpan> LaneSpans(const std::array<int, 8>& order) {
  std::vector<LaneSpan> out;
  int32_t x = 2;
  for (int kind : order) {
    out.push_back({x, kind});
    x += kLaneKinds[static_cast<size_t>(kind)].width + 1;
  }
  return out;
}

const TextStyle kLabel{.face = "DejaVu Sans Condensed", .height = 10, .bold = true};
const TextStyle kSmall{.face = "DejaVu Sans Condensed", .height = 9, .bold = true};

// --- Lanes sheet: the two panels of each look --------------------------------------------------
// lanes.bmp: panel left turntable (0, 0), panel right turntable (177, 0); 354 x 384.
// lanes_classic.bmp: the same places, the classic look.

// The lane's colour at row y of the default look (as DrawPanel paints it).
Rgb LaneColour(const LaneKind& k, int32_t y) {
  const Rgb dark = Opaque(Scale(k.lane, 0.55)), light = Opaque(k.lane);
  Rgb c = Mix(dark, light, static_cast<double>(y) / (kJudgeY - 1));
  if (y >= kJudgeY - 60) c = Mix(c, k.note, 0.10 * (y - (kJudgeY - 60)) / 59.0);
  return c;
}

void DrawPanel(Canvas& c, int32_t ox, const std::array<int, 8>& order, bool classic) {
  // Border: a bevelled frame; inside, each lane darkens toward the top.
  // The classic look: neutral lanes between silver edges.
  const Rgb edge = classic ? Rgb{170, 170, 178} : kPanelEdge;
  c.FillRect(ox, 0, kPanelW, kPanelH, Opaque(classic ? Rgb{46, 46, 50} : kDivider));
  c.VerticalGradient(ox, 0, 2, kPanelH, Scale(edge, 0.5), edge);
  c.VerticalGradient(ox + kPanelW - 2, 0, 2, kPanelH, Scale(edge, 0.5), edge);
  for (const LaneSpan& s : LaneSpans(order)) {
    const LaneKind& k = kLaneKinds[static_cast<size_t>(s.kind)];
    const Rgb base = classic ? k.laneClassic : k.lane;
    c.VerticalGradient(ox + s.x, 0, k.width, kJudgeY, Opaque(Scale(base, 0.55)), Opaque(base));
    // A faint light at the judge line, in the lane's colour.
    c.VerticalGradient(ox + s.x, kJudgeY - 60, k.width, 60, k.note, k.note, 0.0, 0.10);
    // Below the judge line the lane runs on in its full colour to the panel's foot.
    c.FillRect(ox + s.x, kJudgeY, k.width, kPanelH - kJudgeY, Opaque(Scale(base, 1.4)));
  }
  // Beat guides every 95 pixels, very faint.
  for (int32_t y = kJudgeY - 95; y > 0; y -= 95) c.FillRect(ox + 2, y, kPanelW - 4, 1, {40, 44, 64}, 0.5);
}

void LanesSheet(Output& out, bool classic) {
  Canvas c(2 * kPanelW, kPanelH);
  DrawPanel(c, 0, kLeftOrder, classic);
  DrawPanel(c, kPanelW, kRightOrder, classic);
  out.Write(classic ? "skin/lanes_classic.bmp" : "skin/lanes.bmp", c.ToBmp());
}

// --- Notes sheet -------------------------------------------------------------------------------
// notes.bmp, 176 x 72: column of each kind at x 0 (white, 21), 24 (blue, 17), 44 (red, 31);
// rows: 0 note, 10 long-note start cap, 20 end cap, 30 body, 40 / 50 / 60 the same three of a
// long note released early (start, end, body); the measure line 173 x 1 at (0, 70).

void DrawNoteShape(Canvas& c, int32_t x, int32_t y, int32_t w, Rgb colour) {
  c.FillRect(x, y, w, kNoteH, Opaque(Scale(colour, 0.45)));
  c.VerticalGradient(x + 1, y + 1, w - 2, kNoteH - 2, Mix(colour, {255, 255, 255}, 0.55), colour);
  c.FillRect(x + 1, y + 1, w - 2, 1, Mix(colour, {255, 255, 255}, 0.8));
  c.FillRect(x + 1, y + kNoteH - 2, w - 2, 1, Scale(colour, 0.7));
}

void DrawLongNoteParts(Canvas& c, int32_t x, int32_t y, int32_t w, Rgb colour) {
  // Start cap: the note with a notch of light; end cap: a rounded top; body: a glowing rail.
  DrawNoteShape(c, x, y, w, colour);
  c.FillRect(x + w / 2 - 2, y + 3, 4, 2, {255, 255, 255});
  c.FillRoundRect(x, y + 10, w, kNoteH, 3, Opaque(Scale(colour, 0.5)));
  c.FillRoundRect(x + 1, y + 11, w - 2, kNoteH - 1, 3, Mix(colour, {255, 255, 255}, 0.35));
  for (int32_t i = 0; i < kNoteH; ++i) {
    // The body tiles along the note: the same rows every 8 pixels.
    c.HorizontalGradient(x + 2, y + 20 + i, w / 2 - 2, 1, Scale(colour, 0.35), Scale(colour, 0.8));
    c.HorizontalGradient(x + w / 2, y + 20 + i, w - w / 2 - 2, 1, Scale(colour, 0.8), Scale(colour, 0.35));
  }
  c.FillRect(x + 1, y + 20, 1, kNoteH, Scale(colour, 0.9));
  c.FillRect(x + w - 2, y + 20, 1, kNoteH, Scale(colour, 0.9));
}

void NotesSheet(Output& out) {
  Canvas c(176, 72);
  for (int kind = 0; kind < 3; ++kind) {
    const LaneKind& k = kLaneKinds[static_cast<size_t>(kind)];
    const int32_t x = kKindColumn[static_cast<size_t>(kind)];
    DrawNoteShape(c, x, 0, k.width, k.note);
    DrawLongNoteParts(c, x, 10, k.width, k.note);
    DrawLongNoteParts(c, x, 40, k.width, Mix(k.note, {110, 110, 120}, 0.75));
  }
  c.HorizontalGradient(0, 70, 87, 1, {70, 80, 120}, {150, 160, 210});
  c.HorizontalGradient(87, 70, 86, 1, {150, 160, 210}, {70, 80, 120});
  out.Write("skin/notes.bmp", c.ToBmp());
}

// --- Beams sheet -------------------------------------------------------------------------------
// beams.bmp, 248 x 380: beams (each kind's width x 380) at the kind columns 0, 24, 44; autoplay
// covers the same at 80, 104, 124; lane blinks (width x 24) at 160, 184, 204 (y 0); the
// progress bar 4 x 380 at (240, 0).

void BeamsSheet(Output& out) {
  Canvas c(248, kJudgeY);
  for (int kind = 0; kind < 3; ++kind) {
    const LaneKind& k = kLaneKinds[static_cast<size_t>(kind)];
    const int32_t x = kKindColumn[static_cast<size_t>(kind)];
    // Beam: a light over the lane that fades out toward the top, brightest at its foot. It is
    // drawn over the lane's own colour, so where the light has faded out the lane shows
    // through (black) rather than a dark edge.
    for (int32_t y = 0; y < kJudgeY; ++y) {
      const double t = static_cast<double>(y) / (kJudgeY - 1);
      const double a = std::pow(t, 3.2);
      const Rgb lane = LaneColour(k, y);
      for (int32_t i = 0; i < k.width; ++i) {
        const double edge = 1.0 - std::pow(std::fabs((i + 0.5) / k.width * 2 - 1), 3) * 0.6;
        const double light = a * edge * 0.9;
        if (light < 0.04) continue;
        c.Set(x + i, y, Mix(lane, Mix(k.note, {255, 255, 255}, 0.25), light));
      }
    }
    // Autoplay cover: faint diagonal stripes and AUTO spelled down the lane near the line.
    const int32_t ax = 80 + kKindColumn[static_cast<size_t>(kind)];
    for (int32_t y = 0; y < kJudgeY; ++y)
      for (int32_t i = 0; i < k.width; ++i)
        if ((i + y) % 10 < 2) c.Set(ax + i, y, Opaque({30, 34, 58}));
    const char* letters[] = {"A", "U", "T", "O"};
    for (int n = 0; n < 4; ++n) c.TextCentered(ax, 300 + n * 12, k.width, 12, letters[n], kLabel, {120, 130, 190});
    // Blink: a glow rising from the judge line while a note is in reach.
    const int32_t bx = 160 + kKindColumn[static_cast<size_t>(kind)];
    for (int32_t y = 0; y < 24; ++y) {
      const double light = 0.75 * std::pow(y / 23.0, 1.5);
      if (light < 0.04) continue;
      c.FillRect(bx, y, k.width, 1, Mix(LaneColour(k, kJudgeY - 24 + y), Mix(k.note, {255, 255, 255}, 0.3), light));
    }
  }
  // Progress bar: a bright rail, lighter at its foot.
  c.VerticalGradient(240, 0, 4, kJudgeY, {60, 120, 220}, {170, 230, 255});
  c.FillRect(240, 0, 1, kJudgeY, {40, 80, 160});
  out.Write("skin/beams.bmp", c.ToBmp());
}

// --- Keys sheet --------------------------------------------------------------------------------
// keys.bmp, 708 x 138: what stands under the lanes of a player, 177 x 90: the keyboard (rows 0
// to 40), the gauge box (44 to 60) and the score box (62 to 88). Player 1 with the turntable on
// the left (0, 0) and on the right (177, 0); player 2 the same at 354 and 531, with the gauge
// mirrored (its bar grows to the left and its number stands at the left). The keyboard alone,
// 177 x 40, at (0, 90) and (177, 90) for the second half of double play; the judge line
// 173 x 8 at (0, 130).

void DrawKeyboard(Canvas& c, int32_t ox, int32_t oy, const std::array<int, 8>& order) {
  c.VerticalGradient(ox, oy, kPanelW, 40, Opaque({26, 30, 48}), Opaque({12, 14, 24}));
  c.StrokeRect(ox, oy, kPanelW, 40, Scale(kPanelEdge, 0.8));
  for (const LaneSpan& s : LaneSpans(order)) {
    const LaneKind& k = kLaneKinds[static_cast<size_t>(s.kind)];
    if (s.kind == 2) {
      // The turntable: a disc with a groove ring and a marker.
      const double cx = ox + s.x + k.width / 2.0, cy = oy + 20;
      c.FillCircle(cx, cy, 15, {70, 74, 90});
      c.Ring(cx, cy, 10, 14, {38, 40, 52});
      c.FillCircle(cx, cy, 4, {200, 60, 70});
      c.Line(cx, cy - 13, cx, cy - 9, 2, {230, 230, 240});
      continue;
    }
    // White keys stand low, blue keys high, as on the controller.
    const bool blue = s.kind == 1;
    const int32_t top = oy + (blue ? 5 : 14);
    const Rgb face = blue ? Rgb{40, 70, 150} : Rgb{210, 212, 222};
    c.FillRoundRect(ox + s.x, top, k.width, 20, 3, Scale(face, 0.55));
    c.FillRoundRect(ox + s.x + 1, top + 1, k.width - 2, 17, 3, face);
    c.FillRect(ox + s.x + 3, top + 3, k.width - 6, 2, Mix(face, {255, 255, 255}, 0.5));
  }
}

// The gauge and score boxes below a keyboard. The gauge's number cell and the score cells stay
// dark and opaque: the numbers are drawn over them.
void DrawBoxes(Canvas& c, int32_t ox, int32_t oy, bool mirrored) {
  c.FillRect(ox, oy, kPanelW, 16, Opaque({14, 16, 30}));
  c.StrokeRect(ox, oy, kPanelW, 16, Scale(kPanelEdge, 0.8));
  c.FillRect(ox + (mirrored ? 32 : 144), oy + 2, 1, 12, Scale(kPanelEdge, 0.5));
  c.Text(ox + (mirrored ? 26 : 169), oy + 3, "%", kSmall, {170, 180, 220});
  c.FillRect(ox, oy + 18, kPanelW, 26, Opaque({18, 20, 38}));
  c.StrokeRect(ox, oy + 18, kPanelW, 26, Scale(kPanelEdge, 0.6));
  c.Text(ox + 5, oy + 25, "SCORE", kLabel, {150, 160, 210});
}

void KeysSheet(Output& out) {
  Canvas c(4 * kPanelW, 138);
  for (int i = 0; i < 4; ++i) {
    const int32_t ox = i * kPanelW;
    DrawKeyboard(c, ox, 0, i % 2 == 0 ? kLeftOrder : kRightOrder);
    DrawBoxes(c, ox, 44, i >= 2);
  }
  DrawKeyboard(c, 0, 90, kLeftOrder);
  DrawKeyboard(c, kPanelW, 90, kRightOrder);
  // Judge line: a red bar with a white core.
  c.VerticalGradient(0, 130, 173, 4, {90, 10, 20}, {255, 70, 80});
  c.VerticalGradient(0, 134, 173, 4, {255, 70, 80}, {90, 10, 20});
  c.FillRect(0, 133, 173, 2, {255, 200, 205});
  out.Write("skin/keys.bmp", c.ToBmp());
}

// --- Bombs sheet -------------------------------------------------------------------------------
// bombs.bmp, 512 x 256: rows GOOD (y 0), GREAT (64), PERFECT (128), LONG (192), each 8 frames of
// 64 x 64 side by side.

// Bombs are drawn with the colour key, so a dim pixel would darken the lane behind it instead
// of lighting it: the burst fades by thinning, and what stays too dark is cut away.
void DrawBurst(Canvas& c, int32_t ox, int32_t oy, double t, Rgb colour, bool sparks) {
  const double cx = ox + 32, cy = oy + 32;
  const double fade = 1 - t;
  // A white flash at the start, then the coloured ring running outward and thinning.
  if (t < 0.4) c.Ring(cx, cy, 16 * t, 6 + 14 * t, Mix(colour, {255, 255, 255}, 0.75));
  const double r = 7 + 22 * std::sqrt(t);
  c.Ring(cx, cy, r - 0.6 - 3.4 * fade, r + 0.8, Mix(colour, {255, 255, 255}, 0.2 * fade));
  if (!sparks) return;
  for (int i = 0; i < 8; ++i) {
    const double a = kPi / 4 * i + 0.3;
    const double r0 = r * 0.8 + 2, r1 = r0 + 3 + 7 * fade;
    c.Line(cx + std::cos(a) * r0, cy + std::sin(a) * r0, cx + std::cos(a) * r1, cy + std::sin(a) * r1,
           0.8 + fade, Mix(colour, {255, 255, 255}, 0.5));
  }
}

// Pixels darker than the threshold become the transparent black.
void CutDark(Canvas& c, int32_t x, int32_t y, int32_t w, int32_t h, int threshold) {
  for (int32_t yy = y; yy < y + h; ++yy) {
    for (int32_t xx = x; xx < x + w; ++xx) {
      const Rgb p = c.Get(xx, yy);
      if (std::max({p.r, p.g, p.b}) < threshold) c.Set(xx, yy, {});
    }
  }
}

void BombsSheet(Output& out) {
  Canvas c(512, 256);
  const Rgb colours[] = {{110, 235, 130}, {255, 215, 80}, {130, 225, 255}};
  for (int row = 0; row < 3; ++row) {
    for (int f = 0; f < 8; ++f) DrawBurst(c, f * 64, row * 64, (f + 0.5) / 8, colours[row], row > 0);
  }
  // The long-note bomb repeats while the note is held: two rings chasing each other.
  for (int f = 0; f < 8; ++f) {
    for (double phase : {0.0, 0.5}) {
      const double t = std::fmod(f / 8.0 + phase, 1.0);
      const double cx = f * 64 + 32, cy = 192 + 32;
      c.Ring(cx, cy, 6 + 20 * t - 2, 6 + 20 * t, {120, 170, 255}, 1 - t);
    }
    c.FillCircle(f * 64 + 32, 192 + 32, 4 + (f % 4 == 0 ? 1 : 0), {200, 220, 255});
  }
  CutDark(c, 0, 0, 512, 256, 64);
  out.Write("skin/bombs.bmp", c.ToBmp());
}

// --- Text with a vertical colour run and a dark outline ------------------------------------

void GradientText(Canvas& c, int32_t x, int32_t y, int32_t w, int32_t h, std::string_view text,
                  const TextStyle& style, Rgb top, Rgb bottom, Rgb outline) {
  Canvas mask(w, h);
  mask.TextCentered(0, 0, w, h, text, style, {255, 255, 255});
  // The outline: the mask grown by one pixel.
  for (int32_t yy = 0; yy < h; ++yy) {
    for (int32_t xx = 0; xx < w; ++xx) {
      double grown = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) grown = std::max(grown, mask.Get(xx + dx, yy + dy).r / 255.0);
      if (grown > 0) c.Blend(x + xx, y + yy, outline, grown);
    }
  }
  for (int32_t yy = 0; yy < h; ++yy) {
    const Rgb colour = Mix(top, bottom, h > 1 ? static_cast<double>(yy) / (h - 1) : 0);
    for (int32_t xx = 0; xx < w; ++xx) {
      const double cover = mask.Get(xx, yy).r / 255.0;
      if (cover > 0) c.Blend(x + xx, y + yy, colour, cover);
    }
  }
}

// Number-font glyphs "/0123456789-.:" in cells of w x h from (x, y), side by side.
void NumberFont(Canvas& c, int32_t x, int32_t y, int32_t w, int32_t h, const TextStyle& style,
                Rgb top, Rgb bottom, Rgb outline) {
  static constexpr std::string_view kGlyphs = "/0123456789-.:";
  for (size_t i = 0; i < kGlyphs.size(); ++i) {
    GradientText(c, x + static_cast<int32_t>(i) * w, y, w, h, kGlyphs.substr(i, 1), style, top, bottom, outline);
  }
}

// --- Judgement sheet ---------------------------------------------------------------------------
// judge.bmp, 256 x 180: the words PERFECT, GREAT, GOOD, BAD, POOR in rows of 24 (y 0 to 96),
// two frames of 96 x 24 each (x 0 and 96); the combo digits 18 x 24 at y 120 (number-font
// order); badges 48 x 10 at y 148: NO MISS (x 0), MAX COMBO (50), PRESSURE (100); the combo
// graph 60 x 4 at (150, 148) and its background at (150, 154); the classes SS, S, A, B, C, D, E
// 24 x 16 at y 164, x 0, 24, ... 144.

void Badge(Canvas& c, int32_t x, int32_t y, int32_t w, int32_t h, std::string_view text, Rgb colour) {
  c.FillRoundRect(x, y, w, h, h / 2.0, Opaque(Scale(colour, 0.35)));
  c.FillRoundRect(x + 1, y + 1, w - 2, h - 2, (h - 2) / 2.0, Scale(colour, 0.75));
  c.TextCentered(x, y, w, h, text, kSmall, {255, 255, 255});
}

void JudgeSheet(Output& out) {
  Canvas c(256, 180);
  const TextStyle word{.face = "DejaVu Sans", .height = 21, .bold = true};
  struct Word {
    const char* text;
    Rgb top0, bottom0, top1, bottom1;
  };
  const Word words[] = {
      {"PERFECT", {255, 255, 255}, {255, 200, 60}, {255, 255, 255}, {90, 220, 255}},
      {"GREAT", {255, 250, 200}, {255, 190, 40}, {255, 255, 230}, {255, 220, 110}},
      {"GOOD", {220, 255, 220}, {60, 200, 90}, {240, 255, 240}, {110, 230, 130}},
      {"BAD", {240, 210, 255}, {150, 70, 210}, {250, 230, 255}, {180, 110, 230}},
      {"POOR", {230, 200, 200}, {170, 50, 60}, {240, 220, 220}, {200, 90, 100}},
  };
  for (int i = 0; i < 5; ++i) {
    const Word& w = words[i];
    GradientText(c, 0, i * 24, 96, 24, w.text, word, w.top0, w.bottom0, {20, 16, 30});
    GradientText(c, 96, i * 24, 96, 24, w.text, word, w.top1, w.bottom1, {20, 16, 30});
  }
  NumberFont(c, 0, 120, 18, 24, {.face = "DejaVu Sans Mono", .height = 25, .bold = true},
             {255, 255, 255}, {255, 190, 70}, {30, 20, 10});
  Badge(c, 0, 148, 48, 10, "NO MISS", {60, 190, 255});
  Badge(c, 50, 148, 48, 10, "MAX COMBO", {255, 180, 40});
  Badge(c, 100, 148, 48, 10, "PRESSURE", {240, 60, 80});
  c.HorizontalGradient(150, 148, 60, 4, {255, 170, 40}, {255, 240, 150});
  c.FillRect(150, 154, 60, 4, Opaque({50, 44, 36}));
  const char* classes[] = {"SS", "S", "A", "B", "C", "D", "E"};
  const Rgb classColours[] = {{255, 230, 90}, {255, 200, 70}, {120, 230, 120}, {100, 200, 255},
                              {170, 170, 255}, {200, 160, 200}, {170, 170, 170}};
  for (int i = 0; i < 7; ++i) {
    GradientText(c, i * 24, 164, 24, 16, classes[i], {.face = "DejaVu Sans", .height = 15, .bold = true},
                 {255, 255, 255}, classColours[i], {20, 20, 30});
  }
  out.Write("skin/judge.bmp", c.ToBmp());
}

// --- HUD sheet -----------------------------------------------------------------------------------
// hud.bmp, 180 x 204: number fonts (14 glyphs side by side): small white 7 x 10 (y 0), small
// gold 7 x 10 (y 10), medium white 10 x 14 (y 20), medium cyan 10 x 14 (y 34); bars 140 x 10
// at x 0: gauge (y 50) and mirrored (60), its dim background (70, 80), the survival gauge
// (90, 100) and its background (110, 120); the fan, 4 frames 14 x 14 at (0, 132); the option
// icons 40 x 11, icon n at ((n - 1) mod 4 x 40, 148 + (n - 1) \ 4 x 11).

constexpr int32_t kGaugeW = 140;
constexpr int32_t kGaugeStep = 4;

void GaugeBar(Canvas& c, int32_t y, bool mirrored, bool survival, double dim) {
  for (int32_t i = 0; i < kGaugeW; ++i) {
    if (i % kGaugeStep == kGaugeStep - 1) continue;  // the gap between segments
    // 80 percent is the clear line: blue up to it, red beyond (survival: all red).
    const bool over = survival || i >= kGaugeW * 80 / 100;
    const Rgb top = over ? Rgb{255, 120, 130} : Rgb{140, 220, 255};
    const Rgb bottom = over ? Rgb{200, 30, 50} : Rgb{30, 110, 230};
    const int32_t x = mirrored ? kGaugeW - 1 - i : i;
    for (int32_t k = 0; k < 10; ++k) c.Set(x, y + k, Opaque(Scale(Mix(top, bottom, k / 9.0), dim)));
  }
}

void HudSheet(Output& out) {
  Canvas c(180, 204);
  const TextStyle mono{.face = "DejaVu Sans Mono", .height = 12, .bold = true};
  const TextStyle monoMid{.face = "DejaVu Sans Mono", .height = 16, .bold = true};
  NumberFont(c, 0, 0, 7, 10, mono, {255, 255, 255}, {190, 200, 230}, {10, 10, 20});
  NumberFont(c, 0, 10, 7, 10, mono, {255, 245, 190}, {255, 190, 60}, {20, 14, 6});
  NumberFont(c, 0, 20, 10, 14, monoMid, {255, 255, 255}, {180, 195, 235}, {10, 10, 20});
  NumberFont(c, 0, 34, 10, 14, monoMid, {220, 250, 255}, {60, 200, 255}, {6, 14, 24});
  for (int survival = 0; survival < 2; ++survival) {
    const int32_t y = 50 + 40 * survival;
    GaugeBar(c, y, false, survival, 1);
    GaugeBar(c, y + 10, true, survival, 1);
    GaugeBar(c, y + 20, false, survival, 0.22);
    GaugeBar(c, y + 30, true, survival, 0.22);
  }
  // Fan: four blades turning a quarter of their spacing per frame.
  for (int f = 0; f < 4; ++f) {
    const double cx = f * 14 + 7, cy = 132 + 7;
    c.Ring(cx, cy, 5.5, 6.8, {90, 100, 140});
    for (int b = 0; b < 4; ++b) {
      const double a = kPi / 2 * b + kPi / 8 * f;
      c.Line(cx, cy, cx + std::cos(a) * 5, cy + std::sin(a) * 5, 2.2, {200, 230, 255});
    }
    c.FillCircle(cx, cy, 1.5, {255, 255, 255});
  }
  // Option icons, in icon-number order.
  struct Icon {
    const char* text;
    Rgb colour;
  };
  const Icon icons[] = {
      {"HIDDEN", {70, 110, 200}},  {"SUDDEN", {70, 110, 200}},  {"HID+SUD", {70, 110, 200}},
      {"STEALTH", {90, 80, 170}},  {"RANDOM", {200, 120, 40}},  {"S-RANDOM", {200, 120, 40}},
      {"EX-RAN", {210, 90, 40}},   {"MIRROR", {200, 120, 40}},  {"ACCEL", {40, 150, 110}},
      {"VEXA", {40, 150, 110}},    {"5 KEYS", {110, 110, 130}}, {"7 KEYS", {110, 110, 130}},
      {"DOUBLE", {110, 110, 130}}, {"BATTLE", {170, 60, 90}},   {"AUTO", {60, 160, 200}},
      {"REPLAY", {60, 160, 200}},  {"PRESSURE", {220, 50, 70}},
  };
  for (int n = 1; n <= 17; ++n) {
    const int32_t x = (n - 1) % 4 * 40, y = 148 + (n - 1) / 4 * 11;
    c.FillRoundRect(x, y, 40, 11, 2, Opaque(Scale(icons[n - 1].colour, 0.4)));
    c.FillRoundRect(x + 1, y + 1, 38, 9, 2, icons[n - 1].colour);
    c.TextCentered(x, y, 40, 11, icons[n - 1].text, kSmall, {255, 255, 255});
  }
  out.Write("skin/hud.bmp", c.ToBmp());
}

// --- Layers sheet --------------------------------------------------------------------------------
// frame.bmp, 260 x 390: the frame around the BGA 260 x 260 (0, 0); player 2's count labels
// 126 x 96 (0, 260); the title bar 256 x 20 (0, 360); the beat lamp, 4 frames 12 x 12 at
// (130, 260).

// The count labels of one player, in a box 126 x 96: rows every 12 pixels from y 2.
void CountLabels(Canvas& c, int32_t x, int32_t y) {
  c.FillRoundRect(x, y, 126, 96, 4, Opaque({14, 16, 32}));
  c.FillRoundRect(x + 1, y + 1, 124, 94, 3, Opaque({20, 24, 44}));
  const char* labels[] = {"PERFECT", "GREAT", "GOOD", "BAD", "POOR"};
  const Rgb colours[] = {{255, 230, 140}, {255, 210, 90}, {120, 230, 140}, {190, 140, 240}, {230, 110, 120}};
  for (int i = 0; i < 5; ++i) c.Text(x + 5, y + 1 + i * 12, labels[i], kLabel, colours[i]);
  c.FillRect(x + 4, y + 61, 118, 1, Scale(kPanelEdge, 0.6));
  c.Text(x + 5, y + 63, "MAX COMBO", kLabel, {170, 180, 230});
  c.Text(x + 5, y + 75, "J-PTS", kLabel, {170, 180, 230});
}

void FrameSheet(Output& out) {
  Canvas c(260, 390);
  // The BGA frame: a double line, lighter inside.
  c.StrokeRect(0, 0, 260, 260, Scale(kPanelEdge, 0.7), 2);
  c.StrokeRect(1, 1, 258, 258, kPanelEdge);
  CountLabels(c, 0, 260);
  // Title bar: a glassy strip with bright edges.
  c.VerticalGradient(0, 360, 256, 20, Opaque({40, 50, 90}), Opaque({14, 18, 36}));
  c.FillRect(0, 360, 256, 1, {140, 160, 230});
  c.FillRect(0, 379, 256, 1, {60, 70, 120});
  // Beat lamp: bright on the beat, dimming over the next three frames.
  for (int f = 0; f < 4; ++f) {
    const double cx = 130 + f * 12 + 6, cy = 266;
    c.FillCircle(cx, cy, 5, Opaque({40, 30, 20}));
    c.FillCircle(cx, cy, 4, Scale({255, 170, 60}, 1.0 - f * 0.25));
    if (f == 0) c.FillCircle(cx - 1, cy - 1, 1.5, {255, 240, 200});
  }
  out.Write("skin/frame.bmp", c.ToBmp());
}

// --- Backgrounds ---------------------------------------------------------------------------------
// back.bmp (standard), back_dp.bmp (double play) and back_scr.bmp (classic), 640 x 480:
// everything the layouts draw no image over: the frame of the screen, player 1's count labels,
// the labels of the number rows, and the panel on the right that one player sees.

enum class Look { kStandard, kDouble, kClassic };

void DrawBack(Canvas& c, Look look) {
  const bool classic = look == Look::kClassic;
  const Rgb top = classic ? Rgb{20, 20, 24} : Rgb{12, 16, 40};
  const Rgb bottom = classic ? Rgb{44, 40, 46} : Rgb{30, 22, 56};
  c.VerticalGradient(0, 0, 640, 480, top, bottom);
  // A faint grid.
  for (int32_t x = 0; x < 640; x += 16) c.FillRect(x, 0, 1, 480, {255, 255, 255}, 0.025);
  for (int32_t y = 0; y < 480; y += 16) c.FillRect(0, y, 640, 1, {255, 255, 255}, 0.025);
  // Shadows behind both lane panels.
  for (int32_t px : {10, 453}) {
    c.FillRect(px - 3, 0, 177 + 6, 480, {0, 0, 0}, 0.45);
    c.StrokeRect(px - 1, -1, 179, 482, Scale(kPanelEdge, 0.35));
  }
  // The right-hand panel of single play: the name standing down the side.
  c.VerticalGradient(453, 0, 177, 480, Opaque(classic ? Rgb{44, 44, 48} : Rgb{26, 30, 60}),
                     Opaque(classic ? Rgb{24, 24, 28} : Rgb{16, 14, 34}));
  const TextStyle big{.face = "DejaVu Sans", .height = 34, .bold = true};
  const char* name = "QUELVATORI";
  for (int i = 0; name[i]; ++i) {
    const char letter[2] = {name[i], 0};
    GradientText(c, 453, 14 + i * 38, 177, 38, letter, big, classic ? Rgb{235, 235, 235} : Rgb{200, 220, 255},
                 classic ? Rgb{140, 140, 150} : Rgb{110, 90, 220}, {8, 8, 20});
  }
  // Under the right-hand keyboard: the play mode (hidden by player 2's gauge in two-player
  // play, so the standard look names single play only).
  if (look == Look::kStandard) {
    c.Text(470, 446, "SINGLE PLAY", kLabel, {140, 150, 200});
    c.Text(470, 460, "KEYS + TURNTABLE", kSmall, {110, 120, 170});  // 5- and 7-key charts alike
  } else if (look == Look::kDouble) {
    c.Text(470, 446, "DOUBLE PLAY", kLabel, {140, 150, 200});
    c.Text(470, 460, "KEYS + 2 TURNTABLES", kSmall, {110, 120, 170});
  }
  // Centre column: the row labels.
  c.FillRoundRect(192, 283, 256, 15, 3, Opaque({16, 18, 38}));
  c.Text(196, 285, "BPM", kLabel, {120, 220, 255});
  c.Text(268, 285, "TIME", kLabel, {170, 180, 230});
  c.Text(334, 286, "/", kSmall, {170, 180, 230});
  c.Text(392, 285, "FPS", kLabel, {120, 130, 170});
  CountLabels(c, 192, 301);
  // Player 2's side of the centre when it has no numbers (covered by its labels otherwise).
  c.FillRoundRect(322, 301, 126, 96, 4, Opaque({18, 20, 40}));
  c.TextCentered(322, 301, 126, 96, look == Look::kDouble ? "DP" : "1P",
                 {.face = "DejaVu Sans", .height = 40, .bold = true}, {50, 56, 100});
  c.FillRoundRect(192, 440, 256, 38, 3, Opaque({16, 18, 38}));
  c.Text(196, 443, "STAGE", kLabel, {170, 180, 230});
  c.Text(300, 443, "PROGRESS", kLabel, {170, 180, 230});
  c.Text(370, 443, "%", kLabel, {170, 180, 230});
}

void Backgrounds(Output& out) {
  const std::pair<Look, const char*> looks[] = {
      {Look::kStandard, "skin/back.bmp"}, {Look::kDouble, "skin/back_dp.bmp"}, {Look::kClassic, "skin/back_scr.bmp"}};
  for (const auto& [look, name] : looks) {
    Canvas c(640, 480);
    DrawBack(c, look);
    out.Write(name, c.ToBmp());
  }
}

void Generate(Output& out) {
  LanesSheet(out, false);
  LanesSheet(out, true);
  NotesSheet(out);
  BeamsSheet(out);
  KeysSheet(out);
  BombsSheet(out);
  JudgeSheet(out);
  HudSheet(out);
  FrameSheet(out);
  Backgrounds(out);
}

Generator skinImages("skin_images", &Generate);

}  // namespace
}  // namespace mkdata
