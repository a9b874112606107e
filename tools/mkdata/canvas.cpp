/*
 * Paints into a row-by-row array of RGB pixels held in memory. Most shapes loop over a bounding
 * box, turn each pixel's distance from the shape into a coverage, and hand alpha times coverage to
 * Blend, which does the clipping and mixing. Text takes a detour through a platform surface that
 * serves as a coverage mask, with fonts kept open between calls. Drawing takes effect at once, so
 * later calls lie over earlier ones, and ToBmp and ToSurface export the pixels as they stand at
 * that moment.
 */
#include "canvas.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>

#include "platform/encode.h"
#include "platform/ttf.h"

namespace mkdata {
namespace {

// Rounds and then clamps, so 254.6 gives 255 and -3 gives 0; a bare cast would wrap round or cut
// off the fraction.
uint8_t Channel(double v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

// The font of a style, opened once per run.
const platform::TextFont* FontOf(const TextStyle& style) {
  // The map lives until the program ends and owns the fonts, so the pointers handed out stay valid
  // as more styles are added.
  static std::map<std::tuple<std::string, int32_t, bool>, std::unique_ptr<platform::TextFont>> fonts;
  auto key = std::make_tuple(style.face, style.height, style.bold);
  auto it = fonts.find(key);
  if (it == fonts.end()) {
    platform::FontSpec spec;
    spec.face = style.face;
    spec.height = style.height;
    spec.weight = style.bold ? 700 : 400;
    // A null result is stored too, so a font that could not be opened is not tried again; callers
    // check the pointer.
    it = fonts.emplace(key, platform::TextFont::Create(spec)).first;
  }
  return it->second.get();
}

}  // namespace

Rgb Opaque(Rgb c) {
  // RGB565 keeps the top 5, 6 and 5 bits; all of them 0 is the transparent raw 0.
  if ((c.r >> 3) == 0 && (c.g >> 2) == 0 && (c.b >> 3) == 0) c.b = 8;
  return c;
}

Rgb Mix(Rgb a, Rgb b, double t) {
  // Clamping t keeps the result between the two colours. Mixing 200 towards 100 at 0.25 gives 175.
  t = Clamp01(t);
  return Rgb{Channel(a.r + (b.r - a.r) * t), Channel(a.g + (b.g - a.g) * t),
             Channel(a.b + (b.b - a.b) * t)};
}

Rgb Scale(Rgb c, double f) { return Rgb{Channel(c.r * f), Channel(c.g * f), Channel(c.b * f)}; }

Canvas::Canvas(int32_t width, int32_t height, Rgb fill)
    : width_(std::max(width, 0)), height_(std::max(height, 0)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_), fill) {}

Rgb Canvas::Get(int32_t x, int32_t y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
  // Rows follow one another: on a canvas 40 wide, (3, 2) is element 83.
  return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

void Canvas::Set(int32_t x, int32_t y, Rgb c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] = c;
}

void Canvas::Blend(int32_t x, int32_t y, Rgb c, double alpha) {
  // Leaving at alpha 0 or below lets the shapes call this for every pixel of their bounding box,
  // including those they don't cover.
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || alpha <= 0) return;
  Rgb& p = pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
  p = alpha >= 1 ? c : Mix(p, c, alpha);
}

void Canvas::Fill(Rgb c) { std::fill(pixels_.begin(), pixels_.end(), c); }

void Canvas::FillRect(int32_t x, int32_t y, int32_t w, int32_t h, Rgb c, double alpha) {
  // Clipping the ranges first keeps the loops on the canvas; a zero or negative size leaves them
  // empty.
  const int32_t x0 = std::max(x, 0), y0 = std::max(y, 0);
  const int32_t x1 = std::min(x + w, width_), y1 = std::min(y + h, height_);
  for (int32_t yy = y0; yy < y1; ++yy)
    for (int32_t xx = x0; xx < x1; ++xx) Blend(xx, yy, c, alpha);
}

void Canvas::StrokeRect(int32_t x, int32_t y, int32_t w, int32_t h, Rgb c, int32_t t, double alpha) {
  if (w <= 0 || h <= 0 || t <= 0) return;
  // Half the shorter side, rounded up, already fills the rectangle, so thicker frames are cut to
  // that: 10 x 6 allows at most 3.
  t = std::min({t, (w + 1) / 2, (h + 1) / 2});
  FillRect(x, y, w, t, c, alpha);
  FillRect(x, y + h - t, w, t, c, alpha);
  // The side bars run between the top and bottom bars, so they don't blend the corners a second
  // time, which would show at an alpha below 1.
  FillRect(x, y + t, t, h - 2 * t, c, alpha);
  FillRect(x + w - t, y + t, t, h - 2 * t, c, alpha);
}

void Canvas::FillRoundRect(int32_t x, int32_t y, int32_t w, int32_t h, double radius, Rgb c,
                           double alpha) {
  // A radius over half the shorter side is cut down: 40 x 12 with radius 20 uses 6, giving
  // half-round ends.
  radius = std::clamp(radius, 0.0, std::min(w, h) / 2.0);
  for (int32_t yy = std::max(y, 0); yy < std::min(y + h, height_); ++yy) {
    for (int32_t xx = std::max(x, 0); xx < std::min(x + w, width_); ++xx) {
      // Distance of the pixel centre from the rectangle shrunk by the radius.
      const double px = xx + 0.5, py = yy + 0.5;
      // dx is 0 between the left and right corner centres, and dy likewise between the upper and
      // lower ones, so both are above 0 only in the corners.
      const double dx = std::max({x + radius - px, 0.0, px - (x + w - radius)});
      const double dy = std::max({y + radius - py, 0.0, py - (y + h - radius)});
      const double d = std::sqrt(dx * dx + dy * dy) - radius;
      Blend(xx, yy, c, alpha * Clamp01(0.5 - d));
    }
  }
}

void Canvas::VerticalGradient(int32_t x, int32_t y, int32_t w, int32_t h, Rgb top, Rgb bottom,
                              double alphaTop, double alphaBottom) {
  for (int32_t i = 0; i < h; ++i) {
    // Dividing by h - 1 makes the last row exactly the bottom colour; a single row takes the top
    // colour.
    const double t = h > 1 ? static_cast<double>(i) / (h - 1) : 0;
    FillRect(x, y + i, w, 1, Mix(top, bottom, t), alphaTop + (alphaBottom - alphaTop) * t);
  }
}

void Canvas::HorizontalGradient(int32_t x, int32_t y, int32_t w, int32_t h, Rgb left, Rgb right,
                                double alphaLeft, double alphaRight) {
  for (int32_t i = 0; i < w; ++i) {
    const double t = w > 1 ? static_cast<double>(i) / (w - 1) : 0;
    FillRect(x + i, y, 1, h, Mix(left, right, t), alphaLeft + (alphaRight - alphaLeft) * t);
  }
}

// A negative inner radius tells Ring there is no hole. Passing 0 would still weaken the pixels
// around the centre.
void Canvas::FillCircle(double cx, double cy, double r, Rgb c, double alpha) { Ring(cx, cy, -1, r, c, alpha); }

void Canvas::Ring(double cx, double cy, double inner, double outer, Rgb c, double alpha) {
  // The box is a pixel larger than the outer radius on each side to hold the soft edge.
  const int32_t x0 = static_cast<int32_t>(std::floor(cx - outer - 1));
  const int32_t x1 = static_cast<int32_t>(std::ceil(cx + outer + 1));
  const int32_t y0 = static_cast<int32_t>(std::floor(cy - outer - 1));
  const int32_t y1 = static_cast<int32_t>(std::ceil(cy + outer + 1));
  for (int32_t yy = y0; yy <= y1; ++yy) {
    for (int32_t xx = x0; xx <= x1; ++xx) {
      const double d = std::hypot(xx + 0.5 - cx, yy + 0.5 - cy);
      // The first factor fades out across the outer edge, the second fades in across the inner
      // one; each takes one pixel and is 0.5 on the edge itself.
      const double cover = Clamp01(outer + 0.5 - d) * (inner < 0 ? 1.0 : Clamp01(d - inner + 0.5));
      Blend(xx, yy, c, alpha * cover);
    }
  }
}

void Canvas::Glow(double cx, double cy, double r, Rgb c, double alphaCentre) {
  if (r <= 0) return;
  for (int32_t yy = static_cast<int32_t>(cy - r - 1); yy <= static_cast<int32_t>(cy + r + 1); ++yy) {
    for (int32_t xx = static_cast<int32_t>(cx - r - 1); xx <= static_cast<int32_t>(cx + r + 1); ++xx) {
      const double d = std::hypot(xx + 0.5 - cx, yy + 0.5 - cy) / r;
      // Halfway to the radius the glow has a quarter of its centre alpha.
      if (d < 1) Blend(xx, yy, c, alphaCentre * (1 - d) * (1 - d));
    }
  }
}

void Canvas::Line(double x0, double y0, double x1, double y1, double w, Rgb c, double alpha) {
  const double half = w / 2;
  const int32_t minX = static_cast<int32_t>(std::floor(std::min(x0, x1) - half - 1));
  const int32_t maxX = static_cast<int32_t>(std::ceil(std::max(x0, x1) + half + 1));
  const int32_t minY = static_cast<int32_t>(std::floor(std::min(y0, y1) - half - 1));
  const int32_t maxY = static_cast<int32_t>(std::ceil(std::max(y0, y1) + half + 1));
  const double dx = x1 - x0, dy = y1 - y0;
  const double len2 = dx * dx + dy * dy;
  for (int32_t yy = minY; yy <= maxY; ++yy) {
    for (int32_t xx = minX; xx <= maxX; ++xx) {
      const double px = xx + 0.5, py = yy + 0.5;
      // t is where the pixel centre falls along the line, 0 at the start and 1 at the end.
      // Clamping it measures pixels beyond an end from the end point, which rounds the ends. A
      // line of no length keeps t at 0 and becomes a dot of diameter w.
      double t = len2 > 0 ? ((px - x0) * dx + (py - y0) * dy) / len2 : 0;
      t = Clamp01(t);
      const double d = std::hypot(px - (x0 + t * dx), py - (y0 + t * dy));
      Blend(xx, yy, c, alpha * Clamp01(half + 0.5 - d));
    }
  }
}

int32_t Canvas::TextWidth(std::string_view utf8, const TextStyle& style) {
  const platform::TextFont* font = FontOf(style);
  return font ? font->TextWidth(utf8) : 0;
}

int32_t Canvas::TextHeight(const TextStyle& style) {
  const platform::TextFont* font = FontOf(style);
  // Without a font the requested height stands in, although TextWidth then gives 0.
  return font ? font->LineHeight() : style.height;
}

int32_t Canvas::Text(int32_t x, int32_t y, std::string_view utf8, const TextStyle& style, Rgb c,
                     double alpha) {
  const platform::TextFont* font = FontOf(style);
  if (!font || utf8.empty()) return 0;
  const int32_t w = font->TextWidth(utf8);
  const int32_t h = font->LineHeight();
  if (w <= 0 || h <= 0) return 0;
  // White text on black gives the coverage of every pixel.
  auto mask = platform::Surface::Create(w + 2, h, platform::PixelDepth::k32);
  if (!mask) return 0;
  platform::DrawSurfaceText(*mask, *font, platform::Rect{0, 0, w + 2, h}, utf8, Rgb{255, 255, 255},
                            platform::kTextSingleLine | platform::kTextNoPrefix);
  // The mask has two columns more than the measured width, and they are blended as well, but the
  // returned width leaves them out.
  for (int32_t yy = 0; yy < h; ++yy) {
    for (int32_t xx = 0; xx < w + 2; ++xx) {
      const Rgb m = platform::RawToRgb(platform::PixelDepth::k32, mask->GetPixel(xx, yy));
      const double cover = std::max({m.r, m.g, m.b}) / 255.0;
      if (cover > 0) Blend(x + xx, y + yy, c, alpha * cover);
    }
  }
  return w;
}

void Canvas::TextCentered(int32_t x, int32_t y, int32_t w, int32_t h, std::string_view utf8,
                          const TextStyle& style, Rgb c, double alpha) {
  const int32_t tw = TextWidth(utf8, style);
  const int32_t th = TextHeight(style);
  Text(x + (w - tw) / 2, y + (h - th) / 2, utf8, style, c, alpha);
}

Canvas Canvas::Crop(int32_t x, int32_t y, int32_t w, int32_t h) const {
  // The result always has the requested size; parts of the rectangle beyond the canvas come out
  // black.
  Canvas out(w, h);
  for (int32_t yy = 0; yy < h; ++yy)
    for (int32_t xx = 0; xx < w; ++xx) out.Set(xx, yy, Get(x + xx, y + yy));
  return out;
}

void Canvas::Paste(const Canvas& src, int32_t x, int32_t y, bool skipBlack) {
  for (int32_t yy = 0; yy < src.height_; ++yy) {
    for (int32_t xx = 0; xx < src.width_; ++xx) {
      const Rgb p = src.Get(xx, yy);
      // Only exact black is skipped, so a colour lifted by Opaque is still copied. Pixels are
      // replaced, not blended.
      if (skipBlack && p == Rgb{}) continue;
      Set(x + xx, y + yy, p);
    }
  }
}

std::vector<uint8_t> Canvas::ToBmp() const { return platform::EncodeBmp24(width_, height_, pixels_); }

platform::SurfacePtr Canvas::ToSurface(platform::PixelDepth depth) const {
  auto s = platform::Surface::Create(width_, height_, depth);
  // A surface that could not be created is passed on as null for the caller to check.
  if (!s) return s;
  for (int32_t y = 0; y < height_; ++y)
    for (int32_t x = 0; x < width_; ++x) s->SetPixel(x, y, platform::RgbToRaw(depth, Get(x, y)));
  return s;
}

}  // namespace mkdata
