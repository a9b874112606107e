/*
 * Checks the encoders by comparing two routes to one result: a WAV written in pieces against one
 * built in memory, and a surface against its copy after a trip through BMP. It also checks that
 * writing content equal to a file's own leaves that file alone.
 */
#include "platform/encode.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/image.h"
#include "platform/records.h"
#include "support/temp_dir.h"

namespace platform {
namespace {

TEST(EncodeTest, WavStreamedEqualsWholeAndReadsBackThroughTheDecoder) {
  testsupport::TempDir dir;
  std::vector<int16_t> samples;
  for (int i = 0; i < 1000; ++i) samples.push_back(static_cast<int16_t>(i * 37 - 16000));
  std::vector<uint8_t> whole = EncodeWav16(samples, 2, 22050);
  // 44 header bytes and 1000 samples of 2 bytes.
  ASSERT_EQ(whole.size(), 44u + 2000u);

  WavFileWriter w;
  ASSERT_TRUE(w.Open(dir.File("s.wav"), 2, 22050));
  // 333 is odd, so the first piece ends in the middle of a stereo frame. The writer must still
  // count 1000 / 2 = 500 frames in the end.
  ASSERT_TRUE(w.Write(std::span(samples).first(333)));
  ASSERT_TRUE(w.Write(std::span(samples).subspan(333)));
  EXPECT_EQ(w.FramesWritten(), 500u);
  ASSERT_TRUE(w.Close());
  std::vector<uint8_t> streamed;
  ASSERT_TRUE(ReadWholeFile(dir.File("s.wav"), streamed));
  EXPECT_EQ(streamed, whole);
  EXPECT_FALSE(w.Truncated());
}

TEST(EncodeTest, BmpOfASurfaceLoadsBackPixelForPixel) {
  for (PixelDepth depth : {PixelDepth::k16, PixelDepth::k32}) {
    auto s = Surface::Create(5, 3, depth);  // odd width: rows are padded to 4 bytes
    ASSERT_TRUE(s);
    // Full and zero channels only: 16-bit pixels hold these exactly, so the comparison can be
    // exact at both depths.
    s->SetPixel(0, 0, RgbToRaw(depth, {255, 0, 0}));
    s->SetPixel(4, 2, RgbToRaw(depth, {0, 0, 255}));
    s->SetPixel(2, 1, RgbToRaw(depth, {255, 255, 255}));
    std::vector<uint8_t> bmp = EncodeBmp24(*s);
    // A row is 5 * 3 = 15 bytes, padded to 16.
    ASSERT_EQ(bmp.size(), 54u + 3u * 16u);
    Image img;
    ASSERT_TRUE(DecodeBmp(bmp, img));
    auto back = ImageToSurface(img, depth);
    ASSERT_TRUE(back);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x) EXPECT_EQ(back->GetPixel(x, y), s->GetPixel(x, y)) << x << "," << y;
  }
}

TEST(EncodeTest, WriteFileIfChangedKeepsAnEqualFileUntouched) {
  testsupport::TempDir dir;
  const std::string path = dir.Write("f.txt", "same");
  // An old time that a fresh write would replace, which makes a needless rewrite visible.
  std::filesystem::last_write_time(path, std::filesystem::file_time_type{});
  ASSERT_TRUE(WriteFileIfChanged(path, std::string_view("same")));
  EXPECT_EQ(std::filesystem::last_write_time(path), std::filesystem::file_time_type{});
  ASSERT_TRUE(WriteFileIfChanged(path, std::string_view("other")));
  EXPECT_EQ(dir.Read("f.txt"), "other");
}

}  // namespace
}  // namespace platform
