#include "platform/text.h"

#include <iconv.h>

#include <cerrno>

namespace platform {
namespace {

constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";  // U+FFFD

bool IsAscii(std::string_view s) { return IsAsciiText(s); }

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// Applies convert to every line of text (the runs between CR and LF) and keeps the line ends.
template <typename Convert>
std::string ByLine(std::string_view text, Convert convert) {
  std::string out;
  out.reserve(text.size() + text.size() / 2);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = start;
    while (end < text.size() && !IsLineEnd(text[end])) ++end;
    std::string_view line = text.substr(start, end - start);
    if (IsAscii(line)) {
      out += line;
    } else {
      out += convert(line);
    }
    size_t next = end;
    while (next < text.size() && IsLineEnd(text[next])) ++next;
    out += text.substr(end, next - end);
    start = next;
  }
  return out;
}

// One converter per direction and thread: iconv_open is slow and a handle must not be shared.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (Ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool Ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t Handle() {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
    return cd_;
  }

 private:
  iconv_t cd_;
};

// Length of the UTF-8 sequence that starts with byte c (1 for a stray byte).
size_t Utf8SeqLength(unsigned char c) {
  if (c < 0xC0) return 1;
  if (c < 0xE0) return 2;
  if (c < 0xF0) return 3;
  if (c < 0xF8) return 4;
  return 1;
}

// Runs iconv over in; onBad(remainingInput) is called at each unconvertible spot and returns how
// many input bytes to skip after it has appended its replacement.
template <typename OnBad>
void Convert(iconv_t cd, std::string_view in, std::string& out, OnBad onBad) {
  char* inPtr = const_cast<char*>(in.data());
  size_t inLeft = in.size();
  char buffer[4096];
  while (inLeft > 0) {
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    out.append(buffer, static_cast<size_t>(outPtr - buffer));
    if (r != static_cast<size_t>(-1)) continue;
    if (errno == E2BIG) continue;
    // EILSEQ or EINVAL (a sequence cut off by the end of the text): replace and go on.
    size_t skip = onBad(std::string_view(inPtr, inLeft));
    if (skip > inLeft) skip = inLeft;
    inPtr += skip;
    inLeft -= skip;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
}

}  // namespace

std::string Cp932ToUtf8(std::string_view bytes) {
  if (IsAscii(bytes)) return std::string(bytes);
  thread_local Converter conv("UTF-8", "CP932");
  std::string out;
  out.reserve(bytes.size() * 3 / 2);
  if (!conv.Ok()) {
    for (unsigned char c : bytes) {
      if (c < 0x80) out += static_cast<char>(c);
      else out += kReplacementUtf8;
    }
    return out;
  }
  Convert(conv.Handle(), bytes, out, [&](std::string_view) {
    out += kReplacementUtf8;
    return size_t{1};
  });
  return out;
}

std::string Utf8ToCp932(std::string_view text, bool* lossless) {
  if (lossless) *lossless = true;
  if (IsAscii(text)) return std::string(text);
  thread_local Converter conv("CP932", "UTF-8");
  std::string out;
  out.reserve(text.size());
  auto bad = [&](std::string_view rest) {
    if (lossless) *lossless = false;
    out += '?';
    size_t n = Utf8SeqLength(static_cast<unsigned char>(rest[0]));
    // A broken sequence: skip only the lead byte so the next character survives.
    for (size_t i = 1; i < n; ++i) {
      if (i >= rest.size() || (static_cast<unsigned char>(rest[i]) & 0xC0) != 0x80) return size_t{1};
    }
    return n;
  };
  if (!conv.Ok()) {
    for (size_t i = 0; i < text.size();) {
      if (static_cast<unsigned char>(text[i]) < 0x80) out += text[i++];
      else i += bad(text.substr(i));
    }
    return out;
  }
  Convert(conv.Handle(), text, out, bad);
  return out;
}

bool IsValidUtf8(std::string_view s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const size_t n = s.size();
  size_t i = 0;
  while (i < n) {
    const unsigned char c = p[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t len;
    unsigned char lo = 0x80, hi = 0xBF;  // the allowed range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      if (c == 0xE0) lo = 0xA0;  // overlong
      if (c == 0xED) hi = 0x9F;  // surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      if (c == 0xF0) lo = 0x90;  // overlong
      if (c == 0xF4) hi = 0x8F;  // above U+10FFFF
    } else {
      return false;
    }
    if (i + len > n || p[i + 1] < lo || p[i + 1] > hi) return false;
    for (size_t k = 2; k < len; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) return false;
    }
    i += len;
  }
  return true;
}

size_t Utf8CutLength(std::string_view s, size_t n) {
  if (n >= s.size()) return s.size();
  size_t cut = n;
  // Back to the start of the character that would be split (at most three continuation bytes).
  for (size_t back = 0; back < 3 && cut > 0 &&
                        (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80;
       ++back)
    --cut;
  return cut;
}

std::string EncodeFileText(std::string_view utf8, bool* asUtf8) {
  if (asUtf8) *asUtf8 = false;
  if (IsAscii(utf8)) return std::string(utf8);
  bool lossless = false;
  std::string cp932 = Utf8ToCp932(utf8, &lossless);
  // Not held by CP932, or CP932 bytes a reader would take for UTF-8: the UTF-8 bytes it is.
  if (lossless && !IsValidUtf8(cp932)) return cp932;
  if (asUtf8) *asUtf8 = true;
  return std::string(utf8);
}

std::string DecodeFileText(std::string_view bytes) {
  if (IsAscii(bytes) || IsValidUtf8(bytes)) return std::string(bytes);
  return Cp932ToUtf8(bytes);
}

std::string EncodeFileLines(std::string_view utf8) {
  if (IsAscii(utf8)) return std::string(utf8);
  return ByLine(utf8, [](std::string_view line) { return EncodeFileText(line); });
}

std::string DecodeFileLines(std::string_view bytes) {
  // Line ends are ASCII, so a text that is UTF-8 as a whole is UTF-8 line by line.
  if (IsAscii(bytes) || IsValidUtf8(bytes)) return std::string(bytes);
  return ByLine(bytes, [](std::string_view line) { return DecodeFileText(line); });
}

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.emplace_back(text.substr(start, i - start));
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = ++i;
    } else {
      ++i;
    }
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

std::string ToUpperAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

std::string ToLowerAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool IEqualsAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

std::string_view TrimBlanks(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return s.substr(b, e - b);
}

std::string_view TrimSpaces(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && s[b] == ' ') ++b;
  while (e > b && s[e - 1] == ' ') --e;
  return s.substr(b, e - b);
}

size_t Utf8Length(std::string_view s) {
  size_t n = 0;
  for (unsigned char c : s) {
    if ((c & 0xC0) != 0x80) ++n;
  }
  return n;
}

std::string Utf8Left(std::string_view s, size_t n) {
  size_t count = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
      if (count == n) return std::string(s.substr(0, i));
      ++count;
    }
  }
  return std::string(s);
}

}  // namespace platform
