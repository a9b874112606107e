// The demo songs of the generated data folder: each reads with no ignored line, plays in autoplay
// to its end with every note PERFECT, and mixes to a level a player can listen to, its key
// sounds heard over the background.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "chart/bms_reader.h"
#include "chart/chart_model.h"
#include "media/image.h"
#include "platform/records.h"
#include "platform/text.h"
#include "play/headless_play.h"
#include "play/play_state.h"

namespace {

// Runs every listed chart through two checks that share only this list. The first plays a chart
// twice without a window, once whole and once without its background, and compares the levels of
// the two mixes. The second reads the chart as text and loads the pictures its header lines name.
// Paths are relative to KVR_DATA_DIR.
const char* const kDemos[] = {
    "demo/first_light/first_light_7k.bms",       "demo/five_keys/five_keys_5k.bms",
    "demo/twin_horizons/twin_horizons_dp.bms",   "demo/long_tones/long_tones_ln.bms",
    "demo/shifting_gears/shifting_gears_7k.bms",
};

double Rms(const std::vector<double>& s) {
  double sum = 0;
  for (double x : s) sum += x * x;
  return s.empty() ? 0 : std::sqrt(sum / static_cast<double>(s.size()));
}

// Decibels relative to 16-bit full scale: 32768 gives 0 and 16384 about -6. The floor of 1e-9
// keeps silence finite, at about -270, where log10(0) would be minus infinity.
double Db(double v) { return 20 * std::log10(std::max(v, 1e-9) / 32768.0); }

TEST(DemoSongs, PlayToTheEndAllPerfectAtAListeningLevel) {
  for (const char* demo : kDemos) {
    SCOPED_TRACE(demo);
    const std::string path = std::string(KVR_DATA_DIR) + "/" + demo;
    const play::HeadlessPlayResult full = play::RunHeadlessPlay(path, {});
    ASSERT_TRUE(full.Completed) << full.Error;
    // The counts and stats are globals that the next play overwrites, so they are checked before
    // the second run.
    EXPECT_EQ(chart::IgnoredLineCount, 0);
    const int notes = chart::NoteCount[0] + chart::NoteCount[1];
    EXPECT_GT(notes, 40);
    const auto& p1 = play::Stats[0].JudgeCounts;
    const auto& p2 = play::Stats[1].JudgeCounts;
    EXPECT_EQ(p1[0] + p2[0], notes);
    for (int j = 1; j < 5; ++j) EXPECT_EQ(p1[j] + p2[j], 0) << "judgement " << j;

    int clipped = 0;
    double peak = 0;
    for (int16_t s : full.Samples) {
      clipped += s == 32767 || s == -32768;
      peak = std::max(peak, std::fabs(static_cast<double>(s)));
    }
    // The subtraction below relies on this too: a sample cut off at either limit would no longer
    // be keys plus background.
    EXPECT_EQ(clipped, 0);
    EXPECT_GE(Db(peak), -6.0);
    EXPECT_LE(Db(peak), -1.0);

    // The same play without the background: what it leaves out is the background.
    play::HeadlessPlayOptions keysOnly;
    keysOnly.BackgroundSounds = false;
    const play::HeadlessPlayResult keys = play::RunHeadlessPlay(path, keysOnly);
    // The loop below indexes both mixes by the same i, so unequal lengths must stop the test here.
    ASSERT_EQ(keys.Samples.size(), full.Samples.size());
    std::vector<double> k(keys.Samples.begin(), keys.Samples.end());
    std::vector<double> bg(full.Samples.size());
    // Both samples are promoted to int, so a difference such as 30000 - (-30000) does not
    // overflow.
    for (size_t i = 0; i < bg.size(); ++i) bg[i] = full.Samples[i] - keys.Samples[i];
    const double keyDb = Db(Rms(k)), bgDb = Db(Rms(bg));
    EXPECT_GT(Db(Rms(std::vector<double>(full.Samples.begin(), full.Samples.end()))), -30.0) << "silent";
    // The keys may be up to 3 dB weaker: against a background RMS of 3000 they need more than
    // about 2124.
    EXPECT_GT(keyDb, bgDb - 3.0) << "keys " << keyDb << " dBFS, background " << bgDb << " dBFS";
    std::printf("%s: peak %.1f dBFS, keys %.1f dBFS, background %.1f dBFS\n", demo, Db(peak), keyDb, bgDb);
  }
}

// The stage picture and the BGA frames each chart names are there and load.
TEST(DemoSongs, StagePictureAndBgaLoad) {
  for (const char* demo : kDemos) {
    SCOPED_TRACE(demo);
    const std::string path = std::string(KVR_DATA_DIR) + "/" + demo;
    const std::string folder = path.substr(0, path.rfind('/') + 1);
    std::string text;
    ASSERT_TRUE(platform::ReadWholeFile(path, text));
    int images = 0;
    bool stage = false;
    for (const std::string& line : platform::SplitLines(text)) {
      std::string file;
      int32_t w = 256, h = 256;
      // rfind with position 0 matches only at the start of the line; 11 is the length of the
      // prefix with its space.
      if (line.rfind("#STAGEFILE ", 0) == 0) {
        file = line.substr(11);
        w = 640;
        h = 480;
        stage = true;
      } else if (line.rfind("#BMP", 0) == 0 && line.size() > 7) {
        // Skips "#BMP", a two-character index and a space: "#BMP01 a.png" gives "a.png".
        file = line.substr(7);
        ++images;
      } else {
        continue;
      }
      // Declared anew for each line, so a failed load cannot pass with the previous picture.
      platform::SurfacePtr s;
      platform::Rect size{};
      media::LoadImageFile(folder + file, s, size);
      ASSERT_NE(s, nullptr) << file;
      EXPECT_EQ(size.right, w) << file;
      EXPECT_EQ(size.bottom, h) << file;
    }
    // Without these two checks a chart that names no pictures would pass, the loop having tested
    // nothing.
    EXPECT_TRUE(stage);
    EXPECT_GE(images, 4);
  }
}

}  // namespace
