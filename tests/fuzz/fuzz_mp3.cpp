// Locating the MPEG audio of a sound file on arbitrary bytes: no read outside the bytes, and
// the audio it reports lies inside them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "media/sound_load.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const media::MpegLocation loc = media::LocateMpegAudio(std::span<const uint8_t>(data, size));
  if (loc.outcome == media::MpegLocation::Outcome::kOk &&
      (loc.audioStart + loc.audioLength > size || loc.audioLength < 4 || loc.sampleRate == 0)) {
    std::abort();
  }
  return 0;
}
