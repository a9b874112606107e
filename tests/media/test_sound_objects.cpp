// tclsSound and tbcSounds, heard through the pulled mixer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media/sound.h"
#include "media/sound_device.h"
#include "support/temp_dir.h"
#include "test_sound_support.h"

namespace {

using media::SoundPtr;
using soundtest::MonoWave;

class SoundObjectTest : public soundtest::SoundTest {
 protected:
  SoundPtr Load(const std::string& key, const std::string& wave,
                media::tbcSounds& into = media::ChartSounds) {
    SoundPtr s = into.Add(key);
    std::string name = dir_.Write(key + ".wav", wave);
    EXPECT_TRUE(s->Loadfile(name)) << key;
    return s;
  }
  testsupport::TempDir dir_;
};

TEST_F(SoundObjectTest, OneShotPlaysOnceAndEnds) {
  SoundPtr s = Load("#1", MonoWave({100, 200, 300}));
  EXPECT_EQ(s->Length(), 0);  // 6 bytes at 88200 bytes per second round to 0 ms
  EXPECT_EQ(s->LengthB(), 6);
  s->bufferPlay(true, 0);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(Pull(5), (std::vector<int>{100, 200, 300, 0, 0}));
  EXPECT_FALSE(s->isPlaying());
  EXPECT_FALSE(s->kvbflagPlaying());
}

TEST_F(SoundObjectTest, LoopWrapsUntilStopped) {
  SoundPtr s = Load("#1", MonoWave({1, 2, 3}));
  s->bufferPlay(true, -1);
  EXPECT_TRUE(s->kvbflagPlaying());
  EXPECT_EQ(Pull(7), (std::vector<int>{1, 2, 3, 1, 2, 3, 1}));
  EXPECT_EQ(s->Status() & platform::kStatusLooping, static_cast<int32_t>(platform::kStatusLooping));
  s->bufferStop();
  EXPECT_EQ(Pull(2), (std::vector<int>{0, 0}));
}

TEST_F(SoundObjectTest, PlayingAgainCutsThePreviousInstance) {
  SoundPtr s = Load("#1", MonoWave({10, 20, 30, 40}));
  s->bufferPlay(true, 0);
  Pull(2);
  s->bufferPlay(true, 0);
  EXPECT_EQ(Pull(3), (std::vector<int>{10, 20, 30}));
}

TEST_F(SoundObjectTest, PauseAndResumeContinueWhereTheSoundStopped) {
  SoundPtr once = Load("#1", MonoWave({1, 2, 3, 4}));
  SoundPtr loop = Load("#2", MonoWave({100, 200}));
  once->bufferPlay(true, 0);
  loop->bufferPlay(true, -1);
  EXPECT_EQ(Pull(2), (std::vector<int>{101, 202}));
  media::ChartSounds.PauseAll();
  EXPECT_TRUE(once->isPaused());
  EXPECT_EQ(Pull(2), (std::vector<int>{0, 0}));
  media::ChartSounds.ResumeAll();
  EXPECT_FALSE(once->isPaused());
  // The one-shot plays its rest once; the loop keeps looping.
  EXPECT_EQ(Pull(5), (std::vector<int>{103, 204, 100, 200, 100}));
}

TEST_F(SoundObjectTest, PauseOfAnIdleSoundAndResumeOfAnUnpausedOneDoNothing) {
  SoundPtr s = Load("#1", MonoWave({5, 6}));
  s->bufferPause();
  EXPECT_FALSE(s->isPaused());
  media::ChartSounds.ResumeAll();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(Pull(2), (std::vector<int>{0, 0}));
}

TEST_F(SoundObjectTest, VolumeIsHeardAndValuesAboveZeroAreRefused) {
  SoundPtr s = Load("#1", MonoWave({20000, 20000}));
  s->CurrentVolume(-600);
  s->bufferPlay(true, 0);
  EXPECT_EQ(Pull(1)[0], 10024);  // -6 dB is half the amplitude
  // A fade that overshoots to +50 leaves the last accepted volume in place.
  s->CurrentVolume(50);
  EXPECT_EQ(s->CurrentVolume(), -600);
  EXPECT_EQ(Pull(1)[0], 10024);
}

TEST_F(SoundObjectTest, ScaleSetsTheRateAndHalfSpeedDoublesTheLength) {
  SoundPtr s = Load("#1", MonoWave({1000, 1000, 1000, 1000}));
  s->setScale(0.5f);
  uint32_t hz = 0;
  s->cdsBuffer->GetFrequency(hz);
  EXPECT_EQ(hz, 22050u);
  s->bufferPlay(true, 0);
  auto out = Pull(10);
  EXPECT_EQ(std::count(out.begin(), out.end(), 1000), 8);
  // A product beyond 32 bits plays at the recorded rate.
  s->setScale(1e10f);
  s->cdsBuffer->GetFrequency(hz);
  EXPECT_EQ(hz, 44100u);
}

TEST_F(SoundObjectTest, TwoLoudSoundsSaturate) {
  SoundPtr a = Load("#1", MonoWave({30000}));
  SoundPtr b = Load("#2", MonoWave({-30000}));
  SoundPtr c = Load("#3", MonoWave({30000}));
  a->bufferPlay(true, 0);
  c->bufferPlay(true, 0);
  EXPECT_EQ(Pull(1)[0], 32767);
  (void)b;
}

// From bufferPlay to the first sample in the output: at most one device buffer, because the
// next buffer the device asks for already starts with the sound.
TEST_F(SoundObjectTest, KeySoundIsHeardInTheNextDeviceBuffer) {
  SoundPtr s = Load("#1", MonoWave({7000, 7000, 7000}));
  const size_t frames = media::DSObject->BufferFrames();
  EXPECT_EQ(frames, 256u);
  Pull(frames);
  s->bufferPlay(true, 0);
  EXPECT_EQ(Pull(frames)[0], 7000);
}

TEST_F(SoundObjectTest, PositionsInMillisecondsAndBytes) {
  // 20 s of 16-bit stereo 44100 Hz (3528000 bytes): a position past 12 s must not overflow.
  std::string data(3528000, '\0');
  SoundPtr s = Load("#1", soundtest::Riff("WAVE", {soundtest::Fmt(1, 2, 44100, 16),
                                                   soundtest::Chunk("data", data)}));
  EXPECT_EQ(s->Length(), 20000);
  s->CurrentPosition(15000);
  EXPECT_EQ(s->CurrentPositionB(), 2646000);
  EXPECT_EQ(s->CurrentPosition(), 15000);
  s->CurrentPositionB(6);  // inside a frame: goes to its start
  EXPECT_EQ(s->CurrentPositionB(), 4);
  s->CurrentPosition(25000);  // past the end: the last byte, which is in the last frame
  EXPECT_EQ(s->CurrentPositionB(), 3528000 - 4);
}

TEST_F(SoundObjectTest, LoadfileWithoutAnyNameFailsAndChangesNothing) {
  std::string empty;
  SoundPtr registered = media::ChartSounds.Add("#2");
  EXPECT_FALSE(registered->Loadfile(empty));
  EXPECT_TRUE(Traced("- Error: No File specified"));
  EXPECT_FALSE(registered->Enabled());

  SoundPtr loaded = Load("#1", MonoWave({1}));
  loaded->FileName("");
  EXPECT_FALSE(loaded->Loadfile(empty));
  EXPECT_TRUE(loaded->Enabled());
  loaded->bufferPlay(true, 0);
  EXPECT_EQ(Pull(1)[0], 1);  // the buffer it had is still there
}

TEST_F(SoundObjectTest, SoundsWithoutABufferIgnoreEveryRequest) {
  SoundPtr s = media::ChartSounds.Add("#9");
  s->bufferPlay(true, -1);
  s->bufferPause();
  s->bufferResume();
  s->CurrentVolume(-100);
  s->setScale(2.0f);
  EXPECT_FALSE(s->Enabled());
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(s->CurrentPosition(), 0);
  int32_t error = 0;
  EXPECT_EQ(s->Status(&error), 0);
  EXPECT_NE(error, 0);
  EXPECT_EQ(media::ChartSounds.item("#10"), nullptr);
  std::string missing = dir_.File("nothing.wav");
  EXPECT_FALSE(s->Loadfile(missing));
  EXPECT_FALSE(s->Enabled());
}

TEST_F(SoundObjectTest, AddReturnsTheStoredSoundForAKeyInAnyCase) {
  media::tbcSounds sounds;
  SoundPtr a = sounds.Add("SELECTBGM");
  SoundPtr b = sounds.Add("selectbgm");
  EXPECT_EQ(a, b);
  EXPECT_EQ(b->Key, "SELECTBGM");
  EXPECT_EQ(sounds.Count(), 1);
  sounds.Add("FADE");
  EXPECT_EQ(sounds.item(2)->Key, "FADE");
  EXPECT_EQ(sounds.item(3), nullptr);
  sounds.Remove("absent");
  sounds.Remove(1);
  EXPECT_EQ(sounds.Count(), 1);
  EXPECT_EQ(sounds.item("selectbgm"), nullptr);
}

TEST(SoundKeysTest, ChartKeysAndTheInterfaceSoundTable) {
  EXPECT_EQ(media::ChartSoundKey(35), "#35");  // identifier "0Z"
  EXPECT_EQ(media::CourseSoundKey(2, 35), "c2#35");
  ASSERT_EQ(std::size(media::kSystemSoundFiles), 16u);
  // The class sounds SS, S, A, B, C, D, E under the keys "5" to "11".
  const char* classes[] = {"class_ss.wav", "class_s.wav", "class_a.wav", "class_b.wav",
                           "class_c.wav",  "class_d.wav", "class_e.wav"};
  media::tbcSounds sounds;
  for (const auto& row : media::kSystemSoundFiles) sounds.Add(row.key)->FileName(row.file);
  EXPECT_EQ(sounds.Count(), 16);  // no key twice
  for (int k = 5; k <= 11; ++k) {
    EXPECT_EQ(sounds.item(std::to_string(k))->FileName(), classes[k - 5]);
  }
  EXPECT_EQ(sounds.item("SELECTBGM")->FileName(), "select.wav");
  EXPECT_EQ(sounds.item("PTSCOUNT")->FileName(), "ptscount.wav");
}

TEST(KeyLikeTest, PatternTable) {
  struct Row {
    const char* key;
    const char* pattern;
    bool match;
  } rows[] = {
      {"c3#12", "c3[#]*", true},   {"c31#12", "c3[#]*", false}, {"c2#1", "c*[#]*", true},
      {"#35", "c*[#]*", false},    {"SELECTBGM", "c*[#]*", false}, {"#35", "#*", false},
      {"135", "#*", true},         {"#35", "[#]##", true},      {"#3", "[#]##", false},
      {"abc", "a?c", true},        {"ac", "a?c", false},        {"abc", "*", true},
      {"", "*", true},             {"", "?", false},            {"abc", "A*", false},
      {"b", "[a-c]", true},        {"d", "[a-c]", false},       {"d", "[!a-c]", true},
      {"b", "[!a-c]", false},      {"abc", "[a", false},        {"ab", "*b*b", false},
      {"abab", "*b*b", true},      {"c12#3", "c1[#]*", false},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(media::KeyLike(r.key, r.pattern), r.match) << r.key << " like " << r.pattern;
  }
}

TEST_F(SoundObjectTest, ReleaseAndLoadByPattern) {
  const std::string wave = MonoWave({1, 2, 3, 4});
  for (const char* key : {"#1", "c1#1", "c2#1", "c21#1", "c2#5"}) Load(key, wave);
  Load("FADE", wave, media::SystemSounds);

  media::ChartSounds.ReleaseLike("c2[#]*");
  std::vector<std::string> keys;
  for (const auto& s : media::ChartSounds) keys.push_back(s->Key);
  EXPECT_EQ(keys, (std::vector<std::string>{"#1", "c1#1", "c21#1"}));

  // A course sound still ringing across a song change is kept.
  media::ChartSounds.item("c1#1")->bufferPlay(true, -1);
  media::ChartSounds.ReleaseExceptPlayingLike("c*[#]*");
  keys.clear();
  for (const auto& s : media::ChartSounds) keys.push_back(s->Key);
  EXPECT_EQ(keys, (std::vector<std::string>{"#1", "c1#1"}));
  media::ChartSounds.ReleaseLike("c*[#]*");
  EXPECT_EQ(media::ChartSounds.Count(), 1);
  EXPECT_EQ(media::SystemSounds.Count(), 1);

  // Sounds registered with a file name only load when their pattern is asked for.
  SoundPtr later = media::ChartSounds.Add("c3#7");
  later->FileName(dir_.Write("later.wav", wave));
  SoundPtr other = media::ChartSounds.Add("c4#7");
  other->FileName(dir_.File("later.wav"));
  media::ChartSounds.LoadLike("c3[#]*");
  EXPECT_TRUE(later->Enabled());
  EXPECT_FALSE(other->Enabled());
}

// A course song's sounds are loaded by pattern at every request: one that failed is not
// tried again until its failure is forgotten or it names another file.
TEST_F(SoundObjectTest, LoadByPatternSkipsASoundThatFailed) {
  media::SoundPtr s = media::ChartSounds.Add("c1#5");
  s->FileName(dir_.File("missing.wav"));
  media::ChartSounds.LoadLike("c1[#]*");
  EXPECT_TRUE(s->LoadFailed());
  trace_.clear();
  media::ChartSounds.LoadLike("c1[#]*");
  EXPECT_TRUE(trace_.empty());  // no load was attempted
  s->ForgetLoadFailure();
  media::ChartSounds.LoadLike("c1[#]*");
  EXPECT_FALSE(trace_.empty());
  s->FileName(dir_.File("other.wav"));
  EXPECT_FALSE(s->LoadFailed());
}

TEST_F(SoundObjectTest, VolumeAndScaleForAll) {
  SoundPtr a = Load("#1", MonoWave({20000, 20000}));
  SoundPtr b = Load("#2", MonoWave({20000, 20000}));
  media::ChartSounds.SetVolumeAll(-2000);
  media::ChartSounds.SetScaleAll(2.0f);
  EXPECT_EQ(a->CurrentVolume(), -2000);
  uint32_t hz = 0;
  b->cdsBuffer->GetFrequency(hz);
  EXPECT_EQ(hz, 88200u);
  a->bufferPlay(true, 0);
  b->bufferPlay(true, 0);
  EXPECT_EQ(Pull(2), (std::vector<int>{4000, 0}));
  media::ChartSounds.StopAll();
  EXPECT_FALSE(a->isPlaying());
}

}  // namespace
