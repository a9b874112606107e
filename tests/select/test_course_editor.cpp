// The course editor: a whole editing run through the main loop with the player's keys (a new
// course, songs picked from a juke list, stars, the name typed, saved, read back, deleted), the
// editor's keys row by row, and the saves that must not happen or cannot: empty slots, no songs,
// a name that is no file name, a file that cannot be written. Frames go to frames/.
#include <gtest/gtest.h>

#include <filesystem>

#include "screens_fixture.h"

namespace selecttest {
namespace {

using songselect::CourseEdit;
using songselect::CourseSongs;

constexpr int16_t kInsert = 210;

class CourseEditorTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    platform::Hooks.OnCloseRequest = [this](platform::WindowHandle) { ++closes; };
    for (int i = 0; i < 3; ++i) {
      ChartSpec c = Titled("Song " + std::to_string(i));
      c.artist = "Artist " + std::to_string(i);
      c.lastMeasure = 2 + i;  // 3, 4 and 5 seconds long
      charts.push_back(WriteChart("c" + std::to_string(i) + ".bms", c));
    }
    WriteJukeList("mix", charts);
    songselect::UpdateCourseList();
    songselect::UpdateJukeList();
  }

  std::string CourseDir() const { return core::DataPath() + "/courselist"; }

  // The editor on a course of the given charts (a file written and opened as Space opens it).
  void OpenCourse(const std::string& name, const std::vector<std::string>& songs, uint8_t stars = 3) {
    const std::string path = WriteCourse(name, songs, stars);
    songselect::UpdateCourseList();
    songselect::EnterCourseMode();
    songselect::CourseEdit.CourseEditName = name;
    songselect::OpenCourseEditor(path);
  }
  // A new course, as Enter on "[MAKE NEW COURSE]" starts it.
  void NewCourse() {
    songselect::EnterCourseMode();
    int16_t enter = kEnter;
    songselect::DispatchKeyDown(enter);
    ASSERT_EQ(core::GameState, core::kStateCourseEditor);
  }
  void Key(int16_t code) {
    const int16_t copy = code;
    songselect::DispatchKeyDown(code);
    int16_t up = copy;
    songselect::DispatchKeyUp(up);
  }
  std::vector<std::string> SlotPaths() const {
    std::vector<std::string> out;
    for (int32_t i = 0; i < CourseEdit.CourseEditCount; ++i) out.push_back(CourseSongs[static_cast<size_t>(i)].FilePath);
    return out;
  }
  std::string Message() const { return media::OnScreenMessage.MessageText; }
  std::string FileBytes(const std::string& path) const {
    std::string bytes;
    EXPECT_TRUE(platform::ReadWholeFile(path, bytes, 1 << 20));
    return bytes;
  }

  std::vector<std::string> charts;
  int closes = 0;
};

// Frames until a list's wheel has come in, every row in place (about 1.4 s), for the saved
// pictures of the lists.
constexpr int kWheelInFrames = 90;

TEST_F(CourseEditorTest, ANewCourseFromTheListsToTheFileAndBack) {
  songselect::LoadJukeList();
  const auto in = [](int32_t s) { return [s] { return core::GameState == s; }; };
  const auto row = [](int32_t r) { return [r] { return CourseEdit.CourseEditRow == r; }; };
  // Tab to the courses, Enter on "[MAKE NEW COURSE]".
  ScriptTap(kTab, in(core::kStateJukeLists));
  ScriptTap(kEnter, in(core::kStateCourseList));
  // Stars: 3 -> 5.
  ScriptTap(kDown, in(core::kStateCourseEditor));
  ScriptTap(kRight, row(-1));
  ScriptTap(kRight);
  // The add row: the juke lists, "mix", its second song.
  ScriptTap(kDown);
  ScriptTap(kEnter, row(0));
  ScriptTap(kEnter, in(core::kStateJukeLists));
  ScriptTap(kDown, in(core::kStateSongList));
  ScriptWaitFrames(kWheelInFrames);
  When([] { return true; }, [this] { SaveFrame("course_pick_songs"); });
  ScriptTap(kEnter);
  // Again: the first song of "mix".
  ScriptTap(kDown, in(core::kStateCourseEditor));
  ScriptTap(kEnter, row(1));
  ScriptWaitFrames(kWheelInFrames);
  When([] { return true; }, [this] { SaveFrame("course_pick_juke_lists"); });
  ScriptTap(kEnter, in(core::kStateJukeLists));
  ScriptTap(kEnter, in(core::kStateSongList));
  // The name: up to its row, Enter, ten Backspaces, "Mix 1", Enter.
  ScriptTap(kUp, in(core::kStateCourseEditor));
  ScriptTap(kUp);
  ScriptTap(kUp);
  ScriptType(kEnter, 13, row(-2));  // Enter types its character too
  for (int i = 0; i < 10; ++i) ScriptType(kBackspace, 8, in(core::kStateCourseName));
  for (char c : std::string("Mix 1")) ScriptType(kA, static_cast<uint8_t>(c));
  ScriptWaitFrames(30);
  When([] { return true; }, [this] { SaveFrame("course_editor_typing"); });
  ScriptType(kEnter, 13);
  ScriptWaitFrames(2);
  When(in(core::kStateCourseEditor), [this] { SaveFrame("course_editor"); });
  // Save, then the saved course deleted from the list, then the end.
  ScriptTap(kF10, in(core::kStateCourseEditor));
  ScriptWaitFrames(3);
  When(in(core::kStateCourseList), [this] {
    const std::string path = CourseDir() + "/Mix 1.kcl";
    ASSERT_TRUE(std::filesystem::exists(path));
    // Read back: what was made in the editor.
    ASSERT_TRUE(songselect::CourseLoad(path, false));
    EXPECT_EQ(songselect::Course.Stars, 5);
    ASSERT_EQ(songselect::Course.SongCount, 2);
    EXPECT_EQ(CourseSongs[0].FilePath, charts[1]);
    EXPECT_EQ(CourseSongs[1].FilePath, charts[0]);
    EXPECT_EQ(songselect::Course.TotalMs, CourseSongs[0].LengthMs + CourseSongs[1].LengthMs);
    EXPECT_GT(songselect::Course.TotalMs, 0);
    songselect::Course.SongCount = 0;
    CourseSongs.clear();
    ASSERT_EQ(songselect::SongListLast, 1);
    EXPECT_EQ(songselect::SongList[1].Title, "Mix 1");
  });
  ScriptTap(kDown, in(core::kStateCourseList));
  ScriptTap(kDelete);
  When([] { return songselect::SongListLast == 0; }, [this] {
    EXPECT_FALSE(std::filesystem::exists(CourseDir() + "/Mix 1.kcl"));
  });
  ScriptTap(kEsc);
  songselect::SongSelectMain();
  EXPECT_TRUE(script.empty()) << script.size() << " script steps did not run; state " << core::GameState;
  EXPECT_EQ(closes, 1);
}

TEST_F(CourseEditorTest, RowsMovesStarsAndTheDrawnRows) {
  OpenCourse("three", {charts[0], charts[1], charts[2]});
  EXPECT_EQ(CourseEdit.CourseEditCount, 3);
  EXPECT_EQ(CourseEdit.CourseEditRow, -2);
  songselect::DrawCourseEditor();
  SaveFrame("course_editor_three");
  // Up on the name row and Down on the add row: the cursor stays.
  Key(kUp);
  EXPECT_EQ(CourseEdit.CourseEditRow, -2);
  for (int i = 0; i < 6; ++i) Key(kDown);
  EXPECT_EQ(CourseEdit.CourseEditRow, 3) << "not past the add row";
  // Ctrl+Down on row 1 of three: songs 1 and 2 change places, the cursor goes with the song.
  CourseEdit.CourseEditRow = 1;
  songselect::Keys.CtrlHeld = true;
  Key(kDown);
  EXPECT_EQ(CourseEdit.CourseEditRow, 2);
  EXPECT_EQ(SlotPaths(), (std::vector<std::string>{charts[0], charts[2], charts[1]}));
  Key(kDown);  // Ctrl+Down on the last song: nothing
  EXPECT_EQ(CourseEdit.CourseEditRow, 2);
  CourseEdit.CourseEditRow = 0;
  Key(kUp);  // Ctrl+Up on the first song: nothing
  EXPECT_EQ(CourseEdit.CourseEditRow, 0);
  CourseEdit.CourseEditRow = -1;
  Key(kDown);  // Ctrl+Down on the stars row moves the cursor
  EXPECT_EQ(CourseEdit.CourseEditRow, 0);
  songselect::Keys.CtrlHeld = false;
  // Stars: 0 stays 0 going left, 255 wraps to 0 going right.
  CourseEdit.CourseEditRow = -1;
  songselect::CourseEdit.CourseEditStars = 0;
  Key(kLeft);
  EXPECT_EQ(songselect::CourseEdit.CourseEditStars, 0);
  songselect::CourseEdit.CourseEditStars = 255;
  Key(kRight);
  EXPECT_EQ(songselect::CourseEdit.CourseEditStars, 0);
  // Insert on song 1 opens an empty row there; Delete takes it away again.
  CourseEdit.CourseEditRow = 1;
  Key(kInsert);
  ASSERT_EQ(CourseEdit.CourseEditCount, 4);
  EXPECT_TRUE(CourseSongs[1].FilePath.empty());
  EXPECT_EQ(CourseSongs[2].FilePath, charts[2]);
  Key(kDelete);
  EXPECT_EQ(SlotPaths(), (std::vector<std::string>{charts[0], charts[2], charts[1]}));
  // Delete and Insert on the add row change nothing.
  CourseEdit.CourseEditRow = 3;
  Key(kDelete);
  Key(kInsert);
  EXPECT_EQ(CourseEdit.CourseEditCount, 3);
}

TEST_F(CourseEditorTest, EmptySlotsStopTheFirstSave) {
  OpenCourse("gap", {charts[0], charts[1]});
  const std::string before = FileBytes(CourseDir() + "/gap.kcl");
  CourseEdit.CourseEditRow = 1;
  Key(kInsert);  // an empty row between the two songs
  Key(kF10);
  EXPECT_EQ(Message(), "Null items has removed. please re-press F10 key");
  EXPECT_EQ(core::GameState, core::kStateCourseEditor);
  EXPECT_EQ(SlotPaths(), (std::vector<std::string>{charts[0], charts[1]}));
  EXPECT_EQ(FileBytes(CourseDir() + "/gap.kcl"), before);
  Key(kF10);
  EXPECT_EQ(core::GameState, core::kStateCourseList);
  ASSERT_TRUE(songselect::CourseLoad(CourseDir() + "/gap.kcl", false));
  EXPECT_EQ(songselect::Course.SongCount, 2);
}

TEST_F(CourseEditorTest, AnEscapedPickLeavesNoEmptyRow) {
  OpenCourse("two", {charts[0], charts[1]});
  CourseEdit.CourseEditRow = 2;  // the add row
  Key(kEnter);
  ASSERT_EQ(core::GameState, core::kStateJukeLists);
  EXPECT_EQ(CourseEdit.CourseEditCount, 3);
  // The course song list shows the editor's songs while one is picked (the list's own count
  // is cleared by every move): the two songs, and the slot being picked blinking below them.
  Advance(200 - core::NowMs % 200 + 50);  // a phase that shows the picked slot
  songselect::DrawSongSelect();
  EXPECT_GT(CountColour(platform::Rect{310, 300, 609, 334}, platform::Rgb{255, 255, 255}), 20);
  const int shown = CountColour(platform::Rect{310, 324, 609, 336}, platform::Rgb{255, 255, 255});
  Advance(100);  // the blink's other half: the slot is left out
  songselect::DrawSongSelect();
  EXPECT_LT(CountColour(platform::Rect{310, 324, 609, 336}, platform::Rgb{255, 255, 255}), shown);
  Key(kEsc);  // back without a song
  ASSERT_EQ(core::GameState, core::kStateCourseEditor);
  songselect::DrawCourseEditor();
  EXPECT_EQ(CourseEdit.CourseEditCount, 2);
  EXPECT_EQ(CourseEdit.CourseEditRow, 2) << "on the add row again";
  Key(kF10);
  EXPECT_EQ(core::GameState, core::kStateCourseList) << "saved at the first F10";
}

TEST_F(CourseEditorTest, ESCWritesNothing) {
  OpenCourse("keep", {charts[0]});
  const std::string before = FileBytes(CourseDir() + "/keep.kcl");
  CourseEdit.CourseEditRow = -1;
  Key(kRight);
  CourseEdit.CourseEditRow = 0;
  Key(kDelete);
  Key(kEsc);
  EXPECT_EQ(core::GameState, core::kStateCourseList);
  EXPECT_EQ(FileBytes(CourseDir() + "/keep.kcl"), before);
  songselect::OpenCourseEditor(CourseDir() + "/keep.kcl");
  EXPECT_EQ(CourseEdit.CourseEditCount, 1);
  EXPECT_EQ(songselect::CourseEdit.CourseEditStars, 3);
}

TEST_F(CourseEditorTest, SavesThatCannotHappenSayWhyAndKeepTheEditorOpen) {
  OpenCourse("old", {charts[0], charts[1]});
  const std::string oldPath = CourseDir() + "/old.kcl";
  const std::string before = FileBytes(oldPath);
  struct Case {
    const char* name;
    const char* message;
  };
  // A name from a course title may hold what a typed one cannot.
  const Case cases[] = {
      {"a/b", "ERROR: CAN'T SAVE THE COURSE: sorry, can't use / for filename."},
      {"", "ERROR: CAN'T SAVE THE COURSE: the course has no name."},
      {"..", "ERROR: CAN'T SAVE THE COURSE: the name can't be a file name."},
      {"tab\there", "ERROR: CAN'T SAVE THE COURSE: the name holds a control character."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    songselect::CourseEdit.CourseEditName = c.name;
    Key(kF10);
    EXPECT_EQ(Message(), c.message);
    EXPECT_EQ(core::GameState, core::kStateCourseEditor);
    EXPECT_EQ(CourseEdit.CourseEditCount, 2);
  }
  // A file that cannot be written: a folder stands where the file would go.
  std::filesystem::create_directories(CourseDir() + "/blocked.kcl/inside");
  songselect::CourseEdit.CourseEditName = "blocked";
  Key(kF10);
  EXPECT_EQ(Message(), "ERROR: CAN'T WRITE blocked.kcl. the course is still open.");
  EXPECT_EQ(core::GameState, core::kStateCourseEditor);
  EXPECT_EQ(SlotPaths(), (std::vector<std::string>{charts[0], charts[1]}));
  EXPECT_EQ(FileBytes(oldPath), before) << "the old file is untouched";
  // Every song taken out: nothing to save.
  CourseEdit.CourseEditRow = 0;
  Key(kDelete);
  Key(kDelete);
  songselect::CourseEdit.CourseEditName = "old";
  Key(kF10);
  EXPECT_EQ(Message(), "ERROR: A COURSE WITHOUT SONGS CAN'T BE SAVED. add one with Enter on [ADD NEW SONG]");
  EXPECT_EQ(core::GameState, core::kStateCourseEditor);
  EXPECT_EQ(FileBytes(oldPath), before);
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(CourseDir())) files.push_back(e.path().filename().string());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"blocked.kcl", "old.kcl"})) << "no stray file";
}

TEST_F(CourseEditorTest, ACourseFromASubFolderIsSavedWhereItCameFrom) {
  std::filesystem::create_directories(CourseDir() + "/sets");
  const std::string top = WriteCourse("deep", {charts[0]});
  const std::string inner = CourseDir() + "/sets/deep.kcl";
  std::filesystem::rename(top, inner);
  songselect::UpdateCourseList();
  songselect::EnterCourseMode();
  songselect::CourseEdit.CourseEditName = "deep";
  songselect::OpenCourseEditor(inner);
  CourseEdit.CourseEditRow = -1;
  Key(kRight);
  Key(kF10);
  EXPECT_EQ(core::GameState, core::kStateCourseList);
  EXPECT_FALSE(std::filesystem::exists(CourseDir() + "/deep.kcl"));
  ASSERT_TRUE(songselect::CourseLoad(inner, true));
  EXPECT_EQ(songselect::Course.Stars, 4);
  // A new course goes to the top of the course list.
  NewCourse();
  EXPECT_EQ(songselect::CourseEditFolder(), CourseDir());
}

TEST_F(CourseEditorTest, TheTotalIsTheSumOfTheSongs) {
  OpenCourse("sum", {charts[0], charts[1], charts[2]});
  CourseSongs[0].LengthMs = 120000;
  CourseSongs[1].LengthMs = 90000;
  CourseSongs[2].LengthMs = 60000;
  Key(kF10);
  ASSERT_TRUE(songselect::CourseLoad(CourseDir() + "/sum.kcl", true));
  EXPECT_EQ(songselect::Course.TotalMs, 270000);
}

TEST_F(CourseEditorTest, HintsAndTheCourseLimit) {
  EXPECT_EQ(songselect::CourseEditorHint(-2, core::kStateCourseName, 0), "コース名を入力してください. Enterで決定.");
  EXPECT_EQ(songselect::CourseEditorHint(-2, core::kStateCourseEditor, 0), "Enterでコース名入力. ");
  EXPECT_EQ(songselect::CourseEditorHint(2, core::kStateCourseEditor, 2), "Enterキーを押すと新規に曲を追加します.");
  NewCourse();
  CourseSongs.assign(255, chart::ChartHeader{});
  for (auto& s : CourseSongs) s.FilePath = charts[0];
  CourseEdit.CourseEditCount = 255;
  CourseEdit.CourseEditRow = 255;
  Key(kEnter);
  EXPECT_EQ(core::GameState, core::kStateCourseEditor) << "no 256th song";
  EXPECT_EQ(Message(), "sorry, a course holds at most 255 songs.");
  CourseEdit.CourseEditRow = 3;
  Key(kInsert);
  EXPECT_EQ(CourseEdit.CourseEditCount, 255);
}

}  // namespace
}  // namespace selecttest
