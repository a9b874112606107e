#include "play/headless_play.h"

#include <algorithm>
#include <cstdlib>

#include "chart/bms_reader.h"
#include "chart/chart_hooks.h"
#include "chart/chart_loader.h"
#include "chart/chart_model.h"
#include "chart/chart_prepare.h"
#include "chart/chart_resources.h"
#include "core/clock.h"
#include "core/core_hooks.h"
#include "core/game_state.h"
#include "core/keymap.h"
#include "core/log.h"
#include "core/settings.h"
#include "media/media_hooks.h"
#include "media/screen.h"
#include "media/sound.h"
#include "media/sound_device.h"
#include "platform/audio_device.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/paths.h"
#include "play/play_clock.h"
#include "play/play_hooks.h"
#include "play/play_state.h"

namespace play {

namespace {

constexpr uint32_t kRate = 44100;
constexpr uint32_t kClockStartMs = 1000;

// Every layer the play runs on back to its start-up state, so runs do not see each other; then
// the wiring of those layers. Sounds of an earlier run belong to its device; a chart reusing
// them would play into nothing, so they go with the reset. The key map stays: it is the
// caller's, as the key-map file is the player's.
void ResetAndWire() {
  const auto keyMap = core::KeyMap;
  play::ResetAll();
  chart::ResetAll();
  media::ResetAll();
  core::ResetAll();
  core::KeyMap = keyMap;
  media::WireHooks();
  chart::WireHooks();
  play::WireHooks();
}

}  // namespace

HeadlessPlayResult RunHeadlessPlay(const std::string& chartPath, const HeadlessPlayOptions& options) {
  HeadlessPlayResult result;
  if (!platform::IsRegularFile(chartPath)) {
    result.Error = "cannot read chart: " + chartPath;
    return result;
  }
  const int32_t frameMs = options.FrameMs > 0 ? options.FrameMs : 1;

  // Nothing here may open a real window or sound device.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  platform::ManualClock clock(kClockStartMs);
  platform::SetSystemClock(&clock);
  ResetAndWire();
  core::InitConstants();
  core::ConsistencyBonusOn = options.ConsistencyRule;
  core::Config.UserRec = options.RecordReplay;
  core::Config.numObjs = 65535;
  core::Config.RealHiSpeed = 1.0f;
  core::Config.PlaySound = options.BackgroundSounds;
  core::Config.PlayKeySound = false;
  core::Config.UserPlay = !options.Autoplay;
  core::Config.DEMOMode = options.Autoplay;
  core::Config.ActHiSpeed = {1.0f, 1.0f};
  core::Config.ScreenColors = static_cast<uint8_t>(options.ScreenColors);
  core::Config.ddmode_Windowed = true;
  core::Config.DirectBlt = true;  // a window shows its frames by the blit: every frame reaches the display
  core::Config.Sleep = 0;

  // The in-memory display and the pulled mixer: the devices are the only part of the run that
  // differs from the game. Each presented frame ends at the display: messages (key presses)
  // first, then the mixer plays the frame's time, then the clock moves on to the next frame.
  platform::MemoryDisplay display;
  platform::SetDisplay(&display);
  media::DXInit();
  media::SaveWindowRect(true);
  media::SetupWindow();
  media::InitDD();
  media::CreateSurfaces();
  media::OpenAudioOutput = [](std::string*) { return platform::OpenPulledAudio(kRate); };
  media::DSInit(0);
  if (options.SetUp) options.SetUp();

  // The chart with its sounds and images, loaded as for a play.
  chart::InitDigitTables();
  if (chart::BMSLoad(chartPath) != 1) {
    result.Error = "chart refused: " + chart::RefusedText;
    platform::SetDisplay(nullptr);
    platform::SetSystemClock(nullptr);
    return result;
  }

  const std::shared_ptr<platform::Mixer> mixer = media::DSObject ? media::DSObject->GetMixer() : nullptr;
  result.StartMs = static_cast<int32_t>(clock.NowMs());
  uint64_t mixedFrames = 0;
  bool mixing = true;
  std::vector<int16_t> block;
  auto mixUpTo = [&](uint32_t nowMs) {
    const uint64_t target = static_cast<uint64_t>(nowMs - static_cast<uint32_t>(result.StartMs)) * kRate / 1000;
    if (target <= mixedFrames || !mixer || !mixing) return;
    const size_t n = static_cast<size_t>(target - mixedFrames);
    mixedFrames = target;
    if (options.SampleSink) {
      block.resize(2 * n);
      mixer->Mix(block.data(), n);
      mixing = options.SampleSink(block);
      return;
    }
    const size_t at = result.Samples.size();
    result.Samples.resize(at + 2 * n);
    mixer->Mix(result.Samples.data() + at, n);
  };
  bool stoppedByCap = false;
  const int64_t maxFrames =
      options.MaxFrames > 0
          ? options.MaxFrames
          : (2 * static_cast<int64_t>(std::max(0, chart::Prepared.SongLengthMs)) + 300000) /
                frameMs;
  display.onPresent = [&](const platform::Surface&) {
    if (options.BetweenFrames) options.BetweenFrames(core::GetTime());
    ++result.Frames;
    int32_t advance = frameMs;
    if (options.LandOnPlayMs >= 0 && core::GameState == core::kStatePlaying && !PlayClock.Paused) {
      const int32_t next = static_cast<int32_t>(clock.NowMs()) - PlayClock.PlayStartMs;
      const int32_t toTarget = options.LandOnPlayMs - next;
      if (toTarget > 0 && toTarget < frameMs) advance = toTarget;
    }
    clock.Advance(static_cast<uint32_t>(advance));
    mixUpTo(clock.NowMs());
    if (result.Frames >= maxFrames && !Flags.StopRequest) {
      stoppedByCap = true;
      Flags.StopRequest = true;
    }
  };

  InitPlayState();
  SeekPlayPosition(0, false);
  PlayLoop();
  result.PlayStartMs = PlayClock.PlayStartMs;
  result.Completed = !stoppedByCap;
  if (stoppedByCap) result.Error = "the play did not end by itself";

  platform::SetDisplay(nullptr);
  platform::SetSystemClock(nullptr);
  return result;
}

}  // namespace play
