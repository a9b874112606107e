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
#include "core/log.h"
#include "core/settings.h"
#include "media/screen.h"
#include "media/sound.h"
#include "media/sound_device.h"
#include "platform/audio_device.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "play/engine_links.h"
#include "play/judge.h"
#include "play/play_clock.h"
#include "play/play_frame.h"
#include "play/play_keys.h"
#include "play/play_state.h"
#include "play/replay.h"

namespace play {

namespace {

constexpr uint32_t kRate = 44100;
constexpr uint32_t kClockStartMs = 1000;

// Every group back to its start-up value, so runs do not see each other.
void ResetGroups() {
  media::ResetSounds();
  media::ResetSoundDevice();
  media::ResetScreen();
  core::ResetLog();
  core::ResetConfig();
  chart::ResetChartModel();
  chart::ResetLoadOptions();
  chart::ResetPreparedValues();
  chart::ResetChartHooks();
  ResetPlayState();
  ResetPlayClock();
  ResetJudge();
  ResetPlayFrame();
  ResetReplay();
  ResetPlayKeys();
  links::Sounds = {};
  // Sounds of an earlier run belong to its device; a chart reusing them would play into nothing.
  media::ChartSounds.Clear();
  chart::ResetChartResources();
  chart::ResetResourceHooks();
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
  core::ResetClock();
  ResetGroups();
  core::InitConstants();
  core::ConsistencyBonusOn = options.ConsistencyRule;
  core::Config.UserRec = options.RecordReplay;
  core::Config.numObjs = 65535;
  core::Config.RealHiSpeed = 1.0f;
  core::Config.PlaySound = true;
  core::Config.PlayKeySound = false;
  core::Config.UserPlay = !options.Autoplay;
  core::Config.DEMOMode = options.Autoplay;
  core::Config.ActHiSpeed = {1.0f, 1.0f};
  core::Config.ScreenColors = 3;
  core::Config.ddmode_Windowed = true;
  core::Config.Sleep = 0;

  // The in-memory display and the pulled mixer.
  media::DXInit();
  media::SaveWindowRect(true);
  media::SetupWindow();
  media::InitDD();
  media::CreateSurfaces();
  media::OpenAudioOutput = [](std::string*) { return platform::OpenPulledAudio(kRate); };
  media::DSInit(0);
  InstallChartHooks();
  InstallMediaHooks();

  // The chart with its sounds and images, loaded as for a play.
  chart::InitDigitTables();
  if (chart::BMSLoad(chartPath) != 1) {
    result.Error = "chart refused: " + chart::RefusedText;
    platform::SetSystemClock(nullptr);
    return result;
  }

  // One presented frame: messages (key presses) first, then the mixer plays the frame's
  // time, then the clock moves on to the next frame.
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
          : (2 * static_cast<int64_t>(std::max(0, chart::SongLengthMs)) + 300000) / frameMs;
  Hooks.PresentFrame = [&] {
    media::PresentFrame(false, true);
    if (options.BetweenFrames) options.BetweenFrames(core::GetTime());
    ++result.Frames;
    clock.Advance(static_cast<uint32_t>(frameMs));
    mixUpTo(clock.NowMs());
    if (result.Frames >= maxFrames && !StopRequest) {
      stoppedByCap = true;
      StopRequest = true;
    }
  };

  InitPlayState();
  SeekPlayPosition(0, false);
  PlayLoop();
  result.PlayStartMs = PlayClock.PlayStartMs;
  result.Completed = !stoppedByCap;
  if (stoppedByCap) result.Error = "the play did not end by itself";

  Hooks.PresentFrame = nullptr;
  platform::SetSystemClock(nullptr);
  return result;
}

}  // namespace play
