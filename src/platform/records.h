// Little-endian record files, field by field (never a struct dump), and whole-file I/O.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Reads fields from a byte buffer. Every read checks the bytes that remain; a failed read
// leaves the field untouched, sets the reader's failed state and makes later reads fail too.
class RecordReader {
 public:
  explicit RecordReader(std::span<const uint8_t> bytes) : data_(bytes) {}

  bool ReadU8(uint8_t& v);
  bool ReadI16(int16_t& v);
  bool ReadI32(int32_t& v);
  bool ReadU32(uint32_t& v);
  bool ReadF32(float& v);
  bool ReadF64(double& v);
  bool ReadFlag(bool& v);  // 16-bit, 0 false, anything else true
  // 2-byte byte count, then that many bytes of the stored form of text (platform/text.h).
  bool ReadCountedText(std::string& v);
  // Exactly n bytes of stored text, decoded; the blank padding is kept (callers trim where their
  // format does).
  bool ReadFixedText(size_t n, std::string& v);
  bool ReadBytes(size_t n, std::vector<uint8_t>& v);
  bool Skip(size_t n);

  size_t Position() const { return pos_; }
  size_t Remaining() const { return failed_ ? 0 : data_.size() - pos_; }
  bool Failed() const { return failed_; }

 private:
  bool Take(size_t n, const uint8_t*& p);
  std::span<const uint8_t> data_;
  size_t pos_ = 0;
  bool failed_ = false;
};

// Appends fields to a byte buffer.
class RecordWriter {
 public:
  void WriteU8(uint8_t v);
  void WriteI16(int16_t v);
  void WriteI32(int32_t v);
  void WriteU32(uint32_t v);
  void WriteF32(float v);
  void WriteF64(double v);
  void WriteFlag(bool v);  // 16-bit 0 or -1
  // The stored form of text; the count is the byte count (a text over 65535 bytes is cut there).
  void WriteCountedText(std::string_view utf8);
  // The stored form, padded with blanks or cut to exactly n bytes (never inside a character:
  // the bytes of a cut character become blanks).
  void WriteFixedText(size_t n, std::string_view utf8);
  void WriteBytes(std::span<const uint8_t> bytes);

  const std::vector<uint8_t>& Bytes() const { return bytes_; }
  std::vector<uint8_t>& Bytes() { return bytes_; }
  size_t Size() const { return bytes_.size(); }

 private:
  std::vector<uint8_t> bytes_;
};

// Reads a whole regular file. Fails (false, out empty) for a missing file, a folder, a device,
// a FIFO, or a file larger than maxBytes.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out,
                   uint64_t maxBytes = 256ull << 20);
bool ReadWholeFile(const std::string& path, std::string& out, uint64_t maxBytes = 256ull << 20);

enum class OldTail { kDrop, kKeep };

// Writes the file whole to a temporary file beside it and renames it over the old one, so a
// crash or a full disk leaves the old file intact. kKeep reproduces the "not shortened first"
// rule: when the old file is longer, its bytes past the new content are kept.
bool WriteFileAtomic(const std::string& path, std::span<const uint8_t> bytes,
                     OldTail tail = OldTail::kDrop);
bool WriteFileAtomic(const std::string& path, std::string_view bytes,
                     OldTail tail = OldTail::kDrop);

// Appends bytes to a regular file, creating it. Every write is checked; when one fails (a full
// disk) the file is cut back to the length it had, or removed when this call created it, so it
// never ends in half a block. False on any failure.
bool AppendToFile(const std::string& path, std::string_view bytes);

// Writes the file (atomically) only when it is missing or its bytes differ, so a build-time
// generator run again leaves its unchanged outputs, and their times, alone.
bool WriteFileIfChanged(const std::string& path, std::span<const uint8_t> bytes);
bool WriteFileIfChanged(const std::string& path, std::string_view bytes);

}  // namespace platform
