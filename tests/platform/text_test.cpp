#include "platform/text.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Cp932Codec, RoundTripsJapaneseAndAscii) {
  // "あ漢ｱ\~" : hiragana, kanji, half-width katakana (one byte), backslash and tilde stay ASCII.
  const std::string cp932 = "\x82\xA0\x8A\xBF\xB1\\~";
  const std::string utf8 = "あ漢ｱ\\~";
  EXPECT_EQ(Cp932ToUtf8(cp932), utf8);
  bool lossless = false;
  EXPECT_EQ(Utf8ToCp932(utf8, &lossless), cp932);
  EXPECT_TRUE(lossless);
  EXPECT_EQ(Cp932ToUtf8("plain"), "plain");
  EXPECT_EQ(Cp932ToUtf8(""), "");
}

TEST(Cp932Codec, EachUndecodableByteBecomesOneReplacementAndDecodingGoesOn) {
  const std::string r = "\xEF\xBF\xBD";
  struct Case {
    std::string in, out;
  } cases[] = {
      {"a\xA0" "b", "a" + r + "b"},                // a byte no character uses
      {"\x82", r},                                // a lead byte cut off by the end
      {"\x82" "A" "\x82\xA0", r + "A" + "あ"},     // a lead byte before a byte that cannot trail
      {"\xFD\xFE\xFF" "x", r + r + r + "x"},
  };
  for (const auto& c : cases) EXPECT_EQ(Cp932ToUtf8(c.in), c.out) << c.in;
}

TEST(Cp932Codec, CharactersWithoutCp932FormBecomeQuestionMarks) {
  bool lossless = true;
  // U+00E9 and an emoji have no CP932 form; a broken UTF-8 byte does not eat its neighbour.
  EXPECT_EQ(Utf8ToCp932("caf\xC3\xA9 \xF0\x9F\x8E\xB5!", &lossless), "caf? ?!");
  EXPECT_FALSE(lossless);
  EXPECT_EQ(Utf8ToCp932("a\xE3" "b"), "a?b");
}

// Texts a player meets in paths and titles: each is stored in the form that keeps it, and reads
// back as it was written.
TEST(StoredText, EveryTextReadsBackAsWritten) {
  struct Case {
    const char* text;
    const char* stored;  // the bytes on disk
  } cases[] = {
      {"/home/plain/skin.brd", "/home/plain/skin.brd"},
      {"\u66f2", "\x8B\xC8"},                           // 曲: CP932 holds it
      {"\uFF2D\uFF33 \uFF30", "\x82\x6C\x82\x72 \x82\x6F"},  // ＭＳ Ｐ: CP932
      {"/home/j\u00fcrgen/skin.brd", "/home/j\xC3\xBCrgen/skin.brd"},  // ü: UTF-8
      {"caf\u00e9", "caf\xC3\xA9"},
      {"\u4e2d/\ud55c", "\xE4\xB8\xAD/\xED\x95\x9C"},  // 中 with 한: CP932 lacks 한
      {"\U0001F3B5.wav", "\xF0\x9F\x8E\xB5.wav"},
      // ﾃｱ in CP932 is C3 B1, which is also "ñ" in UTF-8: stored as UTF-8 instead.
      {"\uFF83\uFF71", "\xEF\xBE\x83\xEF\xBD\xB1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string stored = EncodeFileText(c.text);
    EXPECT_EQ(stored, c.stored);
    EXPECT_EQ(DecodeFileText(stored), c.text);
    // As lines of a text file, one beside the other.
    const std::string file = std::string("\x8B\xC8\r\n") + stored + "\r\n";
    EXPECT_EQ(DecodeFileLines(file), std::string("\u66f2\r\n") + c.text + "\r\n");
    EXPECT_EQ(EncodeFileLines(std::string("\u66f2\r\n") + c.text + "\n"),
              std::string("\x8B\xC8\r\n") + stored + "\n");
  }
  // Old files are CP932; bytes that are neither valid UTF-8 nor CP932 still decode leniently.
  EXPECT_EQ(DecodeFileText("\x82\xA0"), "\u3042");
  EXPECT_EQ(DecodeFileText("a\xA0"), "a\uFFFD");
}

TEST(StoredText, Utf8ValidityAndCuts) {
  EXPECT_TRUE(IsValidUtf8("a\u00fc\u4e2d\U0001F3B5"));
  for (const char* bad : {"\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80",
                          "\xC3", "\xBC", "\xF8\x88\x80\x80\x80"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(IsValidUtf8(bad));
  }
  const std::string s = "a\u00fc\u4e2d";  // 1 + 2 + 3 bytes
  EXPECT_EQ(Utf8CutLength(s, 2), 1u);
  EXPECT_EQ(Utf8CutLength(s, 3), 3u);
  EXPECT_EQ(Utf8CutLength(s, 5), 3u);
  EXPECT_EQ(Utf8CutLength(s, 6), 6u);
  EXPECT_EQ(Utf8CutLength(s, 100), 6u);
}

TEST(SplitLines, AllLineEnds) {
  using V = std::vector<std::string>;
  struct Case {
    const char* in;
    V out;
  } cases[] = {
      {"a\r\nb\r\n", V{"a", "b"}},
      {"a\nb", V{"a", "b"}},
      {"a\rb\r", V{"a", "b"}},
      {"a\r\n\r\nb", V{"a", "", "b"}},
      {"a\n\rb", V{"a", "", "b"}},  // LF then CR is two line ends
      {"", V{}},
      {"\n", V{""}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitLines(c.in), c.out) << c.in;
}

TEST(TextHelpers, CaseTrimAndCharacterCounts) {
  EXPECT_EQ(ToUpperAscii("abZ\xC3\xA9"), "ABZ\xC3\xA9");
  EXPECT_EQ(ToLowerAscii("AbZ"), "abz");
  EXPECT_TRUE(IEqualsAscii("Setting", "SETTING"));
  EXPECT_FALSE(IEqualsAscii("Setting", "Settings"));
  EXPECT_EQ(TrimBlanks(" \t a b\t "), "a b");
  EXPECT_EQ(TrimBlanks("\t \t"), "");
  EXPECT_EQ(TrimSpaces("  \ta b\t  "), "\ta b\t");  // a TAB is text, not a blank, here
  EXPECT_EQ(TrimSpaces("   "), "");
  EXPECT_EQ(Utf8Length("aあ漢"), 3u);
  EXPECT_EQ(Utf8Left("aあ漢", 2), "aあ");
  EXPECT_EQ(Utf8Left("ab", 5), "ab");
  EXPECT_EQ(Utf8Left("ab", 0), "");
}

TEST(CodePoints, DecodeWholeSequencesAndLetBrokenBytesStandForThemselves) {
  struct Case {
    const char* in;
    std::u32string out;
  } cases[] = {
      {"a\xC3\xA9\xE3\x81\x82\xF0\x9F\x8E\xB5", U"a\u00E9\u3042\U0001F3B5"},
      {"\x81z", U"\u0081z"},          // a stray continuation byte
      {"\xE3\x81", U"\u00E3\u0081"},  // a sequence cut by the text's end
      {"\xE3" "Az", U"\u00E3Az"},     // a lead byte followed by no continuation
      {"\xFF" "a", U"\u00FFa"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    const std::string_view in = c.in;
    std::u32string out;
    for (size_t i = 0; i < in.size();) out += NextCodePoint(in, i);
    EXPECT_EQ(out, c.out);
  }
  // Every code point of each length comes back as its own UTF-8.
  for (char32_t cp : {U'\u007F', U'\u0080', U'\u07FF', U'\u0800', U'\uFFFD', U'\U00010000', U'\U0010FFFF'}) {
    std::string utf8;
    AppendUtf8(utf8, cp);
    EXPECT_TRUE(IsValidUtf8(utf8)) << static_cast<uint32_t>(cp);
    size_t i = 0;
    EXPECT_EQ(NextCodePoint(utf8, i), cp);
    EXPECT_EQ(i, utf8.size());
  }
}

}  // namespace
}  // namespace platform
