// GIF reader for the first image of a file. Our own, because downloaded charts carry GIFs of
// every quality and the library decoder could be driven into freeing memory it did not own.
// Every read is checked against the bytes that are there; the pixel buffer is allocated only
// after its size passed the surface caps.
#include <algorithm>
#include <array>
#include <cstring>

#include "platform/image.h"

namespace platform {
namespace {

bool Fail(std::string* error, const char* why) {
  if (error) *error = why;
  return false;
}

uint32_t U16(std::span<const uint8_t> b, size_t at) { return uint32_t{b[at]} | (uint32_t{b[at + 1]} << 8); }

constexpr int kMaxCodes = 4096;  // 12-bit codes

// Reads the LSB-first code stream across the data sub-blocks starting at `at`. It stops at
// the zero-length terminator or at the end of the bytes, whichever comes first.
class CodeReader {
 public:
  CodeReader(std::span<const uint8_t> b, size_t at) : b_(b), at_(at) {}

  // False when the data runs out before `bits` more bits.
  bool Next(int bits, int& code) {
    while (have_ < bits) {
      if (left_ == 0) {
        if (done_ || at_ >= b_.size() || b_[at_] == 0) {
          done_ = true;
          return false;
        }
        left_ = b_[at_++];
      }
      if (at_ >= b_.size()) {  // sub-block cut off
        done_ = true;
        return false;
      }
      acc_ |= uint32_t{b_[at_++]} << have_;
      have_ += 8;
      --left_;
    }
    code = static_cast<int>(acc_ & ((1u << bits) - 1));
    acc_ >>= bits;
    have_ -= bits;
    return true;
  }

 private:
  std::span<const uint8_t> b_;
  size_t at_;
  size_t left_ = 0;  // bytes left in the current sub-block
  uint32_t acc_ = 0;
  int have_ = 0;
  bool done_ = false;
};

// Decodes up to out.size() colour indexes; returns how many were written. Stops at the end
// code, at the end of the data, or at a code the table cannot hold yet (broken data).
size_t DecodeLzw(CodeReader& in, int minCodeSize, std::span<uint8_t> out) {
  const int clear = 1 << minCodeSize;
  const int end = clear + 1;
  std::array<uint16_t, kMaxCodes> prefix{};
  std::array<uint8_t, kMaxCodes> suffix{};
  std::array<uint8_t, kMaxCodes> first{};  // first index of each code's string
  std::array<uint8_t, kMaxCodes> stack{};
  for (int i = 0; i < clear; ++i) {
    suffix[i] = static_cast<uint8_t>(i);
    first[i] = static_cast<uint8_t>(i);
  }
  int codeSize = minCodeSize + 1;
  int next = clear + 2;
  int prev = -1;
  size_t written = 0;
  int code = 0;
  while (written < out.size() && in.Next(codeSize, code)) {
    if (code == clear) {
      codeSize = minCodeSize + 1;
      next = clear + 2;
      prev = -1;
      continue;
    }
    if (code == end) break;
    if (prev < 0) {
      if (code > clear) break;  // a string code before any string exists
      out[written++] = static_cast<uint8_t>(code);
      prev = code;
      continue;
    }
    if (code > next || (code == next && next >= kMaxCodes)) break;
    // code == next is the string just being defined: prev's string plus its own first index.
    const int known = code < next ? code : prev;
    const uint8_t head = first[known];
    if (next < kMaxCodes) {
      prefix[next] = static_cast<uint16_t>(prev);
      suffix[next] = head;
      first[next] = first[prev];
      ++next;
      // The code size grows once the next code would not fit: at 8 codes with 3 bits, say.
      if (next == (1 << codeSize) && codeSize < 12) ++codeSize;
    }
    // Unwind the string backwards onto the stack; a chain is at most kMaxCodes long.
    size_t depth = 0;
    int c = code;
    while (c > end && depth < stack.size()) {
      stack[depth++] = suffix[c];
      c = prefix[c];
    }
    if (depth < stack.size()) stack[depth++] = static_cast<uint8_t>(c);
    while (depth > 0 && written < out.size()) out[written++] = stack[--depth];
    prev = code;
  }
  return written;
}

// Skips the data sub-blocks at `at`; false when they are cut off before their terminator.
bool SkipSubBlocks(std::span<const uint8_t> b, size_t& at) {
  while (at < b.size() && b[at] != 0) at += size_t{1} + b[at];
  if (at >= b.size()) return false;
  ++at;
  return true;
}

}  // namespace

bool DecodeGif(std::span<const uint8_t> b, Image& out, std::string* error) {
  if (b.size() < 13 || (std::memcmp(b.data(), "GIF87a", 6) != 0 && std::memcmp(b.data(), "GIF89a", 6) != 0))
    return Fail(error, "not a GIF file");
  const int64_t screenW = U16(b, 6), screenH = U16(b, 8);
  std::array<uint32_t, 256> globalTable{};
  size_t globalCount = 0;
  size_t i = 13;
  auto readTable = [&](uint8_t flags, std::array<uint32_t, 256>& table, size_t& count) {
    count = size_t{1} << ((flags & 7) + 1);
    if (i + 3 * count > b.size()) return false;
    for (size_t k = 0; k < count; ++k, i += 3) table[k] = (uint32_t{b[i]} << 16) | (uint32_t{b[i + 1]} << 8) | b[i + 2];
    return true;
  };
  if ((b[10] & 0x80) && !readTable(b[10], globalTable, globalCount)) return Fail(error, "truncated GIF colour table");

  int transparent = -1;  // from the last graphic control extension before the image
  while (i < b.size()) {
    const uint8_t block = b[i];
    if (block == 0x3B) return Fail(error, "GIF holds no image");
    if (block == 0x21) {
      if (i + 1 >= b.size()) break;
      const uint8_t label = b[i + 1];
      i += 2;
      if (label == 0xF9 && i + 5 <= b.size() && b[i] >= 4) transparent = (b[i + 1] & 1) ? b[i + 4] : -1;
      if (!SkipSubBlocks(b, i)) return Fail(error, "truncated GIF extension");
      continue;
    }
    if (block != 0x2C) {  // a stray byte between blocks: skipped, as readers commonly do
      ++i;
      continue;
    }
    if (i + 10 > b.size()) return Fail(error, "truncated GIF image descriptor");
    const int64_t left = U16(b, i + 1), top = U16(b, i + 3);
    const int64_t frameW = U16(b, i + 5), frameH = U16(b, i + 7);
    const uint8_t flags = b[i + 9];
    i += 10;
    // The picture is the logical screen, widened to hold a frame that pokes out of it.
    const int64_t w = std::max(screenW, left + frameW), h = std::max(screenH, top + frameH);
    if (w <= 0 || h <= 0 || w > kMaxSurfaceSide || h > kMaxSurfaceSide || w * h > kMaxSurfacePixels)
      return Fail(error, "picture size out of range");
    std::array<uint32_t, 256> localTable{};
    size_t localCount = 0;
    if ((flags & 0x80) && !readTable(flags, localTable, localCount)) return Fail(error, "truncated GIF colour table");
    const auto& table = (flags & 0x80) ? localTable : globalTable;
    const size_t tableCount = (flags & 0x80) ? localCount : globalCount;
    if (i >= b.size()) return Fail(error, "truncated GIF image data");
    const int minCodeSize = b[i++];
    if (minCodeSize < 2 || minCodeSize > 8) return Fail(error, "GIF code size out of range");

    // Cut-off data keeps the pixels decoded so far, as browsers show them; only a frame
    // without a single pixel fails.
    std::vector<uint8_t> indexes(static_cast<size_t>(frameW * frameH));
    CodeReader reader(b, i);
    const size_t decoded = DecodeLzw(reader, minCodeSize, indexes);
    if (decoded == 0) return Fail(error, "GIF image data unreadable");

    out.width = static_cast<int32_t>(w);
    out.height = static_cast<int32_t>(h);
    out.pixels.assign(static_cast<size_t>(w * h), 0);
    const bool interlaced = flags & 0x40;
    // Interlaced rows come in four passes: every 8th from 0, every 8th from 4, every 4th
    // from 2, every 2nd from 1. Row 5 of 8, say, is the third row of the last pass.
    static constexpr int kPassStart[4] = {0, 4, 2, 1}, kPassStep[4] = {8, 8, 4, 2};
    int pass = 0;
    int64_t row = 0;
    for (size_t n = 0; n < decoded; n += static_cast<size_t>(frameW)) {
      if (interlaced) {
        while (pass < 4 && row >= frameH) {
          ++pass;
          row = pass < 4 ? kPassStart[pass] : frameH;
        }
        if (pass >= 4) break;
      }
      uint32_t* dest = out.pixels.data() + static_cast<size_t>((top + row) * w + left);
      const size_t count = std::min(static_cast<size_t>(frameW), decoded - n);
      for (size_t x = 0; x < count; ++x) {
        const uint8_t index = indexes[n + x];
        // Transparent pixels show the black behind; indexes past the table are black too.
        dest[x] = (index == transparent || index >= tableCount) ? 0 : table[index];
      }
      row += interlaced ? kPassStep[pass] : 1;
    }
    return true;
  }
  return Fail(error, "GIF holds no image");
}

}  // namespace platform
