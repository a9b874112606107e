// Drawing on top of the canvas that the screens' images share: filled polygons and stars, and
// lettering with a vertical gradient and a dark outline that stays readable over any picture.
#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "canvas.h"

namespace mkdata::art {

using Point = std::pair<double, double>;

// Fills a polygon (even-odd rule), anti-aliased by 4 x 4 samples a pixel.
void FillPolygon(Canvas& c, const std::vector<Point>& points, Rgb colour, double alpha = 1);

// A five-pointed star around (cx, cy), its points on radius outer, its notches on inner; the
// first point straight up.
void Star(Canvas& c, double cx, double cy, double outer, double inner, Rgb colour, double alpha = 1);

// A straight line of the given width, anti-aliased across it; its cost grows with its length
// only (the canvas's own Line looks at every pixel of the bounding box).
void Stroke(Canvas& c, double x0, double y0, double x1, double y1, double width, Rgb colour,
            double alpha = 1);

// Lettering: colour shading from top to bottom, an outline of the given width (0 none) around
// it. Returns the width of the text itself.
struct Lettering {
  TextStyle style;
  Rgb top{255, 255, 255};
  Rgb bottom{200, 200, 200};
  Rgb outline{};
  int32_t outlineWidth = 1;
};
int32_t Letter(Canvas& c, int32_t x, int32_t y, std::string_view text, const Lettering& l);
// Centred in the rectangle (by the text's width and the face's cell height).
void LetterCentered(Canvas& c, int32_t x, int32_t y, int32_t w, int32_t h, std::string_view text,
                    const Lettering& l);

}  // namespace mkdata::art
