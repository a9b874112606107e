// Reading plus preparation of charts built in memory: a large 999-measure chart (about 50,000
// notes, tempo changes every few measures) at several lengths to show the cost is linear, a
// typical 7-key chart, the kinds that are slow for their size (192-pair lines in short measures
// with tempo objects on most measures, many #RANDOM blocks), and lone-CR line ends at n and 10n.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>

#include "chart/bms_reader.h"
#include "chart/chart_model.h"
#include "chart/chart_prepare.h"
#include "core/clock.h"
#include "core/settings.h"

#include "bench_charts.h"

namespace {

using benchcharts::BuildChart;
using benchcharts::Id;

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
    benchmark::DoNotOptimize(chart::Prepared.ChartId);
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

void BM_DenseShortMeasures(benchmark::State& state) {
  const std::string text = benchcharts::BuildDenseShortMeasureChart(static_cast<int>(state.range(0)));
  ReadAndPrepare(state, text);
}
BENCHMARK(BM_DenseShortMeasures)->Arg(8)->Arg(80)->Unit(benchmark::kMillisecond);

void BM_RandomBlocks(benchmark::State& state) {
  const std::string text = benchcharts::BuildRandomBlockChart(static_cast<int>(state.range(0)));
  ReadAndPrepare(state, text);
}
BENCHMARK(BM_RandomBlocks)->Arg(100)->Arg(999)->Unit(benchmark::kMillisecond);

// Linear in the text whatever its line ends: the same chart with lone CRs at n and 10n bytes.
void BM_LoneCrLineEnds(benchmark::State& state) {
  const std::string text =
      benchcharts::WithLoneCr(BuildChart(static_cast<int>(state.range(0)), 8, 1000));
  ReadAndPrepare(state, text);
}
BENCHMARK(BM_LoneCrLineEnds)->Arg(99)->Arg(990)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
