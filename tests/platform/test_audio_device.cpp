// The real device path on SDL's dummy driver (the test main selects it), and the decoders on
// input they must refuse.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/audio_decode.h"
#include "platform/audio_device.h"

namespace {

TEST(AudioDeviceTest, DeviceOutputRunsTheMixerOnItsOwnThread) {
  std::string error;
  auto out = platform::OpenDeviceAudio(44100, 256, &error);
  ASSERT_TRUE(out) << error;
  EXPECT_FALSE(out->PulledByHand());
  EXPECT_TRUE(out->GetMixer()->Threaded());
  EXPECT_GT(out->BufferFrames(), 0u);
  // Buffers come and go while the callback mixes; closing waits for it.
  std::vector<uint8_t> pcm(4410 * 2, 0x11);
  for (int i = 0; i < 200; ++i) {
    auto b = platform::CreateSoundBuffer(out->GetMixer(), platform::PcmFormat{1, 44100, 16}, pcm);
    ASSERT_TRUE(b);
    b->Play(i % 2 == 0);
    b->SetVolume(-100 * (i % 10));
  }
  out.reset();
}

TEST(AudioDeviceTest, PulledOutputIsDrivenByItsOwner) {
  auto out = platform::OpenPulledAudio();
  EXPECT_TRUE(out->PulledByHand());
  EXPECT_EQ(out->BufferFrames(), 256u);
  EXPECT_EQ(out->SampleRate(), 44100u);
}

TEST(AudioDecodeTest, GarbageIsRefused) {
  const std::vector<uint8_t> noise(5000, 0x5A);
  platform::DecodedPcm pcm;
  std::string error;
  EXPECT_FALSE(platform::DecodeMpegAudio(noise, pcm, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(pcm.bytes.empty());
  EXPECT_FALSE(platform::DecodeMpegAudio({}, pcm, &error));
  EXPECT_FALSE(platform::DecodeWaveFile(noise, pcm, &error));
}

}  // namespace
