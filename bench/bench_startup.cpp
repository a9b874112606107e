// The start-up figure: from the program's entry (Main) through the start button and the whole
// start sequence to the first presented frame of the song select, on the in-memory display with
// a sound device that plays into nothing. Targets: under 1 s with the demo songs, under 2 s with
// 10,000 charts already in juke lists.
//
// Cases: the demo songs' first start (no juke list yet: the menu's start scans the demo folder),
// the demo songs listed (a later start), and 10,000 charts in 20 juke lists of 500.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "headless_main.h"
#include "chart/chart_model.h"
#include "core/clock.h"
#include "core/settings.h"
#include "platform/display.h"
#include "platform/message_box.h"
#include "platform/pump.h"
#include "select/list_discovery.h"
#include "select/song_list.h"
#include "shell/app_main.h"
#include "shell/exit_app.h"
#include "shell/menu_form.h"
#include "shell/start.h"
#include "shell/wiring.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct ProgramFolder {
  fs::path dir;
  explicit ProgramFolder(const std::string& name) {
    dir = fs::temp_directory_path() / ("kvrbench-start-" + name + "-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy(KVR_DATA_DIR, dir / "_kvrfiles", fs::copy_options::recursive);
    for (const char* player : {"kvr_conf.ini", "kvr_keycnf.dat"}) fs::remove(dir / "_kvrfiles" / player);
    for (const char* sub : {"jukelist", "courselist"}) fs::remove_all(dir / "_kvrfiles" / sub);
  }
  ~ProgramFolder() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

// The juke lists the song select had at its first frame, for the report.
int32_t gJukeListsAtFirstFrame = 0;

// One start: Main, the start button, the sequence up to the first song-select frame, where the
// window is closed (the exit's saving is outside the figure). Milliseconds, -1 when the song
// select was never reached.
double StartOnce(const fs::path& folder) {
  platform::MemoryDisplay display;
  platform::MessageBoxRecorder boxes;
  shell::ResetAll();
  shell::WireAll();
  platform::SetDisplay(&display);
  platform::SetMessageBoxSink(&boxes);
  shell::ProgramFolder = folder.string();
  shell::Exit.EndProcess = [](int) {};
  Clock::time_point firstFrame{};
  bool closed = false;
  display.onPresent = [&](const platform::Surface&) {
    if (shell::StartSequence.MainLoopRunning && !closed) {
      closed = true;
      firstFrame = Clock::now();
      gJukeListsAtFirstFrame = songselect::JukeListsLast + 1;
      platform::SendWindowMessage(platform::kGameWindow, platform::kWmClose, 0, 0);
    }
  };
  const auto t0 = Clock::now();
  if (shell::Main({}) == 0) shell::cmdNorm_Click();
  display.onPresent = nullptr;
  platform::SetDisplay(nullptr);
  platform::SetMessageBoxSink(nullptr);
  shell::ResetAll();
  if (!closed) return -1;
  return std::chrono::duration<double, std::milli>(firstFrame - t0).count();
}

void Report(benchmark::State& state, double ms) {
  if (ms < 0) {
    state.SkipWithError("the song select was never reached");
    return;
  }
  state.SetIterationTime(ms / 1000.0);
  state.counters["juke_lists"] = gJukeListsAtFirstFrame;
}

void BM_StartDemoSongsFirstStart(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    ProgramFolder folder("first");
    state.ResumeTiming();
    Report(state, StartOnce(folder.dir));
  }
}
BENCHMARK(BM_StartDemoSongsFirstStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_StartDemoSongsListed(benchmark::State& state) {
  ProgramFolder folder("listed");
  StartOnce(folder.dir);  // the first start makes the juke list
  for (auto _ : state) Report(state, StartOnce(folder.dir));
}
BENCHMARK(BM_StartDemoSongsListed)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_StartTenThousandChartsListed(benchmark::State& state) {
  ProgramFolder folder("10000");
  // 20 juke lists of 500 charts, entries as a scan of a large collection leaves them.
  shell::ResetAll();
  core::AppPath = folder.dir.string();
  fs::create_directories(folder.dir / "_kvrfiles" / "jukelist");
  for (int list = 0; list < 20; ++list) {
    songselect::ClearList();
    for (int i = 0; i < 500; ++i) {
      chart::ChartHeader e;
      e.Title = "Song of the night " + std::to_string(list * 500 + i) + " [HYPER]";
      e.Artist = "artist " + std::to_string(i % 300);
      e.Genre = "GENRE " + std::to_string(i % 40);
      e.Bpm = 150;
      e.Player = 1;
      e.PlayLevel = 1 + i % 12;
      e.LengthMs = 120000;
      e.FilePath = "/music/collection " + std::to_string(list) + "/song " + std::to_string(i) + "/chart.bms";
      songselect::SongList.push_back(e);
      songselect::SongListLast = static_cast<int32_t>(songselect::SongList.size()) - 1;
    }
    songselect::SaveListFile((folder.dir / "_kvrfiles" / "jukelist" / ("collection " + std::to_string(list) + ".kvl")).string(),
                             true);
  }
  songselect::ClearList();
  shell::ResetAll();
  for (auto _ : state) Report(state, StartOnce(folder.dir));
}
BENCHMARK(BM_StartTenThousandChartsListed)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

KVR_HEADLESS_BENCHMARK_MAIN()
