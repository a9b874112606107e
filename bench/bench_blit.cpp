// One play frame's worth of copies on the software blitter: the full-screen background, 8 lanes
// of 40 keyed notes, 40 keyed number glyphs and a 256 x 256 BGA stretched into its area.
#include <benchmark/benchmark.h>

#include "platform/surface.h"

namespace {

using platform::PixelDepth;
using platform::Rect;

void PlayFrame(benchmark::State& state) {
  // Any argument other than 16 selects the 32-bit depth.
  const PixelDepth depth = state.range(0) == 16 ? PixelDepth::k16 : PixelDepth::k32;
  auto back = platform::Surface::Create(640, 480, depth);
  auto background = platform::Surface::Create(640, 480, depth);
  auto notes = platform::Surface::Create(64, 16, depth);
  auto digits = platform::Surface::Create(16 * 14, 24, depth);
  auto bga = platform::Surface::Create(256, 256, depth);
  for (int32_t y = 0; y < 480; ++y)
    for (int32_t x = 0; x < 640; ++x) background->SetPixel(x, y, uint32_t(x * 7 + y * 13));
  // Sprites with transparent borders, as skins have them.
  notes->BltColorFill(Rect{}, 0);
  // The frame copies only the top left 32 x 8 pixels of this sprite, so a drawn note has a
  // transparent border at its top and left but none at its right and bottom.
  notes->BltColorFill(Rect{2, 2, 62, 14}, 0x1234);
  notes->SetColorKey(0);
  digits->BltColorFill(Rect{}, 0);
  // Each glyph sits in a 16-pixel cell with 2 pixels of key colour around it: i = 13 fills x from
  // 210 to 222 of 224.
  for (int i = 0; i < 14; ++i) digits->BltColorFill(Rect{16 * i + 2, 2, 16 * i + 14, 22}, 0xFFFF);
  digits->SetColorKey(0);
  for (int32_t y = 0; y < 256; ++y)
    for (int32_t x = 0; x < 256; ++x) bga->SetPixel(x, y, uint32_t(x ^ y));

  for (auto _ : state) {
    back->BltFast(0, 0, *background, Rect{}, platform::kBltWait);
    back->Blt(Rect{328, 40, 328 + 288, 40 + 288}, *bga, Rect{}, platform::kBltWait);
    for (int lane = 0; lane < 8; ++lane) {
      for (int n = 0; n < 40; ++n) {
        // The modulus leaves room for 16 rows below y: lane 7 with n = 39 gives 429 + 35 = 464,
        // which wraps to 0.
        const int32_t y = (n * 11 + lane * 5) % (480 - 16);
        back->BltFast(20 + lane * 36, y, *notes, Rect{0, 0, 32, 8}, platform::kBltSrcColorKey);
      }
    }
    for (int i = 0; i < 40; ++i) {
      const int g = i % 14;
      // Two rows of 20 glyphs: i = 0 lands at (8, 416), i = 39 at (312, 440).
      back->BltFast(8 + (i % 20) * 16, 440 + (i / 20) * 24 - 24, *digits,
                    Rect{16 * g, 0, 16 * g + 16, 24}, platform::kBltSrcColorKey);
    }
    // Makes the pixel writes count as observed, so the compiler cannot drop the copies.
    benchmark::DoNotOptimize(back->Row16(0));
    benchmark::ClobberMemory();
  }
  state.SetLabel(depth == PixelDepth::k16 ? "RGB565" : "XRGB8888");
}
BENCHMARK(PlayFrame)->Arg(16)->Arg(32)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
