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
std::string Utf8ToCp932(std::string_view text, bool* lossless = nullptr);

// Splits at CR LF, lone LF and lone CR. A final line end does not add an empty last line.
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
