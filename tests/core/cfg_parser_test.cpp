/*
 * Checks how configuration text is split into key and value pairs. ParseText or OpenFile fills a
 * parser, GetNextConfig then hands out the entries one by one in file order, and GetNumConfig
 * gives their total. Most line rules sit in one table that runs through Parse; the other tests
 * cover file opening, the end of the entries and the capacity limit.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/cfg_parser.h"
#include "platform/text.h"
#include "support/temp_dir.h"

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// Moves the parser's read position to the end, so a second call without new text returns nothing.
Entries ReadAll(core::TCfgParser& parser) {
  Entries out;
  std::string key, value;
  while (parser.GetNextConfig(key, value)) out.emplace_back(key, value);
  return out;
}

Entries Parse(std::string_view text) {
  core::TCfgParser parser;
  parser.ParseText(text);
  return ReadAll(parser);
}

// The comment is cut off before the line is split at its first blank or tab. "#KEY// note" thus
// leaves "KEY" with no blank, which becomes a value under an empty key, while "#KEY // note"
// leaves "KEY " and gives the key with an empty value.
TEST(CfgParser, LineRuleTable) {
  struct Case {
    const char* name;
    const char* text;
    Entries entries;
  } cases[] = {
      {"key, value from the file name to the colour, comment dropped",
       "#IMAGE bg.bmp , 0,0,0 // back\r\n", {{"IMAGE", "bg.bmp , 0,0,0"}}},
      {"tab between key and value", "#font\tIPAGothic 12 0 0 1", {{"font", "IPAGothic 12 0 0 1"}}},
      {"key case kept, last line without line end kept whole", "#Title abc", {{"Title", "abc"}}},
      {"no blank: empty key, whole text as value", "#NOBLANK\r\n", {{"", "NOBLANK"}}},
      {"a single trailing blank: empty value", "#KEY \r\n", {{"KEY", ""}}},
      {"comment right after the key", "#KEY// note\r\n", {{"", "KEY"}}},
      {"comment after key and blank", "#KEY // note\r\n", {{"KEY", ""}}},
      {"comment at the start", "#// note\r\n", {{"", ""}}},
      {"# alone, then the next line on its own", "#\r\n#NEXT 1\r\n", {{"", ""}, {"NEXT", "1"}}},
      {"only lines beginning with # count", "  #INDENT 1\r\n\tTAB\r\nplain\r\n\r\n#OK 2", {{"OK", "2"}}},
      {"duplicate keys in file order", "#A 1\r\n#A 2\r\n", {{"A", "1"}, {"A", "2"}}},
      {"inner blanks stay", "#K  a  b  \r\n", {{"K", "a  b"}}},
      {"LF line ends", "#A 1\n#B 2\n", {{"A", "1"}, {"B", "2"}}},
      {"CR line ends", "#A 1\r#B 2\r", {{"A", "1"}, {"B", "2"}}},
      {"mixed line ends", "#A 1\r\n#B 2\n#C 3\r#D 4", {{"A", "1"}, {"B", "2"}, {"C", "3"}, {"D", "4"}}},
      {"empty text", "", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Parse(c.text), c.entries) << c.name;
}

TEST(CfgParser, OpenFileDecodesCp932AndReportsMissingFiles) {
  testsupport::TempDir dir;
  // The literal is UTF-8 but the parser expects CP932 on disk, so it is converted for writing; the
  // entries come back in UTF-8.
  std::string path = dir.Write("skin.brd", platform::Utf8ToCp932("#TITLE デフォルト\r\n#SKINSTYLE 1\r\n"));
  core::TCfgParser parser;
  EXPECT_FALSE(parser.OpenFile(dir.File("missing.brd")));
  EXPECT_FALSE(parser.OpenFile(""));
  EXPECT_FALSE(parser.OpenFile(dir.path()));  // a folder
  ASSERT_TRUE(parser.OpenFile(path));
  // This is the total, not what is left: it is still 2 further down, after every entry has been
  // read.
  EXPECT_EQ(parser.GetNumConfig(), 2);
  EXPECT_EQ(ReadAll(parser), (Entries{{"TITLE", "デフォルト"}, {"SKINSTYLE", "1"}}));

  // After the last entry: false, parameters unchanged, again false.
  std::string key = "k", value = "v";
  // Asked twice to show that the end is lasting and does not wrap round to the first entry.
  EXPECT_FALSE(parser.GetNextConfig(key, value));
  EXPECT_FALSE(parser.GetNextConfig(key, value));
  EXPECT_EQ(key, "k");
  EXPECT_EQ(value, "v");

  // A failed open keeps what the last one read; an empty file gives true and no entries.
  EXPECT_FALSE(parser.OpenFile(dir.File("missing.brd")));
  EXPECT_EQ(parser.GetNumConfig(), 2);
  ASSERT_TRUE(parser.OpenFile(dir.Write("empty.brd", "")));
  EXPECT_EQ(parser.GetNumConfig(), 0);
}

TEST(CfgParser, EntriesBeyondTheCapacityAreIgnored) {
  std::string text;
  // Each value is its own index, so the last one kept tells which entries were dropped.
  for (int i = 0; i < core::TCfgParser::kMaxEntries + 5; ++i) text += "#K " + std::to_string(i) + "\n";
  core::TCfgParser parser;
  parser.ParseText(text);
  EXPECT_EQ(parser.GetNumConfig(), core::TCfgParser::kMaxEntries);
  auto entries = ReadAll(parser);
  // The first kMaxEntries entries stay and the five after them are lost; later ones do not push
  // out earlier ones.
  EXPECT_EQ(entries.back().second, std::to_string(core::TCfgParser::kMaxEntries - 1));
}

}  // namespace
