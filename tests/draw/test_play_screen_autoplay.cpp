// A whole play drawn by the play screen on the in-memory display gives the same play as the
// headless one (bmstool autoplay): the same judgements, score and mixed sound, in autoplay and
// with a person's key presses (arming, late misses).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "core/keymap.h"
#include "draw/draw_hooks.h"
#include "draw/skin.h"
#include "media/screen.h"
#include "media/screen_fixture.h"
#include "play/headless_play.h"
#include "play/judge.h"
#include "play/play_hooks.h"
#include "play/play_keys.h"
#include "play/play_state.h"
#include "support/temp_dir.h"

namespace {

std::string Le16(uint32_t v) { return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }
std::string Le32(uint32_t v) { return Le16(v & 0xFFFF) + Le16(v >> 16); }

std::string FlatWave(int16_t value, uint32_t count) {
  std::string data;
  for (uint32_t i = 0; i < count; ++i) data += Le16(static_cast<uint16_t>(value));
  std::string fmt = "fmt " + Le32(16) + Le16(1) + Le16(1) + Le32(44100) + Le32(88200) + Le16(2) + Le16(16);
  std::string body = "WAVE" + fmt + "data" + Le32(static_cast<uint32_t>(data.size())) + data;
  return "RIFF" + Le32(static_cast<uint32_t>(body.size())) + body;
}

std::string Picture(int32_t w, int32_t h, screentest::Pixel p) {
  return screentest::BmpBytes(w, h, std::vector<screentest::Pixel>(static_cast<size_t>(w * h), p));
}

// 150 BPM, four measures: notes on five lanes and the turntable, a long note, a background
// sound, a BGA base image and a POOR image.
constexpr const char* kChart =
    "#TITLE screen play\r\n#ARTIST test\r\n#BPM 150\r\n#RANK 2\r\n#PLAYER 1\r\n#TOTAL 200\r\n"
    "#WAV01 k1.wav\r\n#WAV02 k2.wav\r\n#WAV03 bgm.wav\r\n#BMP01 base.bmp\r\n#BMP00 poor.bmp\r\n"
    "#00001:03000300\r\n#00004:01\r\n#00006:00\r\n"
    "#00111:01010101\r\n#00112:00020002\r\n#00113:0101\r\n#00116:01000000\r\n"
    "#00211:0101010101010101\r\n#00214:02020202\r\n#00215:0100\r\n"
    "#00351:0100\r\n#00312:02020202\r\n#00319:0001\r\n";

// A skin of flat clips cut from one picture: notes, long notes, beams, bombs, judgements, combo
// digits, a gauge; its judge line at 400.
std::string SkinText(const std::string& image) {
  std::string s = "#FILE01 " + image + ",0\r\n#YPOSLINE 400\r\n#SYSFONT 0,0,8,12\r\n";
  s += "#CLIP01 1,0,0,16,8,1,0,1,0,0\r\n#CLIP02 1,0,10,16,16,1,0,1,0,0\r\n#CLIP03 1,0,30,16,400,1,0,1,0,0\r\n";
  s += "#CLIP04 1,20,0,32,32,1,0,4,30,0\r\n#CLIP05 1,60,0,96,24,1,0,2,40,0\r\n#CLIP06 1,0,440,100,8,1,0,1,0,0\r\n";
  s += "#CLIP07 1,0,450,156,1,1,0,1,0,0\r\n#NUM01 1,0,460,10,14,0,0\r\n#COMBOFONT 1\r\n";
  s += "#NOTE10 07,00,00,10,10,0,0\r\n";
  const char* lanes[] = {"11", "12", "13", "14", "15", "18", "19", "16"};
  for (int i = 0; i < 8; ++i) {
    const std::string x = std::to_string(10 + 18 * i);
    s += std::string("#NOTE") + lanes[i] + " 01,03,00," + x + "," + x + ",0,0\r\n";
    s += std::string("#LONGNOTE") + lanes[i] + " 01,02,01,01,02,01\r\n";
  }
  s += "#JUDGEPOS_1P_L 07,10,399\r\n#BOMB_GOOD 04,0,0\r\n#BOMB_GREAT 04,0,0\r\n#BOMB_PERFECT 04,0,0\r\n#BOMB_LONG 04,0,0\r\n";
  for (const char* j : {"PERFECT", "GREAT", "GOOD", "BAD", "POOR"}) s += std::string("#JUDGE_") + j + "_1P 05,40,300\r\n";
  s += "#GAUGEPOS_1P 06,20,460,1,0\r\n#GAUGESTEP 2\r\n#SCORE_1P 01,200,460,7,0\r\n#BGA_1P 192,128,256,256\r\n";
  return s;
}

struct Outcome {
  bool completed = false;
  int64_t frames = 0;
  std::array<std::array<int32_t, 5>, 2> counts{};
  std::array<double, 2> score{};
  std::array<float, 2> jpts{};
  std::array<float, 2> gauge{};
  std::array<int32_t, 2> maxCombo{};
  std::array<int32_t, 30> nextNote{};
  std::vector<int16_t> samples;
  bool operator==(const Outcome&) const = default;
};

class ScreenPlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    temp.Write("k1.wav", FlatWave(1000, 300));
    temp.Write("k2.wav", FlatWave(2000, 300));
    temp.Write("bgm.wav", FlatWave(300, 300));
    temp.Write("base.bmp", Picture(128, 128, {0, 0, 200}));
    temp.Write("poor.bmp", Picture(64, 64, {200, 0, 0}));
    temp.Write("skin.bmp", Picture(256, 512, {255, 255, 255}));
    skinPath = temp.Write("test.brd", SkinText(temp.File("skin.bmp")));
    chartPath = temp.Write("play.bms", kChart);
    core::ResetKeyMap();
    core::KeyMap[44] = 11;  // Z
    core::KeyMap[45] = 12;  // X
    core::KeyMap[46] = 13;  // C
  }
  void TearDown() override { core::ResetKeyMap(); }

  Outcome Run(bool drawn, bool autoplay, const std::function<void()>& between = {}) {
    play::HeadlessPlayOptions o;
    o.FrameMs = 17;
    o.Autoplay = autoplay;
    o.BetweenFrames = [&](int32_t) {
      if (between) between();
      if (drawn && core::GameState == core::kStatePlaying && media::ddsBack) ++drawnFrames;
    };
    if (drawn) {
      o.SetUp = [this] {
        draw::ResetAll();
        draw::WireHooks();
        core::Config.SkinMap = {skinPath, skinPath, skinPath};
      };
    } else {
      // The READY intro lasts until the title has crossed the skin's judge line; without a
      // skin it would be shorter. The play after it is what is compared.
      o.SetUp = [] {
        play::Hooks.GetIntroLayout = [] {
          return play::IntroLayout{.X = 10, .Y = 399, .ClipWidth = 156, .CharW = 8, .CharH = 12};
        };
      };
    }
    const play::HeadlessPlayResult r = play::RunHeadlessPlay(chartPath, o);
    Outcome out;
    out.completed = r.Completed;
    out.frames = r.Frames;
    for (size_t p = 0; p < 2; ++p) {
      const auto& s = play::Stats[p];
      out.counts[p] = s.JudgeCounts;
      out.score[p] = s.Score;
      out.jpts[p] = s.JPts;
      out.gauge[p] = s.Gauge;
      out.maxCombo[p] = s.MaxCombo;
    }
    for (size_t c = 0; c < out.nextNote.size(); ++c) out.nextNote[c] = play::Lanes[c].LaneNextNote;
    out.samples = r.Samples;
    if (drawn) {
      drawnClips = draw::SkinClipCount;
      bgaShown = media::ddsBGA && media::ddsBGA->GetPixel(100, 10) != 0;
    }
    return out;
  }

  testsupport::TempDir temp;
  std::string chartPath, skinPath;
  int drawnFrames = 0;
  int32_t drawnClips = -1;
  bool bgaShown = false;
};

TEST_F(ScreenPlayTest, AutoplayDrawnAsHeadless) {
  const Outcome headless = Run(false, true);
  const Outcome drawn = Run(true, true);
  ASSERT_TRUE(headless.completed);
  EXPECT_GT(drawnFrames, 100) << "the screen drew the play";
  EXPECT_EQ(drawnClips, 6) << "with the skin of the test";
  EXPECT_TRUE(bgaShown) << "and the chart's BGA";
  EXPECT_EQ(headless.counts[0], (std::array<int32_t, 5>{28, 0, 0, 0, 0})) << "every note PERFECT";
  EXPECT_EQ(drawn.counts, headless.counts);
  EXPECT_EQ(drawn.score, headless.score);
  EXPECT_EQ(drawn.frames, headless.frames);
  EXPECT_EQ(drawn.samples.size(), headless.samples.size());
  EXPECT_TRUE(drawn.samples == headless.samples) << "the same mixed sound";
  EXPECT_TRUE(drawn == headless);
}

// A person presses Z on every second frame of the first two measures and X now and then: early
// presses, judged ones, and notes that pass unplayed and are missed late.
TEST_F(ScreenPlayTest, KeyPressesDrawnAsHeadless) {
  int frame = 0;
  auto presses = [&frame] {
    if (core::GameState != core::kStatePlaying) return;
    ++frame;
    if (frame % 2 == 0 && frame < 200) play::PlayKeyDown(44);
    if (frame % 2 == 1 && frame < 200) {
      // The key going up, as the key dispatch hands it on.
      play::Lanes[11].LaneHeld = false;
      play::Lanes[11].BeamTarget = 0;
      play::ReleaseLane(11);
    }
    if (frame % 7 == 0) play::PlayKeyDown(45);
  };
  const Outcome headless = Run(false, false, presses);
  frame = 0;
  const Outcome drawn = Run(true, false, presses);
  ASSERT_TRUE(headless.completed);
  int32_t judged = 0;
  for (int32_t n : headless.counts[0]) judged += n;
  EXPECT_GT(headless.counts[0][4], 0) << "some notes missed";
  EXPECT_GT(headless.counts[0][0] + headless.counts[0][1] + headless.counts[0][2], 0) << "some hit";
  EXPECT_GE(judged, 31);
  EXPECT_EQ(drawn.counts, headless.counts);
  EXPECT_EQ(drawn.score, headless.score);
  EXPECT_EQ(drawn.jpts, headless.jpts);
  EXPECT_EQ(drawn.gauge, headless.gauge);
  EXPECT_TRUE(drawn.samples == headless.samples) << "the same mixed sound";
  EXPECT_TRUE(drawn == headless);
}

}  // namespace
