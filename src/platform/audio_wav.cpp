/*
 * Loads a WAVE file from memory with SDL and converts it to little-endian 16-bit PCM, mono or
 * stereo. SDL's loaded buffer is copied into the output vector, converted there in place, and
 * freed on success and failure alike. The result is then trimmed to whole frames, and an empty one
 * counts as failure.
 */
#include <SDL.h>

#include <cstring>

#include "platform/audio_decode.h"

namespace platform {

bool DecodeWaveFile(std::span<const uint8_t> data, DecodedPcm& out, std::string* error) {
  out = DecodedPcm{};
  if (data.size() > static_cast<size_t>(INT32_MAX)) {
    if (error) *error = "file too large";
    return false;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
  if (!rw) {
    if (error) *error = SDL_GetError();
    return false;
  }
  SDL_AudioSpec spec{};
  Uint8* buf = nullptr;
  Uint32 len = 0;
  // The argument 1 makes SDL close rw, even when loading fails, so no path here closes it.
  if (!SDL_LoadWAV_RW(rw, 1, &spec, &buf, &len)) {
    if (error) *error = SDL_GetError();
    return false;
  }
  const Uint8 channels = spec.channels >= 2 ? 2 : 1;
  int rate = spec.freq;
  // Rates the mixer cannot play are brought to the output rate here.
  const int targetRate =
      (rate < static_cast<int>(kFrequencyMin) || rate > static_cast<int>(kFrequencyMax)) ? 44100
                                                                                        : rate;
  SDL_AudioCVT cvt;
  const int built = SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, rate, AUDIO_S16LSB,
                                      channels, targetRate);
  bool ok = built >= 0;
  if (ok) {
    // The conversion can need more room than its input while it runs: 1000 bytes with a len_mult
    // of 4 need 4000.
    const size_t capacity = static_cast<size_t>(len) * static_cast<size_t>(cvt.len_mult);
    if (capacity > kMaxDecodedBytes || cvt.len_mult <= 0) {
      ok = false;
      if (error) *error = "decoded sound too long";
    } else {
      out.bytes.assign(capacity, 0);
      std::memcpy(out.bytes.data(), buf, len);
      cvt.buf = out.bytes.data();
      cvt.len = static_cast<int>(len);
      if (built > 0 && SDL_ConvertAudio(&cvt) != 0) {
        ok = false;
        if (error) *error = SDL_GetError();
      } else {
        // A built of 0 means no conversion was needed, so the copied bytes stand and len is their
        // size; len_cvt counts only after a conversion.
        out.bytes.resize(built > 0 ? static_cast<size_t>(cvt.len_cvt) : len);
      }
    }
  } else if (error) {
    *error = SDL_GetError();
  }
  SDL_FreeWAV(buf);
  if (!ok) {
    out = DecodedPcm{};
    return false;
  }
  out.format = PcmFormat{channels, static_cast<uint32_t>(targetRate), 16};
  out.bytes.resize(out.bytes.size() / out.format.BlockAlign() * out.format.BlockAlign());
  if (out.bytes.empty()) {
    out = DecodedPcm{};
    if (error) *error = "no samples";
    return false;
  }
  return true;
}

}  // namespace platform
