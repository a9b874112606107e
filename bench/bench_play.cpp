// One play frame on a dense chart: PlayFrame with the non-drawing steps of the play-screen
// frame (per-note random, note arming, transitions, late misses), on the 999-measure chart of
// about 50,000 notes of the chart benchmark. Each iteration is one 17 ms frame; the segments
// start at 0, 25, 50 and 75 percent of the chart to show the cost stays flat over the play.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "chart/bms_reader.h"
#include "chart/chart_hooks.h"
#include "chart/chart_model.h"
#include "chart/chart_prepare.h"
#include "core/clock.h"
#include "core/log.h"
#include "core/settings.h"
#include "platform/clock.h"
#include "media/screen.h"
#include "media/sound.h"
#include "media/sound_device.h"
#include "platform/audio_device.h"
#include "platform/encode.h"
#include "platform/records.h"
#include "play/play_clock.h"
#include "play/play_frame.h"
#include "play/play_hooks.h"
#include "play/play_state.h"
#include "play/replay.h"
#include "shell/wiring.h"

#include "bench_charts.h"

namespace {

using benchcharts::BuildChart;
using benchcharts::Id;

platform::ManualClock benchClock(1000);

constexpr int kWavs = 1000;

// The chart's sounds loaded, as after a normal load: each a few samples on a sound device
// pulled by hand, so playing one costs what it costs in the game.
void LoadChartSounds() {
  media::OpenAudioOutput = [](std::string*) { return platform::OpenPulledAudio(); };
  media::DSInit(0);
  const std::vector<int16_t> samples{1000, -1000, 1000, -1000};
  const std::string file = std::filesystem::temp_directory_path() / "bench_play_tone.wav";
  platform::WriteFileAtomic(file, platform::EncodeWav16(samples, 1, 44100));
  for (int id = 1; id <= kWavs; ++id) {
    std::string name = file;
    media::ChartSounds.Add(media::ChartSoundKey(id))->Loadfile(name);
  }
  std::filesystem::remove(file);
}

void LoadDenseChart() {
  static bool loaded = false;
  if (loaded) return;
  loaded = true;
  platform::SetSystemClock(&benchClock);
  shell::WireAll();
  core::Config.numObjs = 65535;
  core::InitConstants();
  chart::InitDigitTables();
  chart::BMSInit();
  chart::BMSReadText(BuildChart(999, 7, kWavs), "/bench/chart.bms");
  chart::BMSPrepare();
  LoadChartSounds();
}

// A play set up as the song select starts one, the clock at `percent` of the chart. Every
// lane plays itself (each due note is judged), the player's lanes are armed as for a person,
// and the per-note random runs every frame. Sounds play into the pulled mixer; each presented
// frame sleeps the frame's 17 ms on the manual clock.
void StartPlayAt(int percent) {
  core::Config.RealHiSpeed = 1.0f;
  core::Config.PlaySound = true;
  core::Config.DEMOMode = true;
  core::Config.UserPlay = true;
  core::Config.ActHiSpeed = {1.0f, 1.0f};
  play::ResetAll();
  core::Config.Sleep = 17;
  play::Options.OptExRandom = true;
  media::Screen.FPS = 60;
  play::InitPlayState();
  const int32_t lastPos = chart::ChartObjects[static_cast<size_t>(chart::ObjectCount - 1)].Pos;
  play::SeekPlayPosition(static_cast<int32_t>(static_cast<int64_t>(lastPos) * percent / 100), true);
  play::Flags.Playing = true;
}

void BM_PlayFrame(benchmark::State& state) {
  LoadDenseChart();
  const int percent = static_cast<int>(state.range(0));
  StartPlayAt(percent);
  // 10 s of play per segment; then the segment starts again.
  const int kFramesPerSegment = 600;
  int frame = 0;
  double worstUs = 0;
  int64_t over20 = 0, frames = 0;
  for (auto _ : state) {
    if (frame == kFramesPerSegment) {
      state.PauseTiming();
      StartPlayAt(percent);
      frame = 0;
      state.ResumeTiming();
    }
    const auto t0 = std::chrono::steady_clock::now();
    play::PlayFrame();
    const auto t1 = std::chrono::steady_clock::now();
    const double us = std::chrono::duration<double, std::micro>(t1 - t0).count();
    worstUs = std::max(worstUs, us);
    if (us > 20) ++over20;
    ++frames;
    ++frame;
  }
  state.counters["objects"] = chart::ObjectCount;
  state.counters["worst_us"] = worstUs;
  state.counters["frames_over_20us"] = static_cast<double>(over20);
  state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(BM_PlayFrame)->Arg(0)->Arg(25)->Arg(50)->Arg(75)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
