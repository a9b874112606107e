// The main loop's own steps: the wheel easing and the stage picture of a settled selection.
#include "select/select_fixture.h"

namespace selecttest {
namespace {

TEST(WheelEaseFactor, FollowsTheFrameRate) {
  const std::pair<double, int32_t> rows[] = {{60, 80}, {110, 95}, {200, 95}, {0, 62}, {75, 84}, {61, 80}};
  for (const auto& [fps, factor] : rows) {
    SCOPED_TRACE(fps);
    EXPECT_EQ(songselect::WheelEaseFactor(fps), factor);
  }
}

class MainLoopTest : public SelectTest {
 protected:
  void SetUp() override {
    SelectTest::SetUp();
    StartDevices();
    ChartSpec withPicture = Titled("Pic");
    withPicture.stageFile = "stage.bmp";
    const std::string a = WriteChart("a.bms", withPicture);
    const std::string b = WriteChart("b.bms", Titled("Plain"));
    WriteJukeList("two", {a, b});
    ShowJukeLists();
    Tap(kEnter);
    // The BGA code's stage picture, recorded: a 640 x 480 picture filled with one colour.
    chart::Hooks.LoadStagePicture = [this](const std::string& path) {
      loads.push_back(path);
      picture = platform::Surface::Create(640, 480, media::Screen.ScreenDepth);
      picture->BltColorFill(platform::Rect{}, 0x123456);
    };
    chart::Hooks.ReleaseStagePicture = [this] { picture.reset(); };
    songselect::Hooks.StagePicture = [this] { return picture.get(); };
    media::ddsPreview->BltColorFill(platform::Rect{}, 0x000077);
  }

  std::vector<std::string> loads;
  platform::SurfacePtr picture;
};

TEST_F(MainLoopTest, WithoutSmoothScrollThePictureLoadsInThePassAfterTheMove) {
  core::Config.NOSMOOTHSCROLL = true;
  songselect::ListCursor = 1;
  Tap(kDown);  // onto the song with the picture
  ASSERT_EQ(songselect::ListCursor, 0);
  EXPECT_EQ(songselect::Wheel.WheelScroll, -1);
  songselect::EaseWheel();
  EXPECT_EQ(songselect::Wheel.WheelScroll, 0);
  ASSERT_EQ(loads.size(), 1u);
  EXPECT_EQ(loads[0], temp.path() + "/songs/stage.bmp");
  EXPECT_EQ(media::ddsPreview->GetPixel(100, 70), 0x123456u);
}

TEST_F(MainLoopTest, ThePictureLoadsOnceWhenTheWheelComesToRest) {
  media::Screen.FPS = 60;  // 80 % of the offset kept per pass
  songselect::ListCursor = 1;
  Tap(kDown);
  ASSERT_EQ(songselect::ListCursor, 0);
  // From one row: 0.8^20 = 0.0115 still moves, 0.8^21 = 0.0092 is at rest.
  for (int pass = 1; pass <= 20; ++pass) {
    songselect::EaseWheel();
    EXPECT_TRUE(loads.empty()) << pass;
  }
  songselect::EaseWheel();
  EXPECT_EQ(songselect::Wheel.WheelScroll, 0);
  EXPECT_EQ(loads.size(), 1u);
  for (int pass = 0; pass < 10; ++pass) songselect::EaseWheel();
  EXPECT_EQ(loads.size(), 1u);
}

TEST_F(MainLoopTest, AnEntryWithoutStagePictureLeavesThePreviewAsItWas) {
  core::Config.NOSMOOTHSCROLL = true;
  Tap(kUp);  // onto "Plain"
  ASSERT_EQ(songselect::ListCursor, 1);
  songselect::EaseWheel();
  EXPECT_TRUE(loads.empty());
  EXPECT_EQ(media::ddsPreview->GetPixel(100, 70), 0x000077u);
}

}  // namespace
}  // namespace selecttest
