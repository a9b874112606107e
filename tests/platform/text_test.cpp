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

}  // namespace
}  // namespace platform
