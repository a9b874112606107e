/*
 * Checks how a picture file becomes a surface and a rectangle through LoadImageFile. The tests
 * write small files into the fixture's temporary folder, or copy one from the fixtures directory,
 * then load them and look at the size, the pixels and the boot log. The name's extension picks the
 * loader, while Screen.ScreenDepth, set before the load, decides the depth of the surface. A
 * failed load must leave both outputs cleared, so several tests hand in values that would give
 * away a missing write.
 */
#include "media/image.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "media/screen_fixture.h"

namespace media {
namespace {

using platform::PixelDepth;
using platform::Rect;
using namespace screentest;

class ImageFileTest : public ScreenTest {
 protected:
  // Needs at least one logged line; with a count of 0 the index would wrap round to a huge value.
  std::string LastLog() const { return core::BootLog[size_t(core::BootLogCount - 1)].Text; }
};

TEST_F(ImageFileTest, ExtensionChoosesTheLoader) {
  const std::string bmp = BmpBytes(1, 1, {{1, 2, 3}});
  struct Row {
    const char* name;
    const char* loader;
  };
  // All rows hold the same valid bitmap, so only the name can change the outcome. The last one has
  // its dot in a folder name, which must not count as the file's extension.
  const Row rows[] = {
      {"a.bmp", "[LoadBitmap] : "}, {"b.BMP", "[LoadBitmap] : "}, {"c.Rle", "[LoadBitmap] : "},
      {"d.jpg", "[LoadExBitmap] : "}, {"noext", "[LoadExBitmap] : "},
      {"dir.bmp/e", "[LoadExBitmap] : "},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const std::string path = temp.Write(r.name, bmp);
    platform::SurfacePtr s;
    Rect rect{};
    LoadImageFile(path, s, rect);
    EXPECT_EQ(LastLog(), r.loader + path);
    // The picture loader reads bitmaps by their content too.
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(rect, Rect({0, 0, 1, 1}));
  }
}

TEST_F(ImageFileTest, SizeKeyAndDepth) {
  for (PixelDepth depth : {PixelDepth::k16, PixelDepth::k32}) {
    Screen.ScreenDepth = depth;
    // Black everywhere except the second pixel of the top row, so one 2 x 1 copy shows both a
    // keyed and a drawn pixel.
    std::vector<Pixel> px(300 * 200, Pixel{0, 0, 0});
    px[1] = {200, 100, 50};
    const std::string path = temp.Write("pic.bmp", BmpBytes(300, 200, px));
    platform::SurfacePtr s;
    // Left and top start at values other than 0 to show that the load replaces only right and
    // bottom.
    Rect rect{5, 6, 0, 0};
    LoadImageFile(path, s, rect);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Depth(), depth);
    EXPECT_EQ(rect, Rect({5, 6, 300, 200})) << "left and top are the caller's";
    EXPECT_EQ(s->ColorKey(), 0u);
    // Black is transparent when copied with the key; other colours are drawn.
    auto dst = platform::Surface::Create(2, 1, depth);
    // The 7 marks untouched pixels: it survives where the source is transparent and is overwritten
    // where it is not.
    dst->BltColorFill(Rect{}, 7);
    ASSERT_TRUE(dst->BltFast(0, 0, *s, Rect{0, 0, 2, 1}, platform::kBltSrcColorKey));
    EXPECT_EQ(dst->GetPixel(0, 0), 7u);
    EXPECT_EQ(dst->GetPixel(1, 0), platform::RgbToRaw(depth, {200, 100, 50}));
  }
}

TEST_F(ImageFileTest, FailedLoadGivesNoSurface) {
  // A stale surface with a 0 x 0 rectangle would be copied whole by the all-zero rule.
  struct Row {
    const char* name;
    std::string bytes;
  };
  const Row rows[] = {
      {"broken.bmp", "BMnot a bitmap"},
      {"broken.png", "\x89PNG\r\n\x1a\n garbage"},
      {"missing.bmp", ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    std::string path = temp.File(r.name);
    // A row without bytes is not written, so its path names a file that does not exist.
    if (!r.bytes.empty()) temp.Write(r.name, r.bytes);
    // Starts with a live surface and a real size, as a caller reloading a picture would have.
    platform::SurfacePtr s = platform::Surface::Create(4, 4, PixelDepth::k16);
    Rect rect{0, 0, 4, 4};
    LoadImageFile(path, s, rect);
    EXPECT_EQ(s, nullptr);
    EXPECT_EQ(rect, Rect({0, 0, 0, 0}));
  }
  // A folder or a device is not read.
  platform::SurfacePtr s;
  Rect rect{};
  LoadImageFile(temp.path(), s, rect);
  EXPECT_EQ(s, nullptr);
  // Reading this device to its end would never finish, so the load has to refuse it by its kind.
  LoadImageFile("/dev/zero", s, rect);
  EXPECT_EQ(s, nullptr);
}

TEST_F(ImageFileTest, WindowsNamesFindTheFileInAnyCase) {
  // Stored with capitals, then asked for in lower case with backslashes; on a case-sensitive file
  // system the plain path would not be found.
  temp.Write("Skin/Back.BMP", BmpBytes(2, 3, std::vector<Pixel>(6, Pixel{9, 9, 9})));
  platform::SurfacePtr s;
  Rect rect{};
  LoadImageFile(temp.path() + "\\skin\\back.bmp", s, rect);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(rect, Rect({0, 0, 2, 3}));
}

TEST_F(ImageFileTest, PicturesThroughTheDecoder) {
  // Binary mode keeps the GIF's bytes unchanged on platforms that translate line ends.
  std::ifstream in(std::string(KVR_FIXTURES_DIR) + "/screen/green3x2.gif", std::ios::binary);
  const std::string gif((std::istreambuf_iterator<char>(in)), {});
  Screen.ScreenDepth = PixelDepth::k32;
  platform::SurfacePtr s;
  Rect rect{};
  LoadImageFile(temp.Write("anim.GIF", gif), s, rect);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(rect, Rect({0, 0, 3, 2}));
  EXPECT_EQ(s->GetPixel(0, 0), 0xFF0000u);
}

}  // namespace
}  // namespace media
