// Window-font text for the list screens, drawn as GDI's DrawText draws it (a rectangle, left,
// centred or right-aligned, vertically centred for one line, word breaks, the opaque black box
// behind each line) from rasterised lines kept between frames: a line is rasterised once, and a
// screen whose texts do not change renders no text at all, only copies coverage into the frame.
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/surface.h"
#include "platform/ttf.h"

namespace songselect {

// DrawText flags used here; GDI's values (the others are those of platform/ttf.h).
inline constexpr uint32_t kTextVCenter = 0x4;

class ScreenTextCache {
 public:
  // The lines of text in font as they are drawn into a rectangle of width wrapWidth (0: one
  // line). Kept until the cache is full, then the least recently used go.
  const std::vector<platform::TextMask>& Lines(const platform::TextFont& font, std::string_view text,
                                               int32_t wrapWidth);
  // Number of lines rasterised since the last Clear (a resting screen adds none).
  int64_t Rasterised() const { return rasterised_; }
  size_t Size() const { return entries_.size(); }
  void Clear();

  static constexpr size_t kMaxEntries = 1024;

 private:
  struct Entry {
    std::string key;
    std::vector<platform::TextMask> lines;
  };
  std::list<Entry> entries_;  // most recently used first
  uint32_t fontGeneration_ = 0;  // the window fonts the entries were made with
  std::unordered_map<std::string, std::list<Entry>::iterator> index_;
  int64_t rasterised_ = 0;
};

// --- Screen text group -------------------------------------------------------------------------
inline ScreenTextCache ScreenText{};
void ResetScreenText();

// Draws text into rect of surface, clipped to rect, as DrawText with flags (kTextCenter,
// kTextRight, kTextVCenter, kTextWordBreak, kTextSingleLine); background, when given, is the
// box behind each line's text. A missing font draws nothing.
void DrawScreenText(platform::Surface& surface, const platform::TextFont* font, platform::Rect rect,
                    std::string_view text, platform::Rgb color, uint32_t flags,
                    const platform::Rgb* background);

}  // namespace songselect
