/*
 * Converts between text and numbers through from_chars and to_chars, which ignore the locale, and
 * rounds doubles to integers. One scanner does all the reading and reports a value, whether digits
 * were found, whether it overflowed and where the number ended. The lenient reader takes the value
 * and ignores the rest of the text, while the strict parsers refuse anything the scan did not
 * cover or that overflowed. Strict integers go through a double and are then rounded and
 * range-checked. No state is kept between calls.
 */
#include "platform/numbers.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace platform {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Returns -1 for a character that is no digit in this base, which ends the caller's loop: '8' in
// base 8 gives -1, 'F' in base 16 gives 15.
int DigitValue(char c, int base) {
  int d;
  if (c >= '0' && c <= '9') d = c - '0';
  else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
  else return -1;
  return d < base ? d : -1;
}

struct Scanned {
  bool found = false;  // at least one digit was read
  double value = 0;
  bool overflow = false;
  size_t end = 0;  // index after the last character that belongs to the number
};

// Reads one number from text[0..] in the Basic grammar:
//   [sign] digits [. digits] [(E|D) [sign] digits]   or   &H hexdigits   or   &O octdigits
// With skipInnerBlanks, blanks and tabs anywhere inside are passed over ("1 2.5" is 12.5).
Scanned ScanNumber(std::string_view text, bool skipInnerBlanks) {
  Scanned r;
  size_t i = 0;
  auto skip = [&] {
    if (skipInnerBlanks) {
      while (i < text.size() && IsBlank(text[i])) ++i;
    }
  };
  skip();
  if (i < text.size() && text[i] == '&') {
    // A sign is only read on the decimal path, so "-&H10" finds no number.
    size_t save = i;
    ++i;
    skip();
    int base = 0;
    if (i < text.size() && (text[i] == 'h' || text[i] == 'H')) base = 16;
    else if (i < text.size() && (text[i] == 'o' || text[i] == 'O')) base = 8;
    if (base == 0) {
      r.end = save;
      return r;
    }
    ++i;
    // Accumulating in a double lets a long digit run lose precision and finally reach infinity
    // instead of wrapping. "&HFF" goes 0, 15, 15 * 16 + 15 = 255.
    double v = 0;
    for (;;) {
      skip();
      if (i >= text.size()) break;
      int d = DigitValue(text[i], base);
      if (d < 0) break;
      v = v * base + d;
      r.found = true;
      ++i;
      r.end = i;
    }
    r.value = v;
    r.overflow = std::isinf(v);
    return r;
  }

  // Decimal: collect a normalised copy for from_chars.
  std::string norm;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    // A plus is dropped because from_chars rejects a leading one.
    if (text[i] == '-') norm += '-';
    ++i;
  }
  bool digits = false;
  int intDigits = 0;  // significant digits before the point, for the overflow direction
  for (;;) {
    skip();
    if (i >= text.size() || text[i] < '0' || text[i] > '9') break;
    // Leading zeros do not count: "007" gives 1.
    if (text[i] != '0' || intDigits > 0) ++intDigits;
    norm += text[i++];
    digits = true;
    r.end = i;
  }
  skip();
  if (i < text.size() && text[i] == '.') {
    ++i;
    norm += '.';
    // "5." ends after its point, but a point with no digit before it belongs to the number only
    // once a digit follows.
    if (digits) r.end = i;
    for (;;) {
      skip();
      if (i >= text.size() || text[i] < '0' || text[i] > '9') break;
      norm += text[i++];
      digits = true;
      r.end = i;
    }
  }
  if (!digits) {
    r.end = 0;
    return r;
  }
  r.found = true;
  // The exponent counts only when at least one digit follows it.
  skip();
  long exponent = 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
    // A separate index leaves r.end before the letter until an exponent digit is seen: "1.5ex"
    // keeps 1.5 with end 3.
    size_t j = i + 1;
    auto skipJ = [&] {
      if (skipInnerBlanks) {
        while (j < text.size() && IsBlank(text[j])) ++j;
      }
    };
    skipJ();
    // Always 'e', since from_chars does not know the D form.
    std::string expText = "e";
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
      if (text[j] == '-') expText += '-';
      ++j;
    }
    bool expDigits = false;
    size_t expEnd = 0;
    for (;;) {
      skipJ();
      if (j >= text.size() || text[j] < '0' || text[j] > '9') break;
      if (expText.size() < 12) expText += text[j];  // beyond that it is inf or 0 anyway
      ++j;
      expDigits = true;
      expEnd = j;
    }
    if (expDigits) {
      norm += expText;
      r.end = expEnd;
      std::from_chars(expText.data() + 1, expText.data() + expText.size(), exponent);
    }
  }
  double v = 0;
  const char* first = norm.data();
  auto res = std::from_chars(first, first + norm.size(), v);
  // from_chars leaves v unmodified here, so the result is chosen by magnitude: "1e400" has 1 + 400
  // > 0 and becomes infinity, "1e-400" has 1 - 400 and becomes zero.
  if (res.ec == std::errc::result_out_of_range) {
    // Too large gives infinity, too small gives zero.
    bool big = intDigits + exponent > 0;
    v = big ? std::numeric_limits<double>::infinity() : 0.0;
    if (norm[0] == '-') v = -v;
    // Underflow is not flagged, so the strict parsers accept it as zero.
    r.overflow = big;
  }
  r.value = v;
  return r;
}

std::optional<double> ScanStrict(std::string_view text) {
  size_t b = 0, e = text.size();
  while (b < e && IsBlank(text[b])) ++b;
  while (e > b && IsBlank(text[e - 1])) --e;
  std::string_view body = text.substr(b, e - b);
  Scanned r = ScanNumber(body, false);
  // The end test rejects trailing text and inner blanks: "1 2" stops at 1 of 3.
  if (!r.found || r.overflow || r.end != body.size()) return std::nullopt;
  return r.value;
}

template <typename T>
std::optional<T> StrictInteger(std::string_view text) {
  auto v = ScanStrict(text);
  if (!v) return std::nullopt;
  // Rounding precedes the range check, so for a byte "255.4" is accepted as 255 while "255.5"
  // becomes 256 and is refused.
  double r = std::nearbyint(*v);
  if (!(r >= static_cast<double>(std::numeric_limits<T>::min()) &&
        r <= static_cast<double>(std::numeric_limits<T>::max()))) {
    return std::nullopt;
  }
  return static_cast<T>(r);
}

}  // namespace

int32_t RoundHalfEven32OutOfLine(double v) {
  // Tested first, because NaN fails both comparisons below and casting it to an integer is
  // undefined.
  if (std::isnan(v)) return 0;
  double r = std::nearbyint(v);
  if (r >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (r <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(r);
}

int64_t RoundHalfEven64(double v) {
  if (std::isnan(v)) return 0;
  double r = std::nearbyint(v);
  // 2^63 is exact in a double; anything from there up does not fit.
  if (r >= 9223372036854775808.0) return std::numeric_limits<int64_t>::max();
  if (r <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(r);
}

double ReadLeadingNumber(std::string_view text) {
  Scanned r = ScanNumber(text, true);
  return r.found ? r.value : 0.0;
}

std::optional<double> ParseDoubleStrict(std::string_view text) { return ScanStrict(text); }

std::optional<float> ParseFloatStrict(std::string_view text) {
  auto v = ScanStrict(text);
  if (!v) return std::nullopt;
  // Checked before narrowing, as "1e39" fits a double but not a float.
  if (std::fabs(*v) > static_cast<double>(std::numeric_limits<float>::max())) return std::nullopt;
  return static_cast<float>(*v);
}

std::optional<int32_t> ParseInt32Strict(std::string_view text) {
  return StrictInteger<int32_t>(text);
}
std::optional<int16_t> ParseInt16Strict(std::string_view text) {
  return StrictInteger<int16_t>(text);
}
std::optional<uint8_t> ParseByteStrict(std::string_view text) {
  return StrictInteger<uint8_t>(text);
}

std::string FormatInt(int64_t v) {
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, res.ptr);
}

std::string FormatFloat(float v) {
  if (v == 0) return "0";  // also -0
  char buf[64];
  // The float overload gives 0.1f as "0.1"; widening to double first would print extra digits.
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, res.ptr);
}

std::string FormatDouble(double v) {
  if (v == 0) return "0";
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, res.ptr);
}

}  // namespace platform
