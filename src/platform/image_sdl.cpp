// PNG and JPEG through SDL2_image; BMP and GIF go to our own readers. The type is recognised by
// content and only PNG and JPEG go to the library decoder; their size is read from the header first, so an image claiming a huge size
// is refused before the decoder allocates for it.
#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <vector>

#include "platform/image.h"

namespace platform {
namespace {

// Turns the bytes of a picture into packed 0x00RRGGBB pixels. DecodePicture picks a Kind from the
// leading bytes, passes BMP and GIF on whole, and takes PNG and JPEG through a size probe, the
// library decoder, a second size check, a conversion to ARGB8888 and a blend over black. On that
// path out is written only after the last check, so a failure leaves it as it was. Failures found
// here return through Fail, which accepts a null error.
bool Fail(std::string* error, const char* why) {
  if (error) *error = why;
  return false;
}

// The caller must have checked that at + 1 lies inside b, as the span is indexed unchecked. Bytes
// 01 02 give 0x0102 = 258.
uint32_t Be16(std::span<const uint8_t> b, size_t at) { return (uint32_t{b[at]} << 8) | b[at + 1]; }
uint32_t Be32(std::span<const uint8_t> b, size_t at) { return (Be16(b, at) << 16) | Be16(b, at + 2); }

enum class Kind { kUnknown, kBmp, kPng, kJpeg, kGif };

// Each length test comes before the bytes it covers are read, so short or empty input ends as
// kUnknown.
Kind Recognise(std::span<const uint8_t> b) {
  static const uint8_t png[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (b.size() >= 8 && std::memcmp(b.data(), png, 8) == 0) return Kind::kPng;
  if (b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return Kind::kJpeg;
  if (b.size() >= 6 && (std::memcmp(b.data(), "GIF87a", 6) == 0 || std::memcmp(b.data(), "GIF89a", 6) == 0))
    return Kind::kGif;
  if (b.size() >= 2 && b[0] == 'B' && b[1] == 'M') return Kind::kBmp;
  return Kind::kUnknown;
}

// The size the header claims; false when it cannot be found.
bool ProbeSize(Kind kind, std::span<const uint8_t> b, int64_t& w, int64_t& h) {
  switch (kind) {
    case Kind::kPng:
      // The 8-byte signature, a 4-byte chunk length and a 4-byte chunk name put the width at 16
      // and the height at 20, ending at 24.
      if (b.size() < 24) return false;
      w = Be32(b, 16);
      h = Be32(b, 20);
      return true;
    case Kind::kJpeg: {
      size_t i = 2;
      // Four bytes cover the marker and the length that Be16 reads at i + 2.
      while (i + 4 <= b.size()) {
        if (b[i] != 0xFF) return false;
        const uint8_t marker = b[i + 1];
        if (marker == 0xFF) {  // fill byte
          ++i;
          continue;
        }
        // These markers stand alone; reading a length after them would take unrelated bytes for
        // one.
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
          i += 2;
          continue;
        }
        const size_t len = Be16(b, i + 2);
        // The length counts its own two bytes, so a smaller value is malformed.
        if (len < 2) return false;
        // C4, C8 and CC fall inside the range but are not frame headers, so they carry no size.
        const bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
                         marker != 0xCC;
        if (sof) {
          if (i + 9 > b.size()) return false;
          h = Be16(b, i + 5);
          w = Be16(b, i + 7);
          return true;
        }
        // len leaves out the two marker bytes: a segment at 2 with len 16 is followed by one at
        // 20.
        i += 2 + len;
      }
      return false;
    }
    default:
      return false;
  }
}

void EnsureImgInit() {
  static const bool once = [] {
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    return true;
  }();
  (void)once;
}

}  // namespace

bool DecodePicture(std::span<const uint8_t> b, Image& out, std::string* error) {
  const Kind kind = Recognise(b);
  if (kind == Kind::kUnknown) return Fail(error, "unsupported picture format");
  if (kind == Kind::kBmp) return DecodeBmp(b, out, error);
  if (kind == Kind::kGif) return DecodeGif(b, out, error);
  int64_t w = 0, h = 0;
  if (!ProbeSize(kind, b, w, h)) return Fail(error, "picture header unreadable");
  // The sides are tested before the product: two 32-bit PNG sides could overflow int64_t when
  // multiplied.
  if (w <= 0 || h <= 0 || w > kMaxSurfaceSide || h > kMaxSurfaceSide || w * h > kMaxSurfacePixels) {
    return Fail(error, "picture size out of range");
  }
  EnsureImgInit();
  SDL_RWops* rw = SDL_RWFromConstMem(b.data(), static_cast<int>(b.size()));
  if (!rw) return Fail(error, "out of memory");
  const char* type = kind == Kind::kPng ? "PNG" : "JPG";
  // The 1 makes SDL_image close rw, also on failure, so it is not freed here.
  SDL_Surface* loaded = IMG_LoadTyped_RW(rw, 1, type);
  if (!loaded) return Fail(error, "picture cannot be decoded");
  // The probe saw only the header's claim; this tests what was really decoded.
  if (loaded->w <= 0 || loaded->h <= 0 || loaded->w > kMaxSurfaceSide ||
      loaded->h > kMaxSurfaceSide || int64_t{loaded->w} * loaded->h > kMaxSurfacePixels) {
    SDL_FreeSurface(loaded);
    return Fail(error, "picture size out of range");
  }
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  if (!argb) return Fail(error, "picture cannot be converted");
  if (argb->w <= 0 || argb->h <= 0 || int64_t{argb->w} * argb->h > kMaxSurfacePixels ||
      argb->w > kMaxSurfaceSide || argb->h > kMaxSurfaceSide) {
    SDL_FreeSurface(argb);
    return Fail(error, "picture size out of range");
  }
  out.width = argb->w;
  out.height = argb->h;
  out.pixels.resize(static_cast<size_t>(argb->w) * static_cast<size_t>(argb->h));
  SDL_LockSurface(argb);
  for (int y = 0; y < argb->h; ++y) {
    // Surface rows are pitch bytes apart, which may exceed 4 * w, while rows in out have no
    // padding.
    const auto* s = reinterpret_cast<const uint8_t*>(argb->pixels) + static_cast<size_t>(y) * argb->pitch;
    uint32_t* d = out.pixels.data() + static_cast<size_t>(y) * argb->w;
    for (int x = 0; x < argb->w; ++x) {
      uint32_t v;
      std::memcpy(&v, s + 4 * x, 4);
      const uint32_t a = v >> 24;
      if (a == 255) {
        d[x] = v & 0xFFFFFF;
      } else {  // over black: each channel times alpha / 255, rounded
        const uint32_t r = ((v >> 16) & 0xFF) * a, g = ((v >> 8) & 0xFF) * a, bl = (v & 0xFF) * a;
        // Adding 127 rounds to nearest: channel 100 at alpha 129 is 12900, and 13027 / 255 gives
        // 51.
        d[x] = (((r + 127) / 255) << 16) | (((g + 127) / 255) << 8) | ((bl + 127) / 255);
      }
    }
  }
  SDL_UnlockSurface(argb);
  SDL_FreeSurface(argb);
  return true;
}

}  // namespace platform
