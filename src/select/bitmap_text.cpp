#include "select/bitmap_text.h"

#include <unordered_map>

#include "core/romaji.h"
#include "platform/text.h"

namespace songselect {

namespace {

// Bounded: a long session over many lists must not grow it without end.
constexpr size_t kMaxKept = 8192;

std::unordered_map<std::string, std::string>& Kept() {
  static std::unordered_map<std::string, std::string> kept;
  return kept;
}

}  // namespace

const std::string& BitmapFontText(const std::string& text) {
  if (platform::IsAsciiText(text)) return text;
  auto& kept = Kept();
  if (auto it = kept.find(text); it != kept.end()) return it->second;
  if (kept.size() >= kMaxKept) kept.clear();
  return kept.emplace(text, core::ConvertToRomaji(text)).first->second;
}

void ResetBitmapFontTexts() { Kept().clear(); }

}  // namespace songselect
