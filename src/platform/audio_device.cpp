/*
 * Connects a software mixer to SDL's default output device, or wraps one that its owner pulls by
 * hand. On the device path SDL's audio thread calls Callback, which has the mixer fill SDL's
 * buffer. Each opener creates the mixer and passes shared ownership to the AudioOutput it returns.
 * The device path starts the audio subsystem, opens the device paused and unpauses it last.
 */
#include "platform/audio_device.h"

#include <SDL.h>

namespace platform {
namespace {

class DeviceAudio final : public AudioOutput {
 public:
  DeviceAudio(std::shared_ptr<Mixer> mixer, SDL_AudioDeviceID device, uint32_t frames)
      : AudioOutput(std::move(mixer), frames), device_(device) {}
  ~DeviceAudio() override {
    // Closing waits for a running callback, so the mixer outlives every Mix call.
    SDL_CloseAudioDevice(device_);
    // Gives back the reference taken by SDL_InitSubSystem in OpenDeviceAudio. The base class drops
    // its share of the mixer only after this body ends.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  bool PulledByHand() const override { return false; }
  SDL_AudioDeviceID device_;
};

class PulledAudio final : public AudioOutput {
 public:
  PulledAudio(std::shared_ptr<Mixer> mixer, uint32_t frames)
      : AudioOutput(std::move(mixer), frames) {}
  bool PulledByHand() const override { return true; }
};

void Callback(void* userdata, Uint8* stream, int len) {
  auto* mixer = static_cast<Mixer*>(userdata);
  // A stereo frame of 16-bit samples takes 4 bytes, so a len of 1024 asks for 256 frames.
  mixer->Mix(reinterpret_cast<int16_t*>(stream), static_cast<size_t>(len) / 4);
}

}  // namespace

std::unique_ptr<AudioOutput> OpenDeviceAudio(uint32_t rate, uint32_t bufferFrames,
                                             std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (error) *error = SDL_GetError();
    return nullptr;
  }
  auto mixer = std::make_shared<Mixer>(rate, true);
  SDL_AudioSpec want{};
  want.freq = static_cast<int>(rate);
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = static_cast<Uint16>(bufferFrames == 0 || bufferFrames > 32768 ? 256
                                                                                : bufferFrames);
  want.callback = Callback;
  // SDL holds a bare pointer, so the mixer has to live until the device is closed.
  want.userdata = mixer.get();
  SDL_AudioSpec have{};
  // Rate, format and channels are fixed (SDL converts if the hardware differs); only the
  // buffer size may change, and the caller logs what it got.
  SDL_AudioDeviceID device =
      SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
  if (device == 0) {
    if (error) *error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  auto out = std::make_unique<DeviceAudio>(mixer, device, have.samples);
  SDL_PauseAudioDevice(device, 0);
  return out;
}

std::unique_ptr<AudioOutput> OpenPulledAudio(uint32_t rate, uint32_t bufferFrames) {
  return std::make_unique<PulledAudio>(std::make_shared<Mixer>(rate, false), bufferFrames);
}

}  // namespace platform
