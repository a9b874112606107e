// Loading default.brd from the generated data folder with all its images (promised: under
// 20 ms), and the share of it that is image decoding: the same images loaded alone, and the
// skin text read with no image present.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "chart/chart_prepare.h"
#include "core/clock.h"
#include "core/log.h"
#include "draw/skin.h"
#include "draw/skin_positions.h"
#include "media/image.h"
#include "media/screen.h"
#include "platform/paths.h"
#include "platform/records.h"
#include "platform/text.h"

namespace {

const std::string kData = KVR_DATA_DIR;

void SetUp(platform::PixelDepth depth) {
  core::AppPath = kData.substr(0, kData.rfind('/'));
  media::Screen.ScreenDepth = depth;
  media::Screen.BgaWidth = media::Screen.BgaHeight = 256;
  chart::Prepared.PlayerCount = 1;
}

platform::PixelDepth DepthOf(const benchmark::State& state) {
  return state.range(0) == 16 ? platform::PixelDepth::k16 : platform::PixelDepth::k32;
}

void LoadDefaultSkin(benchmark::State& state) {
  SetUp(DepthOf(state));
  for (auto _ : state) {
    core::ResetLog();
    draw::loadSkin(kData + "/default.brd", 0);
    benchmark::DoNotOptimize(draw::SkinClipCount);
  }
  if (!draw::SkinMissingImages.empty() || draw::SkinClipCount < 0) state.SkipWithError("skin did not load");
  state.SetLabel(state.range(0) == 16 ? "RGB565" : "XRGB8888");
}
BENCHMARK(LoadDefaultSkin)->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);

// The images default.brd names (its BACKBG and FILE lines), decoded into surfaces.
void DecodeDefaultSkinImages(benchmark::State& state) {
  SetUp(DepthOf(state));
  std::string text;
  platform::ReadWholeFile(kData + "/default.brd", text);
  std::vector<std::string> images;
  for (const std::string& line : platform::SplitLines(text)) {
    if (line.rfind("#FILE", 0) != 0 && line.rfind("#BACKBG", 0) != 0) continue;
    std::string name = line.substr(line.find(' ') + 1);
    name = name.substr(0, name.find_first_of(", "));
    images.push_back(draw::SkinImagePath(name));
  }
  for (auto _ : state) {
    for (const std::string& path : images) {
      platform::SurfacePtr surface;
      platform::Rect rect{};
      media::LoadImageFile(path, surface, rect);
      benchmark::DoNotOptimize(surface.get());
    }
    core::ResetLog();
  }
  state.SetLabel(std::to_string(images.size()) + " images");
}
BENCHMARK(DecodeDefaultSkinImages)->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);

// The same skin text with its images missing: the reading of the lines alone.
void ReadDefaultSkinText(benchmark::State& state) {
  SetUp(platform::PixelDepth::k16);
  std::string text;
  platform::ReadWholeFile(kData + "/default.brd", text);
  const std::string path = (std::filesystem::temp_directory_path() / "kvr_bench_skin_text.brd").string();
  std::string noImages;
  for (const std::string& line : platform::SplitLines(text)) {
    if (line.rfind("#FILE", 0) == 0 || line.rfind("#BACKBG", 0) == 0) continue;
    noImages += line + "\n";
  }
  platform::WriteFileIfChanged(path, std::string_view(noImages));
  for (auto _ : state) {
    core::ResetLog();
    draw::loadSkin(path, 0);
    benchmark::DoNotOptimize(draw::SkinClipCount);
  }
  platform::RemoveFile(path);
}
BENCHMARK(ReadDefaultSkinText)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
