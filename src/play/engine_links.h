// The few calls the play engine makes into the sound collections, the key sounds and the
// replay buffer, gathered in one place so the engine's own code reads as the rules it follows.
#pragma once

#include <cstdint>
#include <string>

namespace play::links {

// The chart sounds as a whole (ChartSounds).
void ChartSoundsSetScaleAll(float scale);
void ChartSoundsPauseAll();
void ChartSoundsResumeAll();
void ChartSoundsStopAll();
void ChartSoundsSetVolumeAll(int32_t hundredthsDb);
// Releases the course sounds matching pattern ("c1[#]*"), keeping the ones still sounding.
void ChartSoundsReleaseExceptPlayingLike(const std::string& pattern);
void ChartSoundsReleaseLike(const std::string& pattern);
void ChartSoundsLoadLike(const std::string& pattern);

// True when the chart sound of identifier id is loaded (course key in course mode).
bool ChartSoundLoaded(int32_t id);
// Loads the chart sound of identifier id (on demand).
void LoadWav(int32_t id);

// Plays chart sound id from its start (key sounds and background sounds).
void PlayChartSound(int32_t id);
// Stops chart sound id (a lane key went up).
void StopChartSound(int32_t id);

// An interface sound of SystemSounds from its start ("SONGREADY", "FADE", "FAILED").
void PlaySystemSound(const std::string& key);

// Replay buffer.
void AddReplayEvent(int32_t code, int32_t pos, float value, int32_t colour);
// Prepares the buffer for recording (InitPlayState with UserRec) and rewinds playback.
void ResetReplayForPlay(bool recording);
// Playback: the event at the cursor, if any is left.
struct ReplayEventView {
  int32_t Pos = 0;
  int32_t Code = 0;
  float Value = 0;
};
bool PeekReplayEvent(ReplayEventView& out);
void AdvanceReplayCursor();

}  // namespace play::links
