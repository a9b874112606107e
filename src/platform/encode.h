// Writers of the two file formats the program itself produces for people to look at or listen
// to: 16-bit PCM WAVE (tools, the data-folder generators, tests) and BMP/PNG pictures of a surface.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "platform/surface.h"

namespace platform {

// A whole 16-bit PCM WAVE file: 44-byte header, then the interleaved samples.
// EncodeWav16(2 samples, 1 channel, 8000) is 48 bytes with "data" length 4.
std::vector<uint8_t> EncodeWav16(std::span<const int16_t> interleaved, int channels, int rate);

// Streams 16-bit PCM into a WAVE file as it is produced, so a long output is never held in
// memory; the header's lengths are written at Close. A WAVE file holds at most 4 GB of data:
// samples past that are dropped and Truncated() says so.
class WavFileWriter {
 public:
  WavFileWriter() = default;
  WavFileWriter(const WavFileWriter&) = delete;
  WavFileWriter& operator=(const WavFileWriter&) = delete;
  ~WavFileWriter();

  bool Open(const std::string& path, int channels, int rate);
  bool Write(std::span<const int16_t> interleaved);
  // Patches the header and closes; false when any write failed.
  bool Close();

  uint64_t FramesWritten() const { return dataBytes_ / (2u * static_cast<unsigned>(channels_)); }
  bool Truncated() const { return truncated_; }

 private:
  std::FILE* file_ = nullptr;
  int channels_ = 2;
  uint64_t dataBytes_ = 0;
  bool failed_ = false;
  bool truncated_ = false;
};

// A 24-bit bottom-up BMP of the surface's pixels (the colour key plays no part).
std::vector<uint8_t> EncodeBmp24(const Surface& surface);
// The same from top-down rows of RGB values, width x height of them.
std::vector<uint8_t> EncodeBmp24(int32_t width, int32_t height, std::span<const Rgb> pixels);

// Writes the surface as a PNG file; false on failure.
bool SavePng(const Surface& surface, const std::string& path);

}  // namespace platform
