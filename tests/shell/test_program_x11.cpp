// The built program as a player runs it, in a real X window: a demo chart named on the command
// line boots, plays and shows its result, a lane key ends the result and Enter the name entry,
// and the program ends with everything saved; a play list on the command line goes on to the
// song select, where keys pick and play a song; and the start-ups that cannot go on (no data
// folder, a chart that is not there) say so and end. Screenshots of each screen are kept in the
// build folder (tests/screenshots/program_*.png).
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "program_session.h"

namespace {

#ifdef KVR_HAVE_XLIB_HEADERS

using programtest::BrightPixels;
using programtest::Luma;
using programtest::PixelAt;
using programtest::ProgramSession;

// A windowed start (the picture is then exactly the window's 640 x 480 client area) with the
// message log shown, so that the boot frames show the log.
const char kWindowedSettings[] =
    "[Setting]\r\nDirectBlt=True\r\nBMSPreview=0\r\n[Core]\r\nddmode_Windowed=True\r\nDebug=True\r\n";

// The screens, each told by a few pixels of what our skins and images draw there.
// Boot: the message log's first lines at the top-left, nothing of a skin on the right.
bool IsBootScreen(const platform::Surface& s) {
  return BrightPixels(s, platform::Rect{0, 12, 400, 40}, 90) > 60 &&
         BrightPixels(s, platform::Rect{470, 60, 640, 380}, 60) == 0;
}
// Play (default.brd, one player): the red judge line across the lanes, the title letters of
// the right-hand column, the lane area dark.
bool IsPlayScreen(const platform::Surface& s) {
  auto red = [&](int x, int y) {
    const auto c = PixelAt(s, x, y);
    return c.r > 150 && c.g < 100 && c.b < 110;
  };
  return red(30, 378) && red(100, 378) && red(170, 378) &&
         BrightPixels(s, platform::Rect{525, 15, 560, 390}, 120) > 200;
}
// Result: the combo graph's orange base line, the graph's dark navy inside, the labels.
bool IsResultScreen(const platform::Surface& s) {
  const auto base = PixelAt(s, 150, 278);
  const auto inside = PixelAt(s, 20, 150);
  return base.r > 220 && base.g > 140 && base.g < 210 && base.b < 110 && Luma(inside) < 40 &&
         inside.b > inside.r && BrightPixels(s, platform::Rect{16, 8, 60, 20}, 100) > 10;
}

class ProgramOnX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!session.Open(&why)) GTEST_SKIP() << why;
  }
  // Ends the result with a lane key, then the name entry with Enter, until the program ends.
  std::optional<int> EndResultAndNameEntry(Window w) {
    session.Tap(XK_z);
    programtest::SleepMs(400);
    auto entry = session.Capture(w);
    if (session.Running()) ProgramSession::Keep(entry.get(), "program_name_entry");
    for (int i = 0; i < 20 && session.Running(); ++i) {
      session.Tap(XK_Return);
      programtest::SleepMs(300);
      if (i < 3) ProgramSession::Keep(session.Capture(w).get(), "program_after_enter" + std::to_string(i));
    }
    return session.WaitExit(15000);
  }
  ProgramSession session;
};

TEST_F(ProgramOnX11, ADemoChartOnTheCommandLineBootsPlaysShowsItsResultAndEnds) {
  session.MakeProgramFolder();
  session.WriteSettings(kWindowedSettings);
  const std::string chart = session.Demo("first_light/first_light_7k.bms");
  session.Launch({chart});
  const Window w = session.WaitWindow("quelvatori", 20000);
  ASSERT_NE(w, 0u) << session.Stderr();
  EXPECT_EQ(session.SizeOf(w), (std::pair<int, int>{640, 480}));
  session.Focus(w);

  auto boot = session.CaptureUntil(w, IsBootScreen, 10000, 2);
  ProgramSession::Keep(boot.get(), "program_boot");
  ASSERT_TRUE(boot && IsBootScreen(*boot)) << "no boot frame seen";

  auto play = session.CaptureUntil(w, IsPlayScreen, 20000);
  ProgramSession::Keep(play.get(), "program_play");
  ASSERT_TRUE(play && IsPlayScreen(*play)) << "no play screen seen";

  // The chart is 38 s long; no key is pressed, so every note is a POOR.
  auto result = session.CaptureUntil(w, IsResultScreen, 90000, 100);
  ProgramSession::Keep(result.get(), "program_result");
  ASSERT_TRUE(result && IsResultScreen(*result)) << "no result screen seen";

  const std::optional<int> status = EndResultAndNameEntry(w);
  ASSERT_TRUE(status.has_value()) << "the program did not end\n" << session.Stderr();
  EXPECT_EQ(*status, 0) << session.Stderr();

  // Everything saved: the key map before the settings, the score file, the play log.
  const std::string keys = session.Data("kvr_keycnf.dat");
  const std::string settings = session.Data("kvr_conf.ini");
  ASSERT_TRUE(std::filesystem::exists(keys));
  ASSERT_TRUE(std::filesystem::exists(settings));
  EXPECT_EQ(std::filesystem::file_size(keys), 802u);
  EXPECT_LE(programtest::MtimeNs(keys), programtest::MtimeNs(settings)) << "written in that order";
  EXPECT_NE(session.Read(settings).find("ddmode_Windowed=True"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(session.Demo("first_light/first_light_7k.ksd")));
  const std::string log = session.Read(session.Root() + "/lastplay.txt");
  EXPECT_NE(log.find("First Light"), std::string::npos) << log;
  EXPECT_NE(log.find("PO:90"), std::string::npos) << log;
}

#endif

}  // namespace
