// Presenting one 640 x 480 frame: converting the back buffer to the texture format, and the
// whole present (convert, upload, draw) on SDL's dummy driver with its software renderer.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "platform/display.h"

namespace {

using platform::PixelDepth;
using platform::Rect;

// Each pixel's value comes from its position, so (1, 0) holds 31 and (0, 1) holds 17. The largest,
// at (639, 479), is 27952, which fits in 16 bits, so one formula serves both depths.
platform::SurfacePtr Frame(PixelDepth depth) {
  auto back = platform::Surface::Create(640, 480, depth);
  for (int32_t y = 0; y < 480; ++y)
    for (int32_t x = 0; x < 640; ++x) back->SetPixel(x, y, uint32_t(x * 31 + y * 17));
  return back;
}

void Convert(benchmark::State& state) {
  const PixelDepth depth = state.range(0) == 16 ? PixelDepth::k16 : PixelDepth::k32;
  auto back = Frame(depth);
  std::vector<uint32_t> texture(640 * 480);
  for (auto _ : state) {
    platform::ConvertToXrgb(*back, Rect{0, 0, 640, 480}, texture.data(), 640);
    // These two calls make the compiler treat the converted pixels as used, so it cannot drop the
    // writes.
    benchmark::DoNotOptimize(texture.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(Convert)->Arg(16)->Arg(32)->Unit(benchmark::kMicrosecond);

void PresentSdl(benchmark::State& state) {
  const PixelDepth depth = state.range(0) == 16 ? PixelDepth::k16 : PixelDepth::k32;
  auto display = platform::CreateSdlDisplay("bench");
  // Opening happens before the timed loop. Vsync is off here and the wait for vertical blank is
  // off in each present, so the figure holds work and not waiting.
  if (!display->Open(platform::DisplayMode{.windowed = true, .vsync = false, .depth = depth})) {
    state.SkipWithError("no SDL video driver");
    return;
  }
  auto back = Frame(depth);
  for (auto _ : state) {
    display->Present(*back, Rect{0, 0, 640, 480}, platform::PresentOptions{.waitVBlank = false});
  }
}
BENCHMARK(PresentSdl)->Arg(16)->Arg(32)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // The last argument, 0, keeps a driver already set in the environment; it must run before a
  // display is created.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
