// Shared by the sound tests: sound files built byte by byte, and a pulled sound device whose
// output the tests read sample by sample.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/core_hooks.h"
#include "core/log.h"
#include "media/media_hooks.h"
#include "media/sound.h"
#include "media/sound_device.h"
#include "platform/audio_device.h"
#include "platform/clock.h"
#include "platform/encode.h"

namespace soundtest {

inline std::string Le16(uint32_t v) {
  return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
}
inline std::string Le32(uint32_t v) { return Le16(v & 0xFFFF) + Le16(v >> 16); }

// id, length, content and the pad byte of an odd length. declared overrides the length field.
inline std::string Chunk(const std::string& id, const std::string& content,
                         int64_t declared = -1) {
  std::string c = id + Le32(declared < 0 ? static_cast<uint32_t>(content.size())
                                         : static_cast<uint32_t>(declared)) + content;
  if (content.size() % 2 == 1) c += '\0';
  return c;
}

inline std::string Fmt(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits) {
  const uint32_t align = channels * bits / 8u;
  return Chunk("fmt ", Le16(tag) + Le16(channels) + Le32(rate) + Le32(rate * align) +
                           Le16(align) + Le16(bits));
}

inline std::string Riff(const std::string& form, std::initializer_list<std::string> chunks) {
  std::string body = form;
  for (const auto& c : chunks) body += c;
  return "RIFF" + Le32(static_cast<uint32_t>(body.size())) + body;
}

inline std::string Samples16(std::initializer_list<int> samples) {
  std::string s;
  for (int v : samples) s += Le16(static_cast<uint16_t>(static_cast<int16_t>(v)));
  return s;
}

// A 16-bit mono PCM WAVE file at 44100 Hz, as the platform's writer makes it.
inline std::string MonoWave(std::initializer_list<int> samples, uint32_t rate = 44100) {
  std::vector<int16_t> pcm;
  for (int v : samples) pcm.push_back(static_cast<int16_t>(v));
  const std::vector<uint8_t> wav = platform::EncodeWav16(pcm, 1, static_cast<int>(rate));
  return std::string(wav.begin(), wav.end());
}

// The sound device on a mixer pulled by hand, a manual clock, and recorded trace lines.
class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetSystemClock(&clock_);
    media::ResetAll();
    core::ResetAll();
    media::OpenAudioOutput = [](std::string*) { return platform::OpenPulledAudio(); };
    core::Hooks.DebugWrite = [this](std::string_view line) { trace_.emplace_back(line); };
    ASSERT_TRUE(media::DSInit(0));
  }
  void TearDown() override {
    media::ResetAll();
    core::ResetAll();
    platform::SetSystemClock(nullptr);
  }

  // The left channel of the next frames of output (mono sounds play on both channels).
  std::vector<int> Pull(size_t frames) {
    std::vector<int16_t> out(frames * 2);
    media::DSObject->GetMixer()->Mix(out.data(), frames);
    std::vector<int> left;
    for (size_t i = 0; i < out.size(); i += 2) left.push_back(out[i]);
    return left;
  }

  bool Traced(const std::string& text) const {
    for (const auto& line : trace_) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }

  platform::ManualClock clock_;
  std::vector<std::string> trace_;
};

}  // namespace soundtest
