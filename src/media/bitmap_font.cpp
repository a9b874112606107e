/*
 * Draws and measures text with bitmap fonts that share one image and are described by a config
 * file. LoadFontConfig passes each entry to ApplyEntry, which fills in origins, widths and
 * heights, and then works out the rectangle of every glyph in the image. DrawText and GetTextWidth
 * find a font by name, convert the text to code page 932 and walk its bytes with the same width
 * rule. Until a config has been loaded no name is known, so nothing is drawn and widths are 0.
 */
#include "media/bitmap_font.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "core/cfg_parser.h"
#include "media/image.h"
#include "platform/numbers.h"
#include "platform/text.h"

namespace media {
namespace {

// Runs of blanks count as one separator and give no empty words, so "BIG  0,64" yields "BIG" and
// "0,64". Tabs do not separate.
std::vector<std::string> SplitBlanks(const std::string& s) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && s[i] == ' ') ++i;
    const size_t start = i;
    while (i < s.size() && s[i] != ' ') ++i;
    if (i > start) words.push_back(s.substr(start, i - start));
  }
  return words;
}

// Empty parts are kept so that later numbers hold their place: in "5,,7" the 7 is still the third
// number.
std::vector<std::string> SplitCommas(const std::string& s) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    const size_t comma = s.find(',', start);
    parts.push_back(s.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return parts;
}

// A bare file name gives ".", and "/a.cfg" gives an empty folder, to which ApplyEntry adds "/"
// again.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

int32_t Saturate(int64_t v) {
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

}  // namespace

const FontInfo* DDBMPFont::Font(std::string_view name) const {
  const int32_t i = IndexOf(name);
  return i < 0 ? nullptr : &mFonts[static_cast<size_t>(i)];
}

int32_t DDBMPFont::IndexOf(std::string_view name) const {
  auto it = mFontIndex.find(platform::ToLowerAscii(name));
  return it == mFontIndex.end() ? -1 : it->second;
}

// Slots are handed out in order of first mention, and a known name gets its old slot back. A new
// name gets -1 once the table is full.
int32_t DDBMPFont::IndexFor(std::string_view name) {
  const int32_t i = IndexOf(name);
  if (i >= 0) return i;
  if (mFontCount >= kMaxBitmapFonts) return -1;
  mFontIndex[platform::ToLowerAscii(name)] = mFontCount;
  return mFontCount++;
}

bool DDBMPFont::ReLoadFontConfig() {
  if (mFontFile.empty()) return false;
  // Copied because LoadFontConfig takes a reference and assigns mFontFile while it runs. The true
  // below means that a path was known, not that the file could be read.
  const std::string file = mFontFile;
  LoadFontConfig(file);
  return true;
}

bool DDBMPFont::LoadFontConfig(const std::string& tFile) {
  core::TCfgParser parser;
  // A file that does not open leaves the fonts, the image and the remembered path as they were.
  if (!parser.OpenFile(tFile)) return false;
  mFontFile = tFile;
  // Only the image is dropped. Fonts keep their slots and numbers, so a value the new file leaves
  // out stays from the previous load.
  mFontSurface.reset();
  const std::string folder = FolderOf(tFile);
  std::string key, value;
  while (parser.GetNextConfig(key, value)) ApplyEntry(platform::ToLowerAscii(key), value, folder);

  // Glyph rectangles: rows of 32 codes from 33, 65 and 97, each glyph right after the one
  // before it. With widths 5 for every code, "B" (66) sits at x 5 of row 1.
  for (int32_t f = 0; f < mFontCount; ++f) {
    // Done after all entries are read, because an origin, height or width may come in any order.
    FontInfo& font = mFonts[static_cast<size_t>(f)];
    int64_t x = 0;
    for (int c = kFirstGlyph; c <= kLastGlyph; ++c) {
      if (c == 33 || c == 65 || c == 97) x = 0;
      // Only GlyphX is held to 16 bits; the rectangle below uses the full x.
      font.GlyphX[c] = static_cast<int16_t>(std::clamp<int64_t>(x, INT16_MIN, INT16_MAX));
      // Codes 33 to 64 give row 0, 65 to 96 row 1 and 97 to 126 row 2; for 65 it is 64 / 32 - 1 =
      // 1.
      const int64_t row = (c - 1) / 32 - 1;
      const int64_t left = int64_t{font.OriginX} + x;
      const int64_t top = int64_t{font.OriginY} + row * font.Height;
      font.GlyphRect[c] = platform::Rect{Saturate(left), Saturate(top),
                                         Saturate(left + font.GlyphWidth[c]),
                                         Saturate(top + font.Height)};
      x += font.GlyphWidth[c];
    }
  }
  return true;
}

void DDBMPFont::ApplyEntry(const std::string& key, const std::string& value, const std::string& folder) {
  if (key == "fontfile") {
    platform::Rect size{};
    LoadImageFile(folder + "/" + value, mFontSurface, size);
    // The colour of the top left pixel becomes the transparent one, so that pixel of the image
    // must be background.
    if (mFontSurface) mFontSurface->SetColorKey(GetSurfacePixel(0, 0, *mFontSurface));
    return;
  }
  if (key != "font" && key != "width") return;
  const std::vector<std::string> words = SplitBlanks(value);
  if (words.empty()) return;
  // The slot is taken before the numbers are checked, so a line with only a name still registers
  // the font, and a width line may come before its font line.
  const int32_t index = IndexFor(words[0]);
  if (index < 0) return;  // an eleventh font
  FontInfo& font = mFonts[static_cast<size_t>(index)];
  if (words.size() < 2) return;
  // Only the second word is read, so a blank inside the number list cuts it off there.
  const std::vector<std::string> numbers = SplitCommas(words[1]);
  if (key == "font") {
    if (numbers.size() > 0) {
      if (auto v = platform::ParseInt16Strict(numbers[0])) font.OriginX = *v;
    }
    if (numbers.size() > 1) {
      if (auto v = platform::ParseInt16Strict(numbers[1])) font.OriginY = *v;
    }
    if (numbers.size() > 2) {
      // Code 32 has no glyph, so the width of a blank comes from here: "0,64,8,16" means origin
      // 0,64, blanks 8 wide and height 16.
      if (auto v = platform::ParseInt32Strict(numbers[2])) font.GlyphWidth[32] = *v;
    }
    if (numbers.size() > 3) {
      if (auto v = platform::ParseInt32Strict(numbers[3])) font.Height = *v;
    }
    return;
  }
  // Widths of the codes 33 to 126; numbers past the 94th have no glyph and are ignored.
  for (size_t i = 0; i < numbers.size() && i < static_cast<size_t>(kGlyphCount); ++i) {
    // The first number belongs to code 33, so "A" (65) takes the 33rd. An unreadable number keeps
    // the old width.
    if (auto v = platform::ParseInt32Strict(numbers[i])) font.GlyphWidth[kFirstGlyph + i] = *v;
  }
}

// Must count the same bytes as DrawText advances over, or aligned text shifts. Spacing follows the
// last character too: two glyphs of width 5 with spacing 1 measure 12.
double DDBMPFont::WidthOf(const std::string& bytes, const FontInfo& f, float spacing) const {
  double w = 0;
  for (unsigned char b : bytes) {
    if (b >= 32 && b <= 126) w += f.GlyphWidth[b] + static_cast<double>(spacing);
  }
  return w;
}

void DDBMPFont::DrawText(platform::Surface* dstSurface, int32_t dstX, int32_t dstY,
                         std::string_view strDraw, std::string_view FontName, int32_t Align,
                         float Spacing) const {
  const int32_t index = IndexOf(FontName);
  if (index < 0 || !dstSurface) return;
  const FontInfo& f = mFonts[static_cast<size_t>(index)];
  // The font has one glyph per byte: Shift-JIS lead bytes are skipped, trail bytes 64..126
  // draw as the ASCII glyph of that code.
  const std::string bytes = platform::Utf8ToCp932(strDraw);
  double x = dstX;
  // Align 1 ends the text at dstX and 2 centres it there; other values start at dstX. A width of
  // 12 at dstX 100 starts at 88 or 94.
  if (Align == 1) {
    x = dstX - WidthOf(bytes, f, Spacing);
  } else if (Align == 2) {
    x = dstX - WidthOf(bytes, f, Spacing) / 2;
  }
  for (unsigned char b : bytes) {
    if (b >= kFirstGlyph && b <= kLastGlyph) {
      // An empty glyph draws nothing (a 0 x 0 rectangle at the origin would mean the whole image).
      const platform::Rect& r = f.GlyphRect[b];
      if (mFontSurface && r.left < r.right && r.top < r.bottom) {
        // x keeps its fraction and is rounded only for the blit, so fractional spacing does not
        // add up to a drift: width 5 with spacing 0.5 gives 0, 5.5, 11, drawn at 0, 6 and 11.
        dstSurface->BltFast(platform::RoundHalfEven32(x), dstY, *mFontSurface, f.GlyphRect[b],
                            platform::kBltSrcColorKey);
      }
      // Advances even when nothing was drawn, which keeps the result in step with WidthOf.
      x += f.GlyphWidth[b] + static_cast<double>(Spacing);
    } else if (b == 32) {
      x += f.GlyphWidth[32] + static_cast<double>(Spacing);
    }
  }
}

double DDBMPFont::GetTextWidth(std::string_view strDraw, std::string_view FontName, float Spacing) const {
  const int32_t index = IndexOf(FontName);
  if (index < 0) return 0;
  return WidthOf(platform::Utf8ToCp932(strDraw), mFonts[static_cast<size_t>(index)], Spacing);
}

uint32_t DDBMPFont::GetSurfacePixel(int32_t x, int32_t y, const platform::Surface& surface) const {
  return surface.GetPixel(x, y);
}

// Also forgets the config path, so ReLoadFontConfig returns false until a file is loaded again.
void ResetBitmapFont() { FontBMP = DDBMPFont{}; }

}  // namespace media
