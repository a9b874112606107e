// The whole program as a new player meets it, in one run: a fresh copy of the built program
// folder, started with no command line as scripts/run starts it, on a real X server (its own Xvfb
// when DISPLAY is unset). The menu shows its Japanese labels; the player ticks the windowed box
// and clicks the start button; the first start scans the demo songs into a juke list; the song
// select opens it, the player picks a demo song and plays it with key presses on its notes (their
// times read from the chart by the chart reader); the result and the ranking's name entry follow,
// a name is typed; the song select is back; closing the window as a window manager closes it
// saves the settings and the key map. Screenshots: build/tests/screenshots/newplayer_*.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "chart/chart_loader.h"
#include "chart/chart_model.h"
#include "core/clock.h"
#include "core/keymap.h"
#include "core/settings.h"
#include "play/score_file.h"
#include "program_session.h"
#include "screen_probes.h"
#include "select/song_list.h"
#include "shell/wiring.h"

namespace {

#ifdef KVR_HAVE_XLIB_HEADERS

using programtest::BrightPixels;
using programtest::Clock;
using programtest::Luma;
using programtest::PixelAt;
using programtest::ProgramSession;
using programtest::SleepMs;

// --- The menu's layout in its 640 x 480 window (menu_view.cpp) -------------------------------

platform::Rect PageButton(int page) { return {10 + 104 * page, 48, 110 + 104 * page, 74}; }
constexpr platform::Rect kWindowedBox{28, 134, 49, 155};  // chkWindowed's tick box, page 3
constexpr platform::Rect kStartButton{492, 446, 632, 472};
int CentreX(const platform::Rect& r) { return (r.left + r.right) / 2; }
int CentreY(const platform::Rect& r) { return (r.top + r.bottom) / 2; }

// Dark ink of a crop of the light form, and the crop as a mask of it (to tell labels apart).
struct Ink {
  int dark = 0;
  std::string mask;
};
Ink InkOf(const platform::Surface& s, const platform::Rect& r) {
  Ink ink;
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) {
      const bool dark = Luma(PixelAt(s, x, y)) < 110;
      ink.dark += dark;
      ink.mask.push_back(dark ? '1' : '0');
    }
  }
  return ink;
}
bool Ticked(const platform::Surface& s) {
  const platform::Rect inside{kWindowedBox.left + 3, kWindowedBox.top + 3, kWindowedBox.right - 3, kWindowedBox.bottom - 3};
  return InkOf(s, inside).dark > 12;
}

// --- The song wheel (the rows' places at rest) --------------------------------------------------

// Rows +6 (top) to -6 (bottom); row 0 is the selected one.
struct WheelRow {
  int row, left, top;
};
constexpr WheelRow kWheelRows[] = {{6, 70, 108},  {5, 63, 132},  {4, 57, 156},  {3, 52, 181},  {2, 48, 205},
                                   {1, 46, 230},  {-1, 46, 279}, {-2, 48, 303}, {-3, 52, 327}, {-4, 57, 352},
                                   {-5, 63, 376}, {-6, 70, 401}};

// How wide each row's text is (its light letters, from the first to the last): the rows of the
// unselected entries by their row number.
std::map<int, int> RowTextWidths(const platform::Surface& s) {
  std::map<int, int> widths;
  for (const WheelRow& r : kWheelRows) {
    int first = -1, last = -1;
    for (int x = r.left; x < r.left + 160; ++x) {
      for (int y = r.top + 2; y < r.top + 14; ++y) {
        if (Luma(PixelAt(s, x, y)) > 140) {
          if (first < 0) first = x;
          last = x;
          break;
        }
      }
    }
    widths[r.row] = first < 0 ? 0 : last - first + 1;
  }
  return widths;
}
bool Near(int a, int b) { return std::abs(a - b) <= 1; }

// --- The chart's notes ---------------------------------------------------------------------------

struct TimedNote {
  double ms;  // after the play's start
  KeySym key;
};

// The player-1 lane keys of the default key map, as X key symbols.
KeySym KeySymOfLane(int lane) {
  for (const core::DefaultKeyBinding& b : core::kDefaultKeyMap) {
    if (b.Function != lane) continue;
    switch (b.InputCode) {
      case 44: return XK_z;
      case 31: return XK_s;
      case 45: return XK_x;
      case 32: return XK_d;
      case 46: return XK_c;
      case 33: return XK_f;
      case 47: return XK_v;
      case 57: return XK_space;
      default: break;
    }
  }
  return NoSymbol;
}

// Every player-1 note of the chart with its time, read by the chart reader: positions under the
// chart's tempo changes and STOPs (a STOP holds the notes after its position, not those on it).
std::vector<TimedNote> NotesOf(const std::string& chartPath) {
  shell::ResetAll();
  core::InitConstants();
  core::Config.numObjs = 65535;
  core::Config.NoWAV = true;
  core::Config.NoBGA = true;
  chart::InitDigitTables();
  std::vector<TimedNote> notes;
  if (chart::BMSLoad(chartPath) != 1) return notes;
  double bpm = chart::CurrentChart.Bpm;
  double pos = 0, ms = 0, heldMs = 0;
  for (int32_t i = 0; i < chart::ObjectCount; ++i) {
    const chart::ChartObject& o = chart::ChartObjects[static_cast<size_t>(i)];
    if (o.Pos > pos) {
      ms += heldMs + (o.Pos - pos) * 1250.0 / bpm;
      heldMs = 0;
      pos = o.Pos;
    }
    if (o.Channel == chart::kChannelTempo && o.Bpm > 0) bpm = o.Bpm;
    if (o.Channel == chart::kChannelStop) heldMs += chart::StopLength(0, o.Value) * 1250.0 / bpm;
    if (o.Channel >= 11 && o.Channel <= 19 && KeySymOfLane(o.Channel) != NoSymbol) notes.push_back({ms, KeySymOfLane(o.Channel)});
  }
  shell::ResetAll();
  return notes;
}

class NewPlayerOnX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!session.Open(&why)) GTEST_SKIP() << why;
  }
  // The window titled title, found again should the program have made it anew; captures until
  // accept() takes one (the last capture either way).
  platform::SurfacePtr ScreenUntil(const std::string& title, Window& w,
                                   const std::function<bool(const platform::Surface&)>& accept, int timeoutMs) {
    const auto t0 = Clock::now();
    platform::SurfacePtr shot;
    while (programtest::MsSince(t0) < timeoutMs && session.Running()) {
      auto now = w ? session.Capture(w) : nullptr;
      if (!now) {
        w = session.WaitWindow(title, 200);
        continue;
      }
      shot = std::move(now);
      if (accept(*shot)) return shot;
      SleepMs(15);
    }
    return shot;
  }
  // Captures until every row of the wheel shows text and two captures in a row agree on them
  // (the list has slid in and rests).
  platform::SurfacePtr RestingWheel(Window& w, std::map<int, int>* widths) {
    std::map<int, int> last;
    platform::SurfacePtr shot;
    for (int i = 0; i < 40 && session.Running(); ++i) {
      shot = session.Capture(w);
      if (!shot) return nullptr;
      *widths = RowTextWidths(*shot);
      const bool allShown = std::all_of(widths->begin(), widths->end(), [](const auto& e) { return e.second > 0; });
      if (allShown && *widths == last) return shot;
      last = *widths;
      SleepMs(120);
    }
    return shot;
  }
  ProgramSession session;
};

TEST_F(NewPlayerOnX11, FromAFreshDataFolderTheMenuTheDemoSongsAPlayTheRankingAndTheSettingsSaved) {
  namespace fs = std::filesystem;
  session.MakeProgramFolder();
  ASSERT_FALSE(fs::exists(session.Data("kvr_conf.ini")));
  ASSERT_FALSE(fs::exists(session.Data("jukelist")));
  // Started from a folder of the player's own, as from a terminal: it finds its data folder
  // beside itself and leaves the working folder alone.
  const std::string elsewhere = session.Root() + "/elsewhere";
  fs::create_directories(elsewhere);
  session.LaunchAsRunScript(elsewhere);

  // The menu, its Japanese labels drawn as glyphs: the page buttons' captions carry ink, each its
  // own (missing glyphs would show as boxes or one fallback mark alike), and so does the start
  // button's "起動".
  Window menu = session.WaitWindow("quelvatori startup menu", 20000);
  ASSERT_NE(menu, 0u) << session.Stderr();
  session.Focus(menu);
  session.MovePointer(menu, 320, 476);  // off every tooltip
  auto shot = ScreenUntil("quelvatori startup menu", menu, programtest::IsMenuScreen, 10000);
  ProgramSession::Keep(shot.get(), "newplayer_menu");
  ASSERT_TRUE(shot && programtest::IsMenuScreen(*shot)) << "no menu seen\n" << session.Stderr();
  std::set<std::string> captions;
  for (int page = 0; page < 4; ++page) {
    const platform::Rect r = PageButton(page);
    const Ink ink = InkOf(*shot, platform::Rect{r.left + 4, r.top + 4, r.right - 4, r.bottom - 4});
    EXPECT_GT(ink.dark, 25) << "page button " << page;
    captions.insert(ink.mask);
  }
  EXPECT_EQ(captions.size(), 4u) << "the page buttons' captions look alike";
  EXPECT_GT(InkOf(*shot, platform::Rect{kStartButton.left + 40, kStartButton.top + 4, kStartButton.right - 40,
                                        kStartButton.bottom - 4}).dark, 40);

  // Page 3 ("その他"): a bare X server has no window manager to fit a full-screen window to, so
  // the player ticks the windowed box (not ticked on a first start).
  session.Click(menu, CentreX(PageButton(3)), CentreY(PageButton(3)));
  shot = ScreenUntil("quelvatori startup menu", menu, [](const platform::Surface& s) {
    return BrightPixels(s, platform::Rect{kWindowedBox.left + 3, kWindowedBox.top + 3, kWindowedBox.right - 3,
                                          kWindowedBox.bottom - 3}, 240) > 100;
  }, 5000);
  ASSERT_TRUE(shot) << session.Stderr();
  EXPECT_FALSE(Ticked(*shot)) << "windowed already on a first start";
  session.Click(menu, CentreX(kWindowedBox), CentreY(kWindowedBox));
  shot = ScreenUntil("quelvatori startup menu", menu, Ticked, 5000);
  session.MovePointer(menu, 320, 476);
  SleepMs(200);
  shot = session.Capture(menu);
  ProgramSession::Keep(shot.get(), "newplayer_menu_windowed");
  ASSERT_TRUE(shot && Ticked(*shot)) << "the click did not tick the windowed box";

  // Start: the first start scans the demo songs into a juke list, and the song select opens on
  // the juke lists.
  session.Click(menu, CentreX(kStartButton), CentreY(kStartButton));
  Window game = 0;
  shot = ScreenUntil("quelvatori", game, programtest::IsJukeListScreen, 30000);
  ASSERT_TRUE(shot && programtest::IsJukeListScreen(*shot)) << "no juke lists seen\n" << session.Stderr();
  EXPECT_EQ(session.SizeOf(game), (std::pair<int, int>{640, 480}));
  session.Focus(game);
  std::map<int, int> widths;
  shot = RestingWheel(game, &widths);
  ProgramSession::Keep(shot.get(), "newplayer_juke_lists");
  ASSERT_TRUE(fs::exists(session.Data("jukelist/demo.kvl")));
  // One juke list: every row of the wheel shows its name.
  for (const auto& [row, width] : widths) EXPECT_TRUE(Near(width, widths[1])) << "row " << row;

  // The demo songs as the scan listed them.
  const std::string kvl = session.Read(session.Data("jukelist/demo.kvl"));
  std::vector<chart::ChartHeader> songs;
  ASSERT_TRUE(songselect::DecodeJukeList(std::vector<uint8_t>(kvl.begin(), kvl.end()), songs));
  ASSERT_EQ(songs.size(), 5u);
  const auto chosen = std::find_if(songs.begin(), songs.end(), [](const chart::ChartHeader& h) { return h.Title == "Shifting Gears"; });
  ASSERT_NE(chosen, songs.end());
  const int moves = static_cast<int>(chosen - songs.begin());

  // Enter opens the list: the wheel shows the five songs round and round (rows five apart show
  // one entry), their titles wider than the juke list's name.
  session.Tap(XK_Return);
  shot = ScreenUntil("quelvatori", game, programtest::IsSongListScreen, 10000);
  ASSERT_TRUE(shot && programtest::IsSongListScreen(*shot)) << "the list did not open";
  std::map<int, int> before;
  shot = RestingWheel(game, &before);
  ProgramSession::Keep(shot.get(), "newplayer_song_list");
  std::set<int> distinct;
  for (const auto& [row, width] : before) {
    EXPECT_GT(width, widths[1] + 12) << "row " << row << " shows no song title";
    distinct.insert(width);
    if (before.count(row - 5)) {
      EXPECT_TRUE(Near(width, before[row - 5])) << "rows " << row << " and " << row - 5;
    }
  }
  EXPECT_GE(distinct.size(), 3u);

  // Down moves the cursor to the chosen song: each row now shows the entry the row `moves` above
  // it showed; the wheel comes to rest on it and loads its stage picture.
  for (int i = 0; i < moves; ++i) {
    session.Tap(XK_Down);
    SleepMs(250);
  }
  std::map<int, int> after;
  shot = RestingWheel(game, &after);
  SleepMs(600);  // the ranking panel's slide
  shot = session.Capture(game);
  ProgramSession::Keep(shot.get(), "newplayer_song_chosen");
  ASSERT_TRUE(shot && programtest::IsSongListScreen(*shot));
  for (const auto& [row, width] : after) {
    if (before.count(row - moves)) {
      EXPECT_TRUE(Near(width, before[row - moves])) << "row " << row;
    }
  }

  // The chart's notes, from the chart itself.
  const std::vector<TimedNote> notes = NotesOf(chosen->FilePath);
  ASSERT_GT(notes.size(), 50u);

  // Enter decides: the loading screen, then the play.
  session.Tap(XK_Return);
  shot = ScreenUntil("quelvatori", game, programtest::IsPlayScreen, 20000);
  ASSERT_TRUE(shot && programtest::IsPlayScreen(*shot)) << "no play screen seen\n" << session.Stderr();

  const std::optional<Clock::time_point> playStart = programtest::PlayStartFromTimeDisplay(session, game);
  ASSERT_TRUE(playStart) << "the play's time never moved";
  const auto start = *playStart;

  // Every note pressed on its time (a frame early: a key reaches the play at the next frame); one
  // screenshot in a pause between notes a third of the way in.
  platform::SurfacePtr playShot;
  int pressed = 0;
  for (size_t i = 0; i < notes.size() && session.Running();) {
    const auto due = start + std::chrono::microseconds(static_cast<int64_t>(notes[i].ms * 1000.0) - 8000);
    if (!playShot && i > notes.size() / 3 && due - Clock::now() > std::chrono::milliseconds(150)) {
      playShot = session.Capture(game);
    }
    std::this_thread::sleep_until(due);
    std::vector<KeySym> chord;
    const double at = notes[i].ms;
    while (i < notes.size() && notes[i].ms - at < 2.0) chord.push_back(notes[i++].key);
    for (KeySym k : chord) session.Key(k, true);
    SleepMs(35);
    for (KeySym k : chord) session.Key(k, false);
    pressed += static_cast<int>(chord.size());
  }
  // A loaded machine may fall behind the notes and leave no pause for the screenshot: the play
  // screen seen before the first note stands in.
  if (!playShot) playShot = std::move(shot);
  ProgramSession::Keep(playShot.get(), "newplayer_play");
  EXPECT_EQ(pressed, static_cast<int>(notes.size()));
  EXPECT_TRUE(playShot && programtest::IsPlayScreen(*playShot));

  // The result; a lane key ends it, and the new first place asks for its name.
  shot = ScreenUntil("quelvatori", game, programtest::IsResultScreen, 30000);
  ASSERT_TRUE(shot && programtest::IsResultScreen(*shot)) << "no result screen seen\n" << session.Stderr();
  SleepMs(2300);  // the numbers count up for two seconds
  ProgramSession::Keep(session.Capture(game).get(), "newplayer_result");
  session.Tap(XK_z);
  shot = ScreenUntil("quelvatori", game, programtest::IsNameEntryScreen, 10000);
  ASSERT_TRUE(shot && programtest::IsNameEntryScreen(*shot)) << "no name entry seen";
  // The name offered is the settings' player name: the player rubs it out and types theirs.
  for (int i = 0; i < 10; ++i) {
    session.Tap(XK_BackSpace, 30);
    SleepMs(30);
  }
  for (KeySym k : {XK_n, XK_e, XK_w, XK_b, XK_i, XK_e}) {
    session.Tap(k, 30);
    SleepMs(30);
  }
  SleepMs(1100);  // a whole blink of the cursor
  ProgramSession::Keep(session.Capture(game).get(), "newplayer_name_entry");
  session.Tap(XK_Return);

  // The song select is back on the list, the played song's ranking beside it.
  shot = ScreenUntil("quelvatori", game, programtest::IsSongListScreen, 10000);
  ASSERT_TRUE(shot && programtest::IsSongListScreen(*shot)) << "the song select did not come back";
  SleepMs(1200);
  ProgramSession::Keep(session.Capture(game).get(), "newplayer_song_select_after");

  // Closing the window as a window manager closes it ends the program, everything saved.
  session.CloseWindow(game);
  const std::optional<int> status = session.WaitExit(15000);
  ASSERT_TRUE(status.has_value()) << "the program did not end";
  EXPECT_EQ(*status, 0) << session.Stderr();

  const std::string keys = session.Data("kvr_keycnf.dat");
  const std::string settings = session.Data("kvr_conf.ini");
  ASSERT_TRUE(fs::exists(keys));
  ASSERT_TRUE(fs::exists(settings));
  EXPECT_EQ(fs::file_size(keys), core::kKeyMapFileBytes);
  EXPECT_LE(programtest::MtimeNs(keys), programtest::MtimeNs(settings)) << "written in that order";
  EXPECT_NE(session.Read(settings).find("ddmode_Windowed=True\r\n"), std::string::npos) << "the ticked box";
  EXPECT_TRUE(fs::is_empty(elsewhere)) << "the program wrote into its working folder";

  // The played chart's score file: one play, the typed name at the first place, judged notes.
  for (const chart::ChartHeader& song : songs) {
    if (&song != &*chosen) {
      EXPECT_FALSE(fs::exists(play::ScoreFileName(song.FilePath))) << song.Title;
    }
  }
  const std::string score = session.Read(play::ScoreFileName(chosen->FilePath));
  const auto decoded =
      play::DecodeScoreFile(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(score.data()), score.size()));
  ASSERT_TRUE(decoded.has_value()) << "no score file of " << chosen->FilePath;
  EXPECT_EQ(decoded->PlayCount, 1);
  const play::RankingEntry& first = decoded->Table[0];
  EXPECT_EQ(first.Name.substr(0, first.Name.find_last_not_of(' ') + 1), "newbie");
  const int hits = first.Counts[0] + first.Counts[1] + first.Counts[2] + first.Counts[3];
  EXPECT_GT(hits, static_cast<int>(notes.size()) / 2) << "PERFECT, GREAT, GOOD and BAD";
  EXPECT_LT(first.Counts[4], static_cast<int>(notes.size()) / 2) << "POOR";
  std::printf("notes %zu: PERFECT %d GREAT %d GOOD %d BAD %d POOR %d\n", notes.size(), first.Counts[0], first.Counts[1],
              first.Counts[2], first.Counts[3], first.Counts[4]);
}

#endif

}  // namespace
