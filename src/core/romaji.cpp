/*
 * Turns Japanese text into printable ASCII. ConvertToRomaji sends a text through the dictionary,
 * then through the reading service if there is one, then as half-width katakana to
 * HalfWidthKanaToRomaji. There RomajiWriter spells one character at a time and goes back to change
 * letters already written when a voicing mark or small kana follows. LoadConvDict and
 * ResetConvDict set the dictionary and service that later conversions share. Texts are cut back to
 * the byte cap along the way, since replacements and readings can make them longer.
 */
#include "core/romaji.h"

#include <array>

#include "core/utils.h"
#include "platform/kana.h"
#include "platform/records.h"
#include "platform/text.h"

namespace core {

namespace {

// Half-width katakana code points.
constexpr char32_t kA = 0xFF71;    // ｱ, first of the rows ｱ..ﾓ (five kana per row)
constexpr char32_t kMo = 0xFF93;   // ﾓ
constexpr char32_t kYa = 0xFF94;   // ﾔ
constexpr char32_t kYo = 0xFF96;   // ﾖ
constexpr char32_t kRa = 0xFF97;   // ﾗ
constexpr char32_t kRo = 0xFF9B;   // ﾛ
constexpr char32_t kWa = 0xFF9C;   // ﾜ
constexpr char32_t kN = 0xFF9D;    // ﾝ
// Half-width text keeps the voicing marks as characters of their own after the kana, so ｶﾞ is two
// characters and the mark has to alter letters already written.
constexpr char32_t kDakuten = 0xFF9E;
constexpr char32_t kHandakuten = 0xFF9F;
constexpr char32_t kWo = 0xFF66;         // ｦ
constexpr char32_t kSmallA = 0xFF67;     // ｧ (..ｫ)
constexpr char32_t kSmallO = 0xFF6B;     // ｫ
constexpr char32_t kSmallYa = 0xFF6C;    // ｬ
constexpr char32_t kSmallYu = 0xFF6D;    // ｭ
constexpr char32_t kSmallYo = 0xFF6E;    // ｮ
constexpr char32_t kSmallTsu = 0xFF6F;   // ｯ
constexpr char32_t kLongMark = 0xFF70;   // ｰ
constexpr char32_t kStop = 0xFF61;       // ｡
constexpr char32_t kComma = 0xFF64;      // ､
constexpr char32_t kMiddleDot = 0xFF65;  // ･
constexpr char32_t kChi = 0xFF81;        // ﾁ
constexpr char32_t kShi = 0xFF7C;        // ｼ
constexpr char32_t kTsu = 0xFF82;        // ﾂ
constexpr char32_t kFu = 0xFF8C;         // ﾌ
constexpr char32_t kO = 0xFF75;          // ｵ

// Letters of the rows ｱ ｶ ｻ ﾀ ﾅ ﾊ ﾏ: plain consonant, with dakuten, with handakuten.
struct KanaRow {
  std::u32string_view consonant, dakuten, handakuten;
};
// Indexed by (code point - kA) / 5, so the rows must stay in code point order; seven rows of five
// cover the 35 kana ｱ..ﾓ. An empty string makes a preceding ｯ write nothing.
constexpr std::array<KanaRow, 7> kKanaRows{{
    {U"", U"", U""},
    {U"K", U"G", U""},
    {U"S", U"Z", U""},
    {U"T", U"D", U""},
    {U"N", U"", U""},
    {U"H", U"B", U"P"},
    {U"M", U"", U""},
}};
// Column order within a row of five; the ﾗ row uses it too, through c - kRa.
constexpr std::u32string_view kVowels = U"AIUEO";

constexpr std::u32string_view kOpenBrackets = U"\uFF62\u300E\u3010\u226A\u3008\u300A";   // ｢『【≪〈《
constexpr std::u32string_view kCloseBrackets = U"\uFF63\u3011\u300F\u226B\u3009\u300B";  // ｣】』≫〉》

// Decodes UTF-8 to code points without failing: a malformed sequence gives U+FFFD and decoding
// goes on after it.
std::u32string Decode(std::string_view s) {
  std::u32string out;
  size_t i = 0;
  while (i < s.size()) {
    auto b = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the sequence length; 0 marks a stray continuation byte or an
    // invalid lead.
    size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    char32_t cp = 0xFFFD;
    if (len == 0 || i + len > s.size()) {
      len = 1;
    } else {
      // The mask keeps the payload bits of the lead byte: 0x7F >> 3 = 0x0F for a three-byte
      // sequence.
      cp = len == 1 ? b : (b & (0x7F >> len));
      for (size_t k = 1; k < len; ++k) {
        auto c = static_cast<unsigned char>(s[i + k]);
        // Only the bytes before the bad one are consumed, so a character that starts there is
        // still decoded.
        if ((c & 0xC0) != 0x80) { cp = 0xFFFD; len = k; break; }
        cp = (cp << 6) | (c & 0x3F);
      }
    }
    out.push_back(cp);
    i += len;
  }
  return out;
}

// Keeps a text within the cap, never cutting inside a UTF-8 sequence.
void CapUtf8(std::string& s) {
  if (s.size() <= kMaxRomajiBytes) return;
  // s[cut] is the first byte to drop. If it is a continuation byte, its character straddles the
  // cap, and the cut moves back to the lead byte: a three-byte character starting at 2047 is
  // dropped whole.
  size_t cut = kMaxRomajiBytes;
  while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
  s.resize(cut);
}

// Every occurrence of key replaced by value, the result held to the cap.
std::string ReplaceAllCapped(const std::string& text, std::string_view key, std::string_view value) {
  // One pass from left to right over the source text, so a value that contains the key is not
  // expanded again. The key must not be empty: it would match at from without moving forward.
  std::string out;
  size_t from = 0;
  while (out.size() <= kMaxRomajiBytes) {
    size_t at = text.find(key, from);
    if (at == std::string::npos) {
      out.append(text, from, std::string::npos);
      break;
    }
    out.append(text, from, at - from);
    out.append(value);
    from = at + key.size();
  }
  // The loop tests the size only between matches, so the last value or the tail can run past the
  // cap.
  CapUtf8(out);
  return out;
}

bool IsLetter(char32_t c, std::u32string_view set) { return set.find(c) != std::u32string_view::npos; }

// Builds the romaji in out_. Later characters revise its last letters, so the rules depend on the
// exact spelling that earlier characters left there.
class RomajiWriter {
 public:
  void Kana(const std::u32string& s) {
    // Looks two characters ahead, with 0 past the end, which matches no kana. The cap is tested
    // before each character, so the output can end a few letters over it.
    for (size_t i = 0; i < s.size() && out_.size() < kMaxRomajiBytes; ++i) {
      char32_t c = s[i];
      char32_t next = i + 1 < s.size() ? s[i + 1] : 0;
      char32_t after = i + 2 < s.size() ? s[i + 2] : 0;
      One(c, next, after);
    }
  }
  const std::u32string& Out() const { return out_; }

 private:
  // The k-th letter from the end, 1 being the last; 0 when the output is shorter, so comparisons
  // with a letter simply fail.
  char32_t L(size_t k) const { return out_.size() >= k ? out_[out_.size() - k] : 0; }
  // n must not exceed the output length; callers have already checked the length or matched a
  // letter that far back.
  void ReplaceLast(size_t n, std::u32string_view with) {
    out_.resize(out_.size() - n);
    out_ += with;
  }
  void Append(std::u32string_view s) { out_ += s; }

  void One(char32_t c, char32_t next, char32_t after) {
    if (c == kSmallTsu) {
      // Doubles the next consonant: ｯｺ -> "K" (then "KO").
      if (next >= kA && next <= kMo) {
        const KanaRow& row = kKanaRows[(next - kA) / 5];
        // The voicing mark sits after the next kana, hence the second look ahead: ｯﾌﾟ writes "P",
        // then "FU" becomes "PU", giving "PPU".
        Append(after == kDakuten ? row.dakuten : after == kHandakuten ? row.handakuten : row.consonant);
      } else if (next >= kYa && next <= kYo) {
        Append(U"Y");
      } else if (next >= kRa && next <= kRo) {
        Append(U"R");
      } else if (next == kWa || next == kWo) {
        Append(U"W");
      }
    } else if (c == kDakuten) {
      Dakuten();
    } else if (c == kHandakuten) {
      // The consonant stands second from the end: "HA" -> "PA", "FU" -> "PU".
      if (L(2) == U'H' || L(2) == U'F') out_[out_.size() - 2] = U'P';
    } else if (c == kLongMark) {
      Append(U"-");
    } else if (IsLetter(c, kOpenBrackets)) {
      Append(U"[");
    } else if (IsLetter(c, kCloseBrackets)) {
      Append(U"]");
    } else if (c == kMiddleDot || c == kStop) {
      Append(U".");
    } else if (c == kComma) {
      Append(U",");
    } else if (c >= kSmallA && c <= kSmallO) {
      // ｼｪ -> "SHE"; ﾌｧ -> "FUH".
      size_t n = out_.size();
      if (n >= 3 && out_.compare(n - 3, 3, U"SHI") == 0) {
        out_[n - 1] = U'E';
      } else {
        Append(U"H");
      }
    } else if (c >= kSmallYa && c <= kSmallYo) {
      SmallY();
      Append(c == kSmallYa ? U"A" : c == kSmallYu ? U"U" : U"O");
    } else if (c == kChi) {
      // ﾁ, ｼ, ﾂ, ﾌ and ｵ lie inside ｱ..ﾓ, so they must be tested before the row formula, which
      // would give "TI", "SI", "TU", "HU" and a plain "O".
      Append(U"CHI");
    } else if (c == kShi) {
      Append(U"SHI");
    } else if (c == kTsu) {
      Append(U"TSU");
    } else if (c == kFu) {
      Append(U"FU");
    } else if (c == kO) {
      // Any O just before counts, not only ｵ: ｺｵ -> "KOH".
      Append(L(1) == U'O' ? U"H" : U"O");  // ｵｵｻｶ -> "OHSAKA"
    } else if (c >= kA && c <= kMo) {
      // ｹ: offset 8, row 8/5 = 1 ("K"), column 8 mod 5 = 3 ("E") -> "KE".
      uint32_t offset = c - kA;
      Append(kKanaRows[offset / 5].consonant);
      out_.push_back(kVowels[offset % 5]);
    } else if (c >= kYa && c <= kYo) {
      Append(U"Y");
      out_.push_back(U"AUO"[c - kYa]);
    } else if (c >= kRa && c <= kRo) {
      Append(U"R");
      out_.push_back(kVowels[c - kRa]);
    } else if (c == kWa) {
      Append(U"WA");
    } else if (c == kN) {
      Append(U"N");
    } else if (c == kWo) {
      Append(U"WO");
    } else {
      out_.push_back(c);
    }
  }

  // Voices the syllable just written: "KA" -> "GA", "TSU" -> "DU", "SHI" -> "JI", "CHI" -> "DI".
  void Dakuten() {
    size_t n = out_.size();
    if (n < 2) return;
    // The second letter from the end picks the rule. Where none fits, the mark is dropped and the
    // text stays as it is.
    char32_t l2 = L(2);
    if (l2 == U'K') {
      out_[n - 2] = U'G';
    } else if (l2 == U'S') {
      char32_t l3 = L(3);
      if (l3 == U'T') {
        ReplaceLast(3, U"DU");
      } else if (l3 == U'H') {
        if (L(4) == U'C') ReplaceLast(4, U"DU");
      } else if (L(1) == U'I') {
        ReplaceLast(2, U"JI");
      } else {
        out_[n - 2] = U'Z';
      }
    } else if (l2 == U'T') {
      out_[n - 2] = U'D';
    } else if (l2 == U'H' || l2 == U'F') {
      char32_t l3 = L(3);
      // "SHI" and "CHI" also have H in second place, so the third letter tells them from a plain
      // "HA" -> "BA".
      if (n >= 3 && l3 == U'S') {
        ReplaceLast(3, U"JI");
      } else if (n >= 3 && (l3 == U'T' || l3 == U'C')) {
        ReplaceLast(3, U"DI");
      } else {
        out_[n - 2] = U'B';
      }
    }
  }

  // Before a small ya, yu or yo: "JI" -> "J", "TE" -> "CH", "SHI" -> "SH", "HI" -> "HY".
  void SmallY() {
    size_t n = out_.size();
    char32_t l2 = L(2);
    if (l2 == U'J') {
      out_.pop_back();
    } else if (l2 == U'T') {
      ReplaceLast(2, U"CH");
    } else if (l2 == U'S') {
      out_[n - 1] = U'H';
    } else if (l2 == U'H') {
      char32_t l3 = L(3);
      // "SHI" and "CHI" lose only their I, so the vowel added by the caller gives "SHA" or "CHO".
      if (l3 == U'S' || l3 == U'C' || l3 == U'D') {
        out_.pop_back();
      } else {
        out_[n - 1] = U'Y';
      }
    } else if (n > 0) {
      // The vowel becomes Y: ｷｬ goes "KI" -> "KY" -> "KYA".
      out_[n - 1] = U'Y';
    }
  }

  std::u32string out_;
};

}  // namespace

std::string HalfWidthKanaToRomaji(std::string_view halfWidth) {
  RomajiWriter writer;
  writer.Kana(Decode(halfWidth));
  // Printable ASCII only: every byte of a character's CP932 form outside 32..126 becomes "?",
  // so a leftover kanji (two bytes) gives "??".
  std::string result;
  for (char32_t c : writer.Out()) {
    if (c >= 32 && c <= 126) {
      result.push_back(static_cast<char>(c));
      continue;
    }
    // The CP932 form is made only for its length; its bytes are not kept.
    std::string utf8;
    platform::AppendUtf8(utf8, c);
    result.append(platform::Utf8ToCp932(utf8).size(), '?');
  }
  // One character can become several "?", so the result may outgrow the writer's own limit.
  CapUtf8(result);
  return result;
}

std::string ConvertToRomaji(std::string_view text) {
  std::string s(text);
  CapUtf8(s);
  // The two lists are separate globals, so only indexes present in both are used.
  size_t n = ConvDictKeys.size() < ConvDictValues.size() ? ConvDictKeys.size() : ConvDictValues.size();
  for (size_t k = 0; k < n; ++k) {
    const std::string& key = ConvDictKeys[k];
    if (key.empty() || s.find(key) == std::string::npos) continue;
    // Entries run in file order on the result of those before: with A -> B and then B -> C, an A
    // ends as C. Reordering the dictionary can change titles.
    s = ReplaceAllCapped(s, key, ConvDictValues[k]);
  }
  // Close is called only after a successful Open, whether or not a reading came back. Without a
  // reading the dictionary's result is used.
  if (ReadingServiceObject && ReadingServiceObject->Open()) {
    if (auto reading = ReadingServiceObject->GetPhonetic(s)) {
      s = *reading;
      CapUtf8(s);
    }
    ReadingServiceObject->Close();
  }
  return HalfWidthKanaToRomaji(platform::ToHalfWidthKatakana(s));
}

int32_t LoadConvDict(const std::string& path) {
  // Reset comes first, so a missing, unreadable or empty file leaves the single empty entry and
  // returns 0. The reading service is taken before the file check and works without a dictionary.
  ResetConvDict();
  ReadingServiceObject = platform::DefaultReadingService();
  if (!FileExists(path)) return 0;
  std::string bytes;
  if (!platform::ReadWholeFile(path, bytes, kMaxConvDictBytes) || bytes.empty()) return 0;
  std::string text = platform::DecodeFileLines(bytes);
  std::vector<std::string> lines = platform::SplitLines(text);
  // A final line break leaves one empty last line, which counts as an entry.
  if (text.back() == '\n' || text.back() == '\r') lines.emplace_back();
  ConvDictKeys.clear();
  ConvDictValues.clear();
  for (const std::string& line : lines) {
    size_t tab = line.find('\t');
    // Without a tab, substr takes the whole line as the key, and its empty value deletes that text
    // from titles.
    ConvDictKeys.push_back(line.substr(0, tab));
    if (tab == std::string::npos) {
      ConvDictValues.emplace_back();
    } else {
      size_t second = line.find('\t', tab + 1);
      // The value ends at a second tab, and the rest of the line is ignored: key, tab, value, tab,
      // note keeps only key and value.
      ConvDictValues.push_back(
          line.substr(tab + 1, second == std::string::npos ? std::string::npos : second - tab - 1));
    }
  }
  return static_cast<int32_t>(ConvDictKeys.size());
}

void ResetConvDict() {
  // The placeholder's empty key is skipped by ConvertToRomaji, so this state replaces nothing.
  ConvDictKeys.assign(1, std::string());
  ConvDictValues.assign(1, std::string());
  ReadingServiceObject = nullptr;
}

}  // namespace core
