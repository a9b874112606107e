// Reading plus preparation of charts built in memory: a large 999-measure chart (about 50,000
// notes, tempo changes every few measures) at several lengths to show the cost is linear, and a
// typical 7-key chart.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>

#include "chart/bms_reader.h"
#include "chart/chart_model.h"
#include "chart/chart_prepare.h"
#include "core/clock.h"
#include "core/settings.h"

namespace {

std::string Id(int v) {
  static const char* digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  return {digits[(v / 36) % 36], digits[v % 36]};
}

// notesPerLanePerMeasure of 16 slots on each of the eight player-1 lanes, background sounds,
// and a tempo change (channel 3 or 8) every fourth measure.
std::string BuildChart(int measures, int notesPerLane, int wavs) {
  std::mt19937 random(12345);
  std::string text;
  text += "#PLAYER 1\r\n#GENRE BENCH\r\n#TITLE benchmark chart\r\n#ARTIST bench\r\n#BPM 150\r\n";
  text += "#PLAYLEVEL 12\r\n#RANK 2\r\n#TOTAL 400\r\n";
  for (int i = 1; i <= wavs; ++i) text += "#WAV" + Id(i) + " sound" + std::to_string(i) + ".wav\r\n";
  for (int i = 1; i <= 20; ++i)
    text += "#BPM" + Id(i) + " " + std::to_string(120 + i * 3) + ".5\r\n";
  char head[16];
  for (int m = 0; m < measures; ++m) {
    for (int lane : {11, 12, 13, 14, 15, 16, 18, 19}) {
      std::string data(32, '0');
      for (int k = 0; k < notesPerLane; ++k) {
        const int slot = static_cast<int>(random() % 16);
        const std::string id = Id(1 + static_cast<int>(random() % wavs));
        data[slot * 2] = id[0];
        data[slot * 2 + 1] = id[1];
      }
      std::snprintf(head, sizeof head, "#%03d%02d:", m, lane);
      text += head + data + "\r\n";
    }
    std::snprintf(head, sizeof head, "#%03d01:", m);
    text += head + Id(1 + m % wavs) + "00" + Id(2 + m % wavs) + "00\r\n";
    if (m % 4 == 0) {
      std::snprintf(head, sizeof head, "#%03d%02d:", m, m % 8 == 0 ? 3 : 8);
      text += head + (m % 8 == 0 ? std::string("96") : Id(1 + m % 20)) + "\r\n";
    }
  }
  return text;
}

void ReadAndPrepare(benchmark::State& state, const std::string& text) {
  core::ResetConfig();
  core::Config.numObjs = 65535;
  core::Config.RealHiSpeed = 1.0f;
  core::InitJudgeWindowTable();
  int64_t objects = 0;
  for (auto _ : state) {
    chart::BMSInit();
    chart::BMSReadText(text, "/bench/chart.bms");
    if (!chart::BMSPrepare()) state.SkipWithError("chart refused");
    objects += chart::ObjectCount;
    benchmark::DoNotOptimize(chart::ChartId);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
  state.counters["objects/s"] = benchmark::Counter(static_cast<double>(objects),
                                                   benchmark::Counter::kIsRate);
  state.counters["notes"] = chart::NoteCount[0];
  state.counters["text_KB"] = static_cast<double>(text.size()) / 1024.0;
}

void BM_LargeChart(benchmark::State& state) {
  const std::string text = BuildChart(static_cast<int>(state.range(0)), 8, 1000);
  ReadAndPrepare(state, text);
}
BENCHMARK(BM_LargeChart)->Arg(250)->Arg(500)->Arg(999)->Unit(benchmark::kMillisecond);

void BM_Typical7KeyChart(benchmark::State& state) {
  const std::string text = BuildChart(120, 2, 300);
  ReadAndPrepare(state, text);
}
BENCHMARK(BM_Typical7KeyChart)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
