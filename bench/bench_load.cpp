// Loading a chart with 1,000 key sounds (0.2 s of 44.1 kHz 16-bit stereo each) and 50 bitmaps
// (256 x 256, 24-bit), against reading the same files' bytes: identifiers 01..RS, one file each.
//
// The split benchmarks show where the time goes: the chart text alone (no sounds, no images),
// the sounds alone, the images alone.
#include <benchmark/benchmark.h>

#include "bench_charts.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "chart/chart_hooks.h"
#include "chart/chart_loader.h"
#include "chart/chart_model.h"
#include "chart/chart_resources.h"
#include "core/settings.h"
#include "media/sound.h"
#include "media/sound_device.h"
#include "platform/audio_device.h"
#include "platform/encode.h"
#include "platform/records.h"

namespace {

constexpr int kSounds = 1000;
constexpr int kImages = 50;

std::string Le16(uint32_t v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }
std::string Le32(uint32_t v) { return Le16(v & 0xFFFF) + Le16(v >> 16); }

std::string Wave(int seed) {
  const uint32_t frames = 44100 / 5;  // 0.2 s
  std::vector<int16_t> samples;
  samples.reserve(frames * 2);
  for (uint32_t i = 0; i < frames; ++i) {
    const auto v = static_cast<int16_t>(static_cast<int32_t>((i * 37 + seed) % 2000) - 1000);
    samples.push_back(v);
    samples.push_back(v);
  }
  const std::vector<uint8_t> wav = platform::EncodeWav16(samples, 2, 44100);
  return std::string(wav.begin(), wav.end());
}

std::string Bitmap(int seed) {
  const int w = 256, h = 256;
  std::string pixels(static_cast<size_t>(w * h * 3), '\0');
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<char>((i + seed) * 7);
  const uint32_t offset = 54;
  return "BM" + Le32(offset + static_cast<uint32_t>(pixels.size())) + Le32(0) + Le32(offset) +
         Le32(40) + Le32(w) + Le32(h) + Le16(1) + Le16(24) + Le32(0) +
         Le32(static_cast<uint32_t>(pixels.size())) + Le32(2835) + Le32(2835) + Le32(0) + Le32(0) +
         pixels;
}

struct Fixture {
  std::filesystem::path dir;
  std::string chart;
  std::vector<std::string> files;  // every sound and image the chart names
  uint64_t bytes = 0;

  Fixture() {
    dir = std::filesystem::temp_directory_path() / "kvrbench-load";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::string text = "#TITLE bench\r\n#BPM 150\r\n";
    for (int i = 0; i < kSounds; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "key%04d.wav", i);
      Write(name, Wave(i));
      text += "#WAV" + benchcharts::Id(i + 1) + " " + name + "\r\n";
    }
    for (int i = 0; i < kImages; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "bga%02d.bmp", i);
      Write(name, Bitmap(i));
      text += "#BMP" + benchcharts::Id(i + 1) + " " + name + "\r\n";
    }
    // Every sound once on the background channel, one image change per measure.
    for (int m = 0; m < 100; ++m) {
      char line[32];
      std::snprintf(line, sizeof line, "#%03d01:", m);
      std::string data;
      for (int k = 0; k < 6; ++k) data += benchcharts::Id((m * 6 + k) % kSounds + 1);
      text += line + data + "\r\n";
      std::snprintf(line, sizeof line, "#%03d04:", m);
      text += line + benchcharts::Id(m % kImages + 1) + "\r\n";
    }
    chart = (dir / "bench.bms").string();
    std::ofstream(chart, std::ios::binary) << text;
  }

  void Write(const std::string& name, const std::string& content) {
    const std::string path = (dir / name).string();
    std::ofstream(path, std::ios::binary) << content;
    files.push_back(path);
    bytes += content.size();
  }
};

Fixture& Files() {
  static Fixture fixture;
  return fixture;
}

void StartSound() {
  static bool started = false;
  if (started) return;
  media::OpenAudioOutput = [](std::string*) { return platform::OpenPulledAudio(); };
  media::DSInit(0);
  core::Config.numObjs = 65535;
  started = true;
}

void BM_ReadSameBytes(benchmark::State& state) {
  Fixture& f = Files();
  std::vector<uint8_t> bytes;
  for (auto _ : state) {
    for (const auto& path : f.files) {
      platform::ReadWholeFile(path, bytes);
      benchmark::DoNotOptimize(bytes.data());
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.bytes));
}
BENCHMARK(BM_ReadSameBytes)->Unit(benchmark::kMillisecond);

enum LoadParts { kTextOnly = 0, kSoundsOnly = 1, kImagesOnly = 2, kEverything = 3 };

// A cold load every time: no sound or image of the previous iteration is reused.
void BM_LoadChart(benchmark::State& state) {
  Fixture& f = Files();
  StartSound();
  const auto parts = static_cast<LoadParts>(state.range(0));
  core::Config.NoWAV = !(parts & kSoundsOnly);
  core::Config.NoBGA = !(parts & kImagesOnly);
  for (auto _ : state) {
    state.PauseTiming();
    chart::UnloadBMS(false);
    media::ChartSounds.Clear();
    state.ResumeTiming();
    benchmark::DoNotOptimize(chart::BMSLoad(f.chart));
  }
  core::Config.NoWAV = false;
  core::Config.NoBGA = false;
  chart::UnloadBMS(false);
  media::ChartSounds.Clear();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.bytes));
}
BENCHMARK(BM_LoadChart)
    ->ArgName("parts")  // 0 chart text only, 1 sounds, 2 images, 3 everything
    ->Arg(kTextOnly)
    ->Arg(kSoundsOnly)
    ->Arg(kImagesOnly)
    ->Arg(kEverything)
    ->Unit(benchmark::kMillisecond);

// The same chart again right after a play: its sounds are kept, only the images load again.
void BM_ReloadSameChart(benchmark::State& state) {
  Fixture& f = Files();
  StartSound();
  chart::BMSLoad(f.chart);
  for (auto _ : state) {
    chart::UnloadBMS(true);
    benchmark::DoNotOptimize(chart::BMSLoad(f.chart));
  }
  chart::UnloadBMS(false);
  media::ChartSounds.Clear();
}
BENCHMARK(BM_ReloadSameChart)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
