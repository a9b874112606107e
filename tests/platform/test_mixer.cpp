// The software mixer, pulled by hand: what comes out of Mix is what the player hears.
#include "platform/mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

using platform::Mixer;
using platform::PcmFormat;

// Drives the mixer without an audio device: a test builds PCM bytes, creates a voice, issues
// commands such as Play or SetVolume, then pulls an exact number of frames and compares samples.
// Playback moves on only when Mix is called, so each test decides where a command falls between
// two buffers. Samples are packed low byte first, so -100 becomes 0x9C 0xFF. Output is interleaved
// stereo at 44100 Hz, and a mono voice is heard equally on both sides.
std::vector<uint8_t> Pcm16(const std::vector<int16_t>& samples) {
  std::vector<uint8_t> bytes;
  for (int16_t s : samples) {
    bytes.push_back(static_cast<uint8_t>(s & 0xFF));
    bytes.push_back(static_cast<uint8_t>((s >> 8) & 0xFF));
  }
  return bytes;
}

// Interleaved stereo output of n frames.
std::vector<int16_t> Pull(Mixer& m, size_t frames) {
  // The filler is non-zero so that a frame Mix fails to write cannot pass for silence.
  std::vector<int16_t> out(frames * 2, 12345);
  m.Mix(out.data(), frames);
  return out;
}

int CreateMono(Mixer& m, const std::vector<int16_t>& samples, uint32_t rate = 44100) {
  int voice = -1;
  auto pcm = Pcm16(samples);
  // EXPECT is used because ASSERT cannot appear in a function that returns a value.
  EXPECT_EQ(m.CreateVoice(PcmFormat{1, rate, 16}, pcm, voice), platform::kAudioOk);
  return voice;
}

TEST(Mixer, OneShotPlaysOnceThenStopsAndRewinds) {
  Mixer m;
  int v = CreateMono(m, {1000, 2000, 3000});
  ASSERT_EQ(m.Play(v, false), platform::kAudioOk);
  auto out = Pull(m, 5);
  EXPECT_EQ(out, (std::vector<int16_t>{1000, 1000, 2000, 2000, 3000, 3000, 0, 0, 0, 0}));
  // The odd starting values prove that the getters really write their results.
  uint32_t status = 99, pos = 99;
  m.GetStatus(v, status);
  m.GetPosition(v, pos);
  EXPECT_EQ(status, 0u);
  EXPECT_EQ(pos, 0u);
}

TEST(Mixer, LoopWrapsAndReportsLooping) {
  Mixer m;
  int v = CreateMono(m, {1, 2, 3});
  m.Play(v, true);
  auto out = Pull(m, 7);
  std::vector<int16_t> left;
  // The left channel is enough for a mono voice. Seven frames over three samples make two full
  // passes and one sample of a third.
  for (size_t i = 0; i < out.size(); i += 2) left.push_back(out[i]);
  EXPECT_EQ(left, (std::vector<int16_t>{1, 2, 3, 1, 2, 3, 1}));
  uint32_t status = 0;
  m.GetStatus(v, status);
  EXPECT_EQ(status, platform::kStatusPlaying | platform::kStatusLooping);
}

TEST(Mixer, StereoKeepsChannelsAndEightBitIsCentred) {
  Mixer m;
  int st = -1, u8 = -1;
  auto stereo = Pcm16({100, -100, 200, -200});
  ASSERT_EQ(m.CreateVoice(PcmFormat{2, 44100, 16}, stereo, st), platform::kAudioOk);
  // Eight-bit samples are unsigned around 0x80: 0xFF becomes 127 * 256 = 32512 and 0x00 becomes
  // -128 * 256 = -32768.
  std::vector<uint8_t> eight = {0x80, 0xFF, 0x00};
  ASSERT_EQ(m.CreateVoice(PcmFormat{1, 44100, 8}, eight, u8), platform::kAudioOk);
  m.Play(st, false);
  // Two frames use up the stereo voice, so the next pull holds the 8-bit voice alone.
  EXPECT_EQ(Pull(m, 2), (std::vector<int16_t>{100, -100, 200, -200}));
  m.Play(u8, false);
  EXPECT_EQ(Pull(m, 3), (std::vector<int16_t>{0, 0, 32512, 32512, -32768, -32768}));
}

TEST(Mixer, HalfFrequencyDoublesLengthAndInterpolates) {
  Mixer m;
  std::vector<int16_t> ramp(100);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<int16_t>(100 * i);
  int v = CreateMono(m, ramp);
  ASSERT_EQ(m.SetFrequency(v, 22050), platform::kAudioOk);
  m.Play(v, false);
  // At half the rate each output frame advances half a sample, so 100 samples last 200 frames. The
  // other 100 frames must be silent.
  auto out = Pull(m, 300);
  size_t heard = 0;
  for (size_t i = 2; i < out.size(); i += 2) heard += out[i] != 0;  // frame 0 is 0 by design
  EXPECT_EQ(heard + 1, 200u);
  EXPECT_EQ(out[2 * 1], 50);   // halfway between 0 and 100
  EXPECT_EQ(out[2 * 2], 100);
  EXPECT_EQ(out[2 * 3], 150);
}

TEST(Mixer, OwnRateIsResampledToTheOutputRate) {
  Mixer m;
  int v = CreateMono(m, std::vector<int16_t>(22050, 1000), 22050);  // half a second
  m.Play(v, false);
  // 22050 samples at 22050 Hz fill 44100 output frames; the ten extra would reveal a voice that
  // runs on.
  auto out = Pull(m, 44100 + 10);
  size_t heard = 0;
  for (size_t i = 0; i < out.size(); i += 2) heard += out[i] != 0;
  EXPECT_EQ(heard, 44100u);
}

TEST(Mixer, VolumeIsHundredthsOfDecibelAndOutOfRangeIsRefused) {
  Mixer m;
  int v = CreateMono(m, {20000});
  struct Row {
    int32_t volume;
    int32_t result;
    int16_t heard;  // 20000 * 10^(v/2000), or the kept volume's level
  } rows[] = {
      {0, platform::kAudioOk, 20000},
      {-600, platform::kAudioOk, 10024},   // half the amplitude
      {50, platform::kAudioErrInvalidParam, 10024},
      {-10001, platform::kAudioErrInvalidParam, 10024},
      {-2000, platform::kAudioOk, 2000},
      {-10000, platform::kAudioOk, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.volume);
    EXPECT_EQ(m.SetVolume(v, row.volume), row.result);
    // The voice is a single frame long, so every row has to rewind and start it again.
    m.SetPosition(v, 0);
    m.Play(v, false);
    EXPECT_EQ(Pull(m, 1)[0], row.heard);
  }
  int32_t kept = 1;
  m.GetVolume(v, kept);
  EXPECT_EQ(kept, -10000);
}

TEST(Mixer, FrequencyRangeIsChecked) {
  Mixer m;
  int v = CreateMono(m, {1});
  EXPECT_EQ(m.SetFrequency(v, 99), platform::kAudioErrInvalidParam);
  EXPECT_EQ(m.SetFrequency(v, 200001), platform::kAudioErrInvalidParam);
  EXPECT_EQ(m.SetFrequency(v, 100), platform::kAudioOk);
  EXPECT_EQ(m.SetFrequency(v, 200000), platform::kAudioOk);
  uint32_t hz = 0;
  m.GetFrequency(v, hz);
  EXPECT_EQ(hz, 200000u);
  // Zero is accepted although it lies below the minimum of 100.
  EXPECT_EQ(m.SetFrequency(v, 0), platform::kAudioOk);
  m.GetFrequency(v, hz);
  EXPECT_EQ(hz, 44100u);  // 0 means the buffer's own rate
}

TEST(Mixer, TwoLoudVoicesSaturate) {
  Mixer m;
  int a = CreateMono(m, {30000, -30000});
  int b = CreateMono(m, {30000, -30000});
  m.Play(a, false);
  m.Play(b, false);
  // The sums are 60000 and -60000. Plain 16-bit wrapping would turn the first into -5536 instead
  // of the limit 32767.
  EXPECT_EQ(Pull(m, 2), (std::vector<int16_t>{32767, 32767, -32768, -32768}));
}

TEST(Mixer, PositionIsInBytesAndLandsOnAFrame) {
  Mixer m;
  int v = -1;
  auto stereo = Pcm16({1, 2, 3, 4, 5, 6});  // three frames of four bytes
  ASSERT_EQ(m.CreateVoice(PcmFormat{2, 44100, 16}, stereo, v), platform::kAudioOk);
  EXPECT_EQ(m.SizeBytes(v), 12u);
  // The position must be below the size: 12 is the end of the data, not a frame.
  EXPECT_EQ(m.SetPosition(v, 12), platform::kAudioErrInvalidParam);
  // Byte 6 rounds down to a multiple of the four-byte frame: 6 / 4 = 1, so playback starts at byte
  // 4 with samples 3 and 4.
  ASSERT_EQ(m.SetPosition(v, 6), platform::kAudioOk);  // inside frame 1
  uint32_t pos = 0;
  m.GetPosition(v, pos);
  EXPECT_EQ(pos, 4u);
  m.Play(v, false);
  EXPECT_EQ(Pull(m, 1), (std::vector<int16_t>{3, 4}));
  m.GetPosition(v, pos);
  EXPECT_EQ(pos, 8u);
}

TEST(Mixer, RetriggerRestartsTheSameVoice) {
  Mixer m;
  int v = CreateMono(m, {1, 2, 3, 4});
  m.Play(v, false);
  Pull(m, 2);
  // No Mix runs between these three commands, so the next pull has to apply all of them in order.
  m.Stop(v);
  m.SetPosition(v, 0);
  m.Play(v, false);
  auto out = Pull(m, 2);
  EXPECT_EQ(out[0], 1);  // not 3 + 1: the earlier instance was cut
  EXPECT_EQ(out[2], 2);
}

TEST(Mixer, StatusFollowsCommandsBeforeTheAudioSideRuns) {
  Mixer m;
  int v = CreateMono(m, {1, 2, 3});
  uint32_t status = 0;
  m.Play(v, false);
  m.GetStatus(v, status);
  EXPECT_EQ(status, platform::kStatusPlaying);
  m.Stop(v);
  m.GetStatus(v, status);
  EXPECT_EQ(status, 0u);
  m.Play(v, true);
  // This pull lets the mixer take the looping Play first, so that the volume change is the only
  // command waiting when the status is asked for.
  Pull(m, 1);
  m.SetVolume(v, -100);  // a queued volume change must not hide the playing state
  m.GetStatus(v, status);
  EXPECT_EQ(status, platform::kStatusPlaying | platform::kStatusLooping);
}

// Latency: a sound started between two device buffers is heard at the first frame of the next
// buffer, so it is late by at most one buffer (256 frames, 5.8 ms).
TEST(Mixer, PlayIsHeardInTheNextDeviceBuffer) {
  constexpr size_t kDeviceFrames = 256;
  Mixer m;
  int v = CreateMono(m, std::vector<int16_t>(1000, 7000));
  // One silent buffer goes by first, which places Play between two device buffers.
  Pull(m, kDeviceFrames);
  m.Play(v, false);
  auto out = Pull(m, kDeviceFrames);
  EXPECT_EQ(out[0], 7000);
  EXPECT_EQ(out[1], 7000);
}

TEST(Mixer, OutputGainScalesTheSum) {
  Mixer m;
  int v = CreateMono(m, {10000});
  m.SetOutputGain(0.5f);
  m.Play(v, false);
  EXPECT_EQ(Pull(m, 1)[0], 5000);
}

TEST(Mixer, RefusedFormatsAndEmptyData) {
  Mixer m;
  // Starting at 0, which could be a real voice number, makes the -1 below proof that a refusal
  // overwrites it.
  int v = 0;
  std::vector<uint8_t> pcm(16, 0);
  EXPECT_EQ(m.CreateVoice(PcmFormat{3, 44100, 16}, pcm, v), platform::kAudioErrBadFormat);
  EXPECT_EQ(m.CreateVoice(PcmFormat{1, 44100, 24}, pcm, v), platform::kAudioErrBadFormat);
  EXPECT_EQ(m.CreateVoice(PcmFormat{1, 0, 16}, pcm, v), platform::kAudioErrBadFormat);
  // Three bytes are less than one four-byte stereo frame. The format itself is valid, so the error
  // differs from the ones above.
  EXPECT_EQ(m.CreateVoice(PcmFormat{2, 44100, 16}, std::span(pcm.data(), 3), v),
            platform::kAudioErrInvalidParam);
  EXPECT_EQ(v, -1);
  EXPECT_EQ(m.Play(12, false), platform::kAudioErrInvalidCall);
}

// The pool is fixed: released voices come back once the audio side has let go of them, and
// more commands than the queue holds still arrive in order when nobody pulls in between.
TEST(Mixer, PoolAndQueueSurviveMoreThanTheirSize) {
  Mixer m;
  // Later rounds succeed only if the voices of the round before went back to the pool.
  for (int round = 0; round < 3; ++round) {
    std::vector<std::shared_ptr<platform::SoundBuffer>> held;
    auto pcm = Pcm16({1});
    for (int i = 0; i < Mixer::kMaxVoices; ++i) {
      int32_t err = 0;
      // The deleter does nothing because the mixer lives on the stack; it is declared before the
      // buffers and so outlives them.
      auto b = platform::CreateSoundBuffer(std::shared_ptr<Mixer>(&m, [](Mixer*) {}),
                                           PcmFormat{1, 44100, 16}, pcm, &err);
      ASSERT_TRUE(b) << "round " << round << " voice " << i << " err " << err;
      held.push_back(std::move(b));
    }
    int extra = 0;
    EXPECT_EQ(m.CreateVoice(PcmFormat{1, 44100, 16}, pcm, extra), platform::kAudioErrAllocated);
    for (auto& b : held) b->Play(false);
    EXPECT_EQ(m.ActiveVoiceCount(), Mixer::kMaxVoices);
    auto out = Pull(m, 1);
    EXPECT_EQ(out[0], Mixer::kMaxVoices);  // every voice adds its one sample of 1
    // Destroying the buffers gives up their voices. No Mix runs before the next round claims the
    // full pool again.
    held.clear();
    EXPECT_EQ(m.ActiveVoiceCount(), 0);
  }
}

}  // namespace
