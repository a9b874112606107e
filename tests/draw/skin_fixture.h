// A data folder in a temporary folder with small images, the skin groups at their start-up
// values, and a way to load skin text from it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/chart_prepare.h"
#include "core/clock.h"
#include "core/log.h"
#include "core/settings.h"
#include "draw/option_icons.h"
#include "draw/primitives.h"
#include "draw/skin.h"
#include "draw/skin_positions.h"
#include "media/screen.h"
#include "media/screen_fixture.h"
#include "play/play_state.h"
#include "shell/wiring.h"
#include "support/temp_dir.h"

namespace skintest {

using screentest::BmpBytes;
using screentest::Pixel;

// A w x h picture of one colour.
inline std::string PlainBmp(int32_t w, int32_t h, Pixel p) {
  return BmpBytes(w, h, std::vector<Pixel>(size_t(w) * size_t(h), p));
}

class SkinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAll();
    temp.Write("_kvrfiles/img.bmp", PlainBmp(64, 32, {200, 0, 0}));
    temp.Write("_kvrfiles/Sub/Pic.BMP", PlainBmp(8, 4, {0, 0, 200}));
    temp.Write("outside.bmp", PlainBmp(4, 4, {0, 200, 0}));
    temp.Write("_kvrfiles/c:img.bmp", PlainBmp(4, 4, {0, 200, 0}));  // found only as a relative name
    media::Screen.ScreenDepth = platform::PixelDepth::k16;
    media::ddsBack = platform::Surface::Create(640, 480, media::Screen.ScreenDepth);
    media::Screen.BgaWidth = media::Screen.BgaHeight = 256;
  }
  void TearDown() override { ResetAll(); }
  // Every layer back to its start-up state; the data folder stays this test's.
  void ResetAll() {
    shell::ResetAll();
    core::AppPath = temp.path();
  }

  std::string Data(const std::string& name) const { return temp.path() + "/_kvrfiles/" + name; }

  // Writes the text as a skin file of the data folder and loads it.
  void Load(const std::string& text, const std::string& name = "t.brd") {
    draw::loadSkin(temp.Write("_kvrfiles/" + name, text), 0);
  }

  bool LogHas(std::string_view text) const {
    for (int i = 0; i < core::BootLogCount; ++i) {
      if (core::BootLog[static_cast<size_t>(i)].Text.find(text) != std::string::npos) return true;
    }
    return false;
  }

  testsupport::TempDir temp;
};

}  // namespace skintest
