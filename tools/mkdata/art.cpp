/*
 * Draws polygons, stars, straight lines and shaded lettering onto a Canvas. Each shape works out
 * how much of a pixel it covers and passes that share to Canvas::Blend, which drops pixels outside
 * the canvas, so shapes may hang over the edges. Star builds its outline for FillPolygon, and
 * LetterCentered works out a position for Letter, which first renders the text into a mask canvas
 * of its own.
 */
#include "art.h"

#include <algorithm>
#include <cmath>

namespace mkdata::art {

void FillPolygon(Canvas& c, const std::vector<Point>& points, Rgb colour, double alpha) {
  if (points.size() < 3) return;
  double minY = points[0].second, maxY = minY;
  for (const auto& p : points) {
    minY = std::min(minY, p.second);
    maxY = std::max(maxY, p.second);
  }
  const int32_t y0 = std::max(0, static_cast<int32_t>(std::floor(minY)));
  const int32_t y1 = std::min(c.Height() - 1, static_cast<int32_t>(std::ceil(maxY)));
  const int32_t w = c.Width();
  if (w <= 0 || y0 > y1) return;
  // Four sub-rows a pixel row; on each, the spans between crossings add their exact horizontal
  // share to the pixels they cover.
  std::vector<double> cover(static_cast<size_t>(w) + 1);
  std::vector<double> crossings;
  for (int32_t y = y0; y <= y1; ++y) {
    std::fill(cover.begin(), cover.end(), 0.0);
    double lo = w, hi = -1;
    for (int sub = 0; sub < 4; ++sub) {
      // Each sub-row is sampled at its middle: pixel row 10 is tested at 10.125, 10.375, 10.625
      // and 10.875.
      const double py = y + (sub + 0.5) / 4;
      crossings.clear();
      // j trails i by one and starts at the last point, so the closing edge is included.
      for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
        const auto [xi, yi] = points[i];
        const auto [xj, yj] = points[j];
        // A point exactly on py counts as not above it, so a shared corner is not counted twice by
        // an edge passing through. A horizontal edge never passes the test, which keeps yj - yi
        // from being 0, and a closed outline gives an even number of crossings to pair up.
        if ((yi > py) != (yj > py)) crossings.push_back(xi + (xj - xi) * (py - yi) / (yj - yi));
      }
      std::sort(crossings.begin(), crossings.end());
      for (size_t k = 0; k + 1 < crossings.size(); k += 2) {
        const double a = std::clamp(crossings[k], 0.0, static_cast<double>(w));
        const double b = std::clamp(crossings[k + 1], 0.0, static_cast<double>(w));
        if (b <= a) continue;
        lo = std::min(lo, a);
        hi = std::max(hi, b);
        const int32_t ia = static_cast<int32_t>(a), ib = static_cast<int32_t>(b);
        if (ia == ib) {
          cover[static_cast<size_t>(ia)] += (b - a) / 4;
          continue;
        }
        // A span from 2.25 to 4.5 adds 0.75 / 4 to pixel 2, 0.25 to pixel 3 and 0.5 / 4 to pixel
        // 4. With b clamped to w, ib can be one past the last pixel, hence the check on it.
        cover[static_cast<size_t>(ia)] += (ia + 1 - a) / 4;
        for (int32_t x = ia + 1; x < ib; ++x) cover[static_cast<size_t>(x)] += 0.25;
        if (ib < w) cover[static_cast<size_t>(ib)] += (b - ib) / 4;
      }
    }
    if (hi < 0) continue;
    for (int32_t x = static_cast<int32_t>(lo); x <= std::min(w - 1, static_cast<int32_t>(hi)); ++x) {
      const double a = std::min(1.0, cover[static_cast<size_t>(x)]);
      if (a > 0) c.Blend(x, y, colour, alpha * a);
    }
  }
}

void Star(Canvas& c, double cx, double cy, double outer, double inner, Rgb colour, double alpha) {
  std::vector<Point> points;
  for (int k = 0; k < 10; ++k) {
    // Ten corners 36 degrees apart, starting at -90 degrees, which is up because y grows downward.
    const double a = -3.14159265358979 / 2 + k * 3.14159265358979 / 5;
    const double r = k % 2 == 0 ? outer : inner;
    points.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
  }
  FillPolygon(c, points, colour, alpha);
}

void Stroke(Canvas& c, double x0, double y0, double x1, double y1, double width, Rgb colour,
            double alpha) {
  const double dx = x1 - x0, dy = y1 - y0;
  const double length = std::hypot(dx, dy);
  if (length <= 0) return;
  // Walk the major axis one pixel at a time; across it, the pixels within half the width
  // (measured across the line: the minor-axis distance times the cosine) get their share.
  const bool steep = std::fabs(dy) > std::fabs(dx);
  const double major0 = steep ? y0 : x0, major1 = steep ? y1 : x1;
  const double minor0 = steep ? x0 : y0, slope = steep ? dx / dy : dy / dx;
  // The major axis is the longer one, so the cosine is at least about 0.707 and the division for
  // reach stays bounded.
  const double cosine = (steep ? std::fabs(dy) : std::fabs(dx)) / length;
  const double half = width / 2;
  // The ends are cut at whole pixels along the major axis, without the round caps of Canvas::Line.
  const int32_t from = static_cast<int32_t>(std::floor(std::min(major0, major1)));
  const int32_t to = static_cast<int32_t>(std::ceil(std::max(major0, major1)));
  const int32_t limit = steep ? c.Height() : c.Width();
  for (int32_t m = std::max(from, 0); m <= std::min(to, limit - 1); ++m) {
    const double centre = minor0 + (m + 0.5 - major0) * slope;
    const double reach = half / cosine + 1;
    for (int32_t n = static_cast<int32_t>(std::floor(centre - reach)); n <= static_cast<int32_t>(std::ceil(centre + reach)); ++n) {
      const double d = std::fabs(n + 0.5 - centre) * cosine;
      // For a width of 4, half is 2: a distance of 1.5 gives full cover, 2 gives 0.5 and 2.5 gives
      // none.
      const double cover = std::clamp(half + 0.5 - d, 0.0, 1.0);
      if (cover > 0) steep ? c.Blend(n, m, colour, alpha * cover) : c.Blend(m, n, colour, alpha * cover);
    }
  }
}

// (x, y) is the top-left of the text itself; the outline reaches outlineWidth pixels further out
// on every side.
int32_t Letter(Canvas& c, int32_t x, int32_t y, std::string_view text, const Lettering& l) {
  const int32_t w = Canvas::TextWidth(text, l.style);
  const int32_t h = Canvas::TextHeight(l.style);
  if (w <= 0 || h <= 0) return 0;
  const int32_t pad = std::max(0, l.outlineWidth);
  // The text's coverage, white on black, with room for the outline.
  Canvas mask(w + 2 + 2 * pad, h + 2 * pad);
  mask.Text(pad, pad, text, l.style, Rgb{255, 255, 255});
  auto cover = [&](int32_t mx, int32_t my) { return mask.Get(mx, my).r / 255.0; };
  for (int32_t my = 0; my < mask.Height(); ++my) {
    for (int32_t mx = 0; mx < mask.Width(); ++mx) {
      // The outline goes down before the letter colour, so the soft edges of the letters blend
      // into the outline and not into the picture. Its strength is the highest text coverage
      // within a small disc: width 1 takes in all eight neighbours, width 2 leaves out the
      // corners, as 4 + 4 is above 6.
      if (pad > 0) {
        double around = 0;
        for (int32_t dy = -pad; dy <= pad; ++dy)
          for (int32_t dx = -pad; dx <= pad; ++dx)
            if (dx * dx + dy * dy <= pad * pad + pad) around = std::max(around, cover(mx + dx, my + dy));
        if (around > 0) c.Blend(x - pad + mx, y - pad + my, l.outline, around);
      }
      const double a = cover(mx, my);
      if (a > 0) {
        // The first text row gets the top colour and the last the bottom one; max keeps a one-row
        // text from dividing by 0.
        const double t = std::clamp(static_cast<double>(my - pad) / std::max(1, h - 1), 0.0, 1.0);
        c.Blend(x - pad + mx, y - pad + my, Mix(l.top, l.bottom, t), a);
      }
    }
  }
  return w;
}

void LetterCentered(Canvas& c, int32_t x, int32_t y, int32_t w, int32_t h, std::string_view text,
                    const Lettering& l) {
  const int32_t tw = Canvas::TextWidth(text, l.style);
  const int32_t th = Canvas::TextHeight(l.style);
  // Text larger than the rectangle gives a negative offset and hangs over on both sides.
  Letter(c, x + (w - tw) / 2, y + (h - th) / 2, text, l);
}

}  // namespace mkdata::art
