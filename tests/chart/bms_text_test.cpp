/*
 * Checks how chart text is cut into command lines and how positions inside a command are counted.
 * Hand-written cases fix the rules for line ends, blanks, NUL and the byte-order mark; random
 * texts then compare the block-wise splitter with a simple line-by-line one, and the AVX2 search
 * with the SSE2 one.
 */
#include "chart/bms_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Commands(std::string_view text) {
  std::vector<std::string> out;
  // The view is copied into a string, and returning true asks for the next line.
  chart::ForEachCommandLine(text, [&](std::string_view command) {
    out.emplace_back(command);
    return true;
  });
  return out;
}

// The same lines found the plain way: split at every line end, blanks taken off the front.
std::vector<std::string> CommandsOneLineAtATime(std::string_view text) {
  std::vector<std::string> out;
  for (const std::string& line : platform::SplitLines(text)) {
    const size_t start = line.find_first_not_of(" \t");
    // A line of blanks alone gives npos and is passed over; the '#' itself is not part of the
    // command.
    if (start != std::string::npos && line[start] == '#') out.push_back(line.substr(start + 1));
  }
  return out;
}

TEST(CommandLines, LineEndsBlanksAndEmptyCommands) {
  using V = std::vector<std::string>;
  struct Case {
    const char* name;
    std::string text;
    V commands;
  } cases[] = {
      {"CR LF", "#A 1\r\n#B\r\n", V{"A 1", "B"}},
      {"LF and lone CR", "#A\n#B\r#C", V{"A", "B", "C"}},
      {"CR CR LF is an empty line, then an end", "#A\r\r\n#B", V{"A", "B"}},
      {"blanks before #, none after it", " \t#A\r\n# B\r\n", V{"A", " B"}},
      {"a lone # gives an empty command", "#\r\n#A", V{"", "A"}},
      {"other lines", "title\r\n*#A\r\n\r\n", V{}},
      {"nothing", "", V{}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Commands(c.text), c.commands);
  }
}

// Blocks of 64 bytes are looked at together: lines and their CR LF pairs cut by a block's end
// split as one line at a time would split them.
TEST(CommandLines, SplitAsOneLineAtATimeWhereverBlocksCutThem) {
  // A fixed seed repeats the same texts on every run, so a failure can be reproduced.
  std::mt19937 random(5);
  const char* const ends[] = {"\r\n", "\n", "\r", "\r\r\n", "\n\r"};
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    const int lines = 1 + static_cast<int>(random() % 30);
    for (int i = 0; i < lines; ++i) {
      text += std::string(random() % 3, ' ');
      if (random() % 4 != 0) text += '#';
      // A line reaches 82 bytes (2 blanks, '#', 79 letters), so its end can fall anywhere in a
      // 64-byte block or beyond it.
      text += std::string(random() % 80, static_cast<char>('a' + random() % 26));
      // The last line goes without a line end about half the time.
      if (i + 1 < lines || random() % 2) text += ends[random() % 5];
    }
    ASSERT_EQ(Commands(text), CommandsOneLineAtATime(text)) << ::testing::PrintToString(text);
  }
}

#if defined(KVR_LINE_END_BITS_AVX2)
// The AVX2 search gives the block's bits as the SSE2 one does, at every length and cut.
TEST(CommandLines, WideLineEndSearchGivesTheSameBits) {
  if (!__builtin_cpu_supports("avx2")) GTEST_SKIP() << "no AVX2 here";
  std::mt19937 random(9);
  const char pieces[] = {'\r', '\n', 'a', '#', ' '};
  for (int round = 0; round < 20000; ++round) {
    // Lengths run from 0 to 139; the longest is searched as blocks of 64, 64 and 11 bytes, so
    // short final blocks are covered too.
    std::string text(static_cast<size_t>(random() % 140), 'x');
    for (char& c : text) c = pieces[random() % 5];
    const char* const end = text.data() + text.size();
    for (const char* block = text.data(); block < end; block += 64)
      ASSERT_EQ(chart::LineEndBitsAvx2(block, end), chart::LineEndBits(block, end)) << ::testing::PrintToString(text);
  }
}
#endif

TEST(CommandLines, StopsWhenTheCallerSaysSo) {
  std::vector<std::string> seen;
  const bool whole = chart::ForEachCommandLine("#A\r\n#B\r\n#C\r\n", [&](std::string_view command) {
    seen.emplace_back(command);
    // False at "B" ends the walk: B has been seen, C is not, and the function returns false.
    return command != "B";
  });
  EXPECT_FALSE(whole);
  EXPECT_EQ(seen, (std::vector<std::string>{"A", "B"}));
}

TEST(CommandText, CutAtNulAndWithoutByteOrderMark) {
  // The length 9 carries the view past the NUL, which is its eighth byte.
  EXPECT_EQ(chart::CommandText(std::string_view("\xEF\xBB\xBF#A\r\n\0#B", 9)), "#A\r\n");
  // A mark is removed only at the front.
  EXPECT_EQ(chart::CommandText("#A\xEF\xBB\xBF"), "#A\xEF\xBB\xBF");
}

TEST(CharacterPositions, TailCountsCharactersNotBytes) {
  // Positions start at 1: "TITLE " fills 1 to 6, so 7 is the value's first character.
  EXPECT_EQ(chart::Tail("TITLE 曲名", 7), "曲名");
  EXPECT_EQ(chart::Tail("WAV01 あ.wav", 7), "あ.wav");
  // A position past the end gives an empty text.
  EXPECT_EQ(chart::Tail("BPM", 5), "");
  EXPECT_EQ(chart::TrimmedTail("GENRE \t x \t", 7), "x");
  EXPECT_EQ(chart::CharLength("\xE3\x81", 0), 1u);  // a cut character counts one byte
}

}  // namespace
