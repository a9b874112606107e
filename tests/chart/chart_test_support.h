// Shared set-up for the chart tests: a clean model, default settings, a manual clock, and
// helpers that read and prepare a chart from text.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "chart/bms_reader.h"
#include "chart/chart_hooks.h"
#include "chart/chart_model.h"
#include "chart/chart_prepare.h"
#include "chart/chart_resources.h"
#include "core/clock.h"
#include "core/core_hooks.h"
#include "core/log.h"
#include "core/settings.h"
#include "media/media_hooks.h"
#include "media/sound.h"
#include "platform/clock.h"

namespace charttest {

class ChartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAll();
    platform::SetSystemClock(&clock_);
    core::Config.numObjs = 65535;
    core::Config.RealHiSpeed = 1.0f;
    core::InitJudgeWindowTable();
  }
  void TearDown() override {
    ResetAll();
    platform::SetSystemClock(nullptr);
  }
  static void ResetAll() {
    chart::ResetAll();
    media::ResetAll();
    core::ResetAll();
  }

  // Lines joined with CR LF, as charts are written.
  static std::string Chart(std::initializer_list<std::string_view> lines) {
    std::string text;
    for (auto line : lines) {
      text += line;
      text += "\r\n";
    }
    return text;
  }

  chart::ReadResult Read(std::string_view text, const std::string& path = "/songs/x/chart.bms") {
    chart::BMSInit();
    return chart::BMSReadText(text, path);
  }

  bool Load(std::string_view text) {
    if (Read(text) == chart::ReadResult::kRefused) return false;
    return chart::BMSPrepare();
  }

  // The objects of one channel, in array order.
  static std::vector<chart::ChartObject> OnChannel(int32_t channel) {
    std::vector<chart::ChartObject> out;
    for (int32_t i = 0; i < chart::ObjectCount; ++i)
      if (chart::ChartObjects[i].Channel == channel) out.push_back(chart::ChartObjects[i]);
    return out;
  }

  // The file of chart sound id as the loader attached it (resources linked, loaded on demand).
  static std::string SoundFile(int32_t id) {
    media::SoundPtr s = media::ChartSounds.item(media::ChartSoundKey(id));
    return s ? s->FileName() : std::string();
  }

  platform::ManualClock clock_{1000};
};

}  // namespace charttest
