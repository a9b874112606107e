/*
 * Checks the key map's default bindings and its file form: 401 signed 16-bit function numbers, low
 * byte first, placed by input code. Loading has three outcomes. A missing file gives the defaults
 * and a log line, a readable file replaces the whole map even when it is short, and a failed read
 * gives the defaults and a message box.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core_fixture.h"

namespace {

using KeyMapTest = CoreTest;

// Builds file bytes without relying on the host's byte order. Masking each half also handles
// negative values: -1 becomes FF FF.
std::string Le16(std::initializer_list<int16_t> values) {
  std::string out;
  for (int16_t v : values) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
  }
  return out;
}

TEST_F(KeyMapTest, NoFileGivesTheDefaultMapOnly) {
  core::LoadKeyConfig(Data("kvr_keycnf.dat"));
  std::array<int16_t, 401> expected{};
  for (const auto& b : core::kDefaultKeyMap) expected[static_cast<size_t>(b.InputCode)] = b.Function;
  EXPECT_EQ(core::KeyMap, expected);
  EXPECT_EQ(core::KeyMap[44], 11);  // Z
  EXPECT_EQ(core::KeyMap[57], 16);  // Space
  EXPECT_EQ(core::KeyMap[42], 16);  // Left Shift
  EXPECT_EQ(core::KeyMap[38], 26);  // L
  EXPECT_EQ(core::KeyMap[52], 28);  // period
  EXPECT_EQ(core::BootLog[0].Text, "# Key-config file wasn't detected. Load default setting.");
}

TEST_F(KeyMapTest, WritingAndReadingBackGivesTheSame802Bytes) {
  for (size_t i = 0; i < core::KeyMap.size(); ++i) {
    // Cycles through the function numbers 0 to 29, but stores 0 in place of 10 and 20. Loading
    // turns those two into 0, so the comparison after the round trip would fail with them.
    core::KeyMap[i] = static_cast<int16_t>(i % 30 == 10 || i % 30 == 20 ? 0 : i % 30);
  }
  auto written = core::KeyMap;
  std::string path = Data("kvr_keycnf.dat");
  ASSERT_TRUE(core::SaveKeyConfig(path));
  EXPECT_EQ(std::filesystem::file_size(path), 802u);
  EXPECT_EQ(temp.Read("_kvrfiles/kvr_keycnf.dat").substr(0, 4), Le16({0, 1}));
  // Takes the written values out of memory, so that the comparison depends on what the file holds.
  core::ResetKeyMap();
  core::LoadKeyConfig(path);
  EXPECT_EQ(core::KeyMap, written);
  EXPECT_EQ(core::BootLog[0].Text, "Key-config loaded.");
}

TEST_F(KeyMapTest, ShortFileGivesAPartialMapWithoutDefaults) {
  // Entries 0..44: only entry 44 (Z) is set.
  std::string bytes(44 * 2, '\0');
  bytes += Le16({11});
  std::string path = temp.Write("short.dat", bytes);
  core::LoadKeyConfig(path);
  // The file ends after 90 bytes, and the entries beyond stay 0. Space (57) would be 16 if the
  // defaults were merged in.
  for (size_t i = 0; i < core::KeyMap.size(); ++i) EXPECT_EQ(core::KeyMap[i], i == 44 ? 11 : 0) << i;
}

TEST_F(KeyMapTest, DamagedEntriesLoadAsNoFunctionAndALongerFileKeepsItsTail) {
  // 10 and 20 lie inside the range yet load as 0, while their neighbours 9, 11, 21 and 29 are
  // kept. 30, -1 and 0x7FFF fall outside and become 0 too.
  std::string bytes = Le16({3, 10, 20, 29, 30, -1, 9, 11, 21, 0x7FFF});
  bytes.resize(802, '\0');
  bytes += "TAIL";
  std::string path = temp.Write("damaged.dat", bytes);
  core::LoadKeyConfig(path);
  EXPECT_EQ((std::array<int16_t, 10>{core::KeyMap[0], core::KeyMap[1], core::KeyMap[2], core::KeyMap[3],
                                      core::KeyMap[4], core::KeyMap[5], core::KeyMap[6], core::KeyMap[7],
                                      core::KeyMap[8], core::KeyMap[9]}),
            (std::array<int16_t, 10>{3, 0, 0, 29, 0, 0, 9, 11, 21, 0}));
  core::SetDefaultKeyMap();
  // Saving over an existing file must rewrite the first 802 bytes without truncating it; otherwise
  // the four bytes of the tail would be lost.
  ASSERT_TRUE(core::SaveKeyConfig(path));
  std::string after = temp.Read("damaged.dat");
  EXPECT_EQ(after.size(), 806u);
  EXPECT_EQ(after.substr(802), "TAIL");
}

TEST_F(KeyMapTest, AFileThatFailsToReadResetsToTheDefaultsWithAnInformationBox) {
  // A regular file whose read fails: offset 0 of the process's own memory is never mapped.
  const std::string path = "/proc/self/mem";
  if (!core::FileExists(path)) GTEST_SKIP() << "no /proc";
  // The existence test has passed, so this takes the failed-read path and not the missing-file
  // path, which reports through the log instead of a box.
  core::LoadKeyConfig(path);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, "キーコンフィグをリセットしました。");
  EXPECT_EQ(boxes.shown[0].title, "information");
  EXPECT_EQ(core::KeyMap[44], 11);
  EXPECT_EQ(core::KeyMap[57], 16);
}

}  // namespace
