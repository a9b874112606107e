// Shared by the chart-resource and course tests: a pulled sound device, a manual clock, charts
// and media files written into a temporary folder, and the messages the loader shows.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/chart_hooks.h"
#include "chart/chart_model.h"
#include "chart/chart_prepare.h"
#include "chart/chart_resources.h"
#include "chart/course_chart.h"
#include "core/game_state.h"
#include "core/log.h"
#include "core/settings.h"
#include "media/test_sound_support.h"
#include "support/temp_dir.h"

namespace restest {

// A 24-bit bottom-up BMP of w x h pixels, every pixel the colour (r, g, b).
inline std::string Bitmap(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  using soundtest::Le16;
  using soundtest::Le32;
  const int rowBytes = (w * 3 + 3) / 4 * 4;
  std::string pixels;
  for (int y = 0; y < h; ++y) {
    std::string row;
    for (int x = 0; x < w; ++x)
      row += std::string{static_cast<char>(b), static_cast<char>(g), static_cast<char>(r)};
    row.resize(static_cast<size_t>(rowBytes), '\0');
    pixels += row;
  }
  const std::string info = Le32(40) + Le32(static_cast<uint32_t>(w)) +
                           Le32(static_cast<uint32_t>(h)) + Le16(1) + Le16(24) + Le32(0) +
                           Le32(static_cast<uint32_t>(pixels.size())) + Le32(2835) + Le32(2835) +
                           Le32(0) + Le32(0);
  const uint32_t offset = 14 + 40;
  return "BM" + Le32(offset + static_cast<uint32_t>(pixels.size())) + Le32(0) + Le32(offset) +
         info + pixels;
}

// A short 16-bit mono sound.
inline std::string Wave() { return soundtest::MonoWave({100, -100, 200, -200}); }

class ResourceTest : public soundtest::SoundTest {
 protected:
  void SetUp() override {
    soundtest::SoundTest::SetUp();
    chart::ResetAll();
    core::Config.numObjs = 20000;
    core::Config.RealHiSpeed = 1;
    chart::Hooks.ShowMessage = [this](const std::string& text) {
      messages_.push_back(text);
    };
  }
  void TearDown() override {
    chart::ResetAll();
    soundtest::SoundTest::TearDown();
  }

  // A chart of the given lines (CR LF ends) at name in the temporary folder.
  std::string Chart(const std::string& name, const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\r\n";
    return dir_.Write(name, text);
  }

  // True when a line of the message log (the last 37 lines) holds text.
  static bool Logged(const std::string& text) {
    for (int i = 0; i < core::BootLogCount; ++i) {
      if (core::BootLog[static_cast<size_t>(i)].Text.find(text) != std::string::npos) return true;
    }
    return false;
  }

  bool Shown(const std::string& text) const {
    for (const auto& m : messages_) {
      if (m == text) return true;
    }
    return false;
  }

  testsupport::TempDir dir_;
  std::vector<std::string> messages_;
};

}  // namespace restest
