// The bitmap font: up to ten proportional fonts cut from one glyph image, described by
// font.dat ("#fontfile", "#font", "#width" lines).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "platform/surface.h"

namespace media {

struct FontInfo {
  int16_t OriginX = 0;
  int16_t OriginY = 0;
  int32_t Height = 0;
  std::array<int16_t, 256> GlyphX{};
  std::array<int32_t, 256> GlyphWidth{};  // code 32: the blank's width
  std::array<platform::Rect, 256> GlyphRect{};
};

inline constexpr int kMaxBitmapFonts = 10;
inline constexpr int kFirstGlyph = 33;
inline constexpr int kLastGlyph = 126;
inline constexpr int kGlyphCount = kLastGlyph - kFirstGlyph + 1;  // 94 widths per "#width" line

class DDBMPFont {
 public:
  // Reads the font file again; false when none was read yet.
  bool ReLoadFontConfig();
  // Reads a font file (full path); false, changing nothing, when it cannot be opened.
  bool LoadFontConfig(const std::string& tFile);
  // Align: 0 left, 1 right, 2 centre; Spacing: extra pixels after every character.
  void DrawText(platform::Surface* dstSurface, int32_t dstX, int32_t dstY, std::string_view strDraw,
                std::string_view FontName, int32_t Align, float Spacing) const;
  double GetTextWidth(std::string_view strDraw, std::string_view FontName, float Spacing) const;

  // For tests and tools.
  const FontInfo* Font(std::string_view name) const;
  int32_t FontCount() const { return mFontCount; }
  const platform::Surface* FontSurface() const { return mFontSurface.get(); }

 private:
  uint32_t GetSurfacePixel(int32_t x, int32_t y, const platform::Surface& surface) const;
  int32_t IndexOf(std::string_view name) const;
  int32_t IndexFor(std::string_view name);  // -1 for an eleventh font
  void ApplyEntry(const std::string& key, const std::string& value, const std::string& folder);
  double WidthOf(const std::string& bytes, const FontInfo& f, float spacing) const;

  platform::SurfacePtr mFontSurface;
  std::string mFontFile;
  int32_t mFontCount = 0;
  std::array<FontInfo, kMaxBitmapFonts> mFonts{};
  std::map<std::string, int32_t> mFontIndex;  // lower-cased name: font names ignore case
};

inline DDBMPFont FontBMP{};

void ResetBitmapFont();  // FontBMP back to its start-up state (tests)

}  // namespace media
