#include "demo_images.h"

#include <cmath>
#include <cstdio>

#include "platform/encode.h"

namespace mkdata::demo {

namespace {
std::string FrameName(int k) {
  char name[32];
  std::snprintf(name, sizeof name, "bga_%02d.bmp", k + 1);
  return name;
}
}  // namespace

std::vector<int> AddBgaFrames(Song& song, BgaTheme /*theme*/) {
  std::vector<int> ids;
  for (int k = 0; k < kBgaFrames; ++k) ids.push_back(song.Image(FrameName(k)));
  return ids;
}

void WriteStageAndBga(Output& out, const Song& song, BgaTheme theme, const std::string& title,
                      const std::string& subtitle) {
  const std::string dir = "demo/" + song.Folder() + "/";
  std::vector<platform::Rgb> stage(640 * 480);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      stage[static_cast<size_t>(y) * 640 + x] = platform::Rgb{static_cast<uint8_t>(x * 255 / 640),
                                                               static_cast<uint8_t>(y * 255 / 480), 80};
  out.Write(dir + "stage.bmp", platform::EncodeBmp24(640, 480, stage));
  for (int k = 0; k < kBgaFrames; ++k) {
    std::vector<platform::Rgb> f(kBgaSize * kBgaSize);
    for (int y = 0; y < kBgaSize; ++y)
      for (int x = 0; x < kBgaSize; ++x)
        f[static_cast<size_t>(y) * kBgaSize + x] =
            platform::Rgb{static_cast<uint8_t>((x + 32 * k) & 255), static_cast<uint8_t>(y), static_cast<uint8_t>(40 * static_cast<int>(theme))};
    out.Write(dir + FrameName(k), platform::EncodeBmp24(kBgaSize, kBgaSize, f));
  }
  (void)title;
  (void)subtitle;
}

}  // namespace mkdata::demo
