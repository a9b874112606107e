/*
 * Produces the pictures of a demo song: a stage image with its title and a looping run of
 * background frames. AddBgaFrames enters the frame names in the song and returns their ids, while
 * WriteStageAndBga draws and writes the files; both get the names from FrameName, which keeps the
 * chart and the files in step. Every picture comes from Scene, which paints a theme back to front
 * at a phase u, using the colours from PaletteOf.
 */
#include "demo_images.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "art.h"
#include "canvas.h"
#include "synth.h"

namespace mkdata::demo {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Frames count from 0 in the code but from 1 in the files: k 0 gives bga_01.bmp.
std::string FrameName(int k) {
  char name[32];
  std::snprintf(name, sizeof name, "bga_%02d.bmp", k + 1);
  return name;
}

// skyTop and skyBottom shade the backdrop, accent and accent2 colour the details, and ink is the
// upper colour of the stage title.
struct Palette {
  Rgb skyTop, skyBottom, accent, accent2, ink;
};

Palette PaletteOf(BgaTheme theme) {
  switch (theme) {
    case BgaTheme::kSunrise:
      return {{30, 10, 60}, {250, 120, 90}, {255, 210, 110}, {255, 90, 160}, {255, 246, 230}};
    case BgaTheme::kPixels:
      return {{10, 20, 50}, {30, 60, 120}, {120, 255, 160}, {255, 220, 80}, {240, 255, 240}};
    case BgaTheme::kHorizon:
      return {{4, 6, 30}, {60, 20, 110}, {80, 220, 255}, {230, 80, 255}, {230, 245, 255}};
    case BgaTheme::kAurora:
      return {{4, 10, 26}, {14, 40, 60}, {90, 255, 200}, {140, 120, 255}, {230, 255, 250}};
    case BgaTheme::kGears:
      return {{24, 20, 18}, {60, 40, 28}, {255, 170, 60}, {200, 200, 210}, {255, 240, 220}};
  }
  // Reached only for a value outside the cases; without a default label, compilers can warn when a
  // new theme is left out.
  return {};
}

// A few fixed stars of a night sky.
void Stars(Canvas& c, int32_t h, uint32_t seed, double alpha) {
  synth::Noise n(seed);
  // One star per 900 pixels of area: 640 x 160 gets 113. Below, 0.5 + 0.5 * v turns a value in
  // -1..1 into 0..1.
  for (int i = 0; i < c.Width() * h / 900; ++i) {
    const double x = (0.5 + 0.5 * n.Next()) * c.Width(), y = (0.5 + 0.5 * n.Next()) * h;
    c.FillCircle(x, y, 0.6 + 0.5 * (0.5 + 0.5 * n.Next()), {255, 255, 255}, alpha * (0.4 + 0.3 * n.Next()));
  }
}

// A gear of `teeth` teeth around (cx, cy), turned by `angle` radians.
void Gear(Canvas& c, double cx, double cy, double r, int teeth, double angle, Rgb colour, Rgb hub) {
  std::vector<art::Point> points;
  for (int t = 0; t < teeth; ++t) {
    const double a0 = angle + 2 * kPi * t / teeth;
    const double step = 2 * kPi / teeth;
    // Four corners make a tooth: it rises from 0.8 r to r over the first 18% of the step, stays
    // there to 50%, falls back by 68%, and the rest is the gap before the next tooth.
    for (double f : {0.0, 0.18, 0.5, 0.68}) {
      const double rr = (f == 0.18 || f == 0.5) ? r : r * 0.8;
      const double a = a0 + f * step;
      points.emplace_back(cx + rr * std::cos(a), cy + rr * std::sin(a));
    }
  }
  art::FillPolygon(c, points, colour);
  c.FillCircle(cx, cy, r * 0.45, Scale(colour, 0.7));
  c.FillCircle(cx, cy, r * 0.18, hub);
}

// The scene of a theme at phase u (0..1); a phase of 1 is the same picture as 0, so the frames
// loop without a jump. The stage picture draws the same scene, larger.
void Scene(Canvas& c, BgaTheme theme, double u) {
  const Palette p = PaletteOf(theme);
  const int32_t w = c.Width(), h = c.Height();
  // Lengths multiplied by s grow with the picture: s is 1 at a width of 256 and 2.5 for the
  // 640-wide stage.
  const double s = w / 256.0;  // the scene is laid out for 256 pixels
  switch (theme) {
    case BgaTheme::kSunrise: {
      c.VerticalGradient(0, 0, w, h * 2 / 3, p.skyTop, p.skyBottom);
      Stars(c, h / 3, 5, 0.6);
      const double sx = w / 2.0, sy = h * 0.62;
      for (int k = 0; k < 12; ++k) {
        // The rays are 30 degrees apart and u turns them by one such gap, so at phase 1 each lies
        // where its neighbour was at 0.
        const double a = 2 * kPi * (k + u) / 12;
        art::Stroke(c, sx, sy, sx + 300 * s * std::cos(a), sy + 300 * s * std::sin(a), 10 * s, p.accent, 0.12);
      }
      c.Glow(sx, sy, 90 * s, p.accent, 0.5);
      c.FillCircle(sx, sy, 44 * s, {255, 190, 110});
      for (int band = 0; band < 4; ++band) c.FillRect(0, static_cast<int32_t>(sy + (8 + 9 * band) * s), w, static_cast<int32_t>((2 + band) * s), p.skyBottom);
      // The ground: a grid running towards the sun.
      const int32_t gy = h * 2 / 3;
      // Painted opaque after the sun, so it hides whatever part of the sun, rays and bands lies
      // below the horizon.
      c.VerticalGradient(0, gy, w, h - gy, {50, 10, 60}, {10, 2, 20});
      for (int k = 0; k < 8; ++k) {
        // Each line moves to the next one's place over the loop, and the last wraps back to the
        // horizon. Squaring d crowds the lines near the horizon: at u 0, k 4 gives d 0.5, a
        // quarter of the way down.
        const double d = std::fmod(k + u, 8.0) / 8.0;
        c.FillRect(0, gy + static_cast<int32_t>((h - gy) * d * d), w, std::max(1, static_cast<int32_t>(2 * s * d)), p.accent2, 0.6);
      }
      // The lines are 12 units apart at the horizon and 60 at the bottom edge, which makes them
      // fan out towards the viewer.
      for (int k = -8; k <= 8; ++k) art::Stroke(c, w / 2.0 + k * 12 * s, gy, w / 2.0 + k * 60 * s, h, 1.2 * s, p.accent2, 0.5);
      break;
    }
    case BgaTheme::kPixels: {
      c.VerticalGradient(0, 0, w, h, p.skyTop, p.skyBottom);
      const int32_t cell = static_cast<int32_t>(16 * s);
      // The extra column and row cover the strip left when the size is not a whole number of
      // cells.
      const int32_t cols = w / cell + 1, rows = h / cell + 1;
      for (int32_t y = 0; y < rows; ++y)
        for (int32_t x = 0; x < cols; ++x)
          if ((x + y) % 2 == 0) c.FillRect(x * cell, y * cell, cell, cell, {255, 255, 255}, 0.04);
      // A wave of blocks moving along, one cell every frame.
      for (int32_t x = 0; x < cols; ++x) {
        // A wave is 16 columns long, and a full loop carries it 16 columns to the right, so it
        // ends where it began.
        const double ph = 2 * kPi * (x / 16.0 - u);
        const int32_t y = static_cast<int32_t>(rows / 2 + 3 * std::sin(ph));
        const Rgb col = Mix(p.accent, p.accent2, 0.5 + 0.5 * std::cos(ph));
        c.FillRect(x * cell + 1, y * cell + 1, cell - 2, cell - 2, col);
        c.FillRect(x * cell + 1, y * cell + 1, cell - 2, cell / 4, {255, 255, 255}, 0.35);
      }
      // A little invader bobbing in the corner.
      static const char* kInvader[8] = {"..X.....X..", "...X...X...", "..XXXXXXX..", ".XX.XXX.XX.",
                                        "XXXXXXXXXXX", "X.XXXXXXX.X", "X.X.....X.X", "...XX.XX..."};
      const int32_t px = static_cast<int32_t>(4 * s);
      // The figure is 11 blocks wide; 12 blocks and a margin are kept free on the right. At a
      // width of 256, px is 4 and ox is 256 - 48 - 10 = 198.
      const int32_t ox = w - 12 * px - static_cast<int32_t>(10 * s);
      const int32_t oy = static_cast<int32_t>(20 * s + 6 * s * std::sin(2 * kPi * u));
      for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 11; ++x)
          if (kInvader[y][x] == 'X') c.FillRect(ox + x * px, oy + y * px, px, px, p.accent);
      break;
    }
    case BgaTheme::kHorizon: {
      const int32_t hy = h / 2;
      c.VerticalGradient(0, 0, w, hy, p.skyTop, p.skyBottom);
      Stars(c, hy, 9, 0.8);
      c.Glow(w / 2.0, hy, 130 * s, p.accent2, 0.45);
      c.VerticalGradient(0, hy, w, h - hy, {20, 6, 40}, {2, 2, 10});
      // A floor grid streaming towards the viewer.
      for (int k = 0; k < 10; ++k) {
        // The same squared spacing as the sunrise ground, with ten lines. Here they also grow
        // stronger as they come nearer: d 0.5 gives alpha 0.6.
        const double d = std::fmod(k + u, 10.0) / 10.0;
        const int32_t y = hy + static_cast<int32_t>((h - hy) * d * d);
        c.FillRect(0, y, w, std::max(1, static_cast<int32_t>(2.5 * s * d)), p.accent, 0.3 + 0.6 * d);
      }
      for (int k = -10; k <= 10; ++k) art::Stroke(c, w / 2.0 + k * 8 * s, hy, w / 2.0 + k * 70 * s, h, 1.2 * s, p.accent, 0.55);
      c.FillRect(0, hy - 1, w, static_cast<int32_t>(2 * s), {255, 220, 255}, 0.8);
      break;
    }
    case BgaTheme::kAurora: {
      c.VerticalGradient(0, 0, w, h, p.skyTop, p.skyBottom);
      Stars(c, h, 13, 0.8);
      // Curtains of light: bands whose crests drift along over the loop.
      for (int band = 0; band < 3; ++band) {
        const Rgb col = Mix(p.accent, p.accent2, band / 2.0);
        for (int32_t x = 0; x < w; ++x) {
          const double fx = static_cast<double>(x) / w;
          // The bands start at 0.30, 0.38 and 0.46 of the height and swing 0.08 either way. u adds
          // one whole turn to each sine over the loop, so the end meets the start.
          const double crest = h * (0.3 + 0.08 * band) +
                               h * 0.08 * std::sin(2 * kPi * (fx * (1.5 + 0.5 * band) + u + band / 3.0));
          const double len = h * (0.18 + 0.06 * std::sin(2 * kPi * (fx * 2 - u)));
          for (int32_t y = static_cast<int32_t>(crest); y < crest + len && y < h; ++y) {
            const double t = (y - crest) / len;
            // The light fades to nothing at the lower end of the curtain, and the last factor,
            // between 0.2 and 1, gives it upright stripes.
            c.Blend(x, y, col, 0.22 * (1 - t) * (0.6 + 0.4 * std::sin(2 * kPi * (fx * 6 + u))));
          }
        }
      }
      // Hills.
      for (int32_t x = 0; x < w; ++x) {
        const double fx = static_cast<double>(x) / w;
        // u plays no part here, so the hills stand still; drawn last, they cover the stars and
        // curtains behind them.
        const int32_t top = static_cast<int32_t>(h * (0.82 - 0.06 * std::sin(2 * kPi * fx * 1.3) - 0.03 * std::sin(2 * kPi * fx * 3.1)));
        c.FillRect(x, top, 1, h - top, Opaque({4, 8, 14}));
      }
      break;
    }
    case BgaTheme::kGears: {
      c.VerticalGradient(0, 0, w, h, p.skyTop, p.skyBottom);
      for (int k = 0; k < 9; ++k) art::Stroke(c, -40.0 * s + k * 40 * s, h, 80 * s + k * 40 * s, 0, 6 * s, {255, 200, 120}, 0.04);
      // Two gears in mesh: 12 teeth and 8 teeth, each turning one tooth over the loop.
      const double big = 2 * kPi * u / 12, small = -2 * kPi * u / 8;
      Gear(c, w * 0.36, h * 0.58, 62 * s, 12, big, Opaque({150, 96, 40}), p.accent);
      // The centres are about 98 units apart while the radii add up to 102, so the tips reach into
      // each other's gaps; kPi / 8 shifts the small gear by half a tooth.
      Gear(c, w * 0.36 + 92 * s, h * 0.58 - 34 * s, 40 * s, 8, small + kPi / 8, Opaque({110, 112, 124}), p.accent);
      // A speed streak crossing.
      const double sx = std::fmod(u, 1.0) * (w + 120 * s) - 60 * s;
      art::Stroke(c, sx, h * 0.18, sx + 60 * s, h * 0.18, 3 * s, p.accent, 0.6);
      art::Stroke(c, sx - 40 * s, h * 0.86, sx + 10 * s, h * 0.86, 2 * s, p.accent2, 0.5);
      break;
    }
  }
}

}  // namespace

std::vector<int> AddBgaFrames(Song& song, BgaTheme /*theme*/) {
  std::vector<int> ids;
  // The ids are in frame order, so ids[k] belongs to the file that WriteStageAndBga writes for k.
  // The names are the same for every theme.
  for (int k = 0; k < kBgaFrames; ++k) ids.push_back(song.Image(FrameName(k)));
  return ids;
}

void WriteStageAndBga(Output& out, const Song& song, BgaTheme theme, const std::string& title,
                      const std::string& subtitle) {
  const std::string dir = "demo/" + song.Folder() + "/";
  const Palette p = PaletteOf(theme);

  // The stage picture: the scene with the title over a dark band.
  Canvas stage(640, 480);
  // Phase 0 makes the backdrop the same scene as the first frame. The dark band must follow it and
  // the lettering must follow the band, since each is painted over the last.
  Scene(stage, theme, 0.0);
  stage.FillRect(0, 176, 640, 128, {0, 0, 0}, 0.55);
  stage.FillRect(0, 176, 640, 2, p.accent, 0.8);
  stage.FillRect(0, 302, 640, 2, p.accent, 0.8);
  const art::Lettering big{.style = {.face = "DejaVu Sans", .height = 52, .bold = true},
                           .top = p.ink, .bottom = p.accent, .outline = {8, 8, 16}, .outlineWidth = 2};
  // The title keeps its size whatever its length: one wider than 640 pixels loses both ends at the
  // picture's edges.
  art::LetterCentered(stage, 0, 186, 640, 64, title, big);
  const art::Lettering small{.style = {.face = "DejaVu Sans", .height = 20, .bold = true},
                             .top = {235, 240, 255}, .bottom = {180, 190, 220}, .outline = {8, 8, 16}, .outlineWidth = 1};
  art::LetterCentered(stage, 0, 254, 640, 30, subtitle, small);
  stage.Text(12, 454, "quelvatori demo song", {.face = "DejaVu Sans", .height = 14, .bold = true}, {230, 235, 250}, 0.7);
  out.Write(dir + "stage.bmp", stage.ToBmp());

  for (int k = 0; k < kBgaFrames; ++k) {
    Canvas frame(kBgaSize, kBgaSize);
    // The phase stops one step short of 1, as a frame at 1 would repeat the first one and make the
    // loop pause.
    Scene(frame, theme, static_cast<double>(k) / kBgaFrames);
    out.Write(dir + FrameName(k), frame.ToBmp());
  }
}

}  // namespace mkdata::demo
