// The interface sounds as the song select plays them: from the start, once or looping, and the
// select music's volume. A key with no loaded sound plays nothing.
#pragma once

#include <cstdint>
#include <string_view>

#include "media/sound.h"

namespace songselect {

inline void PlayInterfaceSound(std::string_view key, bool looping = false) {
  if (media::SoundPtr s = media::SystemSounds.item(key)) s->bufferPlay(true, looping ? -1 : 0);
}

inline void StopInterfaceSound(std::string_view key) {
  if (media::SoundPtr s = media::SystemSounds.item(key)) s->bufferStop();
}

// Hundredths of a decibel; the sound refuses values outside -10000..0 and keeps its volume.
inline void SetInterfaceSoundVolume(std::string_view key, int32_t volume) {
  if (media::SoundPtr s = media::SystemSounds.item(key)) s->CurrentVolume(volume);
}

}  // namespace songselect
