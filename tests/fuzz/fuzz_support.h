// What the fuzz targets that read files beside their input share: a folder of their own for the
// run, and small pictures to put in it.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>

namespace fuzzsupport {

// A fresh folder /tmp/<prefix>-XXXXXX for this run; the run stops when none can be made.
inline std::string MakeRunFolder(const std::string& prefix) {
  std::string pattern = "/tmp/" + prefix + "-XXXXXX";
  const char* made = mkdtemp(pattern.data());
  if (!made) std::abort();
  return made;
}

// A 24-bit BMP of width x height grey pixels (width x 3 a multiple of 4, both below 256).
inline std::string GreyBmp24(uint8_t width, uint8_t height) {
  std::string bmp(54, '\0');
  bmp[0] = 'B';
  bmp[1] = 'M';
  bmp[10] = 54;
  bmp[14] = 40;
  bmp[18] = static_cast<char>(width);
  bmp[22] = static_cast<char>(height);
  bmp[26] = 1;
  bmp[28] = 24;
  bmp.append(size_t{width} * 3 * height, '\x7f');
  return bmp;
}

}  // namespace fuzzsupport
