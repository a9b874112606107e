// Drawing one play frame: everything DrawPlayScreen draws on the back buffer, before it is
// presented, on the 999-measure chart of about 50,000 notes with our default.brd, in the 16-bit
// and the 32-bit screen depth. Each iteration is one 17 ms frame of autoplay (the play state
// advanced untimed, then the frame drawn and timed); the segments start at 0, 25, 50 and 75
// percent of the chart to show the cost stays flat over the play. The BGA variant shows a
// 256 x 256 base image with a 256 x 256 layer over it and composes them anew every frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "chart/bms_reader.h"
#include "chart/chart_model.h"
#include "chart/chart_prepare.h"
#include "chart/chart_resources.h"
#include "core/clock.h"
#include "core/settings.h"
#include "draw/play_screen.h"
#include "draw/skin.h"
#include "media/screen.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "play/play_clock.h"
#include "play/play_frame.h"
#include "play/play_hooks.h"
#include "play/play_state.h"
#include "shell/wiring.h"

#include "bench_charts.h"

namespace {

platform::ManualClock benchClock(1000);
platform::MemoryDisplay display;
int openDepth = 0;

void LoadDenseChart() {
  static bool loaded = false;
  if (loaded) return;
  loaded = true;
  platform::SetSystemClock(&benchClock);
  platform::SetDisplay(&display);
  shell::WireAll();
  core::Config.numObjs = 65535;
  core::InitConstants();
  chart::InitDigitTables();
  chart::BMSInit();
  chart::BMSReadText(benchcharts::BuildChart(999, 7, 1000), "/bench/chart.bms");
  chart::BMSPrepare();
}

// The screen in the depth (16 or 32) and two 256 x 256 chart images; the skin's images are
// named from the data folder.
void OpenScreen(int depth) {
  if (openDepth == depth) return;
  openDepth = depth;
  core::Config.ddmode_Windowed = true;
  core::Config.DirectBlt = true;
  core::Config.ScreenColors = depth == 16 ? 1 : 3;
  media::DXInit();
  media::SaveWindowRect(true);
  media::InitDD();
  media::Screen.BgaWidth = media::Screen.BgaHeight = 256;
  media::CreateSurfaces();
  core::AppPath = std::string(KVR_DATA_DIR) + "/..";
  for (int id = 1; id <= 2; ++id) {
    auto image = platform::Surface::Create(256, 256, media::Screen.ScreenDepth);
    image->BltColorFill(platform::Rect{}, id == 1 ? 0x1234 : 0);
    image->BltColorFill(platform::Rect{64, 64, 192, 192}, 0x5678);
    image->SetColorKey(0);
    chart::ddsBMP[static_cast<size_t>(id)] = std::move(image);
    chart::BmpRect[static_cast<size_t>(id)] = platform::Rect{0, 0, 256, 256};
  }
}

// Autoplay from `percent` of the chart, every lane judged as it becomes due (bombs, judgement,
// combo and gauge on screen).
bool StartPlayAt(int percent) {
  core::Config.RealHiSpeed = 1.0f;
  core::Config.PlaySound = false;
  core::Config.DEMOMode = true;
  core::Config.UserPlay = false;
  core::Config.ActHiSpeed = {1.0f, 1.0f};
  core::Config.Sleep = 0;
  core::Config.DRAWLIMIT = 1;
  // The play loads the skin of its mode: our default.brd.
  const std::string skin = std::string(KVR_DATA_DIR) + "/default.brd";
  core::Config.SkinMap = {skin, skin, skin};
  media::Screen.FPS = 60;
  play::InitPlayState();
  // The frame is drawn by the benchmark itself.
  play::Hooks.RenderPlayFrame = [](int32_t) {};
  const int32_t lastPos = chart::ChartObjects[static_cast<size_t>(chart::ObjectCount - 1)].Pos;
  play::SeekPlayPosition(static_cast<int32_t>(static_cast<int64_t>(lastPos) * percent / 100), true);
  play::Flags.Playing = true;
  return draw::SkinClipCount >= 0 && draw::SkinBackSurface != nullptr;
}

void BM_DrawPlayScreen(benchmark::State& state) {
  LoadDenseChart();
  const int percent = static_cast<int>(state.range(0));
  const int depth = static_cast<int>(state.range(1));
  const bool bga = state.range(2) != 0;
  OpenScreen(depth);
  if (!StartPlayAt(percent)) {
    state.SkipWithError("default.brd or its images were not read");
    return;
  }
  const int kFramesPerSegment = 600;  // 10 s of play, then the segment starts again
  int frame = 0;
  double worstUs = 0, totalUs = 0;
  int64_t frames = 0, over1ms = 0;
  for (auto _ : state) {
    if (frame == kFramesPerSegment) {
      StartPlayAt(percent);
      frame = 0;
    }
    benchClock.Advance(17);
    play::PlayFrame();
    if (bga) {
      play::Frame.BgaBaseId = 1;
      play::Frame.BgaLayerId = 2;
      play::Frame.BgaDirty = true;
    }
    const auto t0 = std::chrono::steady_clock::now();
    draw::DrawPlayScreen();
    const auto t1 = std::chrono::steady_clock::now();
    const double us = std::chrono::duration<double, std::micro>(t1 - t0).count();
    state.SetIterationTime(us / 1e6);
    worstUs = std::max(worstUs, us);
    totalUs += us;
    if (us > 1000) ++over1ms;
    ++frames;
    ++frame;
  }
  state.counters["worst_us"] = worstUs;
  state.counters["mean_us"] = frames ? totalUs / frames : 0;
  state.counters["frames_over_1ms"] = static_cast<double>(over1ms);
  state.counters["frames"] = static_cast<double>(frames);
  state.counters["objects"] = chart::ObjectCount;
}
BENCHMARK(BM_DrawPlayScreen)
    ->ArgNames({"percent", "depth", "bga"})
    ->ArgsProduct({{0, 25, 50, 75}, {16, 32}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
