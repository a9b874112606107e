// The folder scan of 1,000 and 10,000 generated charts (30-80 KB each, ten charts a folder in
// folders two levels below ten search-path lines), against reading the same bytes in the same
// run the way cat does (open, read in 64 KB pieces, close).
//
// warm: the files are in the page cache (they were just written and read).
// cold: before each iteration every chart's pages are dropped from the cache, file by file
// (posix_fadvise DONTNEED: only these files, nothing else on the machine), so the reads go to
// the disk, or to whatever cache the disk has below this machine.
//
// The tree is made in a temporary folder on the first run and removed at the end.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench_charts.h"
#include "core/clock.h"
#include "core/log.h"
#include "core/utils.h"
#include "platform/message_box.h"
#include "chart/bms_reader.h"
#include "platform/records.h"
#include "select/folder_scan.h"
#include "select/header_scan.h"
#include "select/list_discovery.h"
#include "select/song_list.h"

namespace {

namespace fs = std::filesystem;

constexpr int kGroups = 10;          // search-path lines
constexpr int kChartsPerFolder = 10;

// Charts of 30-80 KB: the generator's size grows with its measures (about 350 bytes each).
std::vector<std::string> ChartTemplates() {
  std::vector<std::string> charts;
  std::mt19937 random(99);
  while (charts.size() < 24) {
    const int measures = 80 + static_cast<int>(random() % 150);
    std::string text = benchcharts::BuildChart(measures, 6, 300);
    if (text.size() >= 30000 && text.size() <= 80000) charts.push_back(std::move(text));
  }
  return charts;
}

struct Tree {
  std::string program;  // the program folder; its _kvrfiles is the data folder
  std::vector<std::string> charts;
  uint64_t bytes = 0;
};

// root/gG/sS/cC.bms: kGroups groups of (total / kGroups / kChartsPerFolder) folders.
Tree MakeTree(const fs::path& base, int total) {
  static const std::vector<std::string> templates = ChartTemplates();
  Tree tree;
  tree.program = (base / ("program" + std::to_string(total))).string();
  const fs::path data = fs::path(tree.program) / "_kvrfiles";
  fs::create_directories(data / "jukelist");
  const int foldersPerGroup = total / kGroups / kChartsPerFolder;
  std::string searchDirs;
  int n = 0;
  for (int g = 0; g < kGroups; ++g) {
    const fs::path group = base / ("songs" + std::to_string(total)) / ("g" + std::to_string(g));
    searchDirs += group.string() + "\r\n";
    for (int s = 0; s < foldersPerGroup; ++s) {
      const fs::path folder = group / ("s" + std::to_string(s));
      fs::create_directories(folder);
      for (int c = 0; c < kChartsPerFolder; ++c, ++n) {
        const std::string& text = templates[static_cast<size_t>(n) % templates.size()];
        const std::string path = (folder / ("c" + std::to_string(c) + (c % 3 == 0 ? ".bme" : ".bms"))).string();
        std::ofstream(path, std::ios::binary) << text;
        tree.charts.push_back(path);
        tree.bytes += text.size();
      }
    }
  }
  std::ofstream(data / "kvr_searchdir.txt", std::ios::binary) << searchDirs;
  return tree;
}

struct Trees {
  fs::path base;
  Tree small, large;
  Trees() {
    base = fs::temp_directory_path() / ("kvrbench-scan-" + std::to_string(getpid()));
    fs::remove_all(base);
    small = MakeTree(base, 1000);
    large = MakeTree(base, 10000);
    sync();  // written back, so the cold runs can drop the pages
  }
  ~Trees() {
    std::error_code ec;
    fs::remove_all(base, ec);
  }
};

Trees& GetTrees() {
  static Trees trees;
  return trees;
}

const Tree& TreeOf(int64_t charts) { return charts == 1000 ? GetTrees().small : GetTrees().large; }

void DropFromCache(const std::vector<std::string>& files) {
  for (const auto& path : files) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    close(fd);
  }
}

// What cat does with every file.
uint64_t CatAll(const std::vector<std::string>& files) {
  static char buffer[65536];
  uint64_t total = 0;
  for (const auto& path : files) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    for (ssize_t r; (r = read(fd, buffer, sizeof buffer)) > 0;) total += static_cast<uint64_t>(r);
    close(fd);
  }
  return total;
}

void BM_ReadSameBytes(benchmark::State& state) {
  const Tree& tree = TreeOf(state.range(0));
  const bool cold = state.range(1) != 0;
  for (auto _ : state) {
    if (cold) {
      state.PauseTiming();
      DropFromCache(tree.charts);
      state.ResumeTiming();
    }
    benchmark::DoNotOptimize(CatAll(tree.charts));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * tree.bytes));
  state.counters["charts"] = static_cast<double>(tree.charts.size());
}

// The same with the walk that finds the files, as `find ... -exec cat {} +` does it.
void BM_FindAndCat(benchmark::State& state) {
  const Tree& tree = TreeOf(state.range(0));
  const fs::path root = fs::path(tree.charts.front()).parent_path().parent_path().parent_path();
  std::vector<std::string> found;
  for (auto _ : state) {
    found.clear();
    for (const auto& entry : fs::recursive_directory_iterator(root))
      if (entry.is_regular_file()) found.push_back(entry.path().string());
    benchmark::DoNotOptimize(CatAll(found));
  }
  if (found.size() != tree.charts.size()) state.SkipWithError("files missed");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * tree.bytes));
}
BENCHMARK(BM_FindAndCat)->ArgNames({"charts"})->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The split: every chart read whole the way the scan reads it, and read and header-scanned.
void BM_ReadCharts(benchmark::State& state) {
  const Tree& tree = TreeOf(state.range(0));
  const bool scan = state.range(1) != 0;
  std::vector<uint8_t> bytes;
  chart::ChartHeader entry;
  for (auto _ : state) {
    for (const auto& path : tree.charts) {
      platform::ReadWholeFile(path, bytes, chart::kMaxChartBytes);
      if (scan)
        songselect::ScanChartHeader(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                                    path, entry);
      benchmark::DoNotOptimize(bytes.data());
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * tree.bytes));
}
BENCHMARK(BM_ReadCharts)->ArgNames({"charts", "scan"})->Args({10000, 0})->Args({10000, 1})->Unit(benchmark::kMillisecond);

// The header scan alone, on one chart's bytes in memory.
void BM_ScanBytes(benchmark::State& state) {
  const std::string text = benchcharts::BuildChart(150, 6, 300);
  chart::ChartHeader entry;
  for (auto _ : state) {
    songselect::ScanChartHeader(text, "/x.bms", entry);
    benchmark::DoNotOptimize(entry.LengthMs);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ScanBytes);

// MakeBMSListFile as the menu's search button runs it: every folder listed, every chart read
// and scanned, ten juke lists written, the juke lists rediscovered.
void BM_FolderScan(benchmark::State& state) {
  const Tree& tree = TreeOf(state.range(0));
  const bool cold = state.range(1) != 0;
  platform::MessageBoxRecorder boxes;
  platform::SetMessageBoxSink(&boxes);
  core::AppPath = tree.program;
  songselect::ScanTotals totals;
  for (auto _ : state) {
    state.PauseTiming();
    core::ResetLog();
    core::ResetFileSearch();
    if (cold) DropFromCache(tree.charts);
    state.ResumeTiming();
    songselect::MakeBMSListFile(false, &totals);
  }
  platform::SetMessageBoxSink(nullptr);
  if (totals.Charts != static_cast<int32_t>(tree.charts.size())) state.SkipWithError("charts missed");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * tree.bytes));
  state.counters["charts"] = totals.Charts;
  state.counters["lists"] = totals.Lists;
}

// charts, cold
BENCHMARK(BM_ReadSameBytes)->ArgNames({"charts", "cold"})->Args({1000, 0})->Args({10000, 0})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FolderScan)->ArgNames({"charts", "cold"})->Args({1000, 0})->Args({10000, 0})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadSameBytes)->ArgNames({"charts", "cold"})->Args({10000, 1})->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FolderScan)->ArgNames({"charts", "cold"})->Args({10000, 1})->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
