// The song-select list screen: one frame composed on the back buffer (background, 13 wheel rows
// of Japanese titles, panels, the ranking ticker, the stage-picture preview) at rest, in 16 and
// 32 bits; and moving the cursor over a juke list of 10,000 charts (the move with its score
// file, then its frame), with the clear check on.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "headless_main.h"
#include "core/clock.h"
#include "core/game_state.h"
#include "core/settings.h"
#include "draw/bga.h"
#include "media/bitmap_font.h"
#include "media/screen.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "play/score_file.h"
#include "select/list_keys.h"
#include "select/screen_text.h"
#include "select/screens_wiring.h"
#include "select/select_images.h"
#include "select/song_list.h"
#include "select/song_select.h"
#include "select/song_select_screen.h"
#include "select/song_select_state.h"
#include "shell/wiring.h"

namespace {

platform::ManualClock Clock{1000};
platform::MemoryDisplay Display;

const char* const kTitles[] = {"東方の夜明け [ANOTHER]", "疾走する星屑 (HYPER)", "Crimson Gate [7KEYS]",
                               "残響のカノン", "夏祭りの記憶 -remix-", "Neon Rain", "千本桜 [LIGHT]",
                               "雪月花", "Starlight Avenue", "電脳少女 (EX)", "蒼の旋律", "FINAL BOSS"};

bool Open(int screenColors) {
  shell::ResetAll();
  platform::SetSystemClock(&Clock);
  platform::SetDisplay(&Display);
  const std::string data = KVR_DATA_DIR;
  core::AppPath = data.substr(0, data.rfind('/'));
  core::InitConstants();
  core::InitTimer();
  core::Config.ScreenColors = screenColors;
  core::Config.ddmode_Windowed = true;
  if (!media::DXInit()) return false;
  media::SaveWindowRect(true);
  media::SetupWindow();
  media::InitDD();
  media::CreateSurfaces();
  if (!media::ddsBack) return false;
  shell::WireAll();
  media::FontBMP.LoadFontConfig(data + "/graphic/font.dat");
  media::Screen.SysCharW = 8;
  media::Screen.SysCharH = 12;
  songselect::LoadSS();
  return songselect::ddsSelectBg != nullptr;
}

// A list of n entries with the titles above (in the order they repeat), on screen at rest.
void ShowList(int32_t n, const std::string& folder) {
  songselect::ClearList();
  for (int32_t i = 0; i < n; ++i) {
    chart::ChartHeader h;
    h.Title = kTitles[i % 12];
    h.Artist = "作曲者 " + std::to_string(i % 37);
    h.Genre = i % 2 ? "テクノ" : "TRANCE";
    h.PlayLevel = 1 + i % 12;
    h.Player = 1 + i % 3;
    h.BmpCount = i % 2;
    h.LengthMs = 90000 + i;
    h.FilePath = folder.empty() ? std::string() : folder + "/c" + std::to_string(i) + ".bms";
    songselect::SongList.push_back(h);
  }
  songselect::SongListLast = n - 1;
  songselect::ResizeListMarks();
  core::GameState = core::kStateSongList;
  songselect::ListScreen.JukeFileName = "benchmark.kvl";
  songselect::ListCursor = 0;
  songselect::SplitTitle();
  songselect::Wheel.WheelScroll = 0;
  songselect::Wheel.WheelSlide = 1;
  songselect::Wheel.WheelIntroMs = -10000;
  songselect::Wheel.WheelIntroLastMs = core::GetTime();
  // The ranking is in its ticker (more than 3.2 s after the move).
  songselect::Wheel.CursorMoveMs = core::NowMs - 4000;
  // A stage picture in the preview box.
  draw::ddsStagePicture = platform::Surface::Create(640, 480, media::Screen.ScreenDepth);
  draw::ddsStagePicture->BltColorFill(platform::Rect{}, 0x1234);
  media::ddsPreview->BltColorFill(platform::Rect{}, 0x4321);
}

void RestingFrame(benchmark::State& state) {
  if (!Open(static_cast<int>(state.range(0)))) {
    state.SkipWithError("no display");
    return;
  }
  core::Config.ShowClearedOnList = false;
  ShowList(40, "");
  songselect::ComposeSongSelect();  // the texts of the resting wheel, rasterised once
  const int64_t rasterised = songselect::ScreenText.Rasterised();
  for (auto _ : state) {
    Clock.Advance(16);
    songselect::ComposeSongSelect();
    benchmark::ClobberMemory();
  }
  state.counters["texts_rasterised"] = static_cast<double>(songselect::ScreenText.Rasterised() - rasterised);
  draw::ddsStagePicture.reset();
  shell::ResetAll();
}
// 1: 16-bit, 3: 32-bit.
BENCHMARK(RestingFrame)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

// 10,000 charts on disk (empty files, a score file for every tenth), the cursor moved one row per
// iteration and the frame drawn, the wheel still scrolling as it does while a key is held.
void MoveOverTenThousand(benchmark::State& state) {
  if (!Open(1)) {
    state.SkipWithError("no display");
    return;
  }
  const std::string folder = std::filesystem::temp_directory_path().string() + "/kvr_bench_select";
  std::filesystem::create_directories(folder);
  constexpr int32_t kCount = 10000;
  for (int32_t i = 0; i < kCount; ++i) {
    const std::string chart = folder + "/c" + std::to_string(i) + ".bms";
    if (!std::filesystem::exists(chart)) std::ofstream(chart) << "#TITLE x\r\n";
    if (i % 10 == 0 && !std::filesystem::exists(folder + "/c" + std::to_string(i) + ".ksd")) {
      const std::vector<uint8_t> bytes = play::EncodeScoreFile(play::ScoreFileData{});
      std::ofstream(folder + "/c" + std::to_string(i) + ".ksd", std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
  }
  core::Config.ShowClearedOnList = true;
  ShowList(kCount, folder);
  for (auto _ : state) {
    Clock.Advance(16);
    songselect::MoveCursor(-1);
    songselect::EaseWheel();
    songselect::ComposeSongSelect();
    benchmark::ClobberMemory();
  }
  // One frame at rest afterwards runs the clear check's one entry.
  songselect::Wheel.WheelScroll = 0;
  songselect::ComposeSongSelect();
  draw::ddsStagePicture.reset();
  shell::ResetAll();
}
BENCHMARK(MoveOverTenThousand)->Unit(benchmark::kMillisecond)->Iterations(2000);

}  // namespace

KVR_HEADLESS_BENCHMARK_MAIN()
