// The sound device's life cycle, its error texts, and the speakers volume.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/log.h"
#include "media/sound.h"
#include "media/sound_device.h"
#include "media/sound_volume.h"
#include "platform/mixer_volume.h"
#include "support/temp_dir.h"
#include "test_sound_support.h"

namespace {

using soundtest::SoundTest;

// Looks for the text anywhere within a line. BootLogCount, not the size of BootLog, says how many
// entries are in use.
bool BootLogHas(const std::string& text) {
  for (int i = 0; i < core::BootLogCount; ++i) {
    if (core::BootLog[static_cast<size_t>(i)].Text.find(text) != std::string::npos) return true;
  }
  return false;
}

// Counts the lines that contain the text, not its occurrences: each comparison adds 0 or 1.
int BootLogCountOf(const std::string& text) {
  int n = 0;
  for (int i = 0; i < core::BootLogCount; ++i) {
    n += core::BootLog[static_cast<size_t>(i)].Text.find(text) != std::string::npos;
  }
  return n;
}

// Adds nothing to SoundTest and only gives these tests a suite name of their own.
class SoundDeviceTest : public SoundTest {};

TEST_F(SoundDeviceTest, StartLogsTheBufferSizeTheDeviceGave) {
  // No DSInit is called here, because the fixture has already started the device.
  EXPECT_TRUE(media::DSReady);
  EXPECT_TRUE(BootLogHas("44100 Hz, 256 frames per buffer"));
  EXPECT_TRUE(Traced("# Available Sampling Rate:        100 - 200000Hz"));
  EXPECT_TRUE(Traced("# Free Hardware Memory :          0 / 0byte"));
}

TEST_F(SoundDeviceTest, NoDeviceRunsSilentAndSaysSoOnce) {
  // The fixture's device has to go before DSInit can fail, and the log is cleared so that only the
  // lines of the two failing calls are counted.
  media::ResetSoundDevice();
  core::ResetLog();
  // Stands for a machine without audio: it returns no output and leaves a reason, which must turn
  // up in the boot log.
  media::OpenAudioOutput = [](std::string* error) {
    *error = "no audio driver";
    return std::unique_ptr<platform::AudioOutput>();
  };
  EXPECT_FALSE(media::DSInit(0));
  // A repeated start fails again but must not add a second "running silent" line.
  EXPECT_FALSE(media::DSInit(0));
  EXPECT_EQ(BootLogCountOf("running silent"), 1);
  EXPECT_TRUE(BootLogHas("no audio driver"));
  EXPECT_TRUE(Traced("- Can't create DirectSound Object."));
  // Loading fails quietly afterwards.
  testsupport::TempDir dir;
  std::string path = dir.Write("a.wav", soundtest::MonoWave({1, 2}));
  media::SoundPtr s = media::ChartSounds.Add("#1");
  EXPECT_FALSE(s->Loadfile(path));
  // Playing a sound that has no buffer does nothing.
  s->bufferPlay(true, 0);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(SoundDeviceTest, OutputFormat) {
  // blockAlign is channels * bits / 8, and avgBytesPerSec is the rate times that: 44100 * 4 =
  // 176400 for 16-bit stereo.
  const media::WaveFormatEx f = media::MakePcmFormat(22050, 8, 1);
  EXPECT_EQ(f.blockAlign, 1);
  EXPECT_EQ(f.avgBytesPerSec, 22050u);
  const media::WaveFormatEx g = media::MakePcmFormat(44100, 16, 2);
  EXPECT_EQ(g.blockAlign, 4);
  EXPECT_EQ(g.avgBytesPerSec, 176400u);

  EXPECT_TRUE(media::SetOutputFormat(22050, 8, 1));
  EXPECT_TRUE(Traced("trying to set output to 22050Hz 8bits Mono"));
  EXPECT_EQ(media::DSPrimary->format.avgBytesPerSec, 22050u);
  EXPECT_TRUE(media::SetOutputFormat(44100, 16, 2));
  EXPECT_TRUE(Traced("+ required 44100Hz 16bits Stereo == current 44100Hz 16bits Stereo"));
  // A refused format must leave the primary buffer as it was, here at the 16 bits of the call
  // before.
  EXPECT_FALSE(media::SetOutputFormat(44100, 24, 2));
  EXPECT_EQ(media::DSPrimary->format.bitsPerSample, 16);
  EXPECT_EQ(media::DSObject->GetMixer()->ActiveVoiceCount(), 0);  // the warm-up buffer is gone
}

TEST_F(SoundDeviceTest, QuitReleasesLoadedSoundsAndTwiceIsHarmless) {
  testsupport::TempDir dir;
  std::string path = dir.Write("a.wav", soundtest::MonoWave({1, 2}));
  media::ChartSounds.Add("#1")->Loadfile(path);
  // Having no buffer, this entry survives DSQuit, while loaded sounds are removed from their
  // collection. item() counts from 1, so "#2" moves up to item(1).
  media::ChartSounds.Add("#2");  // registered only
  media::SystemSounds.Add("FADE")->Loadfile(path);
  EXPECT_TRUE(media::DSQuit());
  EXPECT_EQ(media::ChartSounds.Count(), 1);
  EXPECT_EQ(media::ChartSounds.item(1)->Key, "#2");
  EXPECT_EQ(media::SystemSounds.Count(), 0);
  EXPECT_TRUE(Traced("1 buffers released"));
  EXPECT_FALSE(media::DSReady);
  // Drops the lines of the first DSQuit, so the match below can only come from the second, which
  // still returns true.
  trace_.clear();
  EXPECT_TRUE(media::DSQuit());
  EXPECT_TRUE(Traced("- not initialized."));
}

TEST(SoundErrorTextTest, KnownAndUnknownCodes) {
  struct Row {
    int32_t code;
    const char* start;
  } rows[] = {
      {media::kDsErrBadFormat, "Error DSERR_BADFORMAT : The specified wave format is not"},
      {media::kDsErrOutOfMemory, "Error DSERR_OUTOFMEMORY : "},
      {media::kDsErrNoInterface, "Error DSERR_NOINTERFACE : "},
      {media::kDsErrInvalidParam, "Error DSERR_INVALIDPARAM : "},
      {media::kDsErrObjectNotFound, "Error DSERR_OBJECTNOTFOUND : "},
      {0x1234ABCD, "Error [?] : Unrecognizable Error (0x1234ABCD) "},
      {11, "Error [?] : Unrecognizable Error (0xB) "},
  };
  for (const Row& r : rows) {
    // rfind with position 0 can match only at the very start, so 0 means that the text begins with
    // r.start. Unknown codes are printed in upper case hex without leading zeros: 11 becomes 0xB.
    EXPECT_EQ(media::DSErrorText(r.code).rfind(r.start, 0), 0u) << media::DSErrorText(r.code);
  }
}

// Replaces the system's volume control with a recorded one that starts at 40000, so no test
// touches the real speakers.
class MixerVolumeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    media::ResetMixerVolume();
    // Ownership passes to the caller, and the fixture keeps a plain pointer to look at the value.
    // The lambda captures the fixture, so it must not be called after the fixture is gone.
    media::OpenMasterVolume = [this] {
      auto v = std::make_unique<platform::RecordedVolume>(40000);
      recorded_ = v.get();
      return std::unique_ptr<platform::MasterVolume>(std::move(v));
    };
  }
  void TearDown() override { media::ResetMixerVolume(); }
  // Not owned; null until OpenMasterVolume has been called.
  platform::RecordedVolume* recorded_ = nullptr;
};

TEST_F(MixerVolumeTest, SpeakersControlIsReadAndWritten) {
  const int32_t h = media::MixerOpen();
  // A handle of 0 means that opening failed.
  ASSERT_NE(h, 0);
  media::MixerControl& control = media::MixerControls[0];
  ASSERT_TRUE(media::FindMasterVolumeControl(h, control, media::kComponentTypeSpeakers));
  EXPECT_EQ(control.dwMaximum, 65535u);
  EXPECT_EQ(control.dwMaximum / 20, 3276u);  // the volume keys' step
  uint32_t value = 0;
  ASSERT_TRUE(media::GetMixerControlValue(h, control, value));
  EXPECT_EQ(value, 40000u);
  EXPECT_TRUE(media::SetMixerControlValue(h, control, 0));
  EXPECT_EQ(recorded_->value, 0u);
  // 70000 is above dwMaximum. It is refused and not cut to the maximum, so the stored 0 remains.
  EXPECT_FALSE(media::SetMixerControlValue(h, control, 70000));
  EXPECT_EQ(recorded_->value, 0u);
  media::MixerControl other;
  EXPECT_FALSE(media::FindMasterVolumeControl(h, other, 5));
}

TEST_F(MixerVolumeTest, WithoutAMixerEveryCallFails) {
  media::OpenMasterVolume = [] { return std::unique_ptr<platform::MasterVolume>(); };
  EXPECT_EQ(media::MixerOpen(), 0);
  media::MixerControl control;
  EXPECT_FALSE(media::FindMasterVolumeControl(0, control, media::kComponentTypeSpeakers));
  // A marker value: a failed read must leave the caller's variable untouched.
  uint32_t value = 123;
  EXPECT_FALSE(media::GetMixerControlValue(0, control, value));
  EXPECT_EQ(value, 123u);
  EXPECT_FALSE(media::SetMixerControlValue(0, control, 1));
}

TEST(OutputGainVolumeTest, CarriesTheSameInterfaceThroughTheMixerGain) {
  auto mixer = std::make_shared<platform::Mixer>();
  auto volume = platform::OpenOutputGainVolume(mixer);
  ASSERT_TRUE(volume);
  int voice = -1;
  // Little-endian 16-bit sample: 0x2710 is 10000.
  const uint8_t pcm[] = {0x10, 0x27};  // 10000
  ASSERT_EQ(mixer->CreateVoice(platform::PcmFormat{1, 44100, 16}, pcm, voice), platform::kAudioOk);
  EXPECT_TRUE(volume->Set(32768));
  uint32_t value = 0;
  EXPECT_TRUE(volume->Get(value));
  EXPECT_EQ(value, 32768u);
  mixer->Play(voice, false);
  int16_t out[2] = {};
  // Mixes one stereo frame, hence two values in out. A volume of 32768 is about half of full
  // scale, so 10000 comes out as 5000.
  mixer->Mix(out, 1);
  EXPECT_EQ(out[0], 5000);
  // One above 65535, the highest volume a control takes.
  EXPECT_FALSE(volume->Set(65536));
}

}  // namespace
