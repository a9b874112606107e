// The title romaniser: Japanese titles and artists to printable ASCII for the bitmap fonts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class ReadingService;
}

namespace core {

// The conversion dictionary (cnvdict.txt): search texts and their replacements, in file order.
// Before a dictionary is loaded both hold one empty entry.
inline std::vector<std::string> ConvDictKeys{std::string()};
inline std::vector<std::string> ConvDictValues{std::string()};
// The kana reading service used by every conversion; nullptr skips the reading step.
inline platform::ReadingService* ReadingServiceObject = nullptr;

// A dictionary can grow a text without bound (each entry can feed the next); texts are held to
// this many bytes at every step, far beyond any title the screens can show.
inline constexpr size_t kMaxRomajiBytes = 2048;
inline constexpr uint64_t kMaxConvDictBytes = 16ull << 20;

// Loads the dictionary and takes the reading service; the number of entries, 0 without a file.
int32_t LoadConvDict(const std::string& path);
std::string ConvertToRomaji(std::string_view text);
// The letter rules alone, on half-width katakana text: "ｶﾞｯｺｳ" -> "GAKKOU"; every character
// left outside printable ASCII becomes "?" per byte of its CP932 form.
std::string HalfWidthKanaToRomaji(std::string_view halfWidth);

void ResetConvDict();  // one empty entry, no reading service (tests)

}  // namespace core
