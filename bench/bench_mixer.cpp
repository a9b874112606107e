// Cost of mixing 256 voices at mixed rates, pulled in device-sized buffers, for one second of
// output. The counter fraction_of_realtime is the share of one core the mixing takes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/mixer.h"

namespace {

void BM_Mix256Voices(benchmark::State& state) {
  platform::Mixer mixer;
  constexpr uint32_t kRates[] = {44100, 22050, 48000, 11025, 32000, 96000};
  std::vector<int> voices;
  for (int i = 0; i < 256; ++i) {
    const uint32_t rate = kRates[i % 6];
    const uint16_t channels = static_cast<uint16_t>(1 + i % 2);
    std::vector<uint8_t> pcm(static_cast<size_t>(rate / 4) * channels * 2);  // 0.25 s
    for (size_t s = 0; s + 1 < pcm.size(); s += 2) {
      const auto v = static_cast<int16_t>(2000 * std::sin(0.01 * static_cast<double>(s + i)));
      pcm[s] = static_cast<uint8_t>(v & 0xFF);
      pcm[s + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
    }
    int voice = -1;
    mixer.CreateVoice(platform::PcmFormat{channels, rate, 16}, pcm, voice);
    mixer.SetVolume(voice, -(i % 8) * 100);
    if (i % 5 == 0) mixer.SetFrequency(voice, rate + 1000);  // a scaled play speed
    mixer.Play(voice, true);
    voices.push_back(voice);
  }
  constexpr size_t kDeviceFrames = 256;
  std::vector<int16_t> out(kDeviceFrames * 2);
  for (auto _ : state) {
    for (size_t done = 0; done < 44100; done += kDeviceFrames) {
      mixer.Mix(out.data(), kDeviceFrames);
    }
    benchmark::DoNotOptimize(out.data());
  }
  // One iteration is one second of sound, so seconds per iteration is the real-time fraction.
  state.counters["fraction_of_realtime"] =
      benchmark::Counter(static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Mix256Voices)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
