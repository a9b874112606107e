// The few calls the play engine makes into the sound collections, the key sounds and the
// replay buffer, gathered in one place so the engine's own code reads as the rules it follows.
#pragma once

#include <cstdint>
#include <functional>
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

// What the sound collections offer the play engine; filled where the collections are set up.
// The defaults do nothing (no sound device, nothing loaded).
struct SoundHooks {
  std::function<void(float scale)> SetScaleAll;
  std::function<void()> PauseAll;
  std::function<void()> ResumeAll;
  std::function<void()> StopAll;
  std::function<void(int32_t hundredthsDb)> SetVolumeAll;
  std::function<void(const std::string& pattern)> ReleaseExceptPlayingLike;
  std::function<void(const std::string& pattern)> ReleaseLike;
  std::function<void(const std::string& pattern)> LoadLike;
  std::function<bool(const std::string& key)> SoundLoaded;  // in ChartSounds and Enabled
  std::function<bool(int32_t id)> LoadWav;
  std::function<void(const std::string& key)> PlaySystemSound;
};
inline SoundHooks Sounds{};

}  // namespace play::links

namespace play {
// Fills the chart loader's hooks that the play engine answers: the survival gauge option, the
// playing state, and the play clock and counters a load resets.
void InstallChartHooks();
// Fills the screen's hooks the play engine answers (playing state, the lost-display pause) and
// the sound hooks of the engine and the play keys with the media layer's collections.
void InstallMediaHooks();
}  // namespace play
