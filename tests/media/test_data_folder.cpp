// The generated data folder (KVR_DATA_DIR) is complete: every file that start-up, the song
// select, the result screen, the bitmap font and the title romaniser read is there and loads
// through the program's own loaders; the interface sounds are at a player's level and start
// and end without a click; the bitmap font draws every printable ASCII character.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/romaji.h"
#include "media/bitmap_font.h"
#include "media/image.h"
#include "media/sound_load.h"
#include "media/test_sound_support.h"
#include "platform/records.h"

namespace {

using platform::Rect;

// KVR_DATA_DIR comes from the build, so the path does not depend on the directory the tests are
// started from.
std::string Data(const std::string& name) { return std::string(KVR_DATA_DIR) + "/" + name; }

// Level in decibels relative to 16-bit full scale: 32768 gives 0, and a peak of 16423 gives about
// -6. The floor of 1e-9 keeps an all-zero sound away from the logarithm of zero; it yields a huge
// negative level that fails the checks instead.
double Db(double v) { return 20 * std::log10(std::max(v, 1e-9) / 32768.0); }

class DataFolderSounds : public soundtest::SoundTest {};

TEST_F(DataFolderSounds, TheSixteenInterfaceSounds) {
  // Allowed playing time by sound key. A sound whose key has no row here still gets the format,
  // level and click checks, just no length check.
  struct Length {
    const char* key;
    double minSeconds, maxSeconds;
  } lengths[] = {
      {"SOUNDCHANGE", 0.02, 0.15}, {"PTSCOUNT", 0.02, 0.1}, {"FADE", 0.1, 0.6},
      {"SONGDECIDE", 0.2, 1.5},    {"SELECTBGM", 10, 60},   {"CLEARED", 1, 5}, {"FAILED", 1, 5},
  };
  for (const auto& row : media::kSystemSoundFiles) {
    SCOPED_TRACE(row.file);
    std::string path = Data(std::string("wav/") + row.file);
    media::SoundPtr sound = media::SystemSounds.Add(row.key);
    ASSERT_TRUE(sound->Loadfile(path));
    EXPECT_TRUE(sound->Enabled());

    // The file is read a second time as raw bytes, because the loader's success says nothing about
    // format or level.
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(platform::ReadWholeFile(path, bytes));
    const media::RiffInfo riff = media::WalkRiff(bytes);
    ASSERT_TRUE(riff.dataFound);
    EXPECT_EQ(riff.format.formatTag, media::kWaveFormatPcm);
    EXPECT_EQ(riff.format.bitsPerSample, 16);
    EXPECT_EQ(riff.format.samplesPerSec, 44100u);
    const size_t channels = riff.format.channels;
    // Two bytes make one sample, joined low byte first: 0x34 0x12 becomes 0x1234, and 0xFF 0xFF
    // becomes 65535, which the cast turns into -1.
    std::vector<int16_t> s(riff.dataSize / 2);
    for (size_t i = 0; i < s.size(); ++i)
      s[i] = static_cast<int16_t>(bytes[riff.dataOffset + 2 * i] | (bytes[riff.dataOffset + 2 * i + 1] << 8));
    // More samples than channels means at least one whole frame, so the first and last frame
    // lookups below stay inside the vector and the mean is not divided by zero.
    ASSERT_GT(s.size(), channels);
    // Samples of all channels are interleaved, so they are divided down to frames first: 88200
    // stereo samples are 44100 frames, or 1 second.
    const double seconds = static_cast<double>(s.size() / channels) / 44100;
    for (const Length& l : lengths) {
      if (std::string(l.key) != row.key) continue;
      EXPECT_GE(seconds, l.minSeconds);
      EXPECT_LE(seconds, l.maxSeconds);
    }

    // Held as double because the magnitude of -32768 does not fit in int16_t and the sum of
    // squares would soon overflow an int.
    double peak = 0, sum = 0;
    int clipped = 0;
    for (int16_t v : s) {
      peak = std::max(peak, std::fabs(static_cast<double>(v)));
      sum += static_cast<double>(v) * v;
      clipped += v == 32767 || v == -32768;
    }
    EXPECT_EQ(clipped, 0);
    // The peak must lie between about 16423 and 29204, which leaves headroom below full scale
    // while the sound is still clearly audible.
    EXPECT_GE(Db(peak), -6.0);
    EXPECT_LE(Db(peak), -1.0);
    EXPECT_GT(Db(std::sqrt(sum / static_cast<double>(s.size()))), -40.0) << "not silent";
    // No click: a sound played once starts and ends at silence; the looped music joins its end
    // to its start without a step.
    for (size_t c = 0; c < channels; ++c) {
      // The last frame begins at size - channels. With 10 stereo samples, channel 1 starts at s[1]
      // and ends at s[9].
      const int16_t first = s[c], last = s[s.size() - channels + c];
      if (std::string(row.key) == "SELECTBGM") {
        EXPECT_LE(std::abs(first - last), 400) << "channel " << c;
      } else {
        EXPECT_LE(std::abs(first), 16) << "channel " << c;
        EXPECT_LE(std::abs(last), 16) << "channel " << c;
      }
    }
  }
}

// Some ink (a pixel other than black) in the rectangle.
bool Inked(const platform::Surface& s, Rect r) {
  // Right and bottom are exclusive: {0, 0, 20, 20} covers pixels 0 to 19. An empty rectangle has
  // no ink.
  for (int32_t y = r.top; y < r.bottom; ++y)
    for (int32_t x = r.left; x < r.right; ++x)
      if (s.GetPixel(x, y) != 0) return true;
  return false;
}

// Returns null when the load fails. The loader fills in right and bottom of size but keeps left
// and top, so callers pass a zeroed rectangle.
platform::SurfacePtr Load(const std::string& file, Rect& size) {
  platform::SurfacePtr s;
  media::LoadImageFile(Data(file), s, size);
  return s;
}

TEST(DataFolder, SongSelectAndResultImagesHoldEverySprite) {
  struct Image {
    const char* file;
    int32_t width, height;
    std::vector<Rect> sprites;
  };
  // Source rectangles in ssobj.bmp. The loops below must stay in step with the places the screens
  // copy from; a sprite drawn elsewhere in the sheet shows up here as a rectangle without ink.
  std::vector<Rect> select = {{0, 0, 20, 20}, {0, 140, 12, 152}};  // star, list dot
  for (int r = 0; r < 4; ++r) select.push_back({0, 20 + 19 * r, 70, 39 + 19 * r});
  for (int b = 0; b < 4; ++b) select.push_back({20 * b, 120, 20 * b + 20, 140});
  for (int t = 0; t < 6; ++t) select.push_back({100, 62 + 12 * t, 132, 74 + 12 * t});
  for (int l = 0; l < 5; ++l) select.push_back({80, 12 * l, 130, 12 * l + 12});
  for (int g = 1; g <= 10; ++g) select.push_back({(g - 1) * 9, 100, (g - 1) * 9 + 9, 118});
  // Cells are 9 pixels apart but only 8 wide: g = 13 covers x 118 to 125.
  for (int g = 0; g <= 13; ++g) select.push_back({9 * g + 1, 152, 9 * g + 9, 166});
  // The option labels the list screens show (option, state).
  const int options[][2] = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 1}, {2, 0}, {2, 1}, {3, 0},
                            {3, 1}, {4, 0}, {6, 0}, {6, 1}, {7, 0}, {9, 1}, {10, 0}, {10, 1}, {11, 0}};
  for (const auto& o : options) {
    // Five options fit side by side, 56 pixels each, and every option has room for four states of
    // 12 pixels, hence 48 per block. Option 9, state 1 lands at left 136 + 56 * 4 = 360, top 12 +
    // 48 = 60, and its right edge is the sheet's full width of 416.
    const int32_t left = 136 + 56 * (o[0] % 5), top = 12 * o[1] + 48 * (o[0] / 5);
    select.push_back({left, top, left + 56, top + 12});
  }
  // These are 17 pixels high at a spacing of 16, so neighbours share a row. The last one ends at y
  // 169, the least height accepted for the sheet.
  for (int p = 1; p <= 3; ++p) select.push_back({136, 104 + 16 * p, 193, 121 + 16 * p});
  for (int k = 0; k < 2; ++k) select.push_back({192, 120 + 16 * k, 249, 137 + 16 * k});
  select.push_back({248, 120, 305, 137});

  std::vector<Rect> tips = {{1, 1, 304, 280}, {165, 396, 168, 399}, {165, 399, 168, 402}};
  for (int v = 0; v <= 8; ++v) tips.push_back({161, 288 + 12 * v, 225, 299 + 12 * v});
  for (int v = 0; v <= 1; ++v) tips.push_back({226, 288 + 12 * v, 306, 299 + 12 * v});
  for (int v = 0; v <= 2; ++v) tips.push_back({226, 312 + 12 * v, 274, 323 + 12 * v});
  // Five rows of ten 16 x 32 cells; the last row ends at 288 + 32 * 5 = 448, the full height
  // required of res_tips.bmp.
  for (int v = 0; v < 5; ++v)
    for (int d = 0; d <= 9; ++d) tips.push_back({1 + 16 * d, 288 + 32 * v, 17 + 16 * d, 320 + 32 * v});

  const Image images[] = {
      {"ssbg.bmp", 640, 480, {{0, 0, 640, 480}}},
      {"ssobj.bmp", 416, 169, select},
      {"ssobj2.bmp", 193, 26, {{0, 0, 180, 26}, {180, 0, 193, 26}}},
      {"ssnostg.bmp", 384, 288, {{0, 0, 192, 144}, {192, 144, 384, 288}}},
      {"res_back.bmp", 640, 480, {{0, 0, 640, 480}}},
      {"res_tips.bmp", 306, 448, tips},
      {"res_clr.bmp", 160, 120, {{0, 0, 160, 120}}},
      {"res_fal.bmp", 160, 120, {{0, 0, 160, 120}}},
  };
  for (const Image& image : images) {
    SCOPED_TRACE(image.file);
    Rect size{};
    platform::SurfacePtr s = Load(image.file, size);
    ASSERT_NE(s, nullptr);
    // Sizes are lower bounds: a larger picture passes as long as its sprites are at the same
    // coordinates.
    EXPECT_GE(size.right, image.width);
    EXPECT_GE(size.bottom, image.height);
    for (const Rect& r : image.sprites)
      EXPECT_TRUE(Inked(*s, r)) << r.left << "," << r.top << "-" << r.right << "," << r.bottom;
  }
}

TEST(DataFolder, TheBitmapFontDrawsEveryPrintableCharacter) {
  // The font is global state, so it is cleared before the load and again at the end to keep tests
  // independent of their order.
  media::ResetBitmapFont();
  ASSERT_TRUE(media::FontBMP.LoadFontConfig(Data("graphic/font.dat")));
  ASSERT_NE(media::FontBMP.FontSurface(), nullptr);
  for (const char* name : {"sys", "smallfont", "bigfont"}) {
    SCOPED_TRACE(name);
    const media::FontInfo* f = media::FontBMP.Font(name);
    ASSERT_NE(f, nullptr);
    EXPECT_GT(f->Height, 0);
    // The blank has a width but nothing to draw, so it cannot go through the loop, which demands
    // ink from each character.
    EXPECT_GT(f->GlyphWidth[32], 0) << "the blank";
    for (int c = media::kFirstGlyph; c <= media::kLastGlyph; ++c) {
      // A new surface per character, or the ink of the previous glyph would hide a missing one.
      auto target = platform::Surface::Create(64, 64, media::FontBMP.FontSurface()->Depth());
      media::FontBMP.DrawText(target.get(), 4, 4, std::string(1, static_cast<char>(c)), name, 0, 0);
      EXPECT_TRUE(Inked(*target, target->Bounds())) << "character " << c << " '" << char(c) << "'";
      EXPECT_GT(f->GlyphWidth[c], 0);
    }
  }
  media::ResetBitmapFont();
}

TEST(DataFolder, DictionaryAndSearchPathList) {
  EXPECT_GE(core::LoadConvDict(Data("cnvdict.txt")), 5);
  // Relies on the dictionary loaded just above, which stays in force until the reset below.
  EXPECT_EQ(core::ConvertToRomaji("東方"), "TOUHOU");
  // The wave dash of a CP932 title (0x8160) reads as the full-width tilde.
  EXPECT_EQ(core::ConvertToRomaji("A\uFF5EB"), "A~B");
  core::ResetConvDict();

  std::string list;
  ASSERT_TRUE(platform::ReadWholeFile(Data("kvr_searchdir.txt"), list));
  // The line ends on both sides make this match a complete line of the CRLF list, not part of a
  // longer path.
  EXPECT_NE(list.find("\r\n<CURRENTDIR>/_kvrfiles/demo\r\n"), std::string::npos) << list;
}

}  // namespace
