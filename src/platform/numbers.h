// Locale-independent number text, in the manner of Basic.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Rounds half to even (2.5 -> 2, 3.5 -> 4, -2.5 -> -2), saturating at the type's range; NaN
// gives 0.
int32_t RoundHalfEven32OutOfLine(double v);
// Inline, as chart reading and every play frame round positions: a value inside the range is
// rounded by adding and taking away 1.5 x 2^52 (half to even in the default rounding mode),
// without a library call; the rest (and NaN, which fails both tests) goes out of line.
inline int32_t RoundHalfEven32(double v) {
  if (v > -2147483648.0 && v < 2147483647.0) {
    constexpr double kRound = 6755399441055744.0;
    return static_cast<int32_t>((v + kRound) - kRound);
  }
  return RoundHalfEven32OutOfLine(v);
}
int64_t RoundHalfEven64(double v);

// Lenient ("the leading number"): blanks and tabs inside the number are skipped, "&H"/"&O"
// give hexadecimal/octal, a decimal point and an exponent with E or D are read, reading stops
// at the first character that cannot continue the number. No number gives 0.
// "  12 34abc" -> 1234, "&HFF" -> 255, "1.5e2x" -> 150, "abc" -> 0.
// Hexadecimal and octal digits give their plain (unsigned) value: "&HFFFF" -> 65535, not -1, so
// a 16-bit colour key means the pixel it names. A number beyond the double range gives +-inf;
// callers range-check before storing.
double ReadLeadingNumber(std::string_view text);

// Strict (a typed conversion): the same grammar must cover the whole text, blanks around it
// allowed; otherwise nullopt. Integers round half to even and must fit their width.
std::optional<double> ParseDoubleStrict(std::string_view text);
std::optional<float> ParseFloatStrict(std::string_view text);
std::optional<int32_t> ParseInt32Strict(std::string_view text);
std::optional<int16_t> ParseInt16Strict(std::string_view text);
std::optional<uint8_t> ParseByteStrict(std::string_view text);

// Plain decimal text, no leading blank: integers as they are, floats as the shortest text that
// reads back to the same value in the field's own width (1.5f -> "1.5", 0 -> "0").
std::string FormatInt(int64_t v);
std::string FormatFloat(float v);
std::string FormatDouble(double v);

}  // namespace platform
