// `bmstool info` on a tiny chart, as a script runs it: the whole process from start to exit
// (loading the program and its libraries, reading and preparing the chart, printing). The
// promise is under 5 ms; `bmstool` without a command shows the floor of starting it at all.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/paths.h"

extern char** environ;

namespace {

// Runs the tool with its output thrown away; false when it could not be started or exited
// otherwise than expected (a run that failed early would be timed as a fast one).
bool Run(const std::vector<std::string>& args, int expectedExit) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return false;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == expectedExit;
}

void BM_BmstoolInfoOnATinyChart(benchmark::State& state) {
  const std::string tool = platform::ExecutableDir() + "/../bmstool";
  // A name of its own: other runs on the machine may use the temporary folder at the same time.
  const auto chart = std::filesystem::temp_directory_path() / ("kvrbench-tiny-" + std::to_string(getpid()) + ".bms");
  std::ofstream(chart) << "#TITLE t\r\n#BPM 120\r\n#WAV01 a.wav\r\n#00111:01\r\n";
  const bool withChart = state.range(0) != 0;
  std::vector<std::string> args = {tool};
  if (withChart) args = {tool, "info", chart.string()};
  const int expectedExit = withChart ? 0 : 2;  // without a command: the usage text, exit 2
  for (auto _ : state) {
    if (!Run(args, expectedExit)) {
      state.SkipWithError("bmstool could not be started or failed");
      break;
    }
  }
  state.SetLabel(withChart ? "info CHART" : "no command");
  std::filesystem::remove(chart);
}
BENCHMARK(BM_BmstoolInfoOnATinyChart)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
