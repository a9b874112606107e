#include "platform/kana.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(HalfWidthKatakana, ConversionTable) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"がっこう", "ｶﾞｯｺｳ"},
      {"トウキョウ", "ﾄｳｷｮｳ"},
      {"パピプ", "ﾊﾟﾋﾟﾌﾟ"},
      {"ヴァ", "ｳﾞｧ"},
      {"ゔ", "ｳﾞ"},
      {"「あ」、。・ー", "｢ｱ｣､｡･ｰ"},
      {"ＡＢｃ１！　～", "ABc1! ~"},
      {"ヵヶヮゕ", "ヵヶヮヵ"},  // no half-width forms: kept (as katakana)
      {"漢字 abc ｱ", "漢字 abc ｱ"},
      {"『』", "『』"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ToHalfWidthKatakana(c.in), c.out) << c.in;
  EXPECT_EQ(ToHalfWidthKatakana("a\xE3" "b"), "a\xE3" "b");  // a broken byte survives
}

TEST(ReadingService, KanjiBecomeKanaOtherCharactersPassThrough) {
  ReadingService* service = DefaultReadingService();
  if (!service) GTEST_SKIP() << "no kana reading service on this machine";
  ASSERT_TRUE(service->Open());
  auto reading = service->GetPhonetic("東京 ABC かな①");
  service->Close();
  ASSERT_TRUE(reading.has_value());
  // ① has no EUC-JP form and passes through untouched.
  EXPECT_EQ(ToHalfWidthKatakana(*reading), "ﾄｳｷｮｳ ABC ｶﾅ①");
  // Repeated use of the one service gives the same answer.
  EXPECT_EQ(service->GetPhonetic("漢字"), service->GetPhonetic("漢字"));
  EXPECT_EQ(DefaultReadingService(), service);
  EXPECT_EQ(service->GetPhonetic(""), "");
  EXPECT_EQ(service->GetPhonetic("ｶﾀｶﾅ"), "ｶﾀｶﾅ");
}

}  // namespace
}  // namespace platform
