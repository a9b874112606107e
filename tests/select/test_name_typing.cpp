// Names typed as characters: the course name (state 9) and the ranking's player name
// (state 11), with the key edges and characters in the order the pump delivers them.
#include "select/select_fixture.h"

namespace selecttest {
namespace {

class NameTypingTest : public SelectTest {
 protected:
  void SetUp() override {
    SelectTest::SetUp();
    StartDevices();
    const std::string a = WriteChart("a.bms", Titled("A"));
    WriteJukeList("one", {a});
    ShowJukeLists();
    platform::Hooks.OnCloseRequest = [this](platform::WindowHandle) { ++closes; };
    songselect::Loop.Running = true;
  }

  // A key that types: its edge through the poll, then its character (as the pump does).
  void Type(uint8_t scanCode, uint8_t character) {
    input.SetKey(scanCode, true);
    Poll();
    songselect::GameWindowKeyPress(character);
    input.SetKey(scanCode, false);
    Poll();
  }
  void TypeText(const std::string& text) {
    for (char ch : text) Type(kA, static_cast<uint8_t>(ch));
  }
  static int16_t Code(int c) { return static_cast<int16_t>(c); }

  int closes = 0;
};

TEST_F(NameTypingTest, CourseNameRefusesWhatAFileNameCannotHold) {
  core::GameState = core::kStateCourseName;
  songselect::CourseEdit.CourseEditName = "AB";
  for (char refused : std::string("*/\\\":?<>|")) {
    SCOPED_TRACE(std::string(1, refused));
    int16_t code = Code(refused);
    songselect::CourseNameKeyPress(code);
    EXPECT_EQ(songselect::CourseEdit.CourseEditName, "AB");
    EXPECT_EQ(media::OnScreenMessage.MessageText, std::string("sorry, can't use ") + refused + " for filename.");
  }
  // Characters other than ASCII never reach the name; other control codes are ignored.
  for (int code : {128, 200, 255, 7, 9, 0}) {
    int16_t c = Code(code);
    songselect::CourseNameKeyPress(c);
  }
  EXPECT_EQ(songselect::CourseEdit.CourseEditName, "AB");
  int16_t backspace = 8;
  songselect::CourseNameKeyPress(backspace);
  songselect::CourseNameKeyPress(backspace);
  songselect::CourseNameKeyPress(backspace);  // an empty name stays empty
  EXPECT_EQ(songselect::CourseEdit.CourseEditName, "");
}

TEST_F(NameTypingTest, CourseNameStaysOneFileName) {
  core::GameState = core::kStateCourseName;
  songselect::CourseEdit.CourseEditName = std::string(songselect::kMaxCourseNameLength - 1, 'n');
  int16_t x = 'x';
  songselect::CourseNameKeyPress(x);
  songselect::CourseNameKeyPress(x);
  EXPECT_EQ(songselect::CourseEdit.CourseEditName.size(), songselect::kMaxCourseNameLength);
  EXPECT_EQ(songselect::CourseEdit.CourseEditName.back(), 'x');
  EXPECT_EQ(media::OnScreenMessage.MessageText, "sorry, the course name can't be any longer.");
  // Ending the typing with nothing typed gives the new course's name back.
  songselect::CourseEdit.CourseEditName.clear();
  int16_t enter = 13;
  songselect::CourseNameKeyPress(enter);
  EXPECT_EQ(songselect::CourseEdit.CourseEditName, "NEW COURSE");
  EXPECT_EQ(core::GameState, core::kStateCourseEditor);
}

TEST_F(NameTypingTest, TheEnterThatOpenedTheRowDoesNotEndIt) {
  // The editor's Enter on the name row opens the typing; that Enter's own character follows.
  core::GameState = core::kStateCourseEditor;
  songselect::CourseEdit.CourseEditName = "NEW COURSE";
  songselect::Hooks.CreateCourse = [](int16_t& code) {
    if (code == kEnter) {
      core::GameState = core::kStateCourseName;
      songselect::CourseEdit.CourseNameOpening = true;
    }
  };
  Type(kEnter, 13);
  EXPECT_EQ(core::GameState, core::kStateCourseName);
  EXPECT_FALSE(songselect::CourseEdit.CourseNameOpening);
  // Typing: the letters are no option keys ("Q" changes no hi-speed, "7" no volume).
  Type(kQ, 'Q');
  Type(kKey7, '7');
  Type(kBackspace, 8);
  EXPECT_EQ(songselect::CourseEdit.CourseEditName, "NEW COURSEQ");
  EXPECT_EQ(core::Config.ActHiSpeed[0], 1.0f);
  // The second Enter ends it; its key edge came first, in the typing state, and did nothing.
  Type(kEnter, 13);
  EXPECT_EQ(core::GameState, core::kStateCourseEditor);
  EXPECT_TRUE(songselect::Keys.IgnoreNextEnter);
  // ESC ends the typing like Enter and keeps the name.
  core::GameState = core::kStateCourseName;
  Type(kEsc, 27);
  EXPECT_EQ(core::GameState, core::kStateCourseEditor);
  EXPECT_EQ(songselect::CourseEdit.CourseEditName, "NEW COURSEQ");
  EXPECT_EQ(closes, 0);
}

TEST_F(NameTypingTest, PlayerNameForTheRanking) {
  core::GameState = core::kStateNameEntry;
  play::PlayerName = "";
  TypeText("P:1");
  EXPECT_EQ(play::PlayerName, "P:1");  // a name for the ranking may hold a colon
  songselect::GameWindowKeyPress(200);  // not ASCII
  Type(kBackspace, 8);
  EXPECT_EQ(play::PlayerName, "P:");
  Type(kEnter, 13);
  EXPECT_EQ(core::GameState, core::kStateSongList);
  EXPECT_EQ(play::PlayerName, "P:");

  // Nothing typed: the ranking's default name.
  core::GameState = core::kStateNameEntry;
  play::PlayerName.clear();
  Type(kEsc, 27);
  EXPECT_EQ(play::PlayerName, "VeXa :-");
  EXPECT_EQ(core::GameState, core::kStateSongList);
  EXPECT_EQ(closes, 0);

  // A name from the settings file may end in a character of several bytes.
  core::GameState = core::kStateNameEntry;
  play::PlayerName = "名前";
  Type(kBackspace, 8);
  EXPECT_EQ(play::PlayerName, "名");
}

TEST_F(NameTypingTest, TheClosingEnterDoesNotActOnTheListBehind) {
  core::GameState = core::kStateNameEntry;
  play::PlayerName = "AB";
  Type(kEnter, 13);
  ASSERT_EQ(core::GameState, core::kStateSongList);
  songselect::LoadJukeList();
  // The next Enter on the lists is dropped once; the one after it opens the list.
  Tap(kEnter);
  EXPECT_EQ(core::GameState, core::kStateJukeLists);
  Tap(kEnter);
  EXPECT_EQ(core::GameState, core::kStateSongList);
}

TEST_F(NameTypingTest, CharactersOutsideTheTypingStatesAreIgnored) {
  core::GameState = core::kStateSongList;
  play::PlayerName = "AB";
  songselect::CourseEdit.CourseEditName = "C";
  songselect::GameWindowKeyPress('x');
  songselect::GameWindowKeyPress(13);
  EXPECT_EQ(play::PlayerName, "AB");
  EXPECT_EQ(songselect::CourseEdit.CourseEditName, "C");
  EXPECT_FALSE(songselect::Keys.IgnoreNextEnter);
}

}  // namespace
}  // namespace selecttest
