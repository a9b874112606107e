#include "platform/records.h"

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/text.h"

namespace platform {
namespace {

bool IsCp932Lead(uint8_t c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// The length of the longest prefix of bytes that is at most n and does not end inside a
// double-byte character. "\x82\xA0A" cut to 1 gives 0.
size_t Cp932CutLength(std::string_view bytes, size_t n) {
  size_t i = 0;
  while (i < bytes.size() && i < n) {
    size_t len = IsCp932Lead(static_cast<uint8_t>(bytes[i])) && i + 1 < bytes.size() ? 2 : 1;
    if (i + len > n) break;
    i += len;
  }
  return i;
}

// The stored form of a text cut to at most n bytes, never inside a character, that reads back
// as the same prefix of the text.
std::string StoredTextCut(std::string_view utf8, size_t n) {
  bool asUtf8 = false;
  std::string enc = EncodeFileText(utf8, &asUtf8);
  if (enc.size() <= n) return enc;
  if (!asUtf8) {
    enc.resize(Cp932CutLength(enc, n));
    // The cut CP932 bytes must not pass for UTF-8; where they would, the UTF-8 form is cut.
    if (IsAsciiText(enc) || !IsValidUtf8(enc)) return enc;
  }
  return std::string(utf8.substr(0, Utf8CutLength(utf8, n)));
}

template <typename T>
T LoadLe(const uint8_t* p) {
  T v{};
  uint8_t tmp[sizeof(T)];
  for (size_t i = 0; i < sizeof(T); ++i) tmp[i] = p[i];  // host is little-endian (x86, ARM)
  std::memcpy(&v, tmp, sizeof(T));
  return v;
}

template <typename T>
void StoreLe(std::vector<uint8_t>& out, T v) {
  uint8_t tmp[sizeof(T)];
  std::memcpy(tmp, &v, sizeof(T));
  out.insert(out.end(), tmp, tmp + sizeof(T));
}

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  int release() {
    int f = fd_;
    fd_ = -1;
    return f;
  }

 private:
  int fd_;
};

bool WriteAll(int fd, const uint8_t* p, size_t n) {
  while (n > 0) {
    ssize_t w = write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

}  // namespace

static_assert(sizeof(float) == 4 && sizeof(double) == 8);

bool RecordReader::Take(size_t n, const uint8_t*& p) {
  if (failed_ || n > data_.size() - pos_) {
    failed_ = true;
    return false;
  }
  p = data_.data() + pos_;
  pos_ += n;
  return true;
}

bool RecordReader::ReadU8(uint8_t& v) {
  const uint8_t* p = nullptr;
  if (!Take(1, p)) return false;
  v = p[0];
  return true;
}
bool RecordReader::ReadI16(int16_t& v) {
  const uint8_t* p = nullptr;
  if (!Take(2, p)) return false;
  v = LoadLe<int16_t>(p);
  return true;
}
bool RecordReader::ReadI32(int32_t& v) {
  const uint8_t* p = nullptr;
  if (!Take(4, p)) return false;
  v = LoadLe<int32_t>(p);
  return true;
}
bool RecordReader::ReadU32(uint32_t& v) {
  const uint8_t* p = nullptr;
  if (!Take(4, p)) return false;
  v = LoadLe<uint32_t>(p);
  return true;
}
bool RecordReader::ReadF32(float& v) {
  const uint8_t* p = nullptr;
  if (!Take(4, p)) return false;
  v = LoadLe<float>(p);
  return true;
}
bool RecordReader::ReadF64(double& v) {
  const uint8_t* p = nullptr;
  if (!Take(8, p)) return false;
  v = LoadLe<double>(p);
  return true;
}
bool RecordReader::ReadFlag(bool& v) {
  int16_t raw;
  if (!ReadI16(raw)) return false;
  v = raw != 0;
  return true;
}

bool RecordReader::ReadCountedText(std::string& v) {
  if (failed_ || data_.size() - pos_ < 2) {
    failed_ = true;
    return false;
  }
  size_t n = LoadLe<uint16_t>(data_.data() + pos_);
  if (n > data_.size() - pos_ - 2) {
    failed_ = true;  // the count runs past the end: nothing is consumed or allocated
    return false;
  }
  pos_ += 2;
  const uint8_t* p = nullptr;
  Take(n, p);
  v = DecodeFileText(std::string_view(reinterpret_cast<const char*>(p), n));
  return true;
}

bool RecordReader::ReadFixedText(size_t n, std::string& v) {
  const uint8_t* p = nullptr;
  if (!Take(n, p)) return false;
  v = DecodeFileText(std::string_view(reinterpret_cast<const char*>(p), n));
  return true;
}

bool RecordReader::ReadBytes(size_t n, std::vector<uint8_t>& v) {
  const uint8_t* p = nullptr;
  if (!Take(n, p)) return false;
  v.assign(p, p + n);
  return true;
}

bool RecordReader::Skip(size_t n) {
  const uint8_t* p = nullptr;
  return Take(n, p);
}

void RecordWriter::WriteU8(uint8_t v) { bytes_.push_back(v); }
void RecordWriter::WriteI16(int16_t v) { StoreLe(bytes_, v); }
void RecordWriter::WriteI32(int32_t v) { StoreLe(bytes_, v); }
void RecordWriter::WriteU32(uint32_t v) { StoreLe(bytes_, v); }
void RecordWriter::WriteF32(float v) { StoreLe(bytes_, v); }
void RecordWriter::WriteF64(double v) { StoreLe(bytes_, v); }
void RecordWriter::WriteFlag(bool v) { StoreLe<int16_t>(bytes_, v ? -1 : 0); }

void RecordWriter::WriteCountedText(std::string_view utf8) {
  std::string enc = StoredTextCut(utf8, 0xFFFF);
  StoreLe<uint16_t>(bytes_, static_cast<uint16_t>(enc.size()));
  bytes_.insert(bytes_.end(), enc.begin(), enc.end());
}

void RecordWriter::WriteFixedText(size_t n, std::string_view utf8) {
  std::string enc = StoredTextCut(utf8, n);
  bytes_.insert(bytes_.end(), enc.begin(), enc.end());
  bytes_.insert(bytes_.end(), n - enc.size(), static_cast<uint8_t>(' '));
}

void RecordWriter::WriteBytes(std::span<const uint8_t> bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out, uint64_t maxBytes) {
  // out keeps its old bytes until the file's are read over them: a buffer reused from file to
  // file is then not filled with zeros first, except where it grows.
  auto fail = [&out] {
    out.clear();
    return false;
  };
  // O_NONBLOCK: opening a FIFO for reading must not wait for a writer.
  Fd fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (fd.get() < 0) return fail();
  struct stat st;
  if (fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return fail();
  if (static_cast<uint64_t>(st.st_size) > maxBytes) return fail();
  // Straight into the result, then on in pieces should the file have grown since fstat.
  out.resize(static_cast<size_t>(st.st_size));
  size_t got = 0;
  while (got < out.size()) {
    const ssize_t r = read(fd.get(), out.data() + got, out.size() - got);
    if (r < 0) {
      if (errno == EINTR) continue;
      return fail();
    }
    if (r == 0) break;
    got += static_cast<size_t>(r);
  }
  out.resize(got);
  uint8_t buffer[65536];
  for (;;) {
    ssize_t r = read(fd.get(), buffer, sizeof buffer);
    if (r < 0) {
      if (errno == EINTR) continue;
      return fail();
    }
    if (r == 0) break;
    if (out.size() + static_cast<size_t>(r) > maxBytes) return fail();  // grew while we read
    out.insert(out.end(), buffer, buffer + r);
  }
  return true;
}

bool ReadWholeFile(const std::string& path, std::string& out, uint64_t maxBytes) {
  std::vector<uint8_t> bytes;
  bool ok = ReadWholeFile(path, bytes, maxBytes);
  out.assign(bytes.begin(), bytes.end());
  return ok;
}

bool WriteFileAtomic(const std::string& path, std::span<const uint8_t> bytes, OldTail tail) {
  if (path.empty()) return false;
  // Write through a symbolic link to the file it names, as writing in place would.
  std::string target = path;
  struct stat lst;
  if (lstat(path.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
    char* real = realpath(path.c_str(), nullptr);
    if (real) {
      target = real;
      std::free(real);
    }
  }
  struct stat old;
  bool haveOld = stat(target.c_str(), &old) == 0;
  if (haveOld && !S_ISREG(old.st_mode)) return false;  // a folder or device is never replaced

  std::vector<uint8_t> oldTail;
  if (tail == OldTail::kKeep && haveOld && static_cast<uint64_t>(old.st_size) > bytes.size()) {
    std::vector<uint8_t> oldBytes;
    if (!ReadWholeFile(target, oldBytes, UINT64_MAX)) return false;
    if (oldBytes.size() > bytes.size()) oldTail.assign(oldBytes.begin() + bytes.size(), oldBytes.end());
  }

  size_t slash = target.rfind('/');
  std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
  std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  std::string tmpl = dir + "/." + base + ".tmpXXXXXX";
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  Fd fd(mkostemp(name.data(), O_CLOEXEC));
  if (fd.get() < 0) return false;
  std::string tmpPath(name.data());

  // The new file gets the old one's permissions, or the usual ones for a new file.
  // (umask is not read: changing it to read it races with other threads.)
  mode_t mode = haveOld ? (old.st_mode & 07777) : 0644;
  fchmod(fd.get(), mode);  // a failed chmod still leaves a usable file
  bool ok = WriteAll(fd.get(), bytes.data(), bytes.size()) &&
       WriteAll(fd.get(), oldTail.data(), oldTail.size()) && fsync(fd.get()) == 0;
  int raw = fd.release();
  if (close(raw) != 0) ok = false;
  if (ok && rename(tmpPath.c_str(), target.c_str()) != 0) ok = false;
  if (!ok) {
    unlink(tmpPath.c_str());
    return false;
  }
  // Make the rename itself durable.
  int dirFd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    fsync(dirFd);
    close(dirFd);
  }
  return true;
}

bool WriteFileAtomic(const std::string& path, std::string_view bytes, OldTail tail) {
  return WriteFileAtomic(
      path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
      tail);
}

bool AppendToFile(const std::string& path, std::string_view bytes) {
  if (path.empty()) return false;
  bool created = false;
  // O_NONBLOCK: a FIFO without a reader fails at once instead of waiting for one.
  int raw = open(path.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (raw < 0 && errno == ENOENT) {
    raw = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0644);
    created = raw >= 0;
  }
  Fd fd(raw);
  if (fd.get() < 0) return false;
  struct stat st;
  if (fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  const off_t oldLength = st.st_size;
  bool ok = WriteAll(fd.get(), reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  // A failed close can mean the data never reached the disk.
  if (close(fd.release()) != 0) ok = false;
  if (ok) return true;
  // Take back what this call added.
  if (created) {
    unlink(path.c_str());
  } else if (truncate(path.c_str(), oldLength) != 0) {
    return false;  // nothing more can be done
  }
  return false;
}

bool WriteFileIfChanged(const std::string& path, std::span<const uint8_t> bytes) {
  std::vector<uint8_t> old;
  if (ReadWholeFile(path, old, bytes.size() + 1) && old.size() == bytes.size() &&
      std::equal(old.begin(), old.end(), bytes.begin()))
    return true;
  return WriteFileAtomic(path, bytes);
}

bool WriteFileIfChanged(const std::string& path, std::string_view bytes) {
  return WriteFileIfChanged(
      path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

}  // namespace platform
