// The audio output: the default sound device through SDL2, feeding one software mixer, or a
// mixer that the caller pulls by hand (tests, tools, no device).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/mixer.h"

namespace platform {

// What the output can report of itself; zero where there is nothing to report.
struct AudioCaps {
  uint32_t freeHwMemBytes = 0;
  uint32_t totalHwMemBytes = 0;
  uint32_t unlockTransferRate = 0;
  uint32_t cpuOverheadPercent = 0;
  uint32_t minSampleRate = kFrequencyMin;
  uint32_t maxSampleRate = kFrequencyMax;
  bool continuousRate = true;  // any rate in the range, by resampling
  bool certified = false;
  bool emulated = false;
  // Formats the output buffer and the sound buffers accept.
  bool primary16Bit = true, primary8Bit = true, primaryMono = true, primaryStereo = true;
  bool secondary16Bit = true, secondary8Bit = true, secondaryMono = true, secondaryStereo = true;
};

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  const std::shared_ptr<Mixer>& GetMixer() const { return mixer_; }
  // Frames per device buffer as the device really gave them.
  uint32_t BufferFrames() const { return bufferFrames_; }
  uint32_t SampleRate() const { return mixer_->OutputRate(); }
  virtual bool PulledByHand() const = 0;
  AudioCaps Caps() const { return AudioCaps{}; }

 protected:
  AudioOutput(std::shared_ptr<Mixer> mixer, uint32_t bufferFrames)
      : mixer_(std::move(mixer)), bufferFrames_(bufferFrames) {}
  std::shared_ptr<Mixer> mixer_;
  uint32_t bufferFrames_;
};

// Opens the default output device at rate Hz, signed 16-bit stereo, asking for bufferFrames per
// buffer (the device may give another size). Null with *error set when there is no device.
std::unique_ptr<AudioOutput> OpenDeviceAudio(uint32_t rate, uint32_t bufferFrames,
                                             std::string* error);

// A mixer nobody drives: the owner calls GetMixer()->Mix() itself.
std::unique_ptr<AudioOutput> OpenPulledAudio(uint32_t rate = 44100, uint32_t bufferFrames = 256);

}  // namespace platform
