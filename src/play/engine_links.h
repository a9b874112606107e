// The play engine's sounds: the playing and stopping of chart sounds by identifier, and the few
// calls it makes into the chart sound collection and the interface sounds of the media layer,
// gathered in one place so the engine's own code reads as the rules it follows. Plain calls
// down: they reach media::ChartSounds and media::SystemSounds whatever the start-up did.
#pragma once

#include <cstdint>
#include <string>

#include "chart/chart_model.h"

namespace play {

inline constexpr int32_t kSoundIdCount = chart::kIdCount;  // identifiers 00..ZZ

// Plays the chart sound of identifier id from its start; pos and spare are not used.
void PlayChartSound(int32_t id, int32_t pos = 0, int32_t spare = 0);
void StopChartSound(int32_t id);

// The volume of key sounds while the screen fades out, in hundredths of a decibel: the fade-out
// wipe falls from 0 to -10000 over its 200 ms ((start - now) x 50: -5000 after 100 ms); the
// failure fade-out stays at 0 for a second, then falls to -5000 at its end
// ((start - now + 1000) x 5: -2500 after 1500 ms).
int32_t KeySoundVolume(int32_t transition, int32_t transitionStartMs, int32_t nowMs);

// "#35", or "c2#35" for course song 2.
std::string ChartSoundKey(int32_t id, bool course, int32_t courseSong);

}  // namespace play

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

// True when the chart sound of key ("#35", "c2#35") is in ChartSounds and loaded.
bool ChartSoundLoaded(const std::string& key);
// True when the chart sound of identifier id is loaded (course key in course mode).
bool ChartSoundLoaded(int32_t id);
// True when the chart sound of identifier id was tried for this chart and did not load (a
// missing or undecodable file): the loaders do not try it again.
bool ChartSoundLoadFailed(int32_t id);
// Loads the chart sound of identifier id (on demand); true when the chart's sound rules loaded
// it now. In a course, the sound of the current song by its own key.
bool LoadWav(int32_t id);

// An interface sound of SystemSounds from its start ("SONGREADY", "FADE", "FAILED").
void PlaySystemSound(const std::string& key);

}  // namespace play::links
