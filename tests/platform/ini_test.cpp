/*
 * Checks the INI reader and writer, first on text in memory and then through files. Lookups go by
 * section and key without regard to case, while changes must leave unrelated lines as they were.
 * The profile functions do a whole read or write by file name, with CP932 in the file and UTF-8 in
 * the program.
 */
#include "platform/ini.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace platform {
namespace {

// Holds the awkward cases the tests below rely on: blanks around the equals sign, a quoted value,
// a line without an equals sign and a blank line between sections.
const char kSample[] =
    "; player settings\r\n"
    "[Setting]\r\n"
    "Sleep = 3 \r\n"
    "Font=\"MS Gothic\"\r\n"
    "unknown line\r\n"
    "\r\n"
    "[SKIN]\r\n"
    "1P=a.brd\r\n";

TEST(Ini, LookupIgnoresCaseAndTrims) {
  IniFile ini;
  ini.Parse(kSample);
  EXPECT_EQ(ini.Get("setting", "SLEEP"), "3");
  EXPECT_EQ(ini.Get("Setting", "Font"), "MS Gothic");  // one pair of quotes dropped
  EXPECT_EQ(ini.Get("Skin", "1p"), "a.brd");
  EXPECT_EQ(ini.Get("Setting", "1P"), std::nullopt);  // other section
  EXPECT_EQ(ini.Get("Setting", "unknown line"), std::nullopt);
  EXPECT_EQ(ini.Get("Nope", "Sleep"), std::nullopt);
}

TEST(Ini, SetUpdatesInPlaceAndKeepsEveryOtherLine) {
  IniFile ini;
  ini.Parse(kSample);
  // The blanks around the equals sign are not kept: "Sleep = 3 " becomes "Sleep=5".
  ini.Set("SETTING", "sleep", "5");        // in place, the file's spelling of the key kept
  // The blank line before [SKIN] doesn't count as the section's last line, so the new key goes
  // above it.
  ini.Set("Setting", "NoBGA", "True");     // new key: after the section's last line
  ini.Set("Skin", "2P", "b.brd");          // new key in the last section
  ini.Set("Core", "numObjs", "65535");     // new section at the end
  EXPECT_EQ(ini.Text(),
            "; player settings\r\n"
            "[Setting]\r\n"
            "Sleep=5\r\n"
            "Font=\"MS Gothic\"\r\n"
            "unknown line\r\n"
            "NoBGA=True\r\n"
            "\r\n"
            "[SKIN]\r\n"
            "1P=a.brd\r\n"
            "2P=b.brd\r\n"
            "[Core]\r\n"
            "numObjs=65535\r\n");
}

TEST(Ini, AnyLineEndsReadAndCrLfWritten) {
  for (const char* text : {"[A]\nk=1\nj=2", "[A]\rk=1\rj=2\r", "[A]\r\nk=1\r\nj=2\r\n"}) {
    IniFile ini;
    ini.Parse(text);
    EXPECT_EQ(ini.Get("a", "k"), "1") << text;
    EXPECT_EQ(ini.Get("a", "j"), "2") << text;
    // The last line gets a line end even where the input had none.
    EXPECT_EQ(ini.Text(), "[A]\r\nk=1\r\nj=2\r\n");
  }
}

TEST(Ini, ValuesCannotInjectLines) {
  IniFile ini;
  // The value is cut at its first line break. Written whole, it would add a [Core] section to the
  // file.
  ini.Set("NetSetting", "MyName", "Bob\r\n[Core]\r\nnumObjs=1");
  // Section and key names are cut in the same way: "A\nB" becomes A.
  ini.Set("A\nB", "k\r", "v");
  EXPECT_EQ(ini.Text(), "[NetSetting]\r\nMyName=Bob\r\n[A]\r\nk=v\r\n");
  EXPECT_EQ(ini.Get("Core", "numObjs"), std::nullopt);
}

TEST(Ini, FileRoundTripInCp932) {
  testsupport::TempDir dir;
  std::string file = dir.Write("kvr_conf.ini", "[NetSetting]\r\nMyName=\x82\xA0\r\n");
  EXPECT_EQ(GetProfileString(file, "netsetting", "myname", "Default"), "あ");
  EXPECT_EQ(GetProfileString(file, "netsetting", "other", "Default"), "Default");
  EXPECT_EQ(GetProfileString(dir.File("none.ini"), "a", "b", "d"), "d");
  ASSERT_TRUE(WriteProfileString(file, "NetSetting", "MyName", "漢"));
  EXPECT_EQ(dir.Read("kvr_conf.ini"), "[NetSetting]\r\nMyName=\x8A\xBF\r\n");
  ASSERT_TRUE(WriteProfileString(dir.File("new.ini"), "S", "k", "v"));  // created
  EXPECT_EQ(dir.Read("new.ini"), "[S]\r\nk=v\r\n");

  IniFile ini;
  EXPECT_FALSE(ini.Load(dir.File("none.ini")));
  // A folder can't be loaded as a file, so this fails just like a missing one.
  EXPECT_FALSE(ini.Load(dir.path()));
  // A folder where the file should be is not replaced.
  EXPECT_FALSE(WriteProfileString(dir.path(), "S", "k", "v"));
}

}  // namespace
}  // namespace platform
