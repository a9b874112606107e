// The speakers volume: one control with an integer range 0..Maximum(), read and written as one
// value for all channels.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/mixer.h"

namespace platform {

class MasterVolume {
 public:
  static constexpr uint32_t kMaximum = 65535;
  virtual ~MasterVolume() = default;
  uint32_t Maximum() const { return kMaximum; }
  virtual std::string Name() const = 0;
  virtual bool Get(uint32_t& value) = 0;
  virtual bool Set(uint32_t value) = 0;  // values above Maximum() are refused
};

// The ALSA simple mixer element "Master" of the default card; null when there is none.
std::unique_ptr<MasterVolume> OpenAlsaMasterVolume();

// The mixer's own output gain (linear, Maximum() is full gain), for systems without a master
// control.
std::unique_ptr<MasterVolume> OpenOutputGainVolume(std::shared_ptr<Mixer> mixer);

// Keeps the value it was given; tests read it instead of touching the real mixer.
class RecordedVolume final : public MasterVolume {
 public:
  explicit RecordedVolume(uint32_t start = kMaximum) : value(start) {}
  std::string Name() const override { return "recorded"; }
  bool Get(uint32_t& v) override {
    v = value;
    return true;
  }
  bool Set(uint32_t v) override {
    if (v > kMaximum) return false;
    value = v;
    ++sets;
    return true;
  }
  uint32_t value;
  int sets = 0;
};

}  // namespace platform
