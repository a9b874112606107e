/*
 * Checks how Japanese text is spelled in Latin letters. ConvertToRomaji first applies the
 * replacement dictionary in file order, then asks the service in ReadingServiceObject for a
 * reading, if one is set, and finally spells the kana by rule. Dictionary and service are shared
 * global state, so the dictionary tests set the service to null to keep readings out of their
 * results.
 */
#include <gtest/gtest.h>

#include <map>

#include "core_fixture.h"
#include "platform/kana.h"
#include "platform/text.h"

namespace {

using RomajiTest = CoreTest;

// A reading service answered from a map. Text without an entry comes back unchanged, and fail
// makes each request return no value. The opened flag lets a test see whether the service was
// closed again.
class TableReading final : public platform::ReadingService {
 public:
  bool Open() override { return opened = true; }
  std::optional<std::string> GetPhonetic(std::string_view text) override {
    if (fail) return std::nullopt;
    auto it = readings.find(std::string(text));
    return it == readings.end() ? std::string(text) : it->second;
  }
  void Close() override { opened = false; }
  std::map<std::string, std::string> readings;
  bool fail = false;
  bool opened = false;
};

TEST_F(RomajiTest, KanaRuleTable) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"ｶﾞｯｺｳ", "GAKKOU"}, {"ﾄｳｷｮｳ", "TOUKYOU"}, {"ｵｵｻｶ", "OHSAKA"},
      {"ｼﾞｮ", "JO"},       {"ﾁｬ", "CHA"},         {"ｼｭ", "SHU"},     {"ﾃｬ", "CHA"}, {"ﾋｬ", "HYA"},
      {"ﾂﾞ", "DU"},        {"ｻﾞ", "ZA"},          {"ｶｻﾞ", "KAZA"},   {"ｼﾞ", "JI"},  {"ﾁﾞ", "DI"},
      {"ﾊﾟ", "PA"},        {"ﾌﾟ", "PU"},          {"ｼｪ", "SHE"},     {"ﾌｧ", "FUH"},
      {"「ｱ」", "[A]"},    {"ｰ", "-"},
      {"Abc", "Abc"},      {"漢", "??"},
      // Further rows and marks.
      {"ﾔﾕﾖﾗﾘﾙﾚﾛﾜｦﾝ", "YAYUYORARIRUREROWAWON"}, {"ｯﾊﾟ", "PPA"}, {"ｷｬ", "KYA"}, {"ﾃﾞ", "DE"},
      {"ﾊﾞ", "BA"}, {"ｧ", "H"}, {"ｬ", "A"}, {"ｱﾞﾟ", "A"}, {"『ｱ』、ｲ。･", "[A],I.."},
      {"がっこう", "GAKKOU"},  // hiragana goes through the half-width step
      {"Ａ\tB", "A?B"},         // full-width Latin narrows; a TAB is not printable
  };
  // A voicing mark is a separate half-width character, so the rules must look past the current
  // kana: ｶ with ﾞ gives GA. A small ｯ doubles the next consonant. The kanji gives two question
  // marks, one for each of its bytes in CP932.
  for (const auto& c : cases) EXPECT_EQ(core::ConvertToRomaji(c.in), c.out) << c.in;
}

TEST_F(RomajiTest, DictionaryIsAppliedInOrderBeforeTheReading) {
  temp.Write("_kvrfiles/cnvdict.txt",
             platform::Utf8ToCp932("BMS\tB M S\r\n漢字\tｶﾝｼﾞ\tignored\r\nM S\tM-S\r\nnotab\r\n"));
  EXPECT_EQ(core::LoadConvDict(Data("cnvdict.txt")), 5);  // the final line break leaves an empty line
  core::ReadingServiceObject = nullptr;
  EXPECT_EQ(core::ConvDictValues[1], "ｶﾝｼﾞ");
  EXPECT_EQ(core::ConvDictValues[3], "");
  // Each entry sees the replacements of the ones before it.
  EXPECT_EQ(core::ConvertToRomaji("BMS 漢字 notab"), "B M-S KANJI ");
}

TEST_F(RomajiTest, MissingDictionaryLeavesOneEmptyEntry) {
  EXPECT_EQ(core::LoadConvDict(Data("cnvdict.txt")), 0);
  // The count is 0, yet one empty entry exists, so the conversion has to pass over an empty key.
  EXPECT_EQ(core::ConvDictKeys, (std::vector<std::string>{""}));
  core::ReadingServiceObject = nullptr;
  EXPECT_EQ(core::ConvertToRomaji("ﾃｽﾄ"), "TESUTO");
}

TEST_F(RomajiTest, ChainedReplacementsAreCapped) {
  std::string dict;
  for (int i = 0; i < 64; ++i) dict += "a\taa\r\n";  // doubles the text 64 times
  temp.Write("_kvrfiles/cnvdict.txt", dict);
  core::LoadConvDict(Data("cnvdict.txt"));
  core::ReadingServiceObject = nullptr;
  std::string out = core::ConvertToRomaji("a");
  // Uncapped, the text would grow to 2^64 bytes. It is cut at exactly kMaxRomajiBytes.
  EXPECT_EQ(out, std::string(core::kMaxRomajiBytes, 'a'));
}

TEST_F(RomajiTest, ReadingServiceReplacesTheTextAndAFailureKeepsIt) {
  TableReading reading;
  reading.readings["東京"] = "とうきょう";
  core::ReadingServiceObject = &reading;
  EXPECT_EQ(core::ConvertToRomaji("東京"), "TOUKYOU");
  EXPECT_FALSE(reading.opened);  // closed after the conversion
  reading.fail = true;
  // A failed reading leaves the kanji in place: two characters of two CP932 bytes each give four
  // question marks.
  EXPECT_EQ(core::ConvertToRomaji("東京"), "????");
}

}  // namespace
