// Arbitrary font.dat text through the bitmap font, then drawing with every font it defined:
// no crash, no write outside the font tables or the destination surface.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

#include "fuzz_support.h"
#include "media/bitmap_font.h"
#include "media/screen.h"
#include "platform/surface.h"

namespace {

const std::string& Folder() {
  static const std::string folder = [] {
    const std::string made = fuzzsupport::MakeRunFolder("fuzz-font");
    // A small glyph image beside the font file, so "#fontfile glyphs.bmp" loads a picture.
    std::ofstream(made + "/glyphs.bmp", std::ios::binary) << fuzzsupport::GreyBmp24(8, 4);
    return made;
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
