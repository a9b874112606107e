// The sound device every sound plays on: opened once when the game starts, closed at exit.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "media/sound.h"
#include "platform/audio_device.h"

namespace media {

// The output buffer's format as last set.
struct PrimaryBuffer {
  WaveFormatEx format;
};

// Frames per device buffer asked for: 256 frames at 44100 Hz is 5.8 ms, short enough for key
// sounds to start at once.
inline constexpr uint32_t kDeviceBufferFrames = 256;
inline constexpr uint32_t kDeviceRate = 44100;

// Opens the output; null when there is none (error in *error). Tests and tools install a pulled
// output here.
using AudioOutputOpener = std::function<std::unique_ptr<platform::AudioOutput>(std::string*)>;
std::unique_ptr<platform::AudioOutput> OpenDefaultAudioOutput(std::string* error);

// The device group.
inline AudioOutputOpener OpenAudioOutput = OpenDefaultAudioOutput;
inline std::unique_ptr<platform::AudioOutput> DSObject;
inline std::optional<PrimaryBuffer> DSPrimary;
inline bool DSReady = false;
inline bool SilentReported = false;  // "no sound device" goes to the message log once per run

// Error numbers of buffer and device calls (those the platform mixer does not return itself
// are kept for the error texts).
inline constexpr int32_t kDsErrOutOfMemory = platform::kAudioErrOutOfMemory;
inline constexpr int32_t kDsErrNoInterface = 430;
inline constexpr int32_t kDsErrUnsupported = platform::kAudioErrNotImpl;
inline constexpr int32_t kDsErrGeneric = platform::kAudioErrGeneric;
inline constexpr int32_t kDsErrInvalidParam = platform::kAudioErrInvalidParam;
inline constexpr int32_t kDsErrAllocated = platform::kAudioErrAllocated;
inline constexpr int32_t kDsErrControlUnavail = static_cast<int32_t>(0x8878001Eu);
inline constexpr int32_t kDsErrInvalidCall = platform::kAudioErrInvalidCall;
inline constexpr int32_t kDsErrPrioLevelNeeded = static_cast<int32_t>(0x88780046u);
inline constexpr int32_t kDsErrBadFormat = platform::kAudioErrBadFormat;
inline constexpr int32_t kDsErrNoDriver = platform::kAudioErrNoDriver;
inline constexpr int32_t kDsErrAlreadyInitialized = static_cast<int32_t>(0x88780082u);
inline constexpr int32_t kDsErrBufferLost = static_cast<int32_t>(0x88780096u);
inline constexpr int32_t kDsErrOtherAppHasPrio = static_cast<int32_t>(0x887800A0u);
inline constexpr int32_t kDsErrUninitialized = static_cast<int32_t>(0x887800AAu);
inline constexpr int32_t kDsErrBufferTooSmall = static_cast<int32_t>(0x887800B4u);
inline constexpr int32_t kDsErrDs8Required = static_cast<int32_t>(0x887800BEu);
inline constexpr int32_t kDsErrObjectNotFound = static_cast<int32_t>(0x88781161u);

struct DsErrorRow {
  int32_t code;
  const char* text;
};
extern const DsErrorRow kDsErrorTexts[18];

// True when the device was created (even when later steps failed).
bool DSInit(int32_t windowHandle);
bool SetOutputFormat(int32_t hz, uint8_t bits, uint8_t channels);
bool DSQuit();
std::string DSErrorText(int32_t error);

// The PCM format record for hz, bits and channels: block align = channels * bits / 8,
// average bytes per second = block align * hz (44100/16/2 -> 4 and 176400).
WaveFormatEx MakePcmFormat(int32_t hz, uint8_t bits, uint8_t channels);

// The platform's description of its last audio failure.
std::string LastPlatformErrorText();

// Back to the start-up state: closes the device, forgets the primary format (tests).
void ResetSoundDevice();

}  // namespace media
