// The keys of the list screens and the actions they share.
#include <filesystem>

#include "select/course_editor.h"
#include "select/select_fixture.h"

namespace selecttest {
namespace {

class ListKeysTest : public SelectTest {
 protected:
  void SetUp() override {
    SelectTest::SetUp();
    StartDevices();
    platform::Hooks.OnCloseRequest = [this](platform::WindowHandle) { ++closes; };
    songselect::Loop.Running = true;
  }

  // Ten songs in "ten", single play unless said otherwise; "mixed" has 1P and 2P songs only.
  void MakeLists() {
    std::vector<std::string> ten;
    for (int i = 0; i < 10; ++i) ten.push_back(WriteChart("t" + std::to_string(i) + ".bms", Titled("T" + std::to_string(i))));
    tenList = WriteJukeList("ten", ten);
    const std::string p1 = WriteChart("m1.bms", Titled("One", 1));
    const std::string p2 = WriteChart("m2.bms", Titled("Two", 2));
    mixedList = WriteJukeList("mixed", {p1, p2, p1});
    firstCourse = WriteCourse("course_a", {ten[0], ten[1]}, 5);
    secondCourse = WriteCourse("course_b", {ten[2]}, 1);
    ShowJukeLists();
  }

  // The juke list of that file opened (state 0).
  void Open(const std::string& listPath) {
    songselect::LoadJukeList();
    for (int32_t i = 0; i <= songselect::SongListLast; ++i) {
      if (songselect::SongList[static_cast<size_t>(i)].FilePath == listPath) songselect::ListCursor = i;
    }
    Tap(kEnter);
    ASSERT_EQ(core::GameState, core::kStateSongList);
  }

  std::string Selected() const {
    return songselect::SongList[static_cast<size_t>(songselect::ListCursor)].Title;
  }

  int closes = 0;
  std::string tenList, mixedList, firstCourse, secondCourse;
};

TEST_F(ListKeysTest, CursorMovesWrapAroundTheList) {
  MakeLists();
  Open(tenList);
  struct Row {
    int32_t from;
    uint8_t key;
    int32_t to;
    float scroll;
  };
  const Row rows[] = {
      {9, kDown, 0, -1}, {0, kUp, 9, 1}, {8, kPgDn, 3, -5}, {1, kPgUp, 6, 5}, {4, kDown, 5, -1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.from) + " key " + std::to_string(r.key));
    songselect::ListCursor = r.from;
    songselect::Wheel.WheelScroll = 0;
    SilenceInterfaceSounds();
    Tap(r.key);
    EXPECT_EQ(songselect::ListCursor, r.to);
    EXPECT_EQ(songselect::Wheel.WheelScroll, r.scroll);
    EXPECT_EQ(songselect::ListScreen.MainTitle, "T" + std::to_string(r.to));
    EXPECT_TRUE(Sounding("SOUNDCHANGE"));
    EXPECT_TRUE(play::Flags.StopRequest);
    EXPECT_TRUE(songselect::timPlayCurSong.Enabled());
  }
  // The wheel's offset stays within five rows.
  songselect::Wheel.WheelScroll = 4;
  Tap(kPgUp);
  EXPECT_EQ(songselect::Wheel.WheelScroll, 5);
}

TEST_F(ListKeysTest, MovingOnAnEmptyListKeepsTheCursorAtZero) {
  songselect::ClearList();
  core::GameState = core::kStateSongList;
  songselect::ListCursor = 3;
  songselect::MoveCursor(-1);
  EXPECT_EQ(songselect::ListCursor, 0);
  songselect::MoveCursor(5);
  EXPECT_EQ(songselect::ListCursor, 0);
}

TEST_F(ListKeysTest, OptionKeysCycle) {
  MakeLists();
  Open(tenList);
  auto& c = core::Config;
  struct Row {
    uint8_t key;
    std::vector<std::string> states;  // after each press
    std::function<std::string()> state;
  };
  auto flags = [](std::initializer_list<bool> fs) {
    std::string s;
    for (bool f : fs) s += f ? '1' : '0';
    return s;
  };
  const std::vector<Row> rows = {
      // Hidden, Sudden, Stealth: five presses run H, S, H+S, Stealth, off.
      {kF1,
       {"100", "010", "110", "001", "000"},
       [&] {
         return flags({c.Hidden, c.Sudden, c.Stealth});
       }},
      {60,
       {"10", "01", "00"},
       [&] {
         return flags({chart::Options.OptRandom, play::Options.OptExRandom});
       }},  // F2
      {61,
       {"10", "01", "00"},
       [&] {
         return flags({c.Accel, c.Vexa});
       }},  // F3
      {64,
       {"10", "01", "00"},
       [&] {
         return flags({c.ShowRec, c.UserRec});
       }},                                                                        // F6
      {62, {"1", "0"}, [&] { return flags({play::Options.OptHalfJudgeLine}); }},  // F4
      {88, {"1", "0"}, [&] { return flags({play::Options.OptPressure}); }},       // F12
      {63, {"1", "0"}, [&] { return flags({chart::Options.Opt4DMode}); }},        // F5
      {kF10, {"1", "2", "3", "0"}, [&] { return std::to_string(chart::Options.ForcedPlayer); }},
      // AutoScratch: lane 16, lane 26, both, off.
      {kF9,
       {"10", "01", "11", "00"},
       [&] {
         return flags({play::Lanes[16].AutoLane, play::Lanes[26].AutoLane});
       }},
  };
  for (const Row& row : rows) {
    for (size_t i = 0; i < row.states.size(); ++i) {
      SCOPED_TRACE("key " + std::to_string(row.key) + " press " + std::to_string(i + 1));
      Tap(row.key);
      EXPECT_EQ(row.state(), row.states[i]);
    }
  }
  EXPECT_EQ(media::OnScreenMessage.MessageText, "4DMODE: False");
  // A combination the cycle does not hold (from the settings file) goes back to off.
  c.Hidden = c.Stealth = true;
  Tap(kF1);
  EXPECT_EQ(flags({c.Hidden, c.Sudden, c.Stealth}), "000");
}

TEST_F(ListKeysTest, BackspaceCyclesTheFilterToTheNextModeWithSongs) {
  MakeLists();
  Open(mixedList);
  ASSERT_EQ(songselect::SongListLast, 2);
  struct Row {
    int16_t filter;
    int32_t last;
  };
  // 1: the two 1P songs; 2: the 2P song; 3 and 4 hold none, so the cycle goes on to 0 (all).
  const Row rows[] = {{1, 1}, {2, 0}, {0, 2}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.filter);
    Tap(kBackspace);
    EXPECT_EQ(songselect::ListScreen.ListFilter, r.filter);
    EXPECT_EQ(songselect::SongListLast, r.last);
    EXPECT_EQ(songselect::SongList.size(), static_cast<size_t>(r.last + 1));
    EXPECT_EQ(songselect::ListPlayed.size(), songselect::SongList.size());
  }
  // Kept across juke lists: filter 2 shows only the 2P song of the next list opened.
  Tap(kBackspace);
  Tap(kBackspace);
  Open(mixedList);
  EXPECT_EQ(songselect::ListScreen.ListFilter, 2);
  EXPECT_EQ(songselect::SongListLast, 0);
  EXPECT_EQ(Selected(), "Two");
  // Backspace on the juke lists does nothing.
  songselect::LoadJukeList();
  Tap(kBackspace);
  EXPECT_EQ(songselect::ListScreen.ListFilter, 2);
}

TEST_F(ListKeysTest, EnterRightAndLeftMoveBetweenJukeListsAndSongs) {
  MakeLists();
  songselect::LoadJukeList();
  songselect::ListCursor = 1;  // "ten"
  Tap(kRight);
  EXPECT_EQ(core::GameState, core::kStateSongList);
  EXPECT_EQ(songselect::ListScreen.JukeFileName, "ten.kvl");
  EXPECT_EQ(songselect::ListCursor, 0);
  EXPECT_EQ(songselect::Wheel.ClearCheckIndex, 0);
  EXPECT_EQ(songselect::Wheel.WheelSlide, 3.0f);
  // Right on the song list does nothing; Left goes back with the cursor on the list opened.
  Tap(kDown);
  Tap(kRight);
  EXPECT_EQ(core::GameState, core::kStateSongList);
  EXPECT_EQ(songselect::ListCursor, 1);
  Tap(kLeft);
  EXPECT_EQ(core::GameState, core::kStateJukeLists);
  EXPECT_EQ(songselect::ListCursor, 1);
  // Enter alone opens it too, and starts no play.
  Tap(kEnter);
  EXPECT_EQ(core::GameState, core::kStateSongList);
  EXPECT_FALSE(play::Options.EndlessPlay);
  EXPECT_EQ(play::Flags.ExitAfterTransition, 0);
}

TEST_F(ListKeysTest, ShiftEnterOnAJukeListStartsAnEndlessRun) {
  MakeLists();
  songselect::LoadJukeList();
  songselect::ListCursor = 1;
  Down(kRShift);
  Tap(kEnter);
  Up(kRShift);
  EXPECT_TRUE(play::Options.EndlessPlay);
  EXPECT_TRUE(play::Options.ExGauge);
  EXPECT_EQ(core::GameState, core::kStateJukeLists);  // it stays 6 during the run
  EXPECT_EQ(songselect::SongListLast, 9);             // the songs of the list are loaded
  EXPECT_EQ(play::Flags.ExitAfterTransition, 1);
  EXPECT_TRUE(songselect::timPostFadeEnd.Enabled());
  EXPECT_FALSE(songselect::timPlayCurSong.Enabled());
  EXPECT_TRUE(Sounding("SONGDECIDE"));
  EXPECT_FALSE(Sounding("SELECTBGM"));
}

TEST_F(ListKeysTest, TabSwitchesBetweenJukeListsAndCourses) {
  MakeLists();
  Open(tenList);
  Tap(kTab);
  EXPECT_EQ(core::GameState, core::kStateCourseList);
  EXPECT_TRUE(chart::Options.CourseMode);
  EXPECT_EQ(play::Flags.TransitionEffect, 21);
  ASSERT_EQ(songselect::SongListLast, 2);
  EXPECT_EQ(songselect::SongList[0].Title, songselect::kNewCourseTitle);
  EXPECT_EQ(songselect::SongList[1].PlayLevel, 5);  // stars
  Tap(kTab);
  EXPECT_EQ(core::GameState, core::kStateJukeLists);
  EXPECT_FALSE(chart::Options.CourseMode);
  EXPECT_EQ(play::Flags.TransitionEffect, 22);
  Tap(kTab);
  EXPECT_EQ(core::GameState, core::kStateCourseList);
}

TEST_F(ListKeysTest, CourseListKeys) {
  MakeLists();
  songselect::EnterCourseMode();
  // Space on the new-course entry does nothing; on a course it opens the editor.
  Tap(kSpace);
  EXPECT_EQ(core::GameState, core::kStateCourseList);
  Tap(kDown);
  EXPECT_EQ(songselect::CourseEdit.CourseEditName, "course_a");
  Tap(kSpace);
  EXPECT_EQ(core::GameState, core::kStateCourseEditor);
  EXPECT_EQ(songselect::CourseEditor.CourseEditPath, firstCourse);
  // Enter on the new-course entry starts a new course in the editor.
  core::GameState = core::kStateCourseList;
  songselect::ListCursor = 0;
  Tap(kEnter);
  EXPECT_EQ(core::GameState, core::kStateCourseEditor);
  EXPECT_TRUE(chart::CourseEditing);
  EXPECT_EQ(songselect::CourseEdit.CourseEditName, "NEW COURSE");
  EXPECT_EQ(songselect::CourseEdit.CourseEditStars, 3);
  EXPECT_EQ(songselect::CourseEdit.CourseEditRow, -2);
  EXPECT_EQ(songselect::CourseEdit.CourseEditCount, 0);
  EXPECT_EQ(play::Flags.ExitAfterTransition, 0);
}

TEST_F(ListKeysTest, DeleteRemovesTheCourseFileAtOnce) {
  MakeLists();
  songselect::EnterCourseMode();
  Tap(kDelete);  // the new-course entry: nothing deleted, the list rebuilt
  EXPECT_TRUE(std::filesystem::exists(firstCourse));
  EXPECT_EQ(songselect::SongListLast, 2);
  songselect::ListCursor = 1;
  Tap(kDelete);
  EXPECT_FALSE(std::filesystem::exists(firstCourse));
  EXPECT_TRUE(std::filesystem::exists(secondCourse));
  EXPECT_EQ(songselect::SongListLast, 1);
  EXPECT_EQ(songselect::SongList[1].FilePath, secondCourse);
  // Delete on a juke list deletes nothing.
  songselect::LoadJukeList();
  Tap(kDelete);
  EXPECT_TRUE(std::filesystem::exists(tenList));
}

TEST_F(ListKeysTest, SortedScreensStillOpenWhatTheCursorShows) {
  MakeLists();
  songselect::LoadJukeList();
  ASSERT_EQ(songselect::SongList[0].Title, "mixed");
  // Every juke list has level 0: the sort's equal keys end in reverse order.
  Tap(79);
  EXPECT_EQ(media::OnScreenMessage.MessageText, "Sorted by LEVEL");
  ASSERT_EQ(songselect::SongList[0].Title, "ten");
  songselect::ListCursor = 0;
  Tap(kEnter);
  EXPECT_EQ(songselect::ListScreen.JukeFileName, "ten.kvl");
  EXPECT_EQ(songselect::SongListLast, 9);
  Tap(kLeft);  // back with the cursor on "ten" in the list as discovered
  EXPECT_EQ(Selected(), "ten");

  // The course list sorted by artist (none has one): the new-course entry moves, and still
  // makes a new course.
  songselect::EnterCourseMode();
  Tap(75);
  int32_t newEntry = -1;
  for (int32_t i = 0; i <= songselect::SongListLast; ++i) {
    if (songselect::SongList[static_cast<size_t>(i)].Title == songselect::kNewCourseTitle) newEntry = i;
  }
  ASSERT_NE(newEntry, 0);
  songselect::ListCursor = 0;  // a course now
  Tap(kEnter);
  EXPECT_EQ(core::GameState, core::kStateCourseList);
  EXPECT_EQ(play::Flags.ExitAfterTransition, 1);  // decided as a course
  play::Flags.ExitAfterTransition = 0;
  songselect::timPostFadeEnd.SetEnabled(false);
  songselect::ListCursor = newEntry;
  Tap(kEnter);
  EXPECT_EQ(core::GameState, core::kStateCourseEditor);
}

TEST_F(ListKeysTest, SortMessages) {
  MakeLists();
  Open(tenList);
  const std::pair<uint8_t, const char*> rows[] = {
      {79, "Sorted by LEVEL"}, {80, "Sorted by GENRE"}, {81, "Sorted by TITLE"}, {75, "Sorted by ARTIST"}};
  for (const auto& [key, message] : rows) {
    SCOPED_TRACE(message);
    Tap(key);
    EXPECT_EQ(media::OnScreenMessage.MessageText, message);
  }
}

TEST_F(ListKeysTest, AJukeListWithNothingToPlayGoesBackWithAMessage) {
  MakeLists();
  songselect::ClearList();
  ASSERT_TRUE(songselect::SaveListFile(core::DataPath() + "/jukelist/empty.kvl", true));
  ShowJukeLists();
  songselect::ListCursor = 0;
  ASSERT_EQ(songselect::SongList[0].Title, "empty");
  Tap(kEnter);
  EXPECT_EQ(closes, 0);
  EXPECT_TRUE(songselect::Loop.Running);
  EXPECT_EQ(core::GameState, core::kStateJukeLists);
  EXPECT_EQ(Selected(), "empty");
  EXPECT_EQ(songselect::ListScreen.ListFilter, 0);
  EXPECT_TRUE(songselect::ListMessageVisible(core::NowMs));
  EXPECT_EQ(songselect::ListScreen.ListMessageText, "ERROR: NO FILES WILL BE ABLE TO PLAY. returning to Jukelist.");
}

TEST_F(ListKeysTest, DecidingASong) {
  MakeLists();
  Open(tenList);
  songselect::ListCursor = 2;
  Tap(kEnter);
  EXPECT_EQ(play::Flags.ExitAfterTransition, 1);
  EXPECT_FALSE(play::Options.ExGauge);
  EXPECT_TRUE(songselect::timPostFadeEnd.Enabled());
  EXPECT_TRUE(Sounding("SONGDECIDE"));
  EXPECT_FALSE(Sounding("SELECTBGM"));
  // The screen at the decision is kept for the loading screen's tiles.
  EXPECT_NE(media::ddsCapture, nullptr);

  // Shift+Enter decides with the survival gauge.
  play::Flags.ExitAfterTransition = 0;
  Down(kLShift);
  Tap(kEnter);
  Up(kLShift);
  EXPECT_TRUE(play::Options.ExGauge);
  EXPECT_EQ(play::Flags.ExitAfterTransition, 1);
}

TEST_F(ListKeysTest, MissingChartOrReplayStartsNothing) {
  MakeLists();
  Open(tenList);
  std::filesystem::remove(songselect::SongList[3].FilePath);
  songselect::ListCursor = 3;
  Tap(kEnter);
  EXPECT_EQ(play::Flags.ExitAfterTransition, 0);
  // Replay mode without the chart's replay file: the message on the list screen, no decision.
  core::Config.ShowRec = true;
  songselect::ListCursor = 4;
  Tap(kEnter);
  EXPECT_EQ(play::Flags.ExitAfterTransition, 0);
  EXPECT_EQ(songselect::ListScreen.ListMessageText, "RECORD NOT EXISTS. CAN'T START PLAYING!");
  EXPECT_TRUE(songselect::ListMessageVisible(core::NowMs));
  // With the replay beside the chart it decides.
  temp.Write("songs/t4.kpd", "x");
  Tap(kEnter);
  EXPECT_EQ(play::Flags.ExitAfterTransition, 1);
}

TEST_F(ListKeysTest, PickingASongForACourse) {
  MakeLists();
  chart::CourseEditing = true;
  songselect::CourseEdit.CoursePickSlot = 1;
  songselect::CourseSongs.assign(2, songselect::EmptyCourseSlot());
  songselect::LoadJukeList();
  // Picking keeps to the lists: no Tab to the courses, no endless run.
  Tap(kTab);
  EXPECT_EQ(core::GameState, core::kStateJukeLists);
  songselect::ListCursor = 1;
  Down(kLShift);
  Tap(kEnter);
  Up(kLShift);
  EXPECT_FALSE(play::Options.EndlessPlay);
  EXPECT_EQ(play::Flags.ExitAfterTransition, 0);
  ASSERT_EQ(core::GameState, core::kStateSongList);
  // Enter on a song fills the slot and goes back to the editor.
  songselect::ListCursor = 7;
  Tap(kEnter);
  EXPECT_EQ(core::GameState, core::kStateCourseEditor);
  EXPECT_EQ(songselect::CourseSongs[1].Title, "T7");
  EXPECT_EQ(play::Flags.ExitAfterTransition, 0);
  // ESC in the lists goes back to the editor without a pick.
  songselect::LoadJukeList();
  Tap(kEsc);
  EXPECT_EQ(core::GameState, core::kStateCourseEditor);
  EXPECT_EQ(closes, 0);
}

TEST(SplitTitle, Table) {
  struct Row {
    const char* title;
    const char* main;
    const char* sub;
  };
  const Row rows[] = {
      {"Song (Another)", "Song", "(Another)"},
      {"Song(Another)", "Song", "(Another)"},
      {"(Another)", "(Another)", ""},
      {"Song", "Song", ""},
      {"Song -remix-", "Song", "-remix-"},
      {"A [B] (C)", "A", "[B] (C)"},  // "[" comes before "(" in the order of the marks
      {"Title \"Quoted\"", "Title", "\"Quoted\""},
      {"曲名（アナザー）", "曲名", "（アナザー）"},
      {"曲名 ～サブ～", "曲名", "～サブ～"},
      {"Song <HYPER>", "Song", "<HYPER>"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.title);
    std::string m, s;
    songselect::SplitTitleText(r.title, m, s);
    EXPECT_EQ(m, r.main);
    EXPECT_EQ(s, r.sub);
  }
}

}  // namespace
}  // namespace selecttest
