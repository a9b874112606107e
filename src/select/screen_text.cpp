/*
 * Turns text into rasterised lines, keeps them, and places them in a rectangle. DrawScreenText
 * asks the shared ScreenText cache for the lines, then computes only positions, so colour,
 * alignment and background can change without rasterising again.
 */
#include "select/screen_text.h"

#include <algorithm>

#include "media/window_fonts.h"
#include "platform/numbers.h"

namespace songselect {

// The returned reference points into a cache entry: use it before the next call, which may evict
// or clear that entry.
const std::vector<platform::TextMask>& ScreenTextCache::Lines(const platform::TextFont& font, std::string_view text,
                                                              int32_t wrapWidth) {
  // Lines of fonts made again are stale (a new font may have the old one's address).
  if (fontGeneration_ != media::WindowFontsGeneration) {
    index_.clear();
    entries_.clear();
    fontGeneration_ = media::WindowFontsGeneration;
  }
  std::string key;
  key.reserve(text.size() + 24);
  const auto fontId = reinterpret_cast<uintptr_t>(&font);
  // The two fixed-size fields come first as raw bytes, so no text can make keys of different fonts
  // or widths coincide.
  key.append(reinterpret_cast<const char*>(&fontId), sizeof fontId);
  key.append(reinterpret_cast<const char*>(&wrapWidth), sizeof wrapWidth);
  key.append(text);
  if (auto it = index_.find(key); it != index_.end()) {
    // Splicing moves the node without invalidating its iterator, so the index needs no update.
    entries_.splice(entries_.begin(), entries_, it->second);
    return it->second->lines;
  }
  Entry entry{key, {}};
  const std::vector<std::string> broken = wrapWidth > 0 ? platform::BreakTextLines(font, text, wrapWidth, true)
                                                         : std::vector<std::string>{platform::SingleLine(text)};
  for (const std::string& line : broken) {
    entry.lines.push_back(platform::RenderTextMask(font, line));
    ++rasterised_;
  }
  entries_.push_front(std::move(entry));
  // The key is read back from the list because entry has been moved from.
  index_.emplace(entries_.front().key, entries_.begin());
  while (entries_.size() > kMaxEntries) {
    // The index goes first, as the key it is erased by lives in the entry popped next.
    index_.erase(entries_.back().key);
    entries_.pop_back();
  }
  return entries_.front().lines;
}

void ScreenTextCache::Clear() {
  index_.clear();
  entries_.clear();
  rasterised_ = 0;
}

void ResetScreenText() { ScreenText.Clear(); }

void DrawScreenText(platform::Surface& surface, const platform::TextFont* font, platform::Rect rect,
                    std::string_view text, platform::Rgb color, uint32_t flags, const platform::Rgb* background) {
  if (!font || rect.left >= rect.right || rect.top >= rect.bottom) return;
  const bool single = (flags & platform::kTextSingleLine) != 0;
  const int32_t wrap = !single && (flags & platform::kTextWordBreak) ? rect.Width() : 0;
  const std::vector<platform::TextMask>& lines = ScreenText.Lines(*font, text, wrap);
  if (lines.empty()) return;
  int32_t y = rect.top;
  // Vertical centring applies to a single line, as in GDI: (16 - 10) / 2 puts a 10-pixel line 3
  // pixels into a 16-pixel row.
  if (single && (flags & kTextVCenter)) y = rect.top + (rect.Height() - lines.front().height) / 2;
  for (const platform::TextMask& line : lines) {
    if (y >= rect.bottom) break;
    int32_t x = rect.left;
    if (flags & platform::kTextRight) {
      x = rect.right - line.width;
    } else if (flags & platform::kTextCenter) {
      // A line wider than the rectangle starts left of it and is clipped on both sides.
      x = rect.left + (rect.Width() - line.width) / 2;
    }
    // An empty line draws nothing but still takes up its height.
    if (line.width > 0) platform::DrawTextMask(surface, line, x, y, color, rect, background);
    y += line.height;
  }
}

}  // namespace songselect
