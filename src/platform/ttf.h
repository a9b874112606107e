// GDI-style text on surfaces: fonts found by face name through fontconfig and drawn with
// SDL2_ttf. Characters the face lacks (Japanese titles in a Latin face) come from the Japanese
// fallback face (IPAGothic), so downloaded charts' names always show.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/surface.h"

namespace platform {

// What a LOGFONT says about a font.
struct FontSpec {
  std::string face{};   // UTF-8; empty leaves the choice to the system (a Japanese-capable face)
  int32_t height = 12;  // cell height in pixels, as a positive LOGFONT height
  int32_t weight = 0;   // 0 or 400 normal, 700 bold
  bool italic = false;
};

class TextFont {
 public:
  // nullptr when neither the face nor any fallback can be opened.
  static std::unique_ptr<TextFont> Create(const FontSpec& spec);
  ~TextFont();
  TextFont(const TextFont&) = delete;
  TextFont& operator=(const TextFont&) = delete;

  const FontSpec& Spec() const { return spec_; }
  int32_t LineHeight() const;
  int32_t TextWidth(std::string_view utf8) const;
  // The file the face was found in (for the log).
  const std::string& FacePath() const;

  struct Impl;
  const Impl& impl() const { return *impl_; }

 private:
  TextFont(FontSpec spec, std::unique_ptr<Impl> impl);
  FontSpec spec_;
  std::unique_ptr<Impl> impl_;
};

// The font file fontconfig picks for a face name (empty: the system's Japanese-capable sans
// face), with Japanese coverage preferred; empty when fontconfig finds nothing.
std::string FindFaceFile(const std::string& face, int32_t weight = 0, bool italic = false);

// DrawText flags, with GDI's values.
inline constexpr uint32_t kTextCenter = 0x1;
inline constexpr uint32_t kTextRight = 0x2;
inline constexpr uint32_t kTextWordBreak = 0x10;
inline constexpr uint32_t kTextSingleLine = 0x20;
inline constexpr uint32_t kTextExpandTabs = 0x40;
inline constexpr uint32_t kTextNoPrefix = 0x800;

// Draws text into rect of the surface, clipped to rect: one line with kTextSingleLine, else
// lines broken at "\n" and, with kTextWordBreak, at blanks where a line passes the width.
// background, when given, fills each line's text extent first (the opaque background mode).
// Returns the height of the drawn text.
int32_t DrawSurfaceText(Surface& surface, const TextFont& font, Rect rect, std::string_view utf8,
                        Rgb color, uint32_t flags, const Rgb* background = nullptr);

// The lines text is drawn in: broken at "\n" (a "\r" before it dropped) and, with wordBreak, at
// blanks where a line grows past width (a word longer than the width stands alone on its line),
// as GDI's word break does.
std::vector<std::string> BreakTextLines(const TextFont& font, std::string_view text, int32_t width,
                                        bool wordBreak);
// The text as one line: its line ends dropped.
std::string SingleLine(std::string_view text);

// One line of text as coverage (0 none .. 255 full per pixel, row by row), width x height with
// height the font's line height: what DrawSurfaceText would draw for the line, kept so that text
// drawn every frame is rasterised once. Line ends are dropped.
struct TextMask {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> alpha;
};
TextMask RenderTextMask(const TextFont& font, std::string_view utf8);

// Draws a mask with its top-left at (x, y) in colour, cut to clip and the surface; background,
// when given, fills the mask's whole box first (the opaque background mode).
void DrawTextMask(Surface& surface, const TextMask& mask, int32_t x, int32_t y, Rgb color, Rect clip,
                  const Rgb* background = nullptr);

// The surface's own text output at (x, y) in its font and foreground colour, transparent
// behind the text. Nothing is drawn when the surface has no font.
void DrawTextAt(Surface& surface, int32_t x, int32_t y, std::string_view utf8);

}  // namespace platform
