/*
 * Reads a picture file into memory, passing kMaxImageFileBytes as the limit, and hands the bytes
 * to a decoder; when the read fails, the output image is left untouched.
 */
#include "platform/image.h"
#include "platform/records.h"

namespace platform {

bool LoadBmpFile(const std::string& path, Image& out, std::string* error) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(path, bytes, kMaxImageFileBytes)) {
    if (error) *error = "cannot read the file";
    return false;
  }
  return DecodeBmp(bytes, out, error);
}

bool LoadPictureFile(const std::string& path, Image& out, std::string* error) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(path, bytes, kMaxImageFileBytes)) {
    if (error) *error = "cannot read the file";
    return false;
  }
  return DecodePicture(bytes, out, error);
}

}  // namespace platform
