// Decoders behind sound loading: MPEG audio through libmpg123 and the WAVE formats our own RIFF
// walk does not read (ADPCM, float, a-law, ...) through SDL's WAVE loader. Both work on bytes
// in memory and give 16-bit PCM that the mixer takes as it is.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/mixer.h"

namespace platform {

struct DecodedPcm {
  PcmFormat format;            // 16-bit, 1 or 2 channels
  std::vector<uint8_t> bytes;  // interleaved little-endian samples
};

// More PCM than this from one sound is refused: no key sound or song is that long (about
// 50 minutes of 44100 Hz stereo), and a hostile stream must not exhaust memory.
inline constexpr size_t kMaxDecodedBytes = size_t{512} << 20;

// MPEG-1/2/2.5 Layer I, II or III, starting at (or resynchronising to) a frame header. The
// output keeps the stream's rate and channel count. False with *error set when no frame
// decodes or the output would be too long.
bool DecodeMpegAudio(std::span<const uint8_t> data, DecodedPcm& out, std::string* error);

// A whole RIFF WAVE file in any format SDL's loader knows, converted to 16-bit with at most two
// channels. False with *error set when SDL cannot read it.
bool DecodeWaveFile(std::span<const uint8_t> data, DecodedPcm& out, std::string* error);

}  // namespace platform
