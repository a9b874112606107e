// What the skin readers share (draw/skin.cpp, draw/skin_positions.cpp): columns of a rebuilt
// line counted in characters, argument lists, split keys, and storing a number into a field
// by the rule of the skin format (rounded half to even; a number outside the field's range
// leaves the field as it was).
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/numbers.h"

namespace draw::skintext {

// Characters start .. start + count - 1 of text, columns from 1; shorter (or empty) where the
// text ends. Mid("#NOTE11 1", 6, 2) is "11", Mid("#NOT1", 6, 2) is "".
std::string Mid(std::string_view text, size_t start, size_t count = std::string_view::npos);

// The text split at every ","; an empty text gives one empty argument.
std::vector<std::string> SplitArgs(std::string_view text);
// Argument i, empty when missing.
inline const std::string& Arg(const std::vector<std::string>& args, size_t i) {
  static const std::string empty;
  return i < args.size() ? args[i] : empty;
}

// Parts of a split key: "#" and the key upper-cased (without its last character when short),
// split at every "_". "SCORE_1P" short gives {"#SCORE", "1"}.
std::vector<std::string> SplitKey(std::string_view key, bool shortKey);

// The text after the first blank of a rebuilt line (its value).
std::string_view ValueOf(std::string_view line);

// Lenient reads: the leading number; hexadecimal with "&h" put in front.
inline double Lenient(std::string_view text) { return platform::ReadLeadingNumber(text); }
inline double LenientHex(std::string_view text) {
  return platform::ReadLeadingNumber("&h" + std::string(text));
}
// Strict reads: nullopt unless the whole text (blanks around allowed) is a number.
inline std::optional<double> Strict(std::string_view text) {
  return platform::ParseDoubleStrict(text);
}
// A slot in a key: hexadecimal digits only ("0A", "A " with the blank a shifted key leaves).
inline std::optional<double> StrictHex(std::string_view text) {
  return platform::ParseDoubleStrict("&h" + std::string(text));
}

// Notes about fields of the current line that could not be read (the reader collects them).
void NoteUnreadable(std::string_view what);

// Stores v into an integer field when it fits after rounding half to even; true when stored.
template <typename T>
bool Store(T& field, double v) {
  if (!std::isfinite(v)) return false;
  const double r = std::nearbyint(v);
  if (r < static_cast<double>(std::numeric_limits<T>::min()) ||
      r > static_cast<double>(std::numeric_limits<T>::max())) {
    return false;
  }
  field = static_cast<T>(r);
  return true;
}
inline bool StoreFloat(float& field, double v) {
  if (!std::isfinite(v) || std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max())) {
    return false;
  }
  field = static_cast<float>(v);
  return true;
}
// Strict: an unreadable text keeps the field and is noted by name.
template <typename T>
bool StoreStrict(T& field, std::string_view text, std::string_view what) {
  const std::optional<double> v = Strict(text);
  if (v && Store(field, *v)) return true;
  NoteUnreadable(what);
  return false;
}
// Lenient: always a number; one outside the field's range keeps the field and is noted.
template <typename T>
bool StoreLenient(T& field, double v, std::string_view what) {
  if (Store(field, v)) return true;
  NoteUnreadable(what);
  return false;
}

}  // namespace draw::skintext
