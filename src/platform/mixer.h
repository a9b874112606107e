// The software mixer behind every sound buffer of the game.
//
// Contract (kept by mixer.cpp; read it before changing either side):
// - One voice per sound buffer, in a fixed pool of kMaxVoices. A voice holds its whole PCM data
//   (8 or 16 bit, mono or stereo, any rate; stored as 16-bit), a play cursor, a loop flag, a
//   volume in hundredths of a decibel, a frequency and a status.
// - Volume: gain = 10^(v/2000); only -10000..0 is accepted, other values are refused
//   (kAudioErrInvalidParam) and the old value is kept. Example: -600 -> 10^-0.3 = 0.501 (half).
// - Frequency: 0 plays at the buffer's own rate; 100..200000 Hz are accepted, others refused.
//   A rate other than the output rate is resampled (linear interpolation).
// - Voices sum in floating point; the output saturates at the 16-bit range.
// - Threads: the game side (one thread) calls every public member except Mix; the audio side
//   (the device callback, or a test pulling by hand) calls only Mix. The game side sends
//   commands over a fixed-size single-producer single-consumer lock-free queue and learns status,
//   cursor and command progress from atomics. Mix takes no lock, never allocates, frees, logs,
//   or touches files or game state. PCM memory of a released voice is freed on the game side
//   once the audio side has acknowledged the release.
// - Re-triggering a voice restarts that voice; a buffer never plays twice at once.
// - Positions are bytes of the buffer's own format and always land on a sample frame.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace platform {

// Results of the buffer calls, in the numbering of the sound API the game was written for, so
// the game's error texts stay meaningful.
inline constexpr int32_t kAudioOk = 0;
inline constexpr int32_t kAudioErrOutOfMemory = 7;
inline constexpr int32_t kAudioErrNotImpl = static_cast<int32_t>(0x80004001u);
inline constexpr int32_t kAudioErrGeneric = static_cast<int32_t>(0x80004005u);
inline constexpr int32_t kAudioErrInvalidParam = static_cast<int32_t>(0x80070057u);
inline constexpr int32_t kAudioErrAllocated = static_cast<int32_t>(0x8878000Au);
inline constexpr int32_t kAudioErrInvalidCall = static_cast<int32_t>(0x88780032u);
inline constexpr int32_t kAudioErrBadFormat = static_cast<int32_t>(0x88780064u);
inline constexpr int32_t kAudioErrNoDriver = static_cast<int32_t>(0x88780078u);

// Status bits of a voice.
inline constexpr uint32_t kStatusPlaying = 0x1;
inline constexpr uint32_t kStatusLooping = 0x4;

inline constexpr int32_t kVolumeMin = -10000;
inline constexpr int32_t kVolumeMax = 0;
inline constexpr uint32_t kFrequencyMin = 100;
inline constexpr uint32_t kFrequencyMax = 200000;

struct PcmFormat {
  uint16_t channels = 0;
  uint32_t samplesPerSec = 0;
  uint16_t bitsPerSample = 0;
  uint32_t BlockAlign() const { return static_cast<uint32_t>(channels) * bitsPerSample / 8; }
};

class Mixer {
 public:
  static constexpr int kMaxVoices = 8192;  // a whole course of key sounds with room to spare
  static constexpr size_t kQueueSize = 16384;  // power of two
  static constexpr uint32_t kOutputChannels = 2;

  // threaded: a device thread calls Mix. When false the game thread itself pulls (tests, tools)
  // and may drain a full queue in place.
  explicit Mixer(uint32_t outputRate = 44100, bool threaded = false);
  ~Mixer();
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  uint32_t OutputRate() const { return outputRate_; }
  bool Threaded() const { return threaded_; }

  // Game side. A voice is created stopped, at position 0, volume 0, its own rate.
  // pcm is the raw data in the given format; a partial last frame is ignored.
  int32_t CreateVoice(const PcmFormat& format, std::span<const uint8_t> pcm, int& voice);
  void ReleaseVoice(int voice);
  int32_t Play(int voice, bool looping);
  int32_t Stop(int voice);
  int32_t SetPosition(int voice, uint32_t bytePos);
  int32_t GetPosition(int voice, uint32_t& bytePos);
  int32_t SetVolume(int voice, int32_t hundredthsDb);
  int32_t GetVolume(int voice, int32_t& hundredthsDb) const;
  int32_t SetFrequency(int voice, uint32_t hz);
  int32_t GetFrequency(int voice, uint32_t& hz) const;
  int32_t GetStatus(int voice, uint32_t& status);
  uint32_t SizeBytes(int voice) const;
  int ActiveVoiceCount() const;  // voices created and not released

  // Gain applied to the summed output (the speakers volume where the system has no mixer of
  // its own), 0..1.
  void SetOutputGain(float gain);
  float OutputGain() const { return outputGain_.load(std::memory_order_relaxed); }

  // Audio side: fills frames of interleaved stereo 16-bit output.
  void Mix(int16_t* out, size_t frames);

 private:
  enum class CmdType : uint8_t { kAttach, kDetach, kPlay, kStop, kSetPos, kSetGain, kSetStep };
  struct Cmd {
    CmdType type{};
    bool looping = false;
    uint16_t channels = 0;
    int voice = 0;
    uint32_t seq = 0;
    uint32_t frames = 0;
    float gain = 1.0f;
    uint64_t value = 0;          // frame position or 32.32 step
    const int16_t* data = nullptr;
  };
  // What the game side knows of a voice.
  struct GameVoice {
    enum class State : uint8_t { kFree, kInUse, kReleasing } state = State::kFree;
    std::unique_ptr<int16_t[]> data;
    PcmFormat format;
    uint32_t frames = 0;
    uint32_t sizeBytes = 0;
    int32_t volume = 0;
    uint32_t frequency = 0;
    uint32_t lastSeq = 0;      // seq of the last command sent
    uint32_t releaseSeq = 0;
    // The state the voice will have once the audio side catches up with lastSeq.
    bool predPlaying = false;
    bool predLooping = false;
    bool predPosValid = false;
    uint32_t predFrame = 0;
  };
  // What the audio side owns; only Mix touches it.
  struct AudioVoice {
    const int16_t* data = nullptr;
    uint32_t frames = 0;
    uint16_t channels = 0;
    bool playing = false;
    bool looping = false;
    float gain = 1.0f;
    uint64_t pos = 0;   // 32.32 frames
    uint64_t step = 0;  // 32.32 frames per output frame
    int activeIndex = -1;
  };
  // Published by the audio side for the game side.
  struct Published {
    std::atomic<uint32_t> seq{0};
    std::atomic<uint32_t> frame{0};
    std::atomic<bool> playing{false};
  };

  bool Valid(int voice) const;
  int32_t Send(const Cmd& cmd);
  void Reclaim();
  bool Pending(int voice) const;
  uint64_t StepFor(const GameVoice& v, uint32_t hz) const;
  void DrainCommands();   // audio side
  void Apply(const Cmd& cmd);
  void Activate(int voice);
  void Deactivate(int voice);
  void MixChunk(size_t frames);

  uint32_t outputRate_;
  bool threaded_;
  std::atomic<float> outputGain_{1.0f};

  std::vector<GameVoice> game_;
  std::vector<int> freeList_;
  std::vector<int> releasing_;
  int inUse_ = 0;

  std::unique_ptr<Cmd[]> queue_;
  alignas(64) std::atomic<size_t> head_{0};  // written by the game side
  alignas(64) std::atomic<size_t> tail_{0};  // written by the audio side

  std::unique_ptr<AudioVoice[]> audio_;
  std::unique_ptr<Published[]> pub_;
  std::unique_ptr<int[]> active_;
  int activeCount_ = 0;
  static constexpr size_t kChunkFrames = 1024;
  std::unique_ptr<float[]> acc_;
};

// A sound buffer: one voice of a mixer, released when the last holder lets go.
class SoundBuffer {
 public:
  SoundBuffer(std::shared_ptr<Mixer> mixer, int voice, const PcmFormat& format)
      : mixer_(std::move(mixer)), voice_(voice), format_(format) {}
  ~SoundBuffer() { mixer_->ReleaseVoice(voice_); }
  SoundBuffer(const SoundBuffer&) = delete;
  SoundBuffer& operator=(const SoundBuffer&) = delete;

  int32_t Play(bool looping) { return mixer_->Play(voice_, looping); }
  int32_t Stop() { return mixer_->Stop(voice_); }
  int32_t SetCurrentPosition(uint32_t bytePos) { return mixer_->SetPosition(voice_, bytePos); }
  int32_t GetCurrentPosition(uint32_t& bytePos) { return mixer_->GetPosition(voice_, bytePos); }
  int32_t SetVolume(int32_t v) { return mixer_->SetVolume(voice_, v); }
  int32_t GetVolume(int32_t& v) const { return mixer_->GetVolume(voice_, v); }
  int32_t SetFrequency(uint32_t hz) { return mixer_->SetFrequency(voice_, hz); }
  int32_t GetFrequency(uint32_t& hz) const { return mixer_->GetFrequency(voice_, hz); }
  int32_t GetStatus(uint32_t& status) { return mixer_->GetStatus(voice_, status); }
  uint32_t SizeBytes() const { return mixer_->SizeBytes(voice_); }
  const PcmFormat& Format() const { return format_; }
  int Voice() const { return voice_; }

 private:
  std::shared_ptr<Mixer> mixer_;
  int voice_;
  PcmFormat format_;
};

// Creates a buffer holding pcm; null with *error set when the mixer refuses it.
std::shared_ptr<SoundBuffer> CreateSoundBuffer(const std::shared_ptr<Mixer>& mixer,
                                               const PcmFormat& format,
                                               std::span<const uint8_t> pcm,
                                               int32_t* error = nullptr);

}  // namespace platform
