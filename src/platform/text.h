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
bool IsAsciiText(std::string_view s);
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

// Number of characters (code points) in UTF-8 text; positions in a line of text count characters.
size_t Utf8Length(std::string_view s);
// The first n characters (code points) of UTF-8 text.
std::string Utf8Left(std::string_view s, size_t n);

}  // namespace platform
