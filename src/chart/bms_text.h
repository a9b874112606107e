// How a chart's text is read, line by line and character by character: the rules the chart
// reader and the song select's header scan share, so that a chart is listed as it plays. All of
// it is inline: both run these helpers on every line of every chart.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define KVR_LINE_END_BITS_AVX2 1
#endif

#include "chart/chart_model.h"
#include "platform/numbers.h"
#include "platform/text.h"

namespace chart {

inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
inline char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

inline bool IsAscii(std::string_view s) { return platform::IsAsciiText(s); }

// A command line as UTF-8 text: the line itself when it is ASCII, else its decoded text, kept
// in storage (a line is CP932, or UTF-8 where it is valid UTF-8).
inline std::string_view DecodedLine(std::string_view raw, std::string& storage) {
  if (IsAscii(raw)) return raw;
  storage = platform::DecodeFileText(raw);
  return storage;
}

// Does the line (after "#") begin with word (upper case), in any letter case?
inline bool StartsWithWord(std::string_view line, std::string_view word) {
  if (line.size() < word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i)
    if (UpperAscii(line[i]) != word[i]) return false;
  return true;
}

// Byte length of the UTF-8 character at s[i] (a malformed byte counts as one character).
inline size_t CharLength(std::string_view s, size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  const size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
  return i + len > s.size() ? 1 : len;
}

// The text from character position pos (1-based, counted from the first character after "#").
inline std::string_view Tail(std::string_view line, size_t pos) {
  size_t i = 0;
  for (size_t skipped = 1; skipped < pos && i < line.size(); ++skipped) i += CharLength(line, i);
  return i < line.size() ? line.substr(i) : std::string_view{};
}

inline std::string TrimmedTail(std::string_view line, size_t pos) {
  return std::string(platform::TrimBlanks(Tail(line, pos)));
}

// Sets field to the converted text (blanks around it trimmed); false, and the field kept, when
// the text does not convert.
template <typename T, typename Parse>
bool SetIfConverts(T& field, std::string_view text, Parse parse) {
  auto value = parse(platform::TrimBlanks(text));
  if (!value) return false;
  field = *value;
  return true;
}

// A tempo the play clock can run on: finite and above 0.
inline std::optional<float> ParseTempo(std::string_view text) {
  auto value = platform::ParseFloatStrict(text);
  if (!value || !std::isfinite(*value) || *value <= 0) return std::nullopt;
  return value;
}

inline int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Two hexadecimal digits; reading stops at the first other character ("1G" -> 1, "G1" -> 0).
inline int32_t HexPairValue(std::string_view pair) {
  int32_t value = 0;
  for (char c : pair) {
    const int d = HexDigit(c);
    if (d < 0) break;
    value = value * 16 + d;
  }
  return value;
}

// The measure of a channel line: the leading number of its first three characters. Only
// 000..999 can be meant; anything else ("9E9") does not convert and the line is skipped.
inline bool ReadMeasure(std::string_view line, int32_t& measure) {
  if (line.size() >= 3 && IsDigit(line[0]) && IsDigit(line[1]) && IsDigit(line[2])) {
    measure = (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
    return true;
  }
  const double v = platform::ReadLeadingNumber(platform::Utf8Left(line, 3));
  if (!std::isfinite(v) || v < 0 || v > kMaxMeasureRead) return false;
  measure = platform::RoundHalfEven32(v);
  return measure <= kMaxMeasureRead;
}

// Measure lengths a chart can mean; 0 leaves the 4/4 default, and a negative or huge factor
// would run positions backwards or past the 32-bit range.
inline constexpr double kMaxMeasureLengthFactor = 1000.0;

// The text a chart's commands are read from: its bytes up to a NUL, less a UTF-8 byte-order
// mark (which would hide a command on the first line).
inline std::string_view CommandText(std::string_view bytes) {
  std::string_view text = bytes;
  if (const size_t nul = text.find('\0'); nul != std::string_view::npos) text = text.substr(0, nul);
  if (text.size() >= 3 && std::memcmp(text.data(), "\xEF\xBB\xBF", 3) == 0) text.remove_prefix(3);
  return text;
}

// The line ends of a block from the bits of its LFs and CRs (see LineEndBits).
inline uint64_t BlockLineEnds(uint64_t lf, uint64_t cr, const char* p, const char* end) {
  // A CR followed by an LF (also across the block's end) is one line end.
  uint64_t followedByLf = lf >> 1;
  if (end - p > 64 && p[64] == '\n') followedByLf |= uint64_t{1} << 63;
  return (cr & ~followedByLf) == 0 ? lf : lf | cr;
}

// The line ends of the 64 bytes from p (fewer when the text ends sooner), a bit per byte: a
// whole block at once, so the loop over lines does not branch per byte. In a block without a
// lone CR only its LFs are given: each line then ends at its LF, less the CR before it.
inline uint64_t LineEndBits(const char* p, const char* end) {
  uint64_t lf = 0, cr = 0;
  size_t k = 0;
#if defined(__SSE2__)
  if (end - p >= 64) {
    const __m128i lfs = _mm_set1_epi8('\n');
    const __m128i crs = _mm_set1_epi8('\r');
    // Written out: the four pieces are independent, and a loop here is not unrolled at -O2.
    const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
    const __m128i v2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32));
    const __m128i v3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 48));
    auto bits = [](__m128i v, __m128i c) {
      return uint64_t{static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, c)))};
    };
    lf = bits(v0, lfs) | bits(v1, lfs) << 16 | bits(v2, lfs) << 32 | bits(v3, lfs) << 48;
    cr = bits(v0, crs) | bits(v1, crs) << 16 | bits(v2, crs) << 32 | bits(v3, crs) << 48;
    k = 64;
  }
#endif
  for (; k < 64 && p + k < end; ++k) {
    if (p[k] == '\n') lf |= uint64_t{1} << k;
    if (p[k] == '\r') cr |= uint64_t{1} << k;
  }
  return BlockLineEnds(lf, cr, p, end);
}

#if defined(KVR_LINE_END_BITS_AVX2)
// LineEndBits in two pieces of 32 bytes, for walks built for processors with AVX2 (the
// header scan's); the same bits.
__attribute__((target("avx2"))) inline uint64_t LineEndBitsAvx2(const char* p, const char* end) {
  if (end - p < 64) return LineEndBits(p, end);
  const __m256i lfs = _mm256_set1_epi8('\n');
  const __m256i crs = _mm256_set1_epi8('\r');
  const __m256i v0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  const __m256i v1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
  const uint64_t lf = uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v0, lfs)))} |
                     uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v1, lfs)))} << 32;
  const uint64_t cr = uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v0, crs)))} |
                     uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v1, crs)))} << 32;
  return BlockLineEnds(lf, cr, p, end);
}
#endif

// Calls onCommand(command) for every command line of text, in order: lines end with CR LF, LF
// or a lone CR, blanks may stand before the "#", and command is the rest of the line after it
// (perhaps empty). onCommand returns false to stop the reading; so does ForEachCommandLine.
// Example: " #TITLE a\r#00111:01\r\n\n" gives "TITLE a", then "00111:01".
template <typename OnCommand>
bool ForEachCommandLine(std::string_view text, OnCommand&& onCommand) {
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  auto line = [&onCommand](const char* lineStart, const char* e) {
    while (lineStart < e && IsBlank(*lineStart)) ++lineStart;
    if (lineStart >= e || *lineStart != '#') return true;
    return onCommand(std::string_view(lineStart + 1, static_cast<size_t>(e - lineStart - 1)));
  };
  const char* lineStart = begin;
  for (const char* block = begin; block < end; block += 64) {
    for (uint64_t bits = LineEndBits(block, end); bits != 0; bits &= bits - 1) {
      const char* e = block + __builtin_ctzll(bits);
      if (e < lineStart) continue;  // the LF of a CR LF already taken
      // An LF right after a CR ends the line at the CR, also when that CR lay in a block that
      // gave only its LFs.
      if (!line(lineStart, *e == '\n' && e > lineStart && e[-1] == '\r' ? e - 1 : e)) return false;
      lineStart = e + 1;
      if (*e == '\r' && lineStart < end && *lineStart == '\n') ++lineStart;
    }
  }
  if (lineStart < end) return line(lineStart, end);
  return true;
}

// The end of the line that begins at start: its first CR or LF, or end.
inline const char* LineEnd(const char* start, const char* end) {
  while (start < end && *start != '\n' && *start != '\r') ++start;
  return start;
}

// The command of the line that begins at start, as ForEachCommandLine gives it; nullopt when
// the line holds none. For walks that find most lines by their first bytes.
inline std::optional<std::string_view> CommandAt(const char* start, const char* end) {
  while (start < end && IsBlank(*start)) ++start;
  if (start >= end || *start != '#') return std::nullopt;
  ++start;
  return std::string_view(start, static_cast<size_t>(LineEnd(start, end) - start));
}

}  // namespace chart
