// Looking up the sounds of a chart made on Windows: every name differs from the file in letter
// case, so each lookup falls back to the case-insensitive search of the chart's folder. Names
// of many "./" components, and lone-CR text split into lines, at n and 10n: linear.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "platform/text.h"

namespace {

void BM_ResolveMiscasedSounds(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  auto dir = std::filesystem::temp_directory_path() / "kvrbench-resolve";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "key%04d.wav", i);
    // The temporary stream closes at the end of this statement, so the file exists with its one
    // byte before the lookups start.
    std::ofstream(dir / name).put('x');
    // Only the file name is put in upper case, and it is joined with a backslash: key0007.wav is
    // looked up as KEY0007.WAV after the folder's own spelling.
    names.push_back(dir.string() + "\\" + platform::ToUpperAscii(name));
  }
  for (auto _ : state) {
    for (const auto& n : names) benchmark::DoNotOptimize(platform::ResolvePath(n));
  }
  state.SetItemsProcessed(state.iterations() * count);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ResolveMiscasedSounds)->Arg(1296)->Unit(benchmark::kMillisecond);

void BM_DecodeCp932(benchmark::State& state) {
  std::string text;
  // Each line mixes ASCII with bytes above 0x7F, so a path for plain ASCII alone cannot decode it.
  for (int i = 0; i < 2000; ++i) text += "#TITLE \x82\xA0\x8A\xBF\xB1 test line\r\n";
  for (auto _ : state) benchmark::DoNotOptimize(platform::Cp932ToUtf8(text));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_DecodeCp932);

void BM_ResolveManyComponents(benchmark::State& state) {
  auto dir = std::filesystem::temp_directory_path() / "kvrbench-components";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "kick.wav").put('x');
  std::string name = dir.string();
  // Each "/." names the same folder again, so the name grows by two bytes a step while the file it
  // leads to stays the same. The last component still differs from kick.wav in case.
  for (int64_t i = 0; i < state.range(0); ++i) name += "/.";
  name += "/KICK.WAV";
  for (auto _ : state) benchmark::DoNotOptimize(platform::ResolvePath(name));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(name.size()));
  state.counters["name_bytes"] = static_cast<double>(name.size());
  std::filesystem::remove_all(dir);
}
// The last argument makes a name of over 80,000 bytes, far beyond what Linux accepts as a path in
// one file call.
BENCHMARK(BM_ResolveManyComponents)->Arg(180)->Arg(1800)->Arg(40000);

void BM_SplitLoneCrLines(benchmark::State& state) {
  std::string text;
  // Each line is 16 bytes with its CR, so the arguments give 160,000 and 1,600,000 bytes. The text
  // holds no LF at all: a splitter that searched ahead for one on every line would take quadratic
  // time.
  for (int64_t i = 0; i < state.range(0); ++i) text += "#00111:01020304\r";
  for (auto _ : state) benchmark::DoNotOptimize(platform::SplitLines(text));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_SplitLoneCrLines)->Arg(10000)->Arg(100000);

}  // namespace

BENCHMARK_MAIN();
