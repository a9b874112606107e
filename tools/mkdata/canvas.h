// A small RGB drawing canvas for the data-folder generators: fills, rectangles (plain, rounded,
// outlined), gradients, anti-aliased circles, rings and lines, alpha blending, text in an open
// font (SDL2_ttf through the platform's text layer, the face found by fontconfig), crop and
// paste, and BMP output.
//
// Coordinates are pixels, y downward, (0, 0) the top-left pixel; rectangles are x, y, width,
// height. Everything outside the canvas is cut off silently. Shapes take an alpha in 0..1
// that blends the colour over what is there: out = old + (colour - old) x alpha x coverage,
// where coverage is the share of the pixel the shape covers (its anti-aliased edge).
//
// The skins cut their clips from these images with black (0, 0, 0) as the transparent colour,
// also in the 16-bit screen mode, where every colour darker than (8, 4, 8) becomes black.
// Opaque() lifts such a colour just enough to stay visible: use it for dark parts that must
// not be see-through.
//
// Example: a 40 x 12 badge with rounded ends and a centred label.
//   Canvas c(40, 12);
//   c.FillRoundRect(0, 0, 40, 12, 6, {40, 90, 200});
//   c.TextCentered(0, 0, 40, 12, "AUTO", {.height = 10, .bold = true}, {255, 255, 255});
//   out.Write("skin/badge.bmp", c.ToBmp());
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/surface.h"

namespace mkdata {

using Rgb = platform::Rgb;

// The text face: empty face is a plain sans-serif; height is the cell height in pixels.
struct TextStyle {
  std::string face = "DejaVu Sans";
  int32_t height = 12;
  bool bold = false;
};

class Canvas {
 public:
  Canvas(int32_t width, int32_t height, Rgb fill = {0, 0, 0});

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  // Pixel access; outside the canvas Get gives black and Set does nothing.
  Rgb Get(int32_t x, int32_t y) const;
  void Set(int32_t x, int32_t y, Rgb c);
  // Blends c over the pixel with the given alpha (0..1).
  void Blend(int32_t x, int32_t y, Rgb c, double alpha);

  void Fill(Rgb c);
  void FillRect(int32_t x, int32_t y, int32_t w, int32_t h, Rgb c, double alpha = 1);
  // A frame of the given thickness inside the rectangle.
  void StrokeRect(int32_t x, int32_t y, int32_t w, int32_t h, Rgb c, int32_t thickness = 1,
                  double alpha = 1);
  // Corners of the given radius, anti-aliased.
  void FillRoundRect(int32_t x, int32_t y, int32_t w, int32_t h, double radius, Rgb c,
                     double alpha = 1);
  // Colour from top to bottom (vertical) or left to right; alpha may change along it too.
  void VerticalGradient(int32_t x, int32_t y, int32_t w, int32_t h, Rgb top, Rgb bottom,
                        double alphaTop = 1, double alphaBottom = 1);
  void HorizontalGradient(int32_t x, int32_t y, int32_t w, int32_t h, Rgb left, Rgb right,
                          double alphaLeft = 1, double alphaRight = 1);

  // Circle of radius r around (cx, cy) (pixel centres are at .5), anti-aliased.
  void FillCircle(double cx, double cy, double r, Rgb c, double alpha = 1);
  // A ring between radii inner and outer.
  void Ring(double cx, double cy, double inner, double outer, Rgb c, double alpha = 1);
  // A soft glow: alpha falls from alphaCentre at the centre to 0 at radius r (squared falloff).
  void Glow(double cx, double cy, double r, Rgb c, double alphaCentre = 1);
  // A line of the given width with round ends, anti-aliased.
  void Line(double x0, double y0, double x1, double y1, double width, Rgb c, double alpha = 1);

  // Text with its top-left at (x, y); returns the width drawn. Anti-aliased over the canvas.
  int32_t Text(int32_t x, int32_t y, std::string_view utf8, const TextStyle& style, Rgb c,
               double alpha = 1);
  // Text centred in a rectangle (horizontally, and vertically by the face's cell height).
  void TextCentered(int32_t x, int32_t y, int32_t w, int32_t h, std::string_view utf8,
                    const TextStyle& style, Rgb c, double alpha = 1);
  // The width and cell height text would take.
  static int32_t TextWidth(std::string_view utf8, const TextStyle& style);
  static int32_t TextHeight(const TextStyle& style);

  // A copy of the rectangle (cut to the canvas).
  Canvas Crop(int32_t x, int32_t y, int32_t w, int32_t h) const;
  // Copies src with its top-left at (x, y); with skipBlack, black pixels of src are left out
  // (as the skins' colour key does).
  void Paste(const Canvas& src, int32_t x, int32_t y, bool skipBlack = false);

  // A 24-bit BMP of the canvas.
  std::vector<uint8_t> ToBmp() const;
  // The canvas as a surface of the depth (for previews through the real blitter).
  platform::SurfacePtr ToSurface(platform::PixelDepth depth) const;

 private:
  int32_t width_;
  int32_t height_;
  std::vector<Rgb> pixels_;
};

// The colour, lifted just enough that no screen depth turns it into the transparent black.
Rgb Opaque(Rgb c);
// Linear mix of a and b: t 0 gives a, 1 gives b.
Rgb Mix(Rgb a, Rgb b, double t);
// The colour scaled by f (0..), each channel capped at 255.
Rgb Scale(Rgb c, double f);

}  // namespace mkdata
