// Whole plays through the play loop without a window: autoplay with the sounds heard at their
// sample positions, scripted key presses with their judgements, and the judging resolution of
// presses handled between frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "chart/chart_model.h"
#include "chart/chart_prepare.h"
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
  EXPECT_TRUE(play::Flags.ChartCompleted);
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

// The mix streamed to a sink as it is made is the mix a play keeps otherwise, and nothing is
// held in the result; a sink that wants no more stops the mixing while the play goes on.
TEST_F(HeadlessPlayTest, StreamedMixIsTheKeptMixAndCanStop) {
  play::HeadlessPlayOptions o;
  o.FrameMs = 25;
  const play::HeadlessPlayResult kept = play::RunHeadlessPlay(chartPath, o);
  ASSERT_TRUE(kept.Completed) << kept.Error;

  std::vector<int16_t> streamed;
  size_t largestBlock = 0;
  o.SampleSink = [&](std::span<const int16_t> samples) {
    streamed.insert(streamed.end(), samples.begin(), samples.end());
    largestBlock = std::max(largestBlock, samples.size());
    return true;
  };
  const play::HeadlessPlayResult r = play::RunHeadlessPlay(chartPath, o);
  ASSERT_TRUE(r.Completed) << r.Error;
  EXPECT_TRUE(r.Samples.empty());
  EXPECT_EQ(streamed, kept.Samples);
  EXPECT_LE(largestBlock, 2u * 1103u);  // one 25 ms frame at a time

  size_t calls = 0;
  o.SampleSink = [&](std::span<const int16_t>) { return ++calls < 3; };
  const play::HeadlessPlayResult stopped = play::RunHeadlessPlay(chartPath, o);
  EXPECT_TRUE(stopped.Completed);
  EXPECT_EQ(calls, 3u);
  EXPECT_EQ(stopped.Frames, r.Frames);
  EXPECT_EQ(play::Stats[0].JudgeCounts, (std::array<int32_t, 5>{5, 0, 0, 0, 0}));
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

namespace {

// When the ideal clock reaches each position, in ms from the play's start: the tempo changes
// at their own positions (exact tempos), the STOPs' lengths at the tempo in force.
std::map<int32_t, double> IdealTimes() {
  std::map<int32_t, double> at;
  double bpm = chart::CurrentChart.Bpm;
  double pos = 0, ms = 0;
  for (int32_t i = 0; i < chart::ObjectCount; ++i) {
    const chart::ChartObject& o = chart::ChartObjects[static_cast<size_t>(i)];
    ms += (o.Pos - pos) * 1250.0 / bpm;
    pos = o.Pos;
    if (!at.count(o.Pos)) at[o.Pos] = ms;
    if (o.Channel == chart::kChannelTempo) bpm = o.Bpm;
    if (o.Channel == chart::kChannelStop) ms += chart::StopLength(0, o.Value) * 1250.0 / bpm;
  }
  return at;
}

}  // namespace

// A chart with a one-frame warp (#BPM01 480000480 for half a measure), a STOP and 128 tempo
// changes, played in autoplay at 60 and at 1000 frames per second. Each tempo change and the
// STOP take effect at their own positions, so every note reaches the judge line at its own
// time (within the frame that finds it due), at both frame rates, and each is PERFECT: no
// frame spans the PERFECT window (3 positions; 17 ms at 200 BPM is 2.7).
TEST_F(HeadlessPlayTest, TempoGimmicksLandAtTheirOwnPositionsAtAnyFrameRate) {
  std::string text =
      "#TITLE gimmicks\r\n#BPM 150\r\n#RANK 2\r\n#BPM01 480000480\r\n#BPM02 150\r\n"
      "#STOP01 96\r\n#WAV01 key1.wav\r\n"
      "#00111:0101010101010101\r\n"
      "#00208:0102\r\n#00211:0000000001010101\r\n"
      "#00309:01\r\n#00311:0101010101010101\r\n";
  char line[64];
  for (int m = 4; m < 12; ++m) {
    std::snprintf(line, sizeof line, "#%03d03:646E78828C96A0AAB4BEC8B4A0968C78\r\n", m);
    text += line;
    std::snprintf(line, sizeof line, "#%03d11:0101010101010101\r\n", m);
    text += line;
  }
  text += "#01211:01\r\n";
  const std::string path = temp.Write("gimmicks.bms", text);

  std::map<int32_t, std::map<int32_t, int32_t>> judgedAt;  // frame ms -> note index -> ms
  std::map<int32_t, double> ideal;
  int32_t notes = 0;
  for (int32_t frameMs : {17, 1}) {
    SCOPED_TRACE(frameMs);
    play::HeadlessPlayOptions o;
    o.FrameMs = frameMs;
    int32_t startMs = 0;
    bool started = false;
    auto& seen = judgedAt[frameMs];
    int32_t next = 0;  // autoplay judges the notes in order
    o.BetweenFrames = [&](int32_t nowMs) {
      if (core::GameState != core::kStatePlaying) return;
      if (!started) {
        started = true;
        startMs = play::PlayClock.PlayStartMs;  // before the STOP moves it
      }
      for (; next < chart::ObjectCount; ++next) {
        const chart::ChartObject& n = chart::ChartObjects[static_cast<size_t>(next)];
        if (n.Channel != 11) continue;
        if (!n.Judged) break;
        seen[next] = nowMs - startMs;
      }
    };
    const play::HeadlessPlayResult r = play::RunHeadlessPlay(path, o);
    ASSERT_TRUE(r.Completed) << r.Error;
    notes = 0;
    for (int32_t i = 0; i < chart::ObjectCount; ++i) notes += chart::ChartObjects[static_cast<size_t>(i)].Channel == 11;
    ASSERT_EQ(notes, 8 + 4 + 8 + 8 * 8 + 1);
    EXPECT_EQ(play::Stats[0].JudgeCounts, (std::array<int32_t, 5>{notes, 0, 0, 0, 0}));
    ASSERT_EQ(static_cast<int32_t>(seen.size()), notes);
    ideal = IdealTimes();
    for (const auto& [index, ms] : seen) {
      const double want = ideal[chart::ChartObjects[static_cast<size_t>(index)].Pos];
      EXPECT_GE(ms, want - 1) << "note " << index << " judged before its time";
      EXPECT_LE(ms, want + frameMs + 1) << "note " << index << " judged more than a frame late";
    }
  }
  // The same notes at the same times, within one 60 fps frame.
  for (const auto& [index, ms] : judgedAt[1]) {
    ASSERT_TRUE(judgedAt[17].count(index));
    EXPECT_NEAR(judgedAt[17][index], ms, 17 + 1) << "note " << index;
  }
  // The chart takes as long as its tempos say (the warp's half measure lasts no time at all).
  EXPECT_NEAR(ideal.rbegin()->second, chart::Prepared.SongLengthMs + 96 * 1250.0 / 150, 1);
}
