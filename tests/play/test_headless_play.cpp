// Whole plays through the play loop without a window: autoplay with the sounds heard at their
// sample positions, scripted key presses with their judgements, and the judging resolution of
// presses handled between frames.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "core/keymap.h"
#include "platform/encode.h"
#include "play/headless_play.h"
#include "play/judge.h"
#include "play/play_clock.h"
#include "play/play_keys.h"
#include "play/play_state.h"
#include "play/replay.h"
#include "support/temp_dir.h"

namespace {

// 16-bit mono 44100 Hz, `count` samples of one value: its start is easy to find in the mix.
std::string FlatWave(int16_t value, uint32_t count) {
  const std::vector<uint8_t> wav = platform::EncodeWav16(std::vector<int16_t>(count, value), 1, 44100);
  return std::string(wav.begin(), wav.end());
}

// 150 BPM: 0.12 positions per ms, so 25 ms frames land on every third position and every note
// (multiples of 48) exactly. Background sound 03 at 96; lane 11 notes 01 at 192, 240, 288, 336;
// lane 12 note 02 at 384.
constexpr const char* kChart =
    "#TITLE whole play\r\n#ARTIST test\r\n#BPM 150\r\n#RANK 2\r\n#PLAYER 1\r\n#TOTAL 20\r\n"
    "#WAV01 key1.wav\r\n#WAV02 key2.wav\r\n#WAV03 bgm.wav\r\n"
    "#00001:0003\r\n#00111:01010101\r\n#00212:0200\r\n";

struct Sound {
  int32_t pos;
  int16_t value;
};

class HeadlessPlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    temp.Write("key1.wav", FlatWave(1000, 200));
    temp.Write("key2.wav", FlatWave(2000, 200));
    temp.Write("bgm.wav", FlatWave(300, 200));
    chartPath = temp.Write("whole.bms", kChart);
    core::ResetKeyMap();
  }
  // Sample index (stereo frame) at which a sound started at chart position pos is heard.
  static size_t SampleOf(const play::HeadlessPlayResult& r, int32_t pos) {
    const double ms = r.PlayStartMs - r.StartMs + pos / 0.12;
    return static_cast<size_t>(std::llround(ms * 44.1));
  }
  testsupport::TempDir temp;
  std::string chartPath;
};

TEST_F(HeadlessPlayTest, AutoplayEndsByItselfAllPerfectWithSoundsInPlace) {
  play::HeadlessPlayOptions o;
  o.FrameMs = 25;
  const play::HeadlessPlayResult r = play::RunHeadlessPlay(chartPath, o);
  ASSERT_TRUE(r.Completed) << r.Error;
  EXPECT_TRUE(play::ChartCompleted);
  EXPECT_EQ(core::GameState, core::kStatePlayEnded);
  const auto& s = play::Stats[0];
  EXPECT_EQ(s.JudgeCounts, (std::array<int32_t, 5>{5, 0, 0, 0, 0}));
  EXPECT_EQ(s.MaxCombo, 5);
  EXPECT_DOUBLE_EQ(s.Score, 200000);
  EXPECT_FLOAT_EQ(s.JPts, 5 * 18);

  // Each sound starts at the sample of its position (the frames land on the positions) and
  // nothing sounds just before it.
  for (Sound snd : {Sound{96, 300}, Sound{192, 1000}, Sound{240, 1000}, Sound{288, 1000},
                    Sound{336, 1000}, Sound{384, 2000}}) {
    SCOPED_TRACE(snd.pos);
    const size_t at = SampleOf(r, snd.pos);
    ASSERT_LT(2 * at + 1, r.Samples.size());
    EXPECT_EQ(r.Samples[2 * at], snd.value);
    EXPECT_EQ(r.Samples[2 * at + 1], snd.value) << "both channels";
    EXPECT_EQ(r.Samples[2 * (at - 1)], 0);
    EXPECT_EQ(r.Samples[2 * (at + 199)], snd.value);
    EXPECT_EQ(r.Samples[2 * (at + 200)], 0) << "200 samples long";
  }
}

// A person plays lane 11 (key Z): on time, 6 late, 18 late, and the last note not at all.
// Timeline (positions): notes 192 240 288 336; presses at 192, 246, 306; 336 passes.
TEST_F(HeadlessPlayTest, ScriptedKeyPressesGiveTheirJudgements) {
  core::KeyMap[44] = 11;
  play::HeadlessPlayOptions o;
  o.FrameMs = 25;
  o.Autoplay = false;
  const int32_t pressAt[] = {192, 246, 306};
  o.BetweenFrames = [&](int32_t) {
    if (core::GameState != core::kStatePlaying) return;
    for (int32_t p : pressAt) {
      if (std::lround(play::PlayClock.ChartPos) == p) play::PlayKeyDown(44);
    }
  };
  const play::HeadlessPlayResult r = play::RunHeadlessPlay(chartPath, o);
  ASSERT_TRUE(r.Completed) << r.Error;
  const auto& s = play::Stats[0];
  // Lane 12's note is nobody's: missed too.
  EXPECT_EQ(s.JudgeCounts, (std::array<int32_t, 5>{1, 1, 1, 0, 2}));
  EXPECT_EQ(s.MaxCombo, 3);
  EXPECT_EQ(s.Combo, 0);
  // 5 notes, TOTAL 20: +4 +4 +4/3, then two misses of 6 each.
  EXPECT_NEAR(s.Gauge, 22 + 4 + 4 + 4.0f / 3 - 12, 1e-4);
  // 20000 per note: PERFECT double, GREAT single, GOOD half.
  EXPECT_DOUBLE_EQ(s.Score, 40000 + 20000 + 10000);
  // J-PTS: 18 + 12 + 0 + 2 x (18 - 48) twice.
  EXPECT_FLOAT_EQ(s.JPts, 18 + 12 + 0 - 60 - 60);
  // The key sounds: each press plays the armed note's sound.
  for (int32_t p : pressAt) {
    const size_t at = SampleOf(r, p);
    EXPECT_EQ(r.Samples[2 * at], 1000) << p;
  }
}

// Presses come between frames; each is judged with the clock position of the frame that
// handles it. Notes at 192 + 48k, pressed at their exact time plus a few ms: at 1000 frames per
// second the judged difference is within one frame (0.12 positions), at 60 within 17 ms (2.04).
TEST_F(HeadlessPlayTest, JudgingResolutionIsOneFrame) {
  temp.Write("res.bms",
             "#BPM 150\r\n#RANK 3\r\n#WAV01 key1.wav\r\n#00111:0101010101010101\r\n"
             "#00211:0101010101010101\r\n");
  core::KeyMap[44] = 11;
  for (int32_t frameMs : {1, 17}) {
    SCOPED_TRACE(frameMs);
    play::HeadlessPlayOptions o;
    o.FrameMs = frameMs;
    o.Autoplay = false;
    o.ConsistencyRule = false;
    o.RecordReplay = true;
    std::vector<double> handledAt;  // ChartPos of the frame each press was handled in
    int next = 0;
    o.BetweenFrames = [&](int32_t nowMs) {
      if (core::GameState != core::kStatePlaying || next >= 16) return;
      // The press of note `next` happens 3 + next ms after its exact time.
      const int32_t pos = 192 + 24 * next;
      const double pressMs = play::PlayClock.PlayStartMs + pos / 0.12 + 3 + next;
      if (nowMs >= pressMs) {
        handledAt.push_back(play::PlayClock.ChartPos);
        play::PlayKeyDown(44);
        ++next;
      }
    };
    const play::HeadlessPlayResult r = play::RunHeadlessPlay(temp.File("res.bms"), o);
    ASSERT_TRUE(r.Completed) << r.Error;
    ASSERT_EQ(handledAt.size(), 16u);
    int presses = 0;
    double worst = 0;
    for (int32_t i = 0; i < play::ReplayEventCount; ++i) {
      const auto& ev = play::ReplayBuffer[static_cast<size_t>(i)];
      if (ev.Code != 11) continue;
      const double exact = std::fabs(handledAt[static_cast<size_t>(presses)] - (192 + 24 * presses));
      EXPECT_FLOAT_EQ(ev.Value, static_cast<float>(exact)) << "press " << presses;
      worst = std::max(worst, exact - 0.12 * (3 + presses));
      ++presses;
    }
    EXPECT_EQ(presses, 16);
    EXPECT_GE(worst, 0) << "never judged before the press";
    EXPECT_LE(worst, 0.12 * frameMs + 1e-9);
    EXPECT_EQ(play::Stats[0].JudgeCounts[4], 0);
  }
}

}  // namespace
