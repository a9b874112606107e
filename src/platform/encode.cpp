/*
 * Turns 16-bit samples into WAVE data and pixels into BMP bytes or a PNG file. One header builder
 * serves both WAVE paths: EncodeWav16 knows its length beforehand, while WavFileWriter writes a
 * header with zero lengths at Open, counts bytes in Write and fills the lengths in at Close. A
 * failed write stays recorded until the next Open, so later Write calls are refused and Close
 * reports it. Both picture paths first convert the surface to a packed RGB array.
 */
#include "platform/encode.h"

#include <SDL.h>
#include <SDL_image.h>

#include <limits>

namespace platform {
namespace {

void Put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
// Low half first keeps the file little-endian on any host: 0x12345678 becomes 78 56 34 12.
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

std::vector<uint8_t> WavHeader(int channels, int rate, uint32_t dataBytes) {
  std::vector<uint8_t> b = {'R', 'I', 'F', 'F'};
  // The RIFF length leaves out its own 8 leading bytes, so a 44-byte header contributes 36.
  Put32(b, 36 + dataBytes);
  for (char c : std::string("WAVEfmt ")) b.push_back(static_cast<uint8_t>(c));
  Put32(b, 16);
  Put16(b, 1);  // PCM
  Put16(b, static_cast<uint32_t>(channels));
  Put32(b, static_cast<uint32_t>(rate));
  // Bytes per second, then bytes per frame: 44100 Hz stereo gives 176400 and 4.
  Put32(b, static_cast<uint32_t>(rate * channels * 2));
  Put16(b, static_cast<uint32_t>(channels * 2));
  Put16(b, 16);
  for (char c : std::string("data")) b.push_back(static_cast<uint8_t>(c));
  Put32(b, dataBytes);
  return b;
}

// The largest data chunk whose RIFF length (36 + data) still fits 32 bits, whole frames only.
uint64_t MaxDataBytes(int channels) {
  const uint64_t frame = 2u * static_cast<unsigned>(channels);
  // Dividing and multiplying back rounds down to a whole frame: for stereo, 4294967259 becomes
  // 4294967256.
  return (std::numeric_limits<uint32_t>::max() - 36u) / frame * frame;
}

}  // namespace

std::vector<uint8_t> EncodeWav16(std::span<const int16_t> interleaved, int channels, int rate) {
  uint64_t bytes = interleaved.size() * 2u;
  if (bytes > MaxDataBytes(channels)) bytes = MaxDataBytes(channels);
  std::vector<uint8_t> b = WavHeader(channels, rate, static_cast<uint32_t>(bytes));
  b.reserve(b.size() + bytes);
  for (size_t i = 0; i < bytes / 2; ++i) Put16(b, static_cast<uint16_t>(interleaved[i]));
  return b;
}

WavFileWriter::~WavFileWriter() {
  if (file_) Close();
}

// Reopening finishes the previous file first, and its result is dropped. The channel count is
// raised to at least 1 because it later serves as a divisor. If only the header write fails, the
// file stays open until Close or the destructor.
bool WavFileWriter::Open(const std::string& path, int channels, int rate) {
  if (file_) Close();
  channels_ = channels < 1 ? 1 : channels;
  dataBytes_ = 0;
  failed_ = truncated_ = false;
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) return false;
  std::vector<uint8_t> h = WavHeader(channels_, rate, 0);
  if (std::fwrite(h.data(), 1, h.size(), file_) != h.size()) failed_ = true;
  return !failed_;
}

bool WavFileWriter::Write(std::span<const int16_t> interleaved) {
  if (!file_ || failed_) return false;
  uint64_t bytes = interleaved.size() * 2u;
  // Earlier calls count against the limit too, so the total in dataBytes_ stays within what the
  // 32-bit lengths can hold.
  const uint64_t room = MaxDataBytes(channels_) - dataBytes_;
  if (bytes > room) {
    bytes = room;
    truncated_ = true;
  }
  std::vector<uint8_t> b;
  b.reserve(bytes);
  for (size_t i = 0; i < bytes / 2; ++i) Put16(b, static_cast<uint16_t>(interleaved[i]));
  if (std::fwrite(b.data(), 1, b.size(), file_) != b.size()) failed_ = true;
  dataBytes_ += bytes;
  return !failed_;
}

bool WavFileWriter::Close() {
  if (!file_) return false;
  std::vector<uint8_t> riff, data;
  Put32(riff, static_cast<uint32_t>(36 + dataBytes_));
  Put32(data, static_cast<uint32_t>(dataBytes_));
  // Offsets 4 and 40 are where WavHeader put the RIFF and data lengths; changing its layout means
  // changing these.
  if (std::fseek(file_, 4, SEEK_SET) != 0 || std::fwrite(riff.data(), 1, 4, file_) != 4 ||
      std::fseek(file_, 40, SEEK_SET) != 0 || std::fwrite(data.data(), 1, 4, file_) != 4)
    failed_ = true;
  // Closing flushes buffered output, so a full disk may only show up here.
  if (std::fclose(file_) != 0) failed_ = true;
  file_ = nullptr;
  return !failed_;
}

std::vector<uint8_t> EncodeBmp24(int32_t width, int32_t height, std::span<const Rgb> pixels) {
  if (width <= 0 || height <= 0 || pixels.size() < static_cast<size_t>(width) * height) return {};
  // Rows are padded to a multiple of 4 bytes: width 5 needs 15 bytes and takes 16.
  const uint32_t stride = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
  const uint32_t imageBytes = stride * static_cast<uint32_t>(height);
  std::vector<uint8_t> b = {'B', 'M'};
  Put32(b, 54 + imageBytes);
  Put32(b, 0);
  // Pixels start after the 14-byte file header and the 40-byte info header.
  Put32(b, 54);
  Put32(b, 40);
  Put32(b, static_cast<uint32_t>(width));
  Put32(b, static_cast<uint32_t>(height));
  Put16(b, 1);
  Put16(b, 24);
  Put32(b, 0);  // BI_RGB
  Put32(b, imageBytes);
  Put32(b, 2835);  // 72 dpi
  Put32(b, 2835);
  Put32(b, 0);
  Put32(b, 0);
  b.reserve(b.size() + imageBytes);
  // A positive height in the header means bottom row first, so the top-down input is walked
  // backwards.
  for (int32_t y = height - 1; y >= 0; --y) {
    const Rgb* row = pixels.data() + static_cast<size_t>(y) * width;
    for (int32_t x = 0; x < width; ++x) {
      b.push_back(row[x].b);
      b.push_back(row[x].g);
      b.push_back(row[x].r);
    }
    for (uint32_t pad = static_cast<uint32_t>(width) * 3; pad < stride; ++pad) b.push_back(0);
  }
  return b;
}

namespace {
std::vector<Rgb> SurfaceRgb(const Surface& s) {
  std::vector<Rgb> px(static_cast<size_t>(s.Width()) * s.Height());
  for (int32_t y = 0; y < s.Height(); ++y)
    for (int32_t x = 0; x < s.Width(); ++x)
      px[static_cast<size_t>(y) * s.Width() + x] = RawToRgb(s.Depth(), s.GetPixel(x, y));
  return px;
}
}  // namespace

std::vector<uint8_t> EncodeBmp24(const Surface& surface) {
  return EncodeBmp24(surface.Width(), surface.Height(), SurfaceRgb(surface));
}

bool SavePng(const Surface& surface, const std::string& path) {
  std::vector<Rgb> px = SurfaceRgb(surface);
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, surface.Width(), surface.Height(), 24,
                                                  SDL_PIXELFORMAT_RGB24);
  if (!s) return false;
  SDL_LockSurface(s);
  for (int32_t y = 0; y < surface.Height(); ++y) {
    // SDL may pad its rows, so each one is found through pitch rather than width times 3.
    auto* row = static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
    for (int32_t x = 0; x < surface.Width(); ++x) {
      const Rgb& c = px[static_cast<size_t>(y) * surface.Width() + x];
      row[3 * x] = c.r;
      row[3 * x + 1] = c.g;
      row[3 * x + 2] = c.b;
    }
  }
  SDL_UnlockSurface(s);
  const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
  SDL_FreeSurface(s);
  return ok;
}

}  // namespace platform
