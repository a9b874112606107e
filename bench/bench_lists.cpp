// The list figures: loading and saving a juke list of 10,000 entries (target: under 50 ms each),
// the header scan of one chart against the full chart read (reader and preparation) of the same
// file, and the list sorts on 10,000 entries in the orders a list comes in.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench_charts.h"
#include "chart/bms_reader.h"
#include "chart/chart_hooks.h"
#include "chart/chart_model.h"
#include "chart/chart_prepare.h"
#include "core/clock.h"
#include "core/log.h"
#include "core/settings.h"
#include "platform/message_box.h"
#include "platform/records.h"
#include "select/header_scan.h"
#include "select/list_sort.h"
#include "select/song_list.h"

namespace {

namespace fs = std::filesystem;

constexpr int kEntries = 10000;

struct Folder {
  fs::path dir;
  Folder() {
    dir = fs::temp_directory_path() / ("kvrbench-lists-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~Folder() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

Folder& Temp() {
  static Folder folder;
  return folder;
}

// Entries as a scan of a large collection leaves them: Japanese and Latin titles, long paths.
std::vector<chart::ChartHeader> Entries(int n) {
  std::mt19937 random(5);
  std::vector<chart::ChartHeader> entries(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    chart::ChartHeader& e = entries[static_cast<size_t>(i)];
    e.Title = (i % 3 == 0 ? "夜明けの歌 " : "Song of the night ") + std::to_string(random() % 5000) + " [HYPER]";
    e.Artist = i % 2 ? "テスト作曲者" : "artist " + std::to_string(random() % 300);
    e.Genre = "GENRE " + std::to_string(random() % 40);
    e.Bpm = 150;
    e.PlayLevel = static_cast<int32_t>(random() % 13);
    e.LengthMs = 120000 + static_cast<int32_t>(random() % 60000);
    e.StageFile = "stage.bmp";
    e.WavCount = 400;
    e.BmpCount = 20;
    e.FilePath = "/home/player/BMS/packs/pack " + std::to_string(i / 100) + "/song " + std::to_string(i) +
                 "/chart_" + std::to_string(i) + ".bms";
  }
  return entries;
}

void Put(const std::vector<chart::ChartHeader>& entries) {
  songselect::SongList = entries;
  songselect::SongListLast = static_cast<int32_t>(entries.size()) - 1;
  songselect::ResizeListMarks();
}

void BM_SaveJukeList(benchmark::State& state) {
  Put(Entries(kEntries));
  const std::string path = (Temp().dir / "big.kvl").string();
  for (auto _ : state) benchmark::DoNotOptimize(songselect::SaveListFile(path, true));
  state.counters["bytes"] = static_cast<double>(fs::file_size(path));
}
BENCHMARK(BM_SaveJukeList)->Unit(benchmark::kMillisecond);

void BM_LoadJukeList(benchmark::State& state) {
  Put(Entries(kEntries));
  const std::string path = (Temp().dir / "load.kvl").string();
  songselect::SaveListFile(path, true);
  for (auto _ : state) {
    if (!songselect::LoadListFile(path, true)) state.SkipWithError("not loaded");
  }
  state.counters["entries"] = songselect::SongListLast + 1;
}
BENCHMARK(BM_LoadJukeList)->Unit(benchmark::kMillisecond);

// One chart of about 60 KB on disk, scanned as the folder scan scans it and read as a play
// loads it (reader and preparation, no sounds or images).
const std::string& ChartFile() {
  static const std::string path = [] {
    const std::string file = (Temp().dir / "chart.bms").string();
    std::ofstream(file, std::ios::binary) << benchcharts::BuildChart(170, 6, 300);
    return file;
  }();
  return path;
}

void BM_HeaderScanOfChart(benchmark::State& state) {
  const std::string& path = ChartFile();
  Put({chart::ChartHeader{}});
  for (auto _ : state) {
    songselect::ScanBMSHeader(path, 0);
    benchmark::DoNotOptimize(songselect::SongList[0].LengthMs);
  }
  state.counters["bytes"] = static_cast<double>(fs::file_size(path));
}
BENCHMARK(BM_HeaderScanOfChart)->Unit(benchmark::kMicrosecond);

void BM_FullReadOfChart(benchmark::State& state) {
  const std::string& path = ChartFile();
  core::ResetConfig();
  core::Config.numObjs = 65535;
  core::Config.RealHiSpeed = 1.0f;
  core::InitJudgeWindowTable();
  chart::InitDigitTables();
  chart::ResetAll();
  for (auto _ : state) {
    core::ResetLog();
    chart::BMSInit();
    chart::BMSRead(path);
    chart::BMSPrepare();
    benchmark::DoNotOptimize(chart::Prepared.SongLengthMs);
  }
}
BENCHMARK(BM_FullReadOfChart)->Unit(benchmark::kMicrosecond);

enum Order { kRandom = 0, kSorted = 1, kReversed = 2, kAllEqual = 3, kOrganPipe = 4 };

// Sorting 10,000 entries by level (13 levels: many equal keys) or by title, from lists in
// several orders. Each iteration sorts a fresh copy.
void BM_SortList(benchmark::State& state) {
  const bool byTitle = state.range(0) != 0;
  const auto order = static_cast<Order>(state.range(1));
  std::vector<chart::ChartHeader> entries = Entries(kEntries);
  auto keyLess = [&](const chart::ChartHeader& a, const chart::ChartHeader& b) {
    return byTitle ? songselect::TextSortKey(a.Title) < songselect::TextSortKey(b.Title) : a.PlayLevel < b.PlayLevel;
  };
  if (order == kSorted || order == kReversed || order == kOrganPipe) std::stable_sort(entries.begin(), entries.end(), keyLess);
  if (order == kReversed) std::reverse(entries.begin(), entries.end());
  if (order == kOrganPipe) std::reverse(entries.begin() + kEntries / 2, entries.end());
  if (order == kAllEqual)
    for (auto& e : entries) e.PlayLevel = 7, e.Title = "same";
  for (auto _ : state) {
    state.PauseTiming();
    Put(entries);
    state.ResumeTiming();
    if (byTitle) {
      songselect::SortListByTitle();
    } else {
      songselect::SortListByLevel();
    }
  }
}
BENCHMARK(BM_SortList)
    ->ArgNames({"title", "order"})  // order: 0 random, 1 sorted, 2 reversed, 3 all equal, 4 organ pipe
    ->ArgsProduct({{0, 1}, {kRandom, kSorted, kReversed, kAllEqual, kOrganPipe}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
