// Key presses during a play (the play's own function keys and lane presses) and the playing and
// stopping of chart sounds by identifier.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "chart/chart_model.h"

namespace play {

inline constexpr int16_t kCodeEscape = 1;
inline constexpr int16_t kCodeF1 = 59;
inline constexpr int16_t kCodeF2 = 60;
inline constexpr int16_t kCodeF12 = 88;

inline constexpr int32_t kSoundIdCount = chart::kIdCount;  // identifiers 00..ZZ

// Lane functions of the key map: 11..19 and 21..29 (16/17 and 26/27 the turntable directions).
constexpr bool IsLaneFunction(int32_t f) { return f >= 11 && f <= 29 && f != 20; }

// A key or button press during a play, by input code.
void PlayKeyDown(int16_t code);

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

// What the play keys need beyond the lookups of links::Sounds (SoundLoaded, LoadWav). Left
// empty, the sounds play and stop in media::ChartSounds and the skin is not told.
struct PlayKeyHooks {
  // Sets the sound's volume (hundredths of a decibel) and plays it from its start.
  std::function<void(const std::string& key, int32_t volume)> PlaySound;
  std::function<void(const std::string& key)> StopSound;
  std::function<void()> ApplyScratchSide;  // moves the lanes to the turntable's side (the skin)
};
inline PlayKeyHooks KeyHooks{};

void ResetPlayKeys();  // the hooks (tests)

}  // namespace play
