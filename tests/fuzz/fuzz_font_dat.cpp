// Arbitrary font.dat text through the bitmap font, then drawing with every font it defined:
// no crash, no write outside the font tables or the destination surface.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

#include "media/bitmap_font.h"
#include "media/screen.h"
#include "platform/surface.h"

namespace {

const std::string& Folder() {
  static const std::string folder = [] {
    char pattern[] = "/tmp/fuzz-font-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) std::abort();
    // A small glyph image beside the font file, so "#fontfile glyphs.bmp" loads a picture.
    // 8 x 4 pixels, 24 bits (rows of 24 bytes), all grey.
    std::string bmp(54, '\0');
    bmp[0] = 'B';
    bmp[1] = 'M';
    bmp[10] = 54;
    bmp[14] = 40;
    bmp[18] = 8;
    bmp[22] = 4;
    bmp[26] = 1;
    bmp[28] = 24;
    bmp.append(24 * 4, '\x7f');
    std::ofstream(std::string(made) + "/glyphs.bmp", std::ios::binary) << bmp;
    return std::string(made);
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = Folder() + "/font.dat";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  media::ResetBitmapFont();
  media::FontBMP.LoadFontConfig(path);
  auto dst = platform::Surface::Create(64, 32, platform::PixelDepth::k16);
  static const char* const kNames[] = {"sys", "bigfont", "smallfont", "a", "b", "0", "x"};
  for (const char* name : kNames) {
    for (int align = 0; align < 3; ++align) {
      media::FontBMP.DrawText(dst.get(), 10, 4, "AZaz~!09 \x80\xff", name, align, 0.5f);
      media::FontBMP.GetTextWidth("Hello", name, -1.0f);
    }
  }
  return 0;
}
