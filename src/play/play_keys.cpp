#include "play/play_keys.h"

#include <algorithm>

#include "chart/chart_hooks.h"
#include "chart/chart_model.h"
#include "core/clock.h"
#include "core/keymap.h"
#include "core/settings.h"
#include "media/sound.h"
#include "platform/numbers.h"
#include "play/engine_links.h"
#include "play/judge.h"
#include "play/play_clock.h"
#include "play/play_state.h"
#include "play/replay.h"

namespace play {

namespace {

bool SoundDefined(int32_t id) {
  return id >= 0 && id < kSoundIdCount && chart::WavDefined[static_cast<size_t>(id)] != 0;
}

bool SoundLoaded(const std::string& key) {
  return links::Sounds.SoundLoaded && links::Sounds.SoundLoaded(key);
}

void ToggleScratchSide(int player) {
  bool& right = core::Config.ScratchRight[static_cast<size_t>(player)];
  right = !right;
  if (KeyHooks.ApplyScratchSide) KeyHooks.ApplyScratchSide();
  ShowMessage(std::string(player == 0 ? "1P" : "2P") + " SCRATCH: " + (right ? "Right" : "Left"));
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
  std::string key = "#" + platform::FormatInt(id);
  return course ? "c" + platform::FormatInt(courseSong) + key : key;
}

void PlayKeyDown(int16_t code) {
  core::GetTime();
  if (code == kCodeEscape) {
    EscHeldSinceMs = core::NowMs;
    EscHeld = true;
  }
  if (code == kCodeF12) {
    if (PlayClock.Paused) {
      BMSResume(-1, true);
    } else {
      BMSPause(0, true);
    }
  }
  if (code == kCodeF1) ToggleScratchSide(0);
  if (code == kCodeF2) ToggleScratchSide(1);

  if (PausedByUser() || FailStop || core::Config.ShowRec) return;
  if (code < 0 || code >= core::kKeyMapSize) return;
  // Only lane functions reach the lane tables; the navigation functions 1..9 are no lanes.
  int32_t lane = core::KeyMap[static_cast<size_t>(code)];
  if (!IsLaneFunction(lane)) return;

  // Each turning direction keeps its own held flag; the last one pressed wins and both play
  // the turntable lane.
  Lanes[static_cast<size_t>(lane)].LaneHeld = true;
  if (lane == 16) Lanes[17].LaneHeld = false;
  if (lane == 26) Lanes[27].LaneHeld = false;
  if (lane == 17) {
    Lanes[16].LaneHeld = false;
    lane = 16;
  }
  if (lane == 27) {
    Lanes[26].LaneHeld = false;
    lane = 26;
  }
  LaneState& ls = Lanes[static_cast<size_t>(lane)];
  ls.BeamTarget = 1;
  JudgeColour = kColourNone;

  float used = 0;
  if (ls.LaneNextNote != -1 && !Failed) {
    if (JudgeNote(ls.LaneNextNote, 0, false, used)) AdvanceLaneNextNote(lane);
  }
  PlayChartSound(ls.LaneSound);
  if (ReplayRecording()) {
    AddReplayKeyRecord(lane, platform::RoundHalfEven32(PlayClock.ChartPos), used, JudgeColour);
  }
}

void PlayChartSound(int32_t id, int32_t /*pos*/, int32_t /*spare*/) {
  if (!SoundDefined(id)) return;
  bool course = chart::CourseMode;
  if (!course) {
    if (!SoundLoaded(ChartSoundKey(id, false, 0)) &&
        !(links::Sounds.LoadWav && links::Sounds.LoadWav(id))) {
      return;
    }
  } else if (MinimumMode) {
    return;  // the preview plays no course sounds
  }
  std::string key = ChartSoundKey(id, course, chart::CourseSongIndex);
  int32_t volume = KeySoundVolume(TransitionEffect, TransitionStartMs, core::NowMs);
  if (KeyHooks.PlaySound) {
    KeyHooks.PlaySound(key, volume);
  } else if (media::SoundPtr sound = media::ChartSounds.item(key)) {
    sound->CurrentVolume(volume);
    sound->bufferPlay(true, 0);
  }
}

void StopChartSound(int32_t id) {
  if (!SoundDefined(id)) return;
  bool course = chart::CourseMode && !MinimumMode && core::Config.CourseLoadMode == 2;
  std::string key = ChartSoundKey(id, course, chart::CourseSongIndex);
  // The sound looked up is the one that is stopped: a course sound is never under "#" & id.
  if (!SoundLoaded(key)) return;
  if (KeyHooks.StopSound) {
    KeyHooks.StopSound(key);
  } else if (media::SoundPtr sound = media::ChartSounds.item(key)) {
    sound->bufferStop();
  }
}

void ResetPlayKeys() { KeyHooks = PlayKeyHooks{}; }

}  // namespace play
