#include "play/engine_links.h"

#include "chart/chart_hooks.h"
#include "chart/chart_model.h"
#include "chart/chart_prepare.h"
#include "chart/chart_resources.h"
#include "core/game_state.h"
#include "media/input.h"
#include "media/screen.h"
#include "media/sound.h"
#include "play/play_clock.h"
#include "play/play_keys.h"
#include "play/play_state.h"
#include "play/replay.h"

namespace play::links {

void ChartSoundsSetScaleAll(float scale) {
  if (Sounds.SetScaleAll) Sounds.SetScaleAll(scale);
}
void ChartSoundsPauseAll() {
  if (Sounds.PauseAll) Sounds.PauseAll();
}
void ChartSoundsResumeAll() {
  if (Sounds.ResumeAll) Sounds.ResumeAll();
}
void ChartSoundsStopAll() {
  if (Sounds.StopAll) Sounds.StopAll();
}
void ChartSoundsSetVolumeAll(int32_t hundredthsDb) {
  if (Sounds.SetVolumeAll) Sounds.SetVolumeAll(hundredthsDb);
}
void ChartSoundsReleaseExceptPlayingLike(const std::string& pattern) {
  if (Sounds.ReleaseExceptPlayingLike) Sounds.ReleaseExceptPlayingLike(pattern);
}
void ChartSoundsReleaseLike(const std::string& pattern) {
  if (Sounds.ReleaseLike) Sounds.ReleaseLike(pattern);
}
void ChartSoundsLoadLike(const std::string& pattern) {
  if (Sounds.LoadLike) Sounds.LoadLike(pattern);
}

bool ChartSoundLoaded(int32_t id) {
  if (!Sounds.SoundLoaded) return false;
  return Sounds.SoundLoaded(ChartSoundKey(id, chart::CourseMode, chart::CourseSongIndex));
}

void LoadWav(int32_t id) {
  if (chart::CourseMode) {
    // Course sounds load on demand by their own key ("c1#35"): loading by identifier would
    // find nothing during a course play and only repeat its message every frame.
    if (id > 0 && id < chart::kIdCount && chart::WavDefined[static_cast<size_t>(id)]) {
      ChartSoundsLoadLike("c" + std::to_string(chart::CourseSongIndex) + "[#]" + std::to_string(id));
    }
    return;
  }
  if (Sounds.LoadWav) Sounds.LoadWav(id);
}

void PlayChartSound(int32_t id) { play::PlayChartSound(id); }
void StopChartSound(int32_t id) { play::StopChartSound(id); }

void PlaySystemSound(const std::string& key) {
  if (Sounds.PlaySystemSound) Sounds.PlaySystemSound(key);
}

}  // namespace play::links

namespace play {

void InstallChartHooks() {
  chart::Hooks.ExGauge = [] { return ExGauge; };
  chart::Hooks.ResetPlayClockOffset = [] { PlayClock.PosOffset = 0; };
  chart::Hooks.ResetPlayCounters = [] {
    for (auto& s : Stats) {
      s.ShownScore = 0;
      s.ShownJPts = 0;
    }
    ReplayEventCount = 0;
  };
  chart::Hooks.SetPlayClockTempo = [](float currentBpm, float effectiveBpm, double unitsPerMs) {
    PlayClock.CurrentBpm = currentBpm;
    PlayClock.EffectiveBpm = effectiveBpm;
    PlayClock.UnitsPerMs = unitsPerMs;
  };
  chart::ResourceLinks.ShowMessage = [](const std::string& text) { ShowMessage(text); };
  // On-demand loading during a play goes through the chart's own sound rules.
  links::Sounds.LoadWav = [](int32_t id) { return chart::LoadWav(id); };
}

void InstallMediaHooks() {
  media::PauseForLostDisplay = [] {
    if (!Playing || PlayClock.Paused) return false;
    BMSPause(0, true, kPauseLostDisplay);
    return true;
  };
  media::ResumeAfterLostDisplay = [] { BMSResume(-1, true, kPauseLostDisplay); };
  // The display goes at exit; the chart's images go with it (its sounds stay for the sound side).
  media::ReleaseChartImagesHook = [] { chart::UnloadBMS(true); };

  auto& cs = media::ChartSounds;
  links::Sounds.SetScaleAll = [&cs](float f) { cs.SetScaleAll(f); };
  links::Sounds.PauseAll = [&cs] { cs.PauseAll(); };
  links::Sounds.ResumeAll = [&cs] { cs.ResumeAll(); };
  links::Sounds.StopAll = [&cs] { cs.StopAll(); };
  links::Sounds.SetVolumeAll = [&cs](int32_t v) { cs.SetVolumeAll(v); };
  links::Sounds.ReleaseExceptPlayingLike = [&cs](const std::string& p) { cs.ReleaseExceptPlayingLike(p); };
  links::Sounds.ReleaseLike = [&cs](const std::string& p) { cs.ReleaseLike(p); };
  links::Sounds.LoadLike = [&cs](const std::string& p) { cs.LoadLike(p); };
  links::Sounds.SoundLoaded = [&cs](const std::string& key) {
    media::SoundPtr s = cs.item(key);
    return s && s->Enabled();
  };
  links::Sounds.PlaySystemSound = [](const std::string& key) {
    if (media::SoundPtr s = media::SystemSounds.item(key)) s->bufferPlay(true, 0);
  };
  KeyHooks.PlaySound = [&cs](const std::string& key, int32_t volume) {
    if (media::SoundPtr s = cs.item(key)) {
      s->CurrentVolume(volume);
      s->bufferPlay(true, 0);
    }
  };
  KeyHooks.StopSound = [&cs](const std::string& key) {
    if (media::SoundPtr s = cs.item(key)) s->bufferStop();
  };
}

}  // namespace play
