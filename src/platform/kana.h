// Japanese reading services: the kana reading of kanji text (libkakasi) and the width and kana
// conversion of the system (hiragana to katakana, full-width to half-width forms).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

class ReadingService {
 public:
  virtual ~ReadingService() = default;
  virtual bool Open() = 0;
  // The reading of text in kana, other characters passed through; nullopt on failure.
  virtual std::optional<std::string> GetPhonetic(std::string_view utf8) = 0;
  virtual void Close() = 0;
};

// The libkakasi service, or nullptr when the library or its dictionary is not available.
ReadingService* DefaultReadingService();

// Hiragana to katakana, then full-width to half-width forms where they exist (katakana with
// their dakuten split off, ASCII letters, digits and punctuation, the Japanese brackets and
// marks that have half-width forms). Other characters are kept.
std::string ToHalfWidthKatakana(std::string_view utf8);

}  // namespace platform
