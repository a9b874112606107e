// The main of the benchmarks that run the game's screens: SDL's dummy video and sound drivers
// unless the environment names others, so they run on machines without a display or sound card.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>

#define KVR_HEADLESS_BENCHMARK_MAIN()            \
  int main(int argc, char** argv) {              \
    setenv("SDL_VIDEODRIVER", "dummy", 0);       \
    setenv("SDL_AUDIODRIVER", "dummy", 0);       \
    benchmark::Initialize(&argc, argv);          \
    benchmark::RunSpecifiedBenchmarks();         \
    benchmark::Shutdown();                       \
    return 0;                                    \
  }
