/*
 * Checks how numbers are rounded, read from text and written as text. Two kinds of reader are set
 * against each other: the lenient one takes what it can from the start of a text, the strict ones
 * refuse a text that is not a number as a whole or does not fit the type. The formatters are tied
 * to the strict readers by a round trip.
 */
#include "platform/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace platform {
namespace {

// NaN gives 0. The value just below a half guards against rounding by adding 0.5, because that sum
// would itself become 1.0 in a double.
TEST(RoundHalfEven, HalvesGoToTheEvenNeighbourAndLargeValuesSaturate) {
  struct Case {
    double in;
    int32_t out;
  } cases[] = {
      {2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {0.5, 0}, {1.4999, 1}, {1.5001, 2},
      {1e20, std::numeric_limits<int32_t>::max()}, {-1e20, std::numeric_limits<int32_t>::min()},
      {std::nan(""), 0},
      // Both sides of the range's edges, and a value just below a half.
      {2147483646.5, 2147483646}, {2147483646.6, 2147483647}, {2147483647.0, 2147483647},
      {-2147483647.5, -2147483648}, {-2147483648.0, -2147483648}, {-2147483648.7, -2147483648},
      {0.49999999999999994, 0}, {-0.5, 0}, {191.5, 192},
  };
  for (const auto& c : cases) EXPECT_EQ(RoundHalfEven32(c.in), c.out) << c.in;
  // Too large for 32 bits; of the neighbours 4294967296 and 4294967297 the first is even.
  EXPECT_EQ(RoundHalfEven64(4294967296.5), 4294967296);
  EXPECT_EQ(RoundHalfEven64(1e30), std::numeric_limits<int64_t>::max());
}

// Blanks are skipped even between digits, so "  12 34abc" reads as 1234, and reading stops at the
// first character that can't continue the number. An exponent without digits is dropped: "1e"
// gives 1.
TEST(ReadLeadingNumber, BasicValRules) {
  struct Case {
    const char* in;
    double out;
  } cases[] = {
      {"  12 34abc", 1234},  {"&HFF", 255},   {"&hff", 255},     {"&H 1 0", 16},
      {"&O17", 15},          {"&Hxyz", 0},    {"&", 0},          {"1.5e2x", 150},
      {"1.5D2", 150},        {"1e", 1},       {"1e+", 1},        {"2E-1", 0.2},
      {"-\t5", -5},          {"+3.", 3},      {".5", 0.5},       {"1.2.3", 1.2},
      {"abc", 0},            {"", 0},         {"-", 0},          {"1,000", 1},
      {"\t7\t", 7},          {"0012", 12},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(ReadLeadingNumber(c.in), c.out) << c.in;
  // Too large gives infinity here, whereas ParseDoubleStrict refuses the same text.
  EXPECT_TRUE(std::isinf(ReadLeadingNumber("1e999")));
  EXPECT_EQ(ReadLeadingNumber("1e-999"), 0.0);
}

// Blanks are allowed around the number but not inside it: "1 2" is refused, though the lenient
// reader would take such blanks.
TEST(StrictParsers, WholeTextMustBeANumber) {
  struct Case {
    const char* in;
    std::optional<double> out;
  } cases[] = {
      {" 1.5 ", 1.5},   {"-2", -2},        {"&H10", 16},       {"1D3", 1000},
      {"5.", 5},        {"1 2", std::nullopt}, {"12x", std::nullopt}, {"", std::nullopt},
      {"  ", std::nullopt}, {"1e", std::nullopt}, {"&H", std::nullopt}, {".", std::nullopt},
      {"1e999", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseDoubleStrict(c.in), c.out) << c.in;
}

TEST(StrictParsers, IntegersRoundHalfEvenAndMustFit) {
  EXPECT_EQ(ParseInt32Strict("2.5"), 2);
  EXPECT_EQ(ParseInt32Strict("3.5"), 4);
  EXPECT_EQ(ParseInt32Strict("-2147483648"), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(ParseInt32Strict("2147483648"), std::nullopt);
  // Rounding comes before the range check, so this still fits, as does "-0.4" for a byte, which
  // rounds to 0.
  EXPECT_EQ(ParseInt32Strict("2147483647.4"), 2147483647);
  EXPECT_EQ(ParseInt16Strict("32767"), 32767);
  EXPECT_EQ(ParseInt16Strict("32768"), std::nullopt);
  EXPECT_EQ(ParseByteStrict("255"), 255);
  EXPECT_EQ(ParseByteStrict("256"), std::nullopt);
  EXPECT_EQ(ParseByteStrict("-1"), std::nullopt);
  EXPECT_EQ(ParseByteStrict("-0.4"), 0);
  EXPECT_EQ(ParseByteStrict("&HFF"), 255);
  // The largest float is about 3.4e38.
  EXPECT_EQ(ParseFloatStrict("1e39"), std::nullopt);
  EXPECT_EQ(ParseFloatStrict("0.1"), 0.1f);
}

TEST(Formatting, ShortestTextInTheFieldsWidthNoLeadingBlank) {
  EXPECT_EQ(FormatInt(0), "0");
  EXPECT_EQ(FormatInt(-42), "-42");
  EXPECT_EQ(FormatInt(65535), "65535");
  struct Case {
    float in;
    const char* out;
  } cases[] = {{1.5f, "1.5"}, {0.0f, "0"}, {-0.0f, "0"}, {0.1f, "0.1"}, {1.0f, "1"},
               {-0.25f, "-0.25"}, {3.3f, "3.3"}, {100.0f, "100"}};
  // 0.1f must give "0.1", not the longer digits it has when widened to a double, and negative zero
  // loses its sign.
  for (const auto& c : cases) EXPECT_EQ(FormatFloat(c.in), c.out) << c.in;
  EXPECT_EQ(FormatDouble(0.1), "0.1");
  // Every written float reads back to the same float.
  for (float f : {1.1f, 123456.78f, 1e-7f, 3.4e38f, 0.3f}) {
    // An exact comparison, so the text needs enough digits and a form that the strict reader
    // accepts.
    EXPECT_EQ(ParseFloatStrict(FormatFloat(f)), f) << FormatFloat(f);
  }
}

}  // namespace
}  // namespace platform
