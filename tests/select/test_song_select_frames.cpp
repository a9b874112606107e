// Frames of the song-select list screens drawn with the generated images, read back by pixels:
// the selected row, a Japanese title in the window fonts, the marks of score and replay files,
// the clear check that drops missing charts, the course list with its song pages, the wipes.
// Each test writes its frame to frames/ for looking at.
#include <gtest/gtest.h>

#include "draw/bga.h"
#include "platform/text.h"
#include "screens_fixture.h"

namespace selecttest {
namespace {

using platform::Rect;
using platform::Rgb;

class SongSelectFrameTest : public ScreensTest {
 protected:
  // A chart whose texts are stored as a Japanese chart stores them (CP932).
  std::string WriteJapaneseChart(const std::string& name, ChartSpec spec) {
    temp.Write("songs/k.wav", ToneWav(80, 660));
    return temp.Write("songs/" + name, platform::Utf8ToCp932(ChartText(spec)));
  }

  std::vector<std::string> FourSongs() {
    ChartSpec a = Titled("東方の夜明け [ANOTHER]");
    a.artist = "作曲者 feat. 歌手";
    a.genre = "テクノ";
    a.level = 7;
    ChartSpec b = Titled("Second Song");
    b.level = 3;
    ChartSpec c = Titled("三番目の曲");
    c.level = 12;
    ChartSpec d = Titled("Fourth (Light)");
    return {WriteJapaneseChart("a.bms", a), WriteJapaneseChart("b.bms", b), WriteJapaneseChart("c.bms", c),
            WriteJapaneseChart("d.bms", d)};
  }
};

TEST_F(SongSelectFrameTest, SelectedRowJapaneseTitleAndMarks) {
  const std::vector<std::string> songs = FourSongs();
  WriteScore(songs[1], true);                              // b: cleared
  WriteScore(songs[2], false);                             // c: played
  temp.Write("songs/c.kpd", "replay");                     // c: and a replay
  temp.Write("songs/d.kpd", "replay");                     // d: a replay alone
  ShowSongs(songs, 0);
  ASSERT_EQ(songselect::ListScreen.MainTitle, "東方の夜明け");
  DrawFrames(6);  // the clear check walks the four entries, one a frame
  SaveFrame("song_list");
  EXPECT_EQ(songselect::ListCleared, (std::vector<uint8_t>{0, 1, 0, 0}));
  EXPECT_EQ(songselect::ListPlayed, (std::vector<uint8_t>{0, 1, 1, 0}));
  EXPECT_EQ(songselect::ListHasReplay, (std::vector<uint8_t>{0, 0, 1, 1}));

  // The rows below the selected one show the next entries: b cleared (cyan), c played with a
  // replay (pale yellow), d with a replay alone (white).
  EXPECT_GT(CountColour(Rect{46, 279, 206, 295}, Rgb{0, 255, 255}), 5) << "row -1: b, cleared";
  EXPECT_GT(CountColour(Rect{48, 303, 208, 319}, Rgb{204, 204, 170}), 5) << "row -2: c, played, replay";
  EXPECT_GT(CountColour(Rect{52, 327, 212, 343}, Rgb{255, 255, 255}), 5) << "row -3: d";
  EXPECT_EQ(CountColour(Rect{46, 279, 206, 295}, Rgb{255, 255, 255}), 0) << "b is not white";
  EXPECT_EQ(CountColour(Rect{52, 327, 212, 343}, Rgb{0, 255, 255}), 0);
  // The selected row: red text, its green the clock modulo 255, on the selection bar.
  int red = 0;
  for (int32_t y = 254; y < 270; ++y) {
    for (int32_t x = 45; x < 212; ++x) {
      const Rgb p = Pixel(x, y);
      if (p.r == 255 && p.b == 0) ++red;
    }
  }
  EXPECT_GT(red, 20) << "selected row text";
  // The Japanese main title in the 26-pixel face, white, from (300, 223): drawn glyphs, not
  // boxes or nothing.
  EXPECT_GT(CountColour(Rect{300, 223, 621, 262}, Rgb{255, 255, 255}), 150) << "main title";
  // The subtitle "[ANOTHER]" right-aligned on the row below it, grey.
  EXPECT_GT(CountColour(Rect{460, 239, 621, 252}, Rgb{192, 192, 192}), 10) << "subtitle";
  // Genre at the header's top left, artist right-aligned at the bottom, header blue-grey.
  EXPECT_GT(CountColour(Rect{316, 193, 400, 206}, Rgb{192, 192, 255}), 10) << "genre";
  EXPECT_GT(CountColour(Rect{450, 266, 621, 278}, Rgb{192, 192, 255}), 10) << "artist";
  // The title box shows the juke list's file name.
  EXPECT_GT(CountNotBackground(Rect{53, 12, 251, 27}, *songselect::ddsSelectBg), 50);
}

TEST_F(SongSelectFrameTest, ARestingWheelRasterisesNoText) {
  ShowSongs(FourSongs(), 1);
  DrawFrames(3);
  const int64_t before = songselect::ScreenText.Rasterised();
  DrawFrames(20);
  EXPECT_EQ(songselect::ScreenText.Rasterised(), before);
  // A move brings new texts (the header of the new selection, once the wheel rests), once.
  songselect::MoveCursor(-1);
  songselect::Wheel.WheelScroll = 0;
  DrawFrames(1);
  const int64_t afterMove = songselect::ScreenText.Rasterised();
  EXPECT_GT(afterMove, before);
  DrawFrames(5);
  EXPECT_EQ(songselect::ScreenText.Rasterised(), afterMove);
}

TEST_F(SongSelectFrameTest, TheLastEntryMissingIsDroppedTheRestStays) {
  std::vector<std::string> songs = FourSongs();
  std::filesystem::remove(songs[3]);
  ShowSongs(songs, 0);
  DrawFrames(8);
  EXPECT_EQ(songselect::SongListLast, 2);
  EXPECT_EQ(core::GameState, core::kStateSongList);
  EXPECT_EQ(songselect::Wheel.ClearCheckIndex, 4) << "the check rests past the end";
}

TEST_F(SongSelectFrameTest, EveryEntryMissingEmptiesTheListAndShowsTheJukeLists) {
  const std::vector<std::string> songs = FourSongs();
  const std::string list = WriteJukeList("gone", songs);
  for (const std::string& s : songs) std::filesystem::remove(s);
  songselect::UpdateJukeList();
  ShowSongs(songs, 2);
  DrawFrames(1);
  EXPECT_EQ(core::GameState, core::kStateJukeLists);
  EXPECT_EQ(songselect::ListScreen.ListMessageText, "ERROR: NO FILES WILL BE ABLE TO PLAY. returning to Jukelist.");
  DrawFrames(1);
  SaveFrame("juke_lists_after_missing");
  // The message is on the screen the player comes back to.
  EXPECT_GT(CountNotBackground(Rect{0, 465, 300, 477}, *songselect::ddsSelectBg), 30);
  EXPECT_GE(songselect::SongListLast, 0);
  // Settled: every row of the wheel shows the one juke list, in the window font.
  Rest();
  DrawFrames(1);
  SaveFrame("juke_lists");
  EXPECT_GT(CountNotBackground(Rect{45, 254, 212, 270}, *songselect::ddsSelectBg), 30) << "the selected row";
  EXPECT_GT(CountNotBackground(Rect{70, 108, 230, 124}, *songselect::ddsSelectBg), 30) << "the top row";
}

TEST_F(SongSelectFrameTest, TheClearCheckWaitsWhileTheWheelMoves) {
  const std::vector<std::string> songs = FourSongs();
  WriteScore(songs[0], true);
  ShowSongs(songs, 0);
  songselect::Wheel.WheelScroll = 0.5f;
  DrawFrames(3);
  EXPECT_EQ(songselect::Wheel.ClearCheckIndex, 0);
  songselect::Wheel.WheelScroll = 0;
  DrawFrames(1);
  EXPECT_EQ(songselect::ListCleared[0], 1);
}

TEST_F(SongSelectFrameTest, CourseListMarksAndSongPages) {
  std::vector<std::string> songs;
  for (int i = 0; i < 7; ++i) songs.push_back(WriteJapaneseChart("s" + std::to_string(i) + ".bms", Titled("曲 " + std::to_string(i + 1))));
  const std::string course = WriteCourse("七曲コース", songs, 4);
  WriteScore(course, true);
  songselect::UpdateCourseList();
  songselect::Wheel.ClearCheckIndex = 99;  // a juke list was checked before: the check rests past its end
  songselect::EnterCourseMode();
  EXPECT_EQ(songselect::Wheel.ClearCheckIndex, 0) << "showing the course list starts the check again";
  ASSERT_EQ(songselect::SongListLast, 1);
  songselect::MoveCursor(-1);  // onto the course
  // The course list's preview loads the course for its panel.
  songselect::CourseLoad(songselect::SongList[1].FilePath, false);
  Rest();
  play::Flags.TransitionEffect = 0;
  DrawFrames(4);
  SaveFrame("course_list");
  EXPECT_EQ(songselect::ListCleared[1], 1) << "the course list is checked as well";
  EXPECT_GT(CountColour(Rect{46, 279, 206, 295}, Rgb{192, 192, 192}) +
                CountColour(Rect{46, 230, 206, 246}, Rgb{128, 128, 128}),
            20);
  // Page one: songs 1 to 5 from y 300, 12 apart; a second later page two holds songs 6 and 7.
  EXPECT_GT(CountColour(Rect{310, 348, 609, 358}, Rgb{255, 255, 255}), 10) << "song 5";
  Advance(1000);
  songselect::DrawSongSelect();
  SaveFrame("course_list_page2");
  EXPECT_GT(CountColour(Rect{310, 312, 609, 322}, Rgb{255, 255, 255}), 10) << "song 7";
  EXPECT_EQ(CountColour(Rect{310, 324, 609, 358}, Rgb{255, 255, 255}), 0) << "nothing below song 7";
}

TEST_F(SongSelectFrameTest, WipesEndAfterTwoHundredMilliseconds) {
  ShowSongs(FourSongs(), 0);
  play::Flags.TransitionStartMs = core::GetTime();
  play::Flags.TransitionEffect =
      21;  // into the course list: the colour background's stripes over grey
  DrawFrames(1);
  SaveFrame("crossfade_start");
  EXPECT_EQ(play::Flags.TransitionEffect, 21);
  Advance(201 - frameMs);
  songselect::DrawSongSelect();
  EXPECT_EQ(play::Flags.TransitionEffect, 0);
  play::Flags.TransitionStartMs = core::GetTime();
  play::Flags.TransitionEffect = 1;  // a decision: closing to black
  Advance(100);
  songselect::DrawSongSelect();
  SaveFrame("wipe_half");
  int black = 0;
  for (int32_t x = 0; x < 640; ++x) black += Pixel(x, 0) == Rgb{} ? 1 : 0;
  EXPECT_GE(black, 300) << "half the width of the top row is black";
}

}  // namespace
}  // namespace selecttest

namespace selecttest {
namespace {

// The same screen at 16 bits (ScreenColors 1), the depth the player runs in by default.
class SongSelectFrame16Test : public ScreensTest {
 protected:
  void SetUp() override { StartScreens(1); }
};

TEST_F(SongSelectFrame16Test, TheListScreenAtSixteenBits) {
  ASSERT_EQ(media::Screen.ScreenDepth, platform::PixelDepth::k16);
  ChartSpec a = Titled("東方の夜明け [ANOTHER]");
  a.artist = "作曲者";
  temp.Write("songs/k.wav", ToneWav(80, 660));
  const std::string chart = temp.Write("songs/a.bms", platform::Utf8ToCp932(ChartText(a)));
  ShowSongs({chart});
  DrawFrames(2);
  SaveFrame("song_list_16bit");
  // 565 white is white again when read back.
  EXPECT_GT(CountColour(platform::Rect{300, 223, 621, 262}, platform::Rgb{255, 255, 255}), 150);
  // A one-entry list fills every row of the wheel with it.
  for (int32_t top : {108, 181, 327, 401}) {
    SCOPED_TRACE(top);
    EXPECT_GT(CountNotBackground(platform::Rect{50, top, 200, top + 16}, *songselect::ddsSelectBg), 30);
  }
}

}  // namespace
}  // namespace selecttest

namespace selecttest {
namespace {

class StagePreviewTest : public ScreensTest {};

// The stage picture named by a chart, found in any letter case, thumbnailed into the preview
// box once the wheel rests; a chart whose picture is missing (or is no regular file) leaves the
// preview surface as it was, and the box shows its noise.
TEST_F(StagePreviewTest, PictureInAnyCaseMissingOnesLeaveThePreview) {
  platform::SurfacePtr pic = platform::Surface::Create(64, 48, platform::PixelDepth::k32);
  pic->BltColorFill(platform::Rect{}, platform::RgbToRaw(platform::PixelDepth::k32, {0, 200, 0}));
  const std::vector<uint8_t> bmp = platform::EncodeBmp24(*pic);
  temp.Write("songs/Stage.BMP", std::string(bmp.begin(), bmp.end()));
  ChartSpec withPicture = Titled("Pictured");
  withPicture.stageFile = "stage.bmp";
  ChartSpec missing = Titled("Missing");
  missing.stageFile = "nothere.bmp";
  ChartSpec device = Titled("Device");
  device.stageFile = "/dev/zero";
  ShowSongs({WriteChart("p.bms", withPicture), WriteChart("m.bms", missing), WriteChart("d.bms", device)});
  songselect::Wheel.WheelScroll = 0.005f;  // the wheel comes to rest on the pictured chart
  songselect::EaseWheel();
  ASSERT_NE(draw::ddsStagePicture, nullptr);
  DrawFrames(1);
  SaveFrame("stage_preview");
  const Rgb green = platform::RawToRgb(media::Screen.ScreenDepth,
                                       platform::RgbToRaw(media::Screen.ScreenDepth, {0, 200, 0}));
  EXPECT_EQ(Pixel(440, 20), green) << "the picture's corner in the box";
  const uint32_t before = media::ddsPreview->GetPixel(10, 10);
  for (int32_t next : {1, 2}) {
    SCOPED_TRACE(next);
    songselect::MoveCursor(-1);
    ASSERT_EQ(songselect::ListCursor, next);
    songselect::Wheel.WheelScroll = 0.005f;
    songselect::EaseWheel();
    EXPECT_EQ(draw::ddsStagePicture, nullptr);
    EXPECT_EQ(media::ddsPreview->GetPixel(10, 10), before) << "the preview surface as it was";
    DrawFrames(1);
    EXPECT_NE(Pixel(440, 20), green) << "no picture: the noise";
  }
}

}  // namespace
}  // namespace selecttest

namespace selecttest {
namespace {

class SelectImagesFrameTest : public ScreensTest {};

TEST_F(SelectImagesFrameTest, ReleasedImagesDrawNothingButTheBar) {
  ShowSongs({WriteChart("a.bms", Titled("Alpha"))});
  songselect::ReleaseSSSurfaces();
  EXPECT_EQ(songselect::ddsSelectBg, nullptr);
  EXPECT_EQ(songselect::ddsNoStage, nullptr);
  ASSERT_NE(songselect::ddsSelectObj2, nullptr) << "the selection bar's sheet stays";
  DrawFrames(1);
  EXPECT_EQ(Pixel(600, 470), Rgb{}) << "no background";
  EXPECT_EQ(Pixel(500, 100), Rgb{}) << "no noise in the preview box";
  int bar = 0;
  for (int32_t x = 27; x < 220; ++x) bar += Pixel(x, 249) != Rgb{} ? 1 : 0;
  EXPECT_GT(bar, 50);
  // Back after a play: everything again.
  songselect::LoadSS();
  DrawFrames(1);
  EXPECT_NE(Pixel(600, 470), Rgb{});
}

TEST_F(SelectImagesFrameTest, AMissingNoiseSheetLeavesTheBoxEmpty) {
  std::filesystem::remove(core::DataPath() + "/ssnostg.bmp");
  songselect::LoadSS();
  EXPECT_EQ(songselect::ddsNoStage, nullptr);
  ShowSongs({WriteChart("a.bms", Titled("Alpha"))});
  DrawFrames(1);
  SaveFrame("no_noise_sheet");
  // The box shows the background's own frame and nothing else (its lower edge may show a
  // ranking row pushed out to the right, which the noise covers otherwise); the wheel is drawn.
  EXPECT_EQ(CountNotBackground(Rect{432, 16, 624, 130}, *songselect::ddsSelectBg), 0);
  EXPECT_GT(CountNotBackground(Rect{45, 254, 212, 270}, *songselect::ddsSelectBg), 30);
}

TEST_F(SelectImagesFrameTest, TheSelectMusicFadesInToFullVolumeAndStops) {
  songselect::GameWindow.SelectBgmVolume = -120;
  play::Flags.Playing = false;
  ShowSongs({WriteChart("a.bms", Titled("Alpha"))});
  DrawFrames(1);
  EXPECT_EQ(songselect::GameWindow.SelectBgmVolume, -70);
  DrawFrames(5);
  EXPECT_EQ(songselect::GameWindow.SelectBgmVolume, 0) << "full volume, not a value the sound refuses";
  EXPECT_EQ(media::SystemSounds.item("SELECTBGM")->CurrentVolume(), 0);
}

}  // namespace
}  // namespace selecttest
