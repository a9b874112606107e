/*
 * Turns PCM data into 16-bit voices and mixes the playing ones into stereo output. A game-side
 * call checks its arguments, gives its command the voice's next sequence number and queues it; the
 * audio side applies what is queued at the start of a pull, then publishes cursor, playing flag
 * and that number. Until the published number catches up, the getters answer from predictions kept
 * with the voice, afterwards from the published values. The game side owns the samples and frees
 * them only once the audio side has acknowledged the detach.
 */
#include "platform/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <thread>

namespace platform {
namespace {

// 1.0 in 32.32 fixed point, the step of a voice whose rate equals the output rate.
constexpr uint64_t kOne = uint64_t{1} << 32;

// Wrap-safe "a is at or after b" for 32-bit sequence numbers.
bool SeqReached(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) >= 0; }

// Converts to a linear factor, ten times per 2000 units: -2000 gives 10^-1 = 0.1. Without the test
// for the lowest value, -10000 would give 0.00001 and not zero.
float GainOf(int32_t hundredthsDb) {
  if (hundredthsDb <= kVolumeMin) return 0.0f;  // the bottom of the range is silence
  return static_cast<float>(std::pow(10.0, hundredthsDb / 2000.0));
}

}  // namespace

// A zero output rate is replaced because StepFor divides by it.
Mixer::Mixer(uint32_t outputRate, bool threaded)
    : outputRate_(outputRate == 0 ? 44100 : outputRate),
      threaded_(threaded),
      game_(kMaxVoices),
      queue_(new Cmd[kQueueSize]),
      audio_(new AudioVoice[kMaxVoices]),
      pub_(new Published[kMaxVoices]),
      active_(new int[kMaxVoices]),
      acc_(new float[kChunkFrames * kOutputChannels]) {
  // Both lists can hold the whole pool, so giving voices back never reallocates them.
  freeList_.reserve(kMaxVoices);
  // Filled from the highest index down, so that pop_back hands out voice 0 first.
  for (int i = kMaxVoices - 1; i >= 0; --i) freeList_.push_back(i);
  releasing_.reserve(kMaxVoices);
}

Mixer::~Mixer() = default;  // the device that called Mix is closed before its mixer goes

// A voice waiting for its release to be acknowledged fails this test too, so no further command
// can follow its detach. The range is tested first because the index is used straight after.
bool Mixer::Valid(int voice) const {
  return voice >= 0 && voice < kMaxVoices &&
         game_[static_cast<size_t>(voice)].state == GameVoice::State::kInUse;
}

// Producer end of the ring. head_ and tail_ only count up, so their difference is the number of
// queued commands, and the mask picks the slot: head 16385 uses slot 1. On failure nothing was
// queued; callers advance lastSeq only after success, so a failed number is simply used again.
int32_t Mixer::Send(const Cmd& cmd) {
  size_t head = head_.load(std::memory_order_relaxed);
  for (int spins = 0; head - tail_.load(std::memory_order_acquire) >= kQueueSize; ++spins) {
    if (!threaded_) {
      // Nobody else consumes: apply what is queued here, as a pull would.
      DrainCommands();
      continue;
    }
    // The device drains the queue every few milliseconds; wait for it, but never for ever.
    if (spins > 200000) return kAudioErrGeneric;
    std::this_thread::yield();
  }
  queue_[head & (kQueueSize - 1)] = cmd;
  // The release store makes the copied command visible before the new head, pairing with the
  // acquire load in DrainCommands. In the other order the audio side could read a half-written
  // slot.
  head_.store(head + 1, std::memory_order_release);
  return kAudioOk;
}

// Returns voices to the free list once their detach has been applied. From then on the audio side
// holds no pointer to the samples, so they can be freed here on the game side.
void Mixer::Reclaim() {
  for (size_t i = 0; i < releasing_.size();) {
    int voice = releasing_[i];
    GameVoice& v = game_[static_cast<size_t>(voice)];
    if (SeqReached(pub_[voice].seq.load(std::memory_order_acquire), v.releaseSeq)) {
      v.data.reset();
      v.state = GameVoice::State::kFree;
      freeList_.push_back(voice);
      // Fills the gap with the last entry; i stays put so that the moved entry is tested as well.
      releasing_[i] = releasing_.back();
      releasing_.pop_back();
    } else {
      ++i;
    }
  }
}

// True while the audio side has yet to apply the last command sent to this voice. The acquire load
// pairs with the release store in Apply: once the number is seen, the cursor and playing flag
// stored before it are visible too.
bool Mixer::Pending(int voice) const {
  const GameVoice& v = game_[static_cast<size_t>(voice)];
  return !SeqReached(pub_[voice].seq.load(std::memory_order_acquire), v.lastSeq);
}

// Source frames per output frame in 32.32 form, rounded down: 22050 Hz on a 44100 Hz output gives
// 0.5, or 2147483648. The cast comes before the shift because the product needs 64 bits.
uint64_t Mixer::StepFor(const GameVoice& v, uint32_t hz) const {
  uint32_t rate = hz == 0 ? v.format.samplesPerSec : hz;
  return (static_cast<uint64_t>(rate) << 32) / outputRate_;
}

// Copies and converts the data, then queues the attach. The voice leaves the free list only after
// the command is accepted, so every error path leaves the pool as it was and voice at -1.
int32_t Mixer::CreateVoice(const PcmFormat& format, std::span<const uint8_t> pcm, int& voice) {
  voice = -1;
  if ((format.channels != 1 && format.channels != 2) ||
      (format.bitsPerSample != 8 && format.bitsPerSample != 16) ||
      format.samplesPerSec < kFrequencyMin || format.samplesPerSec > kFrequencyMax) {
    return kAudioErrBadFormat;
  }
  const uint32_t blockAlign = format.BlockAlign();
  const size_t frames = pcm.size() / blockAlign;
  if (frames == 0) return kAudioErrInvalidParam;  // an empty buffer cannot exist
  // The size in bytes is kept in 32 bits and has to fit.
  if (frames > UINT32_MAX / blockAlign) return kAudioErrOutOfMemory;
  Reclaim();
  if (freeList_.empty()) {
    // Without a device thread, detach commands may still sit in the queue; applying them here lets
    // the second Reclaim recover their voices.
    if (!threaded_) DrainCommands();
    Reclaim();
    if (freeList_.empty()) return kAudioErrAllocated;
  }
  const size_t samples = frames * format.channels;
  std::unique_ptr<int16_t[]> data(new (std::nothrow) int16_t[samples]);
  if (!data) return kAudioErrOutOfMemory;
  if (format.bitsPerSample == 16) {
    for (size_t i = 0; i < samples; ++i) {
      // Joins two little-endian bytes, whatever the host's byte order: 0x00, 0x80 becomes 0x8000,
      // which is -32768.
      data[i] = static_cast<int16_t>(static_cast<uint16_t>(pcm[2 * i] | (pcm[2 * i + 1] << 8)));
    }
  } else {
    // 8-bit PCM is unsigned with 128 as silence: 0x80 -> 0, 0xFF -> 32512.
    for (size_t i = 0; i < samples; ++i) data[i] = static_cast<int16_t>((pcm[i] - 128) * 256);
  }

  voice = freeList_.back();
  GameVoice& v = game_[static_cast<size_t>(voice)];
  Cmd cmd;
  cmd.type = CmdType::kAttach;
  cmd.voice = voice;
  // Numbering continues from the voice's previous use. Starting again at zero would make the old
  // published number look like an acknowledgement of this attach.
  cmd.seq = v.lastSeq + 1;
  cmd.frames = static_cast<uint32_t>(frames);
  cmd.channels = format.channels;
  // The raw pointer stays good after the move into v.data below, since moving a unique_ptr does
  // not move the array.
  cmd.data = data.get();
  v.format = format;
  cmd.value = StepFor(v, 0);
  if (int32_t err = Send(cmd); err != kAudioOk) {
    voice = -1;
    return err;
  }
  freeList_.pop_back();
  v.state = GameVoice::State::kInUse;
  v.data = std::move(data);
  v.frames = static_cast<uint32_t>(frames);
  v.sizeBytes = static_cast<uint32_t>(frames * blockAlign);
  v.volume = 0;
  v.frequency = 0;
  v.lastSeq = cmd.seq;
  v.predPlaying = v.predLooping = false;
  v.predPosValid = true;
  v.predFrame = 0;
  ++inUse_;
  return kAudioOk;
}

// Queues the detach and parks the voice; its memory stays until a later CreateVoice runs Reclaim
// and finds the number reached.
void Mixer::ReleaseVoice(int voice) {
  if (!Valid(voice)) return;
  GameVoice& v = game_[static_cast<size_t>(voice)];
  Cmd cmd;
  cmd.type = CmdType::kDetach;
  cmd.voice = voice;
  cmd.seq = v.lastSeq + 1;
  if (Send(cmd) != kAudioOk) {
    // The audio side may still read the data: keep it (leaked until the mixer goes) rather
    // than free memory under the callback.
    v.state = GameVoice::State::kReleasing;
    v.releaseSeq = cmd.seq + 0x40000000u;  // never reached
    --inUse_;
    return;
  }
  v.lastSeq = cmd.seq;
  v.releaseSeq = cmd.seq;
  v.state = GameVoice::State::kReleasing;
  releasing_.push_back(voice);
  --inUse_;
}

int32_t Mixer::Play(int voice, bool looping) {
  if (!Valid(voice)) return kAudioErrInvalidCall;
  GameVoice& v = game_[static_cast<size_t>(voice)];
  // With nothing outstanding, an old predicted frame says nothing about a cursor that has moved
  // since. If a SetPosition is still queued, its frame remains the best answer and is kept.
  if (!Pending(voice)) {
    v.predPosValid = false;
  }
  Cmd cmd;
  cmd.type = CmdType::kPlay;
  cmd.voice = voice;
  cmd.seq = v.lastSeq + 1;
  cmd.looping = looping;
  if (int32_t err = Send(cmd); err != kAudioOk) return err;
  v.lastSeq = cmd.seq;
  v.predPlaying = true;
  v.predLooping = looping;
  return kAudioOk;
}

// Leaves the cursor where it is, so a later Play resumes from there.
int32_t Mixer::Stop(int voice) {
  if (!Valid(voice)) return kAudioErrInvalidCall;
  GameVoice& v = game_[static_cast<size_t>(voice)];
  if (!Pending(voice)) {
    v.predPosValid = false;
  }
  Cmd cmd;
  cmd.type = CmdType::kStop;
  cmd.voice = voice;
  cmd.seq = v.lastSeq + 1;
  if (int32_t err = Send(cmd); err != kAudioOk) return err;
  v.lastSeq = cmd.seq;
  v.predPlaying = false;
  return kAudioOk;
}

int32_t Mixer::SetPosition(int voice, uint32_t bytePos) {
  if (!Valid(voice)) return kAudioErrInvalidCall;
  GameVoice& v = game_[static_cast<size_t>(voice)];
  if (bytePos >= v.sizeBytes) return kAudioErrInvalidParam;
  const bool pending = Pending(voice);
  // A byte inside a sample frame goes to the start of that frame.
  const uint32_t frame = bytePos / v.format.BlockAlign();
  Cmd cmd;
  cmd.type = CmdType::kSetPos;
  cmd.voice = voice;
  cmd.seq = v.lastSeq + 1;
  cmd.value = frame;
  if (int32_t err = Send(cmd); err != kAudioOk) return err;
  // A one-shot may have run out since the last command, which only the published flag shows.
  // Taking it over keeps GetStatus from reporting an old Play as still running while this command
  // waits.
  if (!pending) {
    v.predPlaying = pub_[voice].playing.load(std::memory_order_relaxed);
  }
  v.lastSeq = cmd.seq;
  v.predPosValid = true;
  v.predFrame = frame;
  return kAudioOk;
}

int32_t Mixer::GetPosition(int voice, uint32_t& bytePos) {
  if (!Valid(voice)) return kAudioErrInvalidCall;
  GameVoice& v = game_[static_cast<size_t>(voice)];
  uint32_t frame;
  if (Pending(voice) && v.predPosValid) {
    frame = v.predFrame;
  } else {
    frame = pub_[voice].frame.load(std::memory_order_relaxed);
  }
  // The clamp keeps the result inside the buffer; a voice in use has at least one frame, so the
  // subtraction cannot wrap.
  bytePos = std::min(frame, v.frames - 1) * v.format.BlockAlign();
  return kAudioOk;
}

int32_t Mixer::SetVolume(int voice, int32_t hundredthsDb) {
  if (!Valid(voice)) return kAudioErrInvalidCall;
  if (hundredthsDb < kVolumeMin || hundredthsDb > kVolumeMax) return kAudioErrInvalidParam;
  GameVoice& v = game_[static_cast<size_t>(voice)];
  const bool pending = Pending(voice);
  Cmd cmd;
  cmd.type = CmdType::kSetGain;
  cmd.voice = voice;
  cmd.seq = v.lastSeq + 1;
  cmd.gain = GainOf(hundredthsDb);
  if (int32_t err = Send(cmd); err != kAudioOk) return err;
  // As in SetPosition, refreshes the prediction if the voice had caught up. The cursor keeps
  // moving under a gain change, so GetPosition is sent back to the published frame.
  if (!pending) {
    v.predPlaying = pub_[voice].playing.load(std::memory_order_relaxed);
    v.predPosValid = false;
  }
  v.lastSeq = cmd.seq;
  v.volume = hundredthsDb;
  return kAudioOk;
}

int32_t Mixer::GetVolume(int voice, int32_t& hundredthsDb) const {
  if (!Valid(voice)) return kAudioErrInvalidCall;
  hundredthsDb = game_[static_cast<size_t>(voice)].volume;
  return kAudioOk;
}

// Zero is stored as given, and GetFrequency translates it to the buffer's own rate.
int32_t Mixer::SetFrequency(int voice, uint32_t hz) {
  if (!Valid(voice)) return kAudioErrInvalidCall;
  if (hz != 0 && (hz < kFrequencyMin || hz > kFrequencyMax)) return kAudioErrInvalidParam;
  GameVoice& v = game_[static_cast<size_t>(voice)];
  const bool pending = Pending(voice);
  Cmd cmd;
  cmd.type = CmdType::kSetStep;
  cmd.voice = voice;
  cmd.seq = v.lastSeq + 1;
  cmd.value = StepFor(v, hz);
  if (int32_t err = Send(cmd); err != kAudioOk) return err;
  if (!pending) {
    v.predPlaying = pub_[voice].playing.load(std::memory_order_relaxed);
    v.predPosValid = false;
  }
  v.lastSeq = cmd.seq;
  v.frequency = hz;
  return kAudioOk;
}

int32_t Mixer::GetFrequency(int voice, uint32_t& hz) const {
  if (!Valid(voice)) return kAudioErrInvalidCall;
  const GameVoice& v = game_[static_cast<size_t>(voice)];
  hz = v.frequency == 0 ? v.format.samplesPerSec : v.frequency;
  return kAudioOk;
}

int32_t Mixer::GetStatus(int voice, uint32_t& status) {
  if (!Valid(voice)) return kAudioErrInvalidCall;
  const GameVoice& v = game_[static_cast<size_t>(voice)];
  bool playing;
  if (Pending(voice)) {
    playing = v.predPlaying;
  } else {
    playing = pub_[voice].playing.load(std::memory_order_relaxed);
  }
  // The loop flag needs no published copy because only game-side calls change it. A looping voice
  // that plays reports 1 | 4 = 5.
  status = playing ? (kStatusPlaying | (v.predLooping ? kStatusLooping : 0)) : 0;
  return kAudioOk;
}

uint32_t Mixer::SizeBytes(int voice) const {
  return Valid(voice) ? game_[static_cast<size_t>(voice)].sizeBytes : 0;
}

int Mixer::ActiveVoiceCount() const { return inUse_; }

void Mixer::SetOutputGain(float gain) {
  outputGain_.store(std::clamp(gain, 0.0f, 1.0f), std::memory_order_relaxed);
}

// ---- audio side ----

void Mixer::Activate(int voice) {
  AudioVoice& a = audio_[voice];
  if (a.activeIndex >= 0) return;
  a.activeIndex = activeCount_;
  active_[activeCount_++] = voice;
}

// Removes in constant time by moving the last entry into the gap. The index is cleared last, since
// the voice may itself be that last entry.
void Mixer::Deactivate(int voice) {
  AudioVoice& a = audio_[voice];
  if (a.activeIndex < 0) return;
  const int last = active_[--activeCount_];
  active_[a.activeIndex] = last;
  audio_[last].activeIndex = a.activeIndex;
  a.activeIndex = -1;
}

// Runs one command on the audio side's copy of the voice. Only playing voices are kept in active_,
// so stopped ones cost nothing while mixing.
void Mixer::Apply(const Cmd& cmd) {
  AudioVoice& a = audio_[cmd.voice];
  Published& p = pub_[cmd.voice];
  switch (cmd.type) {
    case CmdType::kAttach:
      a.data = cmd.data;
      a.frames = cmd.frames;
      a.channels = cmd.channels;
      a.playing = a.looping = false;
      a.gain = 1.0f;
      a.pos = 0;
      a.step = cmd.value;
      break;
    case CmdType::kDetach:
      Deactivate(cmd.voice);
      a.data = nullptr;
      a.frames = 0;
      a.playing = false;
      a.pos = 0;
      break;
    case CmdType::kPlay:
      a.playing = true;
      a.looping = cmd.looping;
      Activate(cmd.voice);
      break;
    case CmdType::kStop:
      a.playing = false;
      Deactivate(cmd.voice);
      break;
    case CmdType::kSetPos:
      a.pos = cmd.value << 32;
      break;
    case CmdType::kSetGain:
      a.gain = cmd.gain;
      break;
    case CmdType::kSetStep:
      a.step = cmd.value;
      break;
  }
  p.playing.store(a.playing, std::memory_order_relaxed);
  p.frame.store(static_cast<uint32_t>(a.pos >> 32), std::memory_order_relaxed);
  // Stored last, with release order: whoever sees this number also sees the flag and frame above,
  // and after a detach knows that the sample pointer has been dropped.
  p.seq.store(cmd.seq, std::memory_order_release);
}

void Mixer::DrainCommands() {
  size_t tail = tail_.load(std::memory_order_relaxed);
  const size_t head = head_.load(std::memory_order_acquire);
  for (; tail != head; ++tail) Apply(queue_[tail & (kQueueSize - 1)]);
  // Slots are handed back in one go after the whole batch has been applied, so the producer cannot
  // overwrite a command still being read.
  tail_.store(tail, std::memory_order_release);
}

namespace {

// Voices accumulate at 32768 times the sample scale, so interpolation stays in integers:
// with a 15-bit fraction f, s0 * 32768 + (s1 - s0) * f fits 32 bits (at most 65535 * 32767 in
// the product). Halfway between 0 and 100: 0 + 100 * 16384 = 1638400, which is 50 * 32768.
constexpr float kAccScale = 32768.0f;

// Adds n output frames of one voice starting at pos, for the run where every index read
// (idx and idx + 1 when interpolating) lies inside the data.
template <int kChannels, bool kInterpolate>
void MixRun(float* __restrict acc, const int16_t* __restrict data, uint64_t& posRef,
            uint64_t step, float gain, size_t n) {
  uint64_t pos = posRef;
  // Hundreds of voices read hundreds of streams at once, more than the hardware prefetcher
  // follows; ask for the data a few cache lines ahead.
  __builtin_prefetch(data + (pos >> 32) * kChannels + 256);
  if constexpr (kInterpolate) {
    for (size_t i = 0; i < n; ++i) {
      if ((i & 31) == 0) __builtin_prefetch(data + (pos >> 32) * kChannels + 128);
      const size_t idx = static_cast<size_t>(pos >> 32);
      // The top 15 bits of the fraction: a position of 2.5 gives 16384.
      const int32_t f = static_cast<int32_t>((pos >> 17) & 0x7FFF);
      const int16_t* s = data + idx * kChannels;
      // s[kChannels] is the same channel in the next frame, which is why the caller must stop
      // short of the last one.
      const float l = static_cast<float>(s[0] * 32768 + (s[kChannels] - s[0]) * f) * gain;
      float r = l;
      if constexpr (kChannels == 2) {
        r = static_cast<float>(s[1] * 32768 + (s[kChannels + 1] - s[1]) * f) * gain;
      }
      acc[2 * i] += l;
      acc[2 * i + 1] += r;
      pos += step;
    }
  } else {
    // Brings uninterpolated samples to the same scale as the interpolated ones, so both kinds can
    // share the accumulator.
    const float g = gain * kAccScale;
    for (size_t i = 0; i < n; ++i) {
      const int16_t* s = data + static_cast<size_t>(pos >> 32) * kChannels;
      const float l = s[0] * g;
      acc[2 * i] += l;
      acc[2 * i + 1] += kChannels == 2 ? s[1] * g : l;
      pos += step;
    }
  }
  posRef = pos;
}

}  // namespace

// Adds each active voice in runs, choosing for each run the cheapest loop whose reads stay inside
// the data. frames must not exceed kChunkFrames, the size of acc_.
void Mixer::MixChunk(size_t frames) {
  float* acc = acc_.get();
  std::memset(acc, 0, frames * kOutputChannels * sizeof(float));
  for (int k = 0; k < activeCount_;) {
    const int voice = active_[k];
    AudioVoice& a = audio_[voice];
    const uint64_t end = static_cast<uint64_t>(a.frames) << 32;
    size_t done = 0;
    bool ended = false;
    while (done < frames) {
      if (a.pos >= end) {
        if (!a.looping) {
          ended = true;
          break;
        }
        // The remainder keeps the overshoot, so a loop holds its pitch: with 4 frames, position
        // 4.5 goes on at 0.5. It also covers a step that jumps over a short loop several times.
        a.pos %= end;
      }
      const size_t left = frames - done;
      const uint64_t idx = a.pos >> 32;
      size_t n;
      // On whole positions with a step of one there is nothing to interpolate, so the run may
      // include the last frame.
      if (a.step == kOne && (a.pos & 0xFFFFFFFFu) == 0) {
        n = std::min<uint64_t>(left, a.frames - idx);
        if (a.channels == 2) {
          MixRun<2, false>(acc + 2 * done, a.data, a.pos, a.step, a.gain, n);
        } else {
          MixRun<1, false>(acc + 2 * done, a.data, a.pos, a.step, a.gain, n);
        }
      } else if (idx + 1 < a.frames) {
        // Output frames whose index stays below the last frame, so idx + 1 exists.
        const uint64_t lastStart = static_cast<uint64_t>(a.frames - 1) << 32;
        // Division rounded up: with 4 frames, position 0 and step 1.5, (3 - 0) / 1.5 gives 2
        // outputs, at 0 and 1.5; the next position, 3, is the last frame and is left to the branch
        // below.
        n = std::min<uint64_t>(left, (lastStart - a.pos + a.step - 1) / a.step);
        if (a.channels == 2) {
          MixRun<2, true>(acc + 2 * done, a.data, a.pos, a.step, a.gain, n);
        } else {
          MixRun<1, true>(acc + 2 * done, a.data, a.pos, a.step, a.gain, n);
        }
      } else {
        // The last frame holds its value; there is nothing after it to lean towards.
        n = 1;
        if (a.channels == 2) {
          MixRun<2, false>(acc + 2 * done, a.data, a.pos, a.step, a.gain, n);
        } else {
          MixRun<1, false>(acc + 2 * done, a.data, a.pos, a.step, a.gain, n);
        }
      }
      done += n;
    }
    // The end may fall exactly on the chunk boundary. Handling it now publishes the stop or the
    // wrapped cursor at once, not a chunk later.
    if (!ended && a.pos >= end) {
      if (a.looping) {
        a.pos %= end;
      } else {
        ended = true;
      }
    }
    Published& p = pub_[voice];
    if (ended) {
      // A one-shot that ran out stops and rewinds, so a later resume starts it again.
      a.playing = false;
      a.pos = 0;
      p.playing.store(false, std::memory_order_relaxed);
      Deactivate(voice);  // moves the last active voice into slot k
    } else {
      ++k;
    }
    p.frame.store(static_cast<uint32_t>(a.pos >> 32), std::memory_order_relaxed);
  }
}

void Mixer::Mix(int16_t* out, size_t frames) {
  DrainCommands();
  // Dividing by kAccScale here undoes the accumulator's scale in the same multiplication that
  // applies the gain.
  const float outGain = outputGain_.load(std::memory_order_relaxed) / kAccScale;
  while (frames > 0) {
    const size_t n = std::min(frames, kChunkFrames);
    MixChunk(n);
    const float* acc = acc_.get();
    for (size_t i = 0; i < n * kOutputChannels; ++i) {
      // Saturating sum: two loud voices clip at the 16-bit range instead of wrapping.
      const float s = std::clamp(acc[i] * outGain, -32768.0f, 32767.0f);
      out[i] = static_cast<int16_t>(std::lrint(s));
    }
    out += n * kOutputChannels;
    frames -= n;
  }
}

std::shared_ptr<SoundBuffer> CreateSoundBuffer(const std::shared_ptr<Mixer>& mixer,
                                               const PcmFormat& format,
                                               std::span<const uint8_t> pcm, int32_t* error) {
  // Remains the result when there is no mixer at all.
  int32_t err = kAudioErrNoDriver;
  int voice = -1;
  if (mixer) err = mixer->CreateVoice(format, pcm, voice);
  if (error) *error = err;
  if (err != kAudioOk) return nullptr;
  return std::make_shared<SoundBuffer>(mixer, voice, format);
}

}  // namespace platform
