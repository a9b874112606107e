// The song-select screens on the in-memory display with the generated song-select images and
// bitmap fonts of the data folder: frames drawn by the screens' own routines, read back by
// pixels and written as PNG files (frames/<name>.png in the test's working folder) to be looked
// at.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/romaji.h"
#include "media/window_fonts.h"
#include "platform/encode.h"
#include "platform/kana.h"
#include "play/score_file.h"
#include "select/course_editor.h"
#include "select/loading_screen.h"
#include "select/screen_text.h"
#include "select/screens_wiring.h"
#include "select/select_images.h"
#include "select/song_select_screen.h"
#include "select_fixture.h"

namespace selecttest {

class ScreensTest : public SelectTest {
 protected:
  void SetUp() override { StartScreens(3); }

  // depth: the ScreenColors setting (1 16-bit, 3 32-bit).
  void StartScreens(int screenColors) {
    SelectTest::SetUp();
    StartDevices();
    if (screenColors != 3) {
      // The display again in the other depth.
      media::ResetScreen();
      ASSERT_NO_FATAL_FAILURE(testsupport::OpenWindowedScreen(screenColors));
    }
    const std::string data = KVR_DATA_DIR;
    core::MakeDirTree(core::DataPath() + "/graphic");
    for (const char* f : {"ssbg.bmp", "ssobj.bmp", "ssobj2.bmp", "ssnostg.bmp", "graphic/font.dat", "graphic/font.bmp"}) {
      std::filesystem::copy_file(data + "/" + f, core::DataPath() + "/" + f, std::filesystem::copy_options::overwrite_existing);
    }
    ASSERT_TRUE(media::FontBMP.LoadFontConfig(core::DataPath() + "/graphic/font.dat"));
    media::Screen.SysCharW = 8;
    media::Screen.SysCharH = 12;
    // The kana reading of kanji for the bitmap fonts, as the program has it (when installed).
    core::ReadingServiceObject = platform::DefaultReadingService();
    songselect::WireScreens();
    songselect::SeedScreenRandom(7);
    songselect::LoadSS();
    ASSERT_NE(songselect::ddsSelectBg, nullptr);
    ASSERT_NE(songselect::ddsSelectObj, nullptr);
    core::Config.ShowClearedOnList = true;
  }

  // A song list of charts on screen (state 0), the wheel at rest on entry `cursor`.
  void ShowSongs(const std::vector<std::string>& charts, int32_t cursor = 0) {
    songselect::ClearList();
    for (const std::string& c : charts) songselect::AddListEntry(c);
    core::GameState = core::kStateSongList;
    songselect::ListScreen.JukeFileName = "songs.kvl";
    songselect::ListCursor = cursor;
    songselect::MoveCursor(0);  // the title split, the score table of the selection
    Rest();
  }

  void Rest() {
    songselect::Wheel.WheelScroll = 0;
    songselect::Wheel.WheelSlide = 1;
    songselect::Wheel.WheelSlideTarget = 1;
    songselect::Wheel.WheelIntroMs = -10000;
    songselect::Wheel.WheelIntroLastMs = core::NowMs;
    songselect::Wheel.CursorMoveMs = core::NowMs - 10000;
  }

  // A score file beside the chart: played, cleared or not.
  void WriteScore(const std::string& chart, bool cleared, int32_t plays = 1) {
    play::ScoreFileData d;
    d.PlayCount = plays;
    d.ChartCleared = cleared;
    for (auto& e : d.Table) e.Name = "--------";
    const std::vector<uint8_t> bytes = play::EncodeScoreFile(d);
    WriteBytes(play::ScoreFileName(chart), bytes);
  }
  void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }

  // One frame of the list screen, n times (the clear check moves one entry per frame).
  void DrawFrames(int n = 1) {
    for (int i = 0; i < n; ++i) {
      Advance(frameMs);
      songselect::DrawSongSelect();
    }
  }

  const platform::Surface& Frame() const {
    const platform::Surface* f = display.LastFrame();
    EXPECT_NE(f, nullptr);
    return *f;
  }

  // Writes the last frame as frames/<name>.png.
  void SaveFrame(const std::string& name) const {
    std::filesystem::create_directories("frames");
    EXPECT_TRUE(platform::SavePng(Frame(), "frames/" + name + ".png"));
  }

  // Pixels of the frame in rect that are exactly colour.
  int CountColour(const platform::Rect& rect, platform::Rgb colour) const {
    const platform::Surface& f = Frame();
    int n = 0;
    for (int32_t y = rect.top; y < rect.bottom; ++y) {
      for (int32_t x = rect.left; x < rect.right; ++x) {
        if (platform::RawToRgb(f.Depth(), f.GetPixel(x, y)) == colour) ++n;
      }
    }
    return n;
  }
  // Pixels of the frame in rect that differ from the background image there.
  int CountNotBackground(const platform::Rect& rect, const platform::Surface& background) const {
    const platform::Surface& f = Frame();
    int n = 0;
    for (int32_t y = rect.top; y < rect.bottom; ++y) {
      for (int32_t x = rect.left; x < rect.right; ++x) {
        if (platform::RawToRgb(f.Depth(), f.GetPixel(x, y)) !=
            platform::RawToRgb(background.Depth(), background.GetPixel(x, y))) {
          ++n;
        }
      }
    }
    return n;
  }
  platform::Rgb Pixel(int32_t x, int32_t y) const { return platform::RawToRgb(Frame().Depth(), Frame().GetPixel(x, y)); }
};

}  // namespace selecttest
