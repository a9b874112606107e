// Input latency: a key event pushed into the SDL queue is an edge after one pump. Measures what
// that pump costs (event, key state, notification, the full 256-key and joystick poll), and the
// poll alone.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include "core/settings.h"
#include "media/input.h"
#include "media/media_hooks.h"
#include "platform/input.h"
#include "platform/pump.h"
#include "platform/platform_hooks.h"

namespace {

void BM_KeyEventToEdge(benchmark::State& state) {
  SDL_InitSubSystem(SDL_INIT_EVENTS);
  media::ResetAll();
  platform::ResetAll();
  media::InitDI_Keyboard(platform::kGameWindow);
  int64_t edges = 0;
  // Both hooks hold a reference to the local counter, so neither may be called once this function
  // has returned.
  media::Hooks.DispatchKeyDown = [&](int16_t&) { ++edges; };
  media::Hooks.DispatchKeyUp = [&](int16_t&) { ++edges; };
  // The notification runs the game's poll, which lets a single PumpMessages carry the event
  // through to the dispatch hooks above.
  platform::Hooks.OnInputNotify = [] { media::PollInputInGame(); };
  bool down = false;
  for (auto _ : state) {
    // Press and release alternate, so every event changes the key's state and should give exactly
    // one edge.
    down = !down;
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = SDL_SCANCODE_Z;
    SDL_PushEvent(&e);
    platform::PumpMessages();
  }
  // Edges that came one pump late would leave the last one uncounted: 999 for 1000 iterations.
  if (edges != static_cast<int64_t>(state.iterations())) state.SkipWithError("an edge was late");
  media::ResetAll();
  platform::ResetAll();
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
}
BENCHMARK(BM_KeyEventToEdge);

void BM_PollInputInGame(benchmark::State& state) {
  platform::ScriptedInput devices;
  // The loop writes to joysticks[0], so the argument must be at least 1.
  devices.joysticks.resize(static_cast<size_t>(state.range(0)));
  for (auto& j : devices.joysticks) j.caps.buttons = 32;
  platform::SetInputBackend(&devices);
  media::ResetAll();
  core::Config.JoyXYEnable = true;
  media::InitDI_Keyboard(platform::kGameWindow);
  media::InitDI_Joysticks(platform::kGameWindow);
  media::Hooks.DispatchKeyDown = [](int16_t&) {};
  media::Hooks.DispatchKeyUp = [](int16_t&) {};
  bool down = false;
  for (auto _ : state) {
    down = !down;
    devices.SetKey(44, down);
    devices.joysticks[0].reading.buttons[0] = down ? 1 : 0;
    media::PollInputInGame();
  }
  media::ResetAll();
  // The backend was given the address of a local, so it has to be replaced before devices goes out
  // of scope.
  platform::SetInputBackend(nullptr);
}
BENCHMARK(BM_PollInputInGame)->Arg(1)->Arg(11);

}  // namespace

BENCHMARK_MAIN();
