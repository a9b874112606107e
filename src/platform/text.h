// Text helpers: the CP932 ("system ANSI code page") codec and the line and blank rules every
// reader shares. Inside the program text is UTF-8 std::string.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// CP932 bytes to UTF-8. Lenient: an undecodable byte becomes one U+FFFD and decoding goes on.
std::string Cp932ToUtf8(std::string_view bytes);

// UTF-8 to CP932 bytes. A character with no CP932 form becomes "?" and *lossless is set false.
// Only for bytes that must be CP932 (the bitmap font's glyphs, byte counts); files and record
// fields take the stored form below.
std::string Utf8ToCp932(std::string_view text, bool* lossless = nullptr);

// The stored form of text, the one every text-file and record reader and writer goes through.
// A text is stored in CP932 where CP932 holds it, so files stay readable where they always were;
// any other text is stored as its UTF-8 bytes, so nothing becomes "?". Reading takes a line or
// field that is valid UTF-8 and not plain ASCII as UTF-8, anything else as CP932. CP932 bytes
// that would pass for UTF-8 are written as UTF-8 instead, so every text reads back as written:
// "曲" is stored as CP932 "\x8B\xC8", "/home/jürgen" as its UTF-8 bytes.
// *asUtf8 tells which form was chosen (false for CP932 and for plain ASCII).
std::string EncodeFileText(std::string_view utf8, bool* asUtf8 = nullptr);
std::string DecodeFileText(std::string_view bytes);
// Whole text files: every line (between CR and LF line ends) in its own form; line ends are kept.
std::string EncodeFileLines(std::string_view utf8);
std::string DecodeFileLines(std::string_view bytes);

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view s);
// Inline: the chart reader asks it of every line.
inline bool IsAsciiText(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}
// The length of the longest prefix of s that is at most n bytes and ends at a character start.
size_t Utf8CutLength(std::string_view s, size_t n);

// Splits at CR LF, lone LF and lone CR, in one pass. A final line end does not add an empty
// last line.
std::vector<std::string> SplitLines(std::string_view text);

// ASCII-only case mapping (enough for command words, keys and file names).
std::string ToUpperAscii(std::string_view s);
std::string ToLowerAscii(std::string_view s);
bool IEqualsAscii(std::string_view a, std::string_view b);

// Removes leading and trailing blanks (space and TAB).
std::string_view TrimBlanks(std::string_view s);
// Removes leading and trailing spaces only (a TAB is kept), as Basic's Trim does.
std::string_view TrimSpaces(std::string_view s);

// Decodes the UTF-8 character at s[i] (i < s.size()) and moves i past it. A byte that starts no
// whole sequence (a stray continuation byte, a cut or broken sequence) stands for itself and
// moves i by one: "\xE3A" gives U+00E3, then "A". Overlong forms are not looked for; outside
// bytes are checked with IsValidUtf8 (or decoded) before they become program text.
inline char32_t NextCodePoint(std::string_view s, size_t& i) {
  const auto c = static_cast<unsigned char>(s[i]);
  const size_t len = c < 0xC0 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : c < 0xF8 ? 4 : 1;
  if (len == 1 || i + len > s.size()) {
    ++i;
    return c;
  }
  char32_t cp = c & (0xFF >> (len + 1));
  bool whole = true;  // one test after the loop: titles are mostly multi-byte characters
  for (size_t k = 1; k < len; ++k) {
    const auto cc = static_cast<unsigned char>(s[i + k]);
    whole &= (cc & 0xC0) == 0x80;
    cp = (cp << 6) | (cc & 0x3F);
  }
  if (!whole) {
    ++i;
    return c;
  }
  i += len;
  return cp;
}

// Appends the UTF-8 form of cp (at most U+10FFFF).
inline void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Number of characters (code points) in UTF-8 text; positions in a line of text count characters.
size_t Utf8Length(std::string_view s);
// The first n characters (code points) of UTF-8 text.
std::string Utf8Left(std::string_view s, size_t n);

}  // namespace platform
