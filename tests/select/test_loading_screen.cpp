// Frames of the loading screen: the title card of a chart without a stage picture at its
// moments, the stage picture's zoom, the tiles of the captured list screen falling away, and the
// course line. Frames go to frames/.
#include <gtest/gtest.h>

#include "draw/bga.h"
#include "draw/play_screen.h"
#include "screens_fixture.h"

namespace selecttest {
namespace {

using platform::Rect;
using platform::Rgb;

class LoadingScreenTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    ChartSpec c = Titled("Crimson Gate [HYPER]");
    c.artist = "Example Artist";
    c.genre = "TRANCE";
    ShowSongs({WriteChart("t.bms", c)});
    songselect::ListScreen.MainTitle = "Crimson Gate";
    songselect::ListScreen.SubTitle = "[HYPER]";
    play::Flags.TransitionStartMs = core::GetTime();
    play::Flags.TransitionEffect = 0;
  }
  // The frame el ms after the decision (the manual clock runs ahead of NowMs by TimeBase).
  void DrawAt(int32_t el) {
    clock.Set(core::TimeBase + static_cast<uint32_t>(play::Flags.TransitionStartMs + el));
    songselect::DrawLoading();
  }
  // A 640 x 480 stage picture: four coloured quarters.
  void StagePicture() {
    draw::ddsStagePicture = platform::Surface::Create(640, 480, media::Screen.ScreenDepth);
    platform::Surface& s = *draw::ddsStagePicture;
    const auto raw = [&](Rgb c) { return platform::RgbToRaw(s.Depth(), c); };
    s.BltColorFill(Rect{0, 0, 320, 240}, raw({255, 0, 0}));
    s.BltColorFill(Rect{320, 0, 640, 240}, raw({0, 255, 0}));
    s.BltColorFill(Rect{0, 240, 320, 480}, raw({0, 0, 255}));
    s.BltColorFill(Rect{320, 240, 640, 480}, raw({255, 255, 0}));
  }
};

TEST_F(LoadingScreenTest, TitleCardAtItsMoments) {
  const Rgb band = platform::RawToRgb(platform::PixelDepth::k32, 0x2945);
  DrawAt(250);
  SaveFrame("loading_250");
  EXPECT_EQ(Pixel(240, 235), band);
  EXPECT_EQ(Pixel(399, 244), band);
  EXPECT_EQ(Pixel(239, 240), Rgb{}) << "left of the band";
  EXPECT_EQ(Pixel(39, 201), (Rgb{255, 255, 255})) << "the left line, 40 long";
  EXPECT_EQ(Pixel(40, 201), Rgb{});
  EXPECT_EQ(Pixel(600, 279), (Rgb{255, 255, 255})) << "the right line from 600";
  DrawAt(650);
  SaveFrame("loading_650");
  DrawAt(3000);
  SaveFrame("loading_final");
  EXPECT_EQ(Pixel(0, 220), (Rgb{255, 255, 255})) << "full-width lines on the band's edges";
  EXPECT_EQ(Pixel(639, 260), (Rgb{255, 255, 255}));
  EXPECT_EQ(Pixel(2, 240), band);
  // Title, artist under the band (ending at the right edge), genre above it (from the left).
  int title = 0, artist = 0, genre = 0;
  for (int32_t y = 224; y < 250; ++y)
    for (int32_t x = 200; x < 440; ++x) title += Pixel(x, y) != band && Pixel(x, y) != Rgb{} ? 1 : 0;
  for (int32_t y = 262; y < 290; ++y)
    for (int32_t x = 400; x < 640; ++x) artist += Pixel(x, y) != Rgb{} ? 1 : 0;
  for (int32_t y = 194; y < 218; ++y)
    for (int32_t x = 0; x < 200; ++x) genre += Pixel(x, y) != Rgb{} ? 1 : 0;
  EXPECT_GT(title, 100);
  EXPECT_GT(artist, 100);
  EXPECT_GT(genre, 50);
}

TEST_F(LoadingScreenTest, StagePictureZoomsFromItsCentre) {
  StagePicture();
  DrawAt(0);
  EXPECT_EQ(Pixel(320, 240), Rgb{}) << "an empty source at the start: black";
  DrawAt(250);
  SaveFrame("loading_stage_250");
  // (79, 60, 561, 420) stretched: the quarters still meet at the centre.
  EXPECT_EQ(Pixel(100, 100), (Rgb{255, 0, 0}));
  EXPECT_EQ(Pixel(540, 100), (Rgb{0, 255, 0}));
  EXPECT_EQ(Pixel(100, 400), (Rgb{0, 0, 255}));
  DrawAt(600);
  EXPECT_EQ(Pixel(639, 479), (Rgb{255, 255, 0}));
  // With DontStretch the whole picture from the first frame.
  core::Config.DontStretch = true;
  DrawAt(0);
  EXPECT_EQ(Pixel(0, 0), (Rgb{255, 0, 0}));
  draw::ddsStagePicture.reset();
}

TEST_F(LoadingScreenTest, TilesOfTheCapturedScreenFallAway) {
  draw::InitTileTable();
  // The capture: white.
  media::ddsCapture->BltColorFill(Rect{},
                                  platform::RgbToRaw(media::Screen.ScreenDepth, {255, 255, 255}));
  play::Flags.TransitionEffect = play::kTransitionTileShatter;
  DrawAt(0);
  EXPECT_EQ(Pixel(320, 240), (Rgb{255, 255, 255})) << "whole at the decision";
  DrawAt(250);
  SaveFrame("loading_tiles_250");
  // Tile 0 has fallen by its delay x 0.0625.
  const int32_t fall = static_cast<int32_t>(draw::PlayScreen.TileDelay[0] * 0.0625 + 0.5);
  EXPECT_EQ(Pixel(5, fall + 5), (Rgb{255, 255, 255}));
  EXPECT_EQ(play::Flags.TransitionEffect, play::kTransitionTileShatter);
  DrawAt(500);
  EXPECT_EQ(play::Flags.TransitionEffect, 0) << "the last tile frame ends the shatter";
}

TEST_F(LoadingScreenTest, CourseLineNamesTheSongBeingRead) {
  chart::Options.CourseMode = true;
  songselect::CourseSongs.assign(6, songselect::EmptyCourseSlot());
  songselect::CourseSongs[4].Title = "五曲目";
  chart::Options.CourseSongIndex = 4;
  DrawAt(2000);
  SaveFrame("loading_course");
  int line = 0;
  for (int32_t y = 384; y < 402; ++y)
    for (int32_t x = 200 + 15 * 8; x < 400; ++x) line += Pixel(x, y) == Rgb{255, 255, 255} ? 1 : 0;
  EXPECT_GT(line, 20) << "\"5. \" and the Japanese title in the window font";
  int nowLoading = 0;
  for (int32_t y = 388; y < 400; ++y)
    for (int32_t x = 200; x < 288; ++x) nowLoading += Pixel(x, y) != Rgb{} ? 1 : 0;
  EXPECT_GT(nowLoading, 30);
  chart::Options.CourseMode = false;
}

}  // namespace
}  // namespace selecttest
