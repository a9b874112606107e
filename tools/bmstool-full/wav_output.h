// The WAVE output of the sound commands: written block by block to a file beside OUT.wav that
// replaces it only once all of it is written, so a run that fails leaves OUT.wav as it was.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <span>
#include <string>

#include "platform/encode.h"
#include "platform/paths.h"

namespace bmstool {

class WavOutput {
 public:
  static constexpr int kRate = 44100;

  explicit WavOutput(std::string path)
      : path_(std::move(path)), partial_(path_ + ".partial-" + std::to_string(getpid())) {}
  WavOutput(const WavOutput&) = delete;
  WavOutput& operator=(const WavOutput&) = delete;
  // A run that never committed leaves nothing behind.
  ~WavOutput() {
    if (opened_ && !committed_) {
      writer_.Close();
      platform::RemoveFile(partial_);
    }
  }

  // Stereo samples; the file is made with the first of them, so a run that produces none
  // touches nothing. False once any write failed.
  bool Write(std::span<const int16_t> samples) {
    if (!Open() || !writer_.Write(samples)) failed_ = true;
    return !failed_;
  }

  // Closes the file and puts it in OUT.wav's place (an empty sound when nothing was written);
  // false, and nothing left behind, when that fails or any write failed.
  bool Commit() {
    if (!Open() || !writer_.Close() || failed_ || std::rename(partial_.c_str(), path_.c_str()) != 0) {
      platform::RemoveFile(partial_);
      return false;
    }
    committed_ = true;
    return true;
  }

  uint64_t FramesWritten() const { return writer_.FramesWritten(); }
  // The WAVE file is full (4 GB): what followed was dropped.
  bool Truncated() const { return writer_.Truncated(); }
  // The line on stderr that says the sound was cut; prefix as the command's other messages.
  void ReportCut(const char* prefix) const {
    if (!Truncated()) return;
    std::fprintf(stderr, "%sthe sound was cut at %llu frames: a WAVE file holds at most 4 GB\n", prefix,
                 static_cast<unsigned long long>(FramesWritten()));
  }

 private:
  bool Open() {
    if (!opened_) {
      opened_ = true;
      failed_ = !writer_.Open(partial_, 2, kRate);
    }
    return !failed_;
  }

  std::string path_;
  std::string partial_;
  platform::WavFileWriter writer_;
  bool opened_ = false;
  bool failed_ = false;
  bool committed_ = false;
};

}  // namespace bmstool
