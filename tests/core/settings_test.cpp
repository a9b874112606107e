/*
 * Checks how the settings file is read into the global Config and written back: which defaults
 * apply, how values are converted and limited, and what a save leaves untouched. LoadConfig treats
 * a missing file and a missing key differently, so the first two tests expect different values for
 * the same settings. Tests that load more than once call ResetConfig in between, because some
 * rejected values leave the old setting standing. Saved files are compared byte for byte, either
 * with golden files or with the original content.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>

#include "core_fixture.h"
#include "core/core_hooks.h"
#include "platform/text.h"

namespace {

class SettingsTest : public CoreTest {
 protected:
  std::string IniPath() const { return core::ConfigFilePath(); }
  // The settings file is CP932 on disk, so Japanese text in a test has to be converted before
  // writing. Plain ASCII stays the same.
  void WriteIni(std::string_view utf8) { temp.Write("_kvrfiles/kvr_conf.ini", platform::Utf8ToCp932(utf8)); }
  std::string ReadIni() const { return temp.Read("_kvrfiles/kvr_conf.ini"); }
  // A golden file names the program folder "@APP@".
  std::string Golden(std::string_view name) const {
    std::string bytes;
    // Binary mode keeps the CR LF pairs, which the comparison needs. A golden file that cannot be
    // opened gives an empty string, so the test fails rather than passes.
    std::ifstream in(std::string(KVR_FIXTURES_DIR) + "/core/" + std::string(name), std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    // The search starts again from the front after each replacement, so the loop ends only because
    // the temporary path does not contain the marker itself.
    for (size_t at; (at = bytes.find("@APP@")) != std::string::npos;) bytes.replace(at, 5, temp.path());
    return bytes;
  }
};

TEST_F(SettingsTest, NoFileInstallsTheDefaultSetAndWritesEveryKeyInOrder) {
  core::LoadConfig();
  const auto& c = core::Config;
  EXPECT_EQ(c.Sleep, 0);
  EXPECT_EQ(c.ActHiSpeed, (std::array<float, 2>{1, 1}));
  EXPECT_EQ(c.RandomHiSpeed, (std::array<bool, 2>{false, false}));
  EXPECT_EQ(c.RealHiSpeed, 1.0f);
  EXPECT_EQ(c.CourseLoadMode, 0);
  EXPECT_EQ(c.ScratchRight, (std::array<bool, 2>{false, false}));
  EXPECT_EQ(c.Font, "");
  EXPECT_EQ(c.MyName, "Default");
  EXPECT_TRUE(c.ShowObj && c.ShowBGA && c.PlaySound && c.UserPlay && c.ShowGauge);
  EXPECT_FALSE(c.WaitVBlank);
  EXPECT_EQ(c.ScreenColors, 1);
  EXPECT_EQ(c.DRAWLIMIT, 1);
  EXPECT_EQ(c.PreviewDelay, 500);
  EXPECT_EQ(c.numObjs, 65535);
  EXPECT_EQ(c.brd, core::DataPath() + "/kvr_scr.brd");
  EXPECT_EQ(c.SkinMap[2], core::DataPath() + "/default_dp.brd");

  // Nothing is on disk yet, so this save creates the file. The comparison fixes the order of the
  // keys as well as their values.
  ASSERT_TRUE(core::SaveConfig());
  EXPECT_EQ(ReadIni(), Golden("kvr_conf_new.ini"));
}

// One section with one key is enough to leave the default set of the test above: CourseLoadMode
// becomes 1 instead of 0, and Font gets a name instead of staying empty.
TEST_F(SettingsTest, AFileLackingKeysGivesTheKeyMissingDefaults) {
  WriteIni("[Setting]\r\nNoBGA=True\r\n");
  core::LoadConfig();
  const auto& c = core::Config;
  EXPECT_TRUE(c.NoBGA);
  EXPECT_EQ(c.Sleep, 0);
  EXPECT_EQ(c.ActHiSpeed, (std::array<float, 2>{0, 0}));
  // Follows from the line above: a speed of 0 stands for random, and a missing speed is read as 0.
  EXPECT_EQ(c.RandomHiSpeed, (std::array<bool, 2>{true, true}));
  EXPECT_EQ(c.RealHiSpeed, 1.0f);  // never 0
  EXPECT_EQ(c.CourseLoadMode, 1);
  EXPECT_EQ(c.ScratchRight, (std::array<bool, 2>{false, true}));
  EXPECT_EQ(c.Font, "ＭＳ Ｐゴシック");
  EXPECT_FALSE(c.ShowObj);  // start value
  EXPECT_TRUE(c.WaitVBlank);
  EXPECT_TRUE(c.CourseEffect);
  EXPECT_EQ(c.PreviewDelay, 500);
  EXPECT_EQ(c.numObjs, 65535);
  EXPECT_EQ(c.SkinMap[0], core::DataPath() + "/default.brd");
}

// Conversion is lenient: 1.5 read as a whole number gives 2, an empty value gives 0, and "1" or
// "true" in any letter case is true while "yes" is not. Limits differ by key. Sleep is clamped,
// 100 to 15 and -3 to 0; RealHiSpeed falls back to 1 for 0 and 3.5; numObjs is capped at
// kMaxNumObjs for 4000000 but ignored for -1 or 2000000000.
TEST_F(SettingsTest, ValueConversionTable) {
  using Check = std::function<bool(const core::Settings&)>;
  struct Case {
    const char* file;
    Check check;
  } cases[] = {
      {"[Setting]\nActHiSpeed0=0\nActHiSpeed1=1.5",
       [](auto& c) { return c.RandomHiSpeed == std::array<bool, 2>{true, false} && c.ActHiSpeed[1] == 1.5f; }},
      {"[SETTING]\nSCRATCH1P=2.5\nSCRATCH2P=0", [](auto& c) { return c.ScratchRight == std::array<bool, 2>{true, false}; }},
      {"[Setting]\nScreenColors=300", [](auto& c) { return c.ScreenColors == 0; }},
      {"[Setting]\nScreenColors=3", [](auto& c) { return c.ScreenColors == 3; }},
      {"[Setting]\nNoBGA=1\nNoWAV=yes\nShowBGA=tRuE", [](auto& c) { return c.NoBGA && !c.NoWAV && c.ShowBGA; }},
      {"[Setting]\nWAVLoadmode=\nBMPLoadmode=1.5", [](auto& c) { return c.WAVLoadmode == 0 && c.BMPLoadmode == 2; }},
      // Case-insensitive sections and keys; DrawLimit is read as DRAWLIMIT.
      {"[setting]\nsleep=5\nDRAWLIMIT=3", [](auto& c) { return c.Sleep == 5 && c.DRAWLIMIT == 3; }},
      // Ranges the menus and option keys use.
      {"[Setting]\nSleep=100", [](auto& c) { return c.Sleep == 15; }},
      {"[Setting]\nSleep=-3", [](auto& c) { return c.Sleep == 0; }},
      {"[Setting]\nRealHiSpeed=0", [](auto& c) { return c.RealHiSpeed == 1.0f; }},
      {"[Setting]\nRealHiSpeed=3.5", [](auto& c) { return c.RealHiSpeed == 1.0f; }},
      {"[Setting]\nRealHiSpeed=0.25", [](auto& c) { return c.RealHiSpeed == 0.25f; }},
      {"[Setting]\nPreviewDelay=0", [](auto& c) { return c.PreviewDelay == 1; }},
      {"[Setting]\nPreviewDelay=2500", [](auto& c) { return c.PreviewDelay == 2500; }},
      // A capacity out of range leaves the setting as it was: a clamp to 0 would refuse every chart.
      {"[Core]\nnumObjs=-1", [](auto& c) { return c.numObjs == 65535; }},
      {"[Core]\nnumObjs=-70000", [](auto& c) { return c.numObjs == 65535; }},
      {"[Core]\nnumObjs=2000000000", [](auto& c) { return c.numObjs == 65535; }},
      {"[Core]\nnumObjs=4000000", [](auto& c) { return c.numObjs == core::kMaxNumObjs; }},
      {"[Core]\nnumObjs=0", [](auto& c) { return c.numObjs == 0; }},
      {"[Core]\nnumObjs=99999999999", [](auto& c) { return c.numObjs == 65535; }},
      {"[Core]\nnumObjs=100", [](auto& c) { return c.numObjs == 100; }},
      {"[SKIN]\n1P=/skins/a.brd\n[NetSetting]\nMyName=", [](auto& c) { return c.SkinMap[0] == "/skins/a.brd" && c.MyName.empty(); }},
  };
  for (const auto& c : cases) {
    // Needed because an ignored value keeps what was there before. Without the reset, the case
    // numObjs=99999999999 would see the 0 left by the case before it, not 65535.
    core::ResetConfig();
    WriteIni(c.file);
    core::LoadConfig();
    EXPECT_TRUE(c.check(core::Config)) << c.file;
  }
}

TEST_F(SettingsTest, LongValuesAreReadWhole) {
  // The path has 210 characters, enough to show up a short fixed limit on the length of a value.
  std::string longPath = "/" + std::string(200, 'd') + "/skin.brd";
  WriteIni("[Setting]\r\nbrd=" + longPath + "\r\n");
  core::LoadConfig();
  EXPECT_EQ(core::Config.brd, longPath);
  // The direct read finds the key although section and key are written in other letter case than
  // in the file.
  EXPECT_EQ(core::ReadIniString(IniPath(), "SETTING", "BRD", "x"), longPath);
  EXPECT_EQ(core::ReadIniString(IniPath(), "Setting", "Missing", "fallback"), "fallback");
}

TEST_F(SettingsTest, SavingKeepsOtherLinesUpdatesInPlaceAndCannotInjectLines) {
  WriteIni(
      "; my settings\r\n"
      "[Setting]\r\n"
      "Sleep=3\r\n"
      "Custom=kept\r\n"
      "[Other]\r\n"
      "x=1\r\n");
  core::LoadConfig();
  EXPECT_EQ(core::Config.Sleep, 3);
  core::Config.Sleep = 7;
  core::Config.RealHiSpeed = 1.5f;
  // The value must be cut at its first line break. Written whole, it would add a [Core] section
  // whose Debug=True the next load would obey.
  core::Config.MyName = "evil\r\n[Core]\r\nDebug=True";
  core::Hooks.MainFormGeometry = [] { return core::WindowGeometry{120, 240, 9720, 7680, 2}; };
  ASSERT_TRUE(core::SaveConfig());
  EXPECT_EQ(ReadIni(), Golden("kvr_conf_updated.ini"));

  // After the reset, the values checked below can only come from the file.
  core::ResetConfig();
  core::LoadConfig();
  EXPECT_EQ(core::Config.Sleep, 7);
  EXPECT_EQ(core::Config.RealHiSpeed, 1.5f);
  EXPECT_EQ(core::Config.MyName, "evil");
  EXPECT_FALSE(core::Config.Debug);
}

// Paths and names CP932 cannot hold survive an exit and a start; what CP932 holds stays CP932.
TEST_F(SettingsTest, TextsOfAnyScriptSurviveSavingAndLoading) {
  core::LoadConfig();
  core::Config.brd = "/home/j\u00fcrgen/skin.brd";
  core::Config.SkinMap = {"/s/caf\u00e9.brd", "/s/\u4e2d\ud55c.brd", "/s/\U0001F3B5.brd"};
  core::Config.Font = "\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF";  // ＭＳ Ｐゴシック
  core::Config.MyName = "\u66f2";
  ASSERT_TRUE(core::SaveConfig());
  const std::string file = ReadIni();
  // CP932 has no ü, so this value is stored as UTF-8, while the name in the next check is stored
  // as CP932 bytes. One file can therefore hold both encodings, and the reader has to tell them
  // apart value by value.
  EXPECT_NE(file.find("brd=/home/j\xC3\xBCrgen/skin.brd\r\n"), std::string::npos);
  EXPECT_NE(file.find("MyName=\x8B\xC8\r\n"), std::string::npos);
  // A question mark is what a lossy conversion leaves behind. None of the saved texts contains
  // one, and its byte cannot be part of a longer character in either encoding.
  EXPECT_EQ(file.find('?'), std::string::npos);

  // A full copy, since ResetConfig overwrites the global object that the loaded values are
  // compared with.
  const core::Settings saved = core::Config;
  core::ResetConfig();
  core::LoadConfig();
  EXPECT_EQ(core::Config.brd, saved.brd);
  EXPECT_EQ(core::Config.SkinMap, saved.SkinMap);
  EXPECT_EQ(core::Config.Font, saved.Font);
  EXPECT_EQ(core::Config.MyName, saved.MyName);
}

// 17 MB of the player's own sections must not become a file of the known keys alone.
TEST_F(SettingsTest, FileOverTheCapIsNotWrittenOverAndTheLogSaysSoOnce) {
  // The key names contain the current length of the text, which grows with each line, so no key
  // occurs twice.
  std::string big = "[Mine]\r\n";
  while (big.size() < (17u << 20)) big += "key" + std::to_string(big.size()) + "=value\r\n";
  WriteIni(big);
  core::LoadConfig();
  EXPECT_EQ(core::Config.numObjs, 65535);  // read like a file whose keys are missing
  // Config holds nothing of the player's sections after such a load, so a save built from it would
  // lose them. SaveConfig has to refuse and report it through its result, the second time as well.
  EXPECT_FALSE(core::SaveConfig());
  EXPECT_FALSE(core::SaveConfig());
  EXPECT_EQ(ReadIni(), big);
  int lines = 0;
  // Walks the whole array, not just the lines in use; unused slots have empty text and cannot
  // match. One load and two saves have met the file by now, yet the message may appear once.
  for (const auto& line : core::BootLog)
    if (line.Text.find("settings file unreadable") != std::string::npos) ++lines;
  EXPECT_EQ(lines, 1);
}

}  // namespace
