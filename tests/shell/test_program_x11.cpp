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
#include <sstream>
#include <thread>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "play/score_file.h"
#include "select/song_list.h"
#include "program_session.h"
#include "screen_probes.h"

namespace {

#ifdef KVR_HAVE_XLIB_HEADERS

using programtest::BrightPixels;
using programtest::IsPlayScreen;
using programtest::IsResultScreen;
using programtest::IsSongSelectScreen;
using programtest::Luma;
using programtest::PixelAt;
using programtest::ProgramSession;

// A windowed start (the picture is then exactly the window's 640 x 480 client area) with the
// message log shown, so that the boot frames show the log.
const char kWindowedSettings[] =
    "[Setting]\r\nDirectBlt=True\r\nBMSPreview=0\r\n[Core]\r\nddmode_Windowed=True\r\nDebug=True\r\n";

// The boot screen (the others are in screen_probes.h): the message log's first lines at the
// top-left, nothing of a skin on the right.
bool IsBootScreen(const platform::Surface& s) {
  return BrightPixels(s, platform::Rect{0, 12, 400, 40}, 90) > 60 &&
         BrightPixels(s, platform::Rect{470, 60, 640, 380}, 60) == 0;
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

// A play list (".KPL") of the charts, as the program's own list writer makes it.
bool WritePlayList(const std::string& path, const std::vector<std::string>& charts) {
  songselect::ClearList();
  for (const std::string& c : charts) songselect::AddListEntry(c);
  const bool ok = songselect::SaveListFile(path, true);
  songselect::ClearList();
  return ok;
}

// The notes of a chart of one tempo in 4/4 (the demo's First Light, 138 BPM): when each is due
// after the play's start, and its lane's key in the default key map.
struct TimedNote {
  double ms;
  KeySym key;
};
std::vector<TimedNote> NotesOf(const std::string& chartText, double bpm) {
  const std::map<int, KeySym> keys = {{11, XK_z}, {12, XK_s}, {13, XK_x}, {14, XK_d}, {15, XK_c},
                                      {16, XK_space}, {18, XK_f}, {19, XK_v}};
  std::vector<TimedNote> notes;
  std::istringstream in(chartText);
  std::string line;
  const std::regex channel(R"(^#(\d{3})(1[1-9]):([0-9A-Za-z]+)\s*$)");
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::smatch m;
    if (!std::regex_match(line, m, channel)) continue;
    const int measure = std::stoi(m[1]);
    const int lane = std::stoi(m[2]);
    const std::string data = m[3];
    const size_t n = data.size() / 2;
    for (size_t i = 0; i < n; ++i) {
      if (data.compare(2 * i, 2, "00") == 0 || !keys.count(lane)) continue;
      // 192 positions a measure, 1250 / bpm ms a position.
      const double pos = measure * 192.0 + 192.0 * static_cast<double>(i) / static_cast<double>(n);
      notes.push_back({pos * 1250.0 / bpm, keys.at(lane)});
    }
  }
  std::sort(notes.begin(), notes.end(), [](const TimedNote& a, const TimedNote& b) { return a.ms < b.ms; });
  return notes;
}

TEST_F(ProgramOnX11, APlayListGoesOnToTheSongSelectWhereKeysPickAndPlayASong) {
  session.MakeProgramFolder();
  session.WriteSettings("[Setting]\r\nDirectBlt=True\r\nBMSPreview=0\r\n[Core]\r\nddmode_Windowed=True\r\n");
  // The play list: two demo songs; the cursor starts on the first.
  const std::string firstLight = session.Demo("first_light/first_light_7k.bms");
  const std::string gears = session.Demo("shifting_gears/shifting_gears_7k.bms");
  ASSERT_TRUE(WritePlayList(session.Root() + "/two.kpl", {gears, firstLight}));
  session.Launch({"two.kpl"});
  const Window w = session.WaitWindow("quelvatori", 20000);
  ASSERT_NE(w, 0u) << session.Stderr();
  session.Focus(w);

  // The song select shows the list's songs (the wheel's opening slide settles first).
  auto list = session.CaptureUntil(w, IsSongSelectScreen, 15000, 5);
  const int64_t firstListMs = session.MsSinceLaunch();
  ASSERT_TRUE(list && IsSongSelectScreen(*list)) << "no song select seen";
  std::printf("start-up to the first song-select frame (a process of its own, its X window): %lld ms\n",
              static_cast<long long>(firstListMs));
  programtest::SleepMs(1500);
  list = session.Capture(w);
  ProgramSession::Keep(list.get(), "program_song_select");
  // Down picks the other song (the wheel wraps): the list position reads 2 / 2.
  const platform::Rect position{198, 76, 214, 86};
  session.Tap(XK_Down);
  programtest::SleepMs(800);
  auto moved = session.Capture(w);
  ProgramSession::Keep(moved.get(), "program_song_select_moved");
  ASSERT_TRUE(moved && IsSongSelectScreen(*moved));
  bool positionChanged = false;
  for (int y = position.top; y < position.bottom; ++y) {
    for (int x = position.left; x < position.right; ++x) positionChanged |= Luma(PixelAt(*list, x, y)) != Luma(PixelAt(*moved, x, y));
  }
  EXPECT_TRUE(positionChanged) << "the cursor did not move";
  // Enter decides.
  session.Tap(XK_Return);

  auto play = session.CaptureUntil(w, IsPlayScreen, 20000);
  ProgramSession::Keep(play.get(), "program_play_pressed");
  ASSERT_TRUE(play && IsPlayScreen(*play)) << "no play screen seen";

  const std::optional<programtest::Clock::time_point> playStart = programtest::PlayStartFromTimeDisplay(session, w);
  ASSERT_TRUE(playStart) << "the play's time never moved";
  const auto start = *playStart;

  // Every note pressed on time (a frame early: a key reaches the play at the next frame).
  const std::vector<TimedNote> notes = NotesOf(session.Read(firstLight), 138);
  ASSERT_GT(notes.size(), 50u);
  int pressed = 0;
  for (size_t i = 0; i < notes.size() && session.Running();) {
    const auto due = start + std::chrono::microseconds(static_cast<int64_t>(notes[i].ms * 1000.0) - 8000);
    std::this_thread::sleep_until(due);
    std::vector<KeySym> chord;
    const double at = notes[i].ms;
    while (i < notes.size() && notes[i].ms - at < 2.0) chord.push_back(notes[i++].key);
    for (KeySym k : chord) session.Key(k, true);
    programtest::SleepMs(35);
    for (KeySym k : chord) session.Key(k, false);
    pressed += static_cast<int>(chord.size());
  }
  EXPECT_EQ(pressed, static_cast<int>(notes.size()));

  auto result = session.CaptureUntil(w, IsResultScreen, 30000, 100);
  ProgramSession::Keep(result.get(), "program_result_pressed");
  ASSERT_TRUE(result && IsResultScreen(*result)) << "no result screen seen";
  // A lane key ends the result, Enter the name entry of the new place in the ranking; then the
  // song select is back, and the window is closed as a window manager closes it.
  session.Tap(XK_z);
  programtest::SleepMs(1500);
  ProgramSession::Keep(session.Capture(w).get(), "program_name_entry");
  session.Tap(XK_Return);
  auto after = session.CaptureUntil(w, IsSongSelectScreen, 10000);
  ProgramSession::Keep(after.get(), "program_song_select_after");
  EXPECT_TRUE(after && IsSongSelectScreen(*after)) << "the song select did not come back";
  ASSERT_TRUE(session.Running()) << "the program ended before its window was closed";
  session.CloseWindow(w);
  const std::optional<int> status = session.WaitExit(15000);
  ASSERT_TRUE(status.has_value()) << "the program did not end";
  EXPECT_EQ(*status, 0) << session.Stderr();

  // The played song's score file holds judgements other than POOR; the other song has none.
  EXPECT_FALSE(std::filesystem::exists(session.Demo("shifting_gears/shifting_gears_7k.ksd")));
  const std::string score = session.Read(session.Demo("first_light/first_light_7k.ksd"));
  ASSERT_FALSE(score.empty());
  const auto decoded = play::DecodeScoreFile(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(score.data()), score.size()));
  ASSERT_TRUE(decoded.has_value());
  int hits = 0;
  for (const play::RankingEntry& e : decoded->Table) {
    hits = std::max(hits, e.Counts[0] + e.Counts[1] + e.Counts[2] + e.Counts[3]);
  }
  EXPECT_GT(hits, static_cast<int>(notes.size()) / 2) << "PERFECT, GREAT, GOOD and BAD of the best place";
  EXPECT_TRUE(std::filesystem::exists(session.Data("kvr_conf.ini")));
  EXPECT_EQ(std::filesystem::file_size(session.Data("kvr_keycnf.dat")), 802u);
}

TEST_F(ProgramOnX11, WithoutItsDataFolderTheProgramSaysSoInABoxAndEndsHavingWrittenNothing) {
  session.MakeProgramFolder(false);
  session.Launch({});
  const Window w = session.WaitWindow("quelvatori", 20000);
  ASSERT_NE(w, 0u) << session.Stderr();
  // The box, drawn over a black window: light in the middle, black at the edges.
  auto shot = session.CaptureUntil(w, [](const platform::Surface& s) {
    return BrightPixels(s, platform::Rect{220, 200, 420, 280}, 150) > 2000 &&
           BrightPixels(s, platform::Rect{0, 0, 40, 480}, 40) == 0;
  }, 10000);
  ProgramSession::Keep(shot.get(), "program_no_data_folder");
  ASSERT_TRUE(shot && BrightPixels(*shot, platform::Rect{220, 200, 420, 280}, 150) > 2000) << "no box seen";
  session.Focus(w);
  for (int i = 0; i < 10 && session.Running(); ++i) {
    session.Tap(XK_Return);
    programtest::SleepMs(300);
  }
  const std::optional<int> status = session.WaitExit(10000);
  ASSERT_TRUE(status.has_value()) << "the box did not end the program";
  EXPECT_NE(*status, 0);
  EXPECT_NE(session.Stderr().find("_kvrfiles フォルダが存在しません。"), std::string::npos) << session.Stderr();
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(session.Root())) left.push_back(e.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"quelvatori", "stderr.txt", "stdout.txt"}));
}

TEST_F(ProgramOnX11, QuotesSwitchesAndAMissingChartOnTheCommandLine) {
  session.MakeProgramFolder();
  session.WriteSettings(kWindowedSettings);
  // One argument as a Windows-style launcher passes it: a quoted path with blanks, then two
  // switches; the chart is not there.
  const std::string missing = session.Root() + "/My Songs/not here.bms";
  session.Launch({"\"" + missing + "\" -B- -W-"});
  const Window w = session.WaitWindow("quelvatori", 20000);
  ASSERT_NE(w, 0u) << session.Stderr();
  session.Focus(w);
  // The box in the window says which chart; Enter closes it and the program ends.
  for (int i = 0; i < 100 && session.Stderr().find(missing) == std::string::npos; ++i) programtest::SleepMs(100);
  EXPECT_NE(session.Stderr().find("not found:\r\n" + missing), std::string::npos) << session.Stderr();
  programtest::SleepMs(500);
  ProgramSession::Keep(session.Capture(w).get(), "program_missing_chart");
  for (int i = 0; i < 10 && session.Running(); ++i) {
    session.Tap(XK_Return);
    programtest::SleepMs(300);
  }
  const std::optional<int> status = session.WaitExit(10000);
  ASSERT_TRUE(status.has_value()) << "the program did not end";
  EXPECT_EQ(*status, 1) << "nothing could be played";
  // The switches held for the run and were saved with the settings.
  const std::string settings = session.Read(session.Data("kvr_conf.ini"));
  EXPECT_NE(settings.find("NoBGA=True"), std::string::npos);
  EXPECT_NE(settings.find("NoWAV=True"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(session.Root() + "/lastplay.txt")) << "nothing was played";
}

TEST_F(ProgramOnX11, ADamagedSettingsFileAndAnUnreadableKeyMapStillGetToTheSongSelect) {
  session.MakeProgramFolder();
  // The settings file cut off in the middle of a line, with bytes that are no text.
  session.WriteSettings(std::string("[Setting]\r\nDirectBlt=True\r\nSleep=\xff\xfe\r\nScreenColors=9\r\n[Core]\r\n"
                                    "ddmode_Windowed=True\r\nnumObjs=65535\r\n\x01\x02[Sett"));
  {
    std::ofstream keys(session.Data("kvr_keycnf.dat"), std::ios::binary);
    keys << std::string(802, '\x01');
  }
  chmod(session.Data("kvr_keycnf.dat").c_str(), 0);
  ASSERT_TRUE(WritePlayList(session.Root() + "/two.kpl", {session.Demo("first_light/first_light_7k.bms")}));
  if (!session.RunAsNobody()) GTEST_SKIP() << "running as root on a display of someone else's";
  session.Launch({"two.kpl"});
  const Window w = session.WaitWindow("quelvatori", 20000);
  ASSERT_NE(w, 0u) << session.Stderr();
  auto list = session.CaptureUntil(w, IsSongSelectScreen, 15000);
  ProgramSession::Keep(list.get(), "program_damaged_settings");
  ASSERT_TRUE(list && IsSongSelectScreen(*list)) << session.Stderr();
  session.CloseWindow(w);
  const std::optional<int> status = session.WaitExit(15000);
  ASSERT_TRUE(status.has_value()) << "the program did not end";
  EXPECT_EQ(*status, 0) << session.Stderr();
  EXPECT_NE(session.Stderr().find("キーコンフィグをリセットしました。"), std::string::npos) << session.Stderr();
  // The key map is the default one now, readable again; the settings file whole.
  const std::string keys = session.Read(session.Data("kvr_keycnf.dat"));
  ASSERT_EQ(keys.size(), 802u);
  EXPECT_EQ(keys[2 * 44], 11) << "Z is player 1's first key again";
  const std::string settings = session.Read(session.Data("kvr_conf.ini"));
  EXPECT_NE(settings.find("ddmode_Windowed=True\r\n"), std::string::npos);
  EXPECT_NE(settings.find("Sleep=0\r\n"), std::string::npos);
}

TEST_F(ProgramOnX11, WithoutACommandLineTheMenuOpensAndItsStartButtonStartsTheGame) {
  session.MakeProgramFolder();
  session.WriteSettings("[Setting]\r\nDirectBlt=True\r\nBMSPreview=0\r\n[Core]\r\nddmode_Windowed=True\r\n");
  session.Launch({});
  const Window menu = session.WaitWindow("quelvatori startup menu", 20000);
  ASSERT_NE(menu, 0u) << session.Stderr();
  programtest::SleepMs(500);
  ProgramSession::Keep(session.Capture(menu).get(), "program_menu");
  session.Focus(menu);
  // Enter presses the default button: the first start scans the demo songs, then the game. A
  // tap quicker than a frame still counts.
  session.Tap(XK_Return, 0);
  // Start opens the game screen again, so the window that carried the menu may be replaced by a
  // new one: look the game window up again until a capture of it shows the song select.
  Window w = 0;
  platform::SurfacePtr lists;
  for (int tries = 0; tries < 40 && !(lists && IsSongSelectScreen(*lists)); ++tries) {
    w = session.WaitWindow("quelvatori", 20000);
    if (w == 0) break;
    lists = session.CaptureUntil(w, IsSongSelectScreen, 500);
  }
  ASSERT_NE(w, 0u) << session.Stderr();
  ProgramSession::Keep(lists.get(), "program_juke_lists");
  ASSERT_TRUE(lists && IsSongSelectScreen(*lists)) << "no song select seen";
  EXPECT_TRUE(std::filesystem::exists(session.Data("jukelist/demo.kvl")));
  session.CloseWindow(w);
  const std::optional<int> status = session.WaitExit(15000);
  ASSERT_TRUE(status.has_value()) << "the program did not end";
  EXPECT_EQ(*status, 0) << session.Stderr();
  EXPECT_TRUE(std::filesystem::exists(session.Data("kvr_conf.ini")));
}

#endif

}  // namespace
