#include "play/engine_links.h"

#include <algorithm>

#include "chart/chart_hooks.h"
#include "chart/chart_model.h"
#include "chart/chart_resources.h"
#include "core/clock.h"
#include "core/settings.h"
#include "media/sound.h"
#include "play/play_state.h"

namespace play {

namespace {

bool SoundDefined(int32_t id) {
  return id >= 0 && id < kSoundIdCount && chart::WavDefined[static_cast<size_t>(id)] != 0;
}

}  // namespace

int32_t KeySoundVolume(int32_t transition, int32_t transitionStartMs, int32_t nowMs) {
  int64_t since = static_cast<int64_t>(transitionStartMs) - nowMs;
  int64_t v = 0;
  if (transition == kTransitionFadeOut) v = since * 50;
  if (transition == kTransitionFailFadeOut) v = (since + 1000) * 5;
  return static_cast<int32_t>(std::clamp<int64_t>(v, -10000, 0));
}

std::string ChartSoundKey(int32_t id, bool course, int32_t courseSong) {
  return course ? media::CourseSoundKey(courseSong, id) : media::ChartSoundKey(id);
}

void PlayChartSound(int32_t id, int32_t /*pos*/, int32_t /*spare*/) {
  if (!SoundDefined(id)) return;
  const bool course = chart::Options.CourseMode;
  if (course && chart::Options.MinimumMode) return;  // the preview plays no course sounds
  const std::string key = ChartSoundKey(id, course, chart::Options.CourseSongIndex);
  media::SoundPtr sound = media::ChartSounds.item(key);
  // A single chart's sound not loaded yet is loaded now; course sounds never are.
  if (!course && !(sound && sound->Enabled())) {
    if (!links::LoadWav(id)) return;
    sound = media::ChartSounds.item(key);
  }
  if (sound) {
    sound->CurrentVolume(
        KeySoundVolume(Flags.TransitionEffect, Flags.TransitionStartMs, core::NowMs));
    sound->bufferPlay(true, 0);
  }
}

void StopChartSound(int32_t id) {
  if (!SoundDefined(id)) return;
  bool course =
      chart::Options.CourseMode && !chart::Options.MinimumMode && core::Config.CourseLoadMode == 2;
  // The sound looked up is the one that is stopped: a course sound is never under "#" & id.
  const std::string key = ChartSoundKey(id, course, chart::Options.CourseSongIndex);
  if (!links::ChartSoundLoaded(key)) return;
  if (media::SoundPtr sound = media::ChartSounds.item(key)) sound->bufferStop();
}

}  // namespace play

namespace play::links {

namespace {

media::tbcSounds& Chart() { return media::ChartSounds; }

}  // namespace

void ChartSoundsSetScaleAll(float scale) { Chart().SetScaleAll(scale); }
void ChartSoundsPauseAll() { Chart().PauseAll(); }
void ChartSoundsResumeAll() { Chart().ResumeAll(); }
void ChartSoundsStopAll() { Chart().StopAll(); }
void ChartSoundsSetVolumeAll(int32_t hundredthsDb) { Chart().SetVolumeAll(hundredthsDb); }
void ChartSoundsReleaseExceptPlayingLike(const std::string& pattern) {
  Chart().ReleaseExceptPlayingLike(pattern);
}
void ChartSoundsReleaseLike(const std::string& pattern) { Chart().ReleaseLike(pattern); }
void ChartSoundsLoadLike(const std::string& pattern) { Chart().LoadLike(pattern); }

bool ChartSoundLoaded(const std::string& key) {
  media::SoundPtr s = Chart().item(key);
  return s && s->Enabled();
}

bool ChartSoundLoaded(int32_t id) {
  return ChartSoundLoaded(
      ChartSoundKey(id, chart::Options.CourseMode, chart::Options.CourseSongIndex));
}

bool ChartSoundLoadFailed(int32_t id) {
  media::SoundPtr s =
      Chart().item(ChartSoundKey(id, chart::Options.CourseMode, chart::Options.CourseSongIndex));
  return s && s->LoadFailed();
}

bool LoadWav(int32_t id) {
  if (chart::Options.CourseMode) {
    // Course sounds load on demand by their own key ("c1#35"): loading by identifier would
    // find nothing during a course play and only repeat its message every frame.
    if (id > 0 && id < chart::kIdCount && chart::WavDefined[static_cast<size_t>(id)]) {
      ChartSoundsLoadLike("c" + std::to_string(chart::Options.CourseSongIndex) + "[#]" +
                          std::to_string(id));
    }
    return false;
  }
  return chart::LoadWav(id);
}

void PlaySystemSound(const std::string& key) {
  if (media::SoundPtr s = media::SystemSounds.item(key)) s->bufferPlay(true, 0);
}

}  // namespace play::links
