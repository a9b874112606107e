// Loading a chart's worth of key sounds: 500 short WAV files and 100 short MP3 files made here,
// in MB/s of file bytes, next to reading the same WAV bytes from disk.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "media/sound.h"
#include "media/sound_device.h"
#include "platform/audio_device.h"
#include "platform/encode.h"
#include "platform/records.h"

namespace {

namespace fs = std::filesystem;

// Samples are interleaved and the sine runs on over all of them, so the two channels of a stereo
// file differ slightly. The seed shifts the phase, which gives files of equal format and length
// different content. The result is a string so that it can be streamed straight into a file.
std::string Wave(uint16_t channels, uint32_t rate, size_t frames, int seed) {
  std::vector<int16_t> samples(frames * channels);
  for (size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<int16_t>(8000 * std::sin(0.02 * static_cast<double>(i + seed)));
  }
  const std::vector<uint8_t> wav = platform::EncodeWav16(samples, channels, static_cast<int>(rate));
  return std::string(wav.begin(), wav.end());
}

// Owns the sound files on disk and the sound device for the whole run. The destructor shuts the
// device down before it deletes the folder.
struct Corpus {
  fs::path dir;
  std::vector<std::string> wavs, mp3s;
  uint64_t wavBytes = 0, mp3Bytes = 0;

  Corpus() {
    dir = fs::temp_directory_path() / ("kvr_bench_sound_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    for (int i = 0; i < 500; ++i) {
      // Key sounds: 0.1 to 0.5 s, mono and stereo, 44100 and 22050 Hz.
      const uint16_t ch = static_cast<uint16_t>(1 + i % 2);
      const uint32_t rate = i % 3 == 0 ? 22050 : 44100;
      const std::string path = (dir / ("k" + std::to_string(i) + ".wav")).string();
      // The length steps through tenths of a second: i = 4 gives 44100 / 10 * 5 = 22050 mono
      // frames, or 0.5 s.
      std::ofstream(path, std::ios::binary) << Wave(ch, rate, rate / 10 * (1 + i % 5), i);
      wavs.push_back(path);
      wavBytes += fs::file_size(path);
    }
    // One MP3 made by the encoder when it is installed, else the test fixture; 100 copies.
    const std::string source = (dir / "src.wav").string();
    std::ofstream(source, std::ios::binary) << Wave(2, 44100, 44100 * 3 / 10, 7);
    const std::string made = (dir / "src.mp3").string();
    const std::string cmd = "lame --quiet -b 128 '" + source + "' '" + made + "' 2>/dev/null";
    std::string mp3Source = made;
    // Both checks matter: a failed command or an absent output file switches to the fixture, which
    // is found relative to this source file's compile-time path.
    if (std::system(cmd.c_str()) != 0 || !fs::exists(made)) {
      mp3Source = (fs::path(__FILE__).parent_path().parent_path() / "tests/fixtures/sound/tone.mp3")
                      .string();
    }
    for (int i = 0; i < 100; ++i) {
      const std::string path = (dir / ("m" + std::to_string(i) + ".mp3")).string();
      fs::copy_file(mp3Source, path, fs::copy_options::overwrite_existing);
      mp3s.push_back(path);
      mp3Bytes += fs::file_size(path);
    }
    // Set before DSInit, so that the device is started with the pulled output, which LoadAll later
    // advances by hand.
    media::OpenAudioOutput = [](std::string*) { return platform::OpenPulledAudio(); };
    media::DSInit(0);
  }
  ~Corpus() {
    media::DSQuit();
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

Corpus& TheCorpus() {
  // Built on the first call and shared by the benchmarks; they call this before their timed loops,
  // so making the files is not measured.
  static Corpus corpus;
  return corpus;
}

void BM_ReadWavBytes(benchmark::State& state) {
  Corpus& c = TheCorpus();
  std::vector<uint8_t> bytes;
  for (auto _ : state) {
    for (const auto& path : c.wavs) {
      platform::ReadWholeFile(path, bytes);
      benchmark::DoNotOptimize(bytes.data());
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c.wavBytes));
}
BENCHMARK(BM_ReadWavBytes)->Unit(benchmark::kMillisecond);

void LoadAll(benchmark::State& state, const std::vector<std::string>& files, uint64_t bytes) {
  for (auto _ : state) {
    for (size_t i = 0; i < files.size(); ++i) {
      media::SoundPtr s = media::ChartSounds.Add("#" + std::to_string(i));
      std::string path = files[i];
      if (!s->Loadfile(path)) state.SkipWithError("a sound did not load");
    }
    // Releasing the sounds is left out of the time, and the next pass adds the same keys, "#0"
    // upwards, afresh.
    state.PauseTiming();
    media::ChartSounds.ReleaseLike("*");
    media::DSObject->GetMixer()->Mix(nullptr, 0);  // lets the mixer hand released voices back
    state.ResumeTiming();
  }
  // The rate counts file bytes, so for MP3 it is the compressed size, not the decoded samples.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void BM_LoadWav(benchmark::State& state) { LoadAll(state, TheCorpus().wavs, TheCorpus().wavBytes); }
BENCHMARK(BM_LoadWav)->Unit(benchmark::kMillisecond);

void BM_LoadMp3(benchmark::State& state) { LoadAll(state, TheCorpus().mp3s, TheCorpus().mp3Bytes); }
BENCHMARK(BM_LoadMp3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
