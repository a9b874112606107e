/*
 * Offers the speakers volume as one number from 0 to 65535, backed either by ALSA's "Master"
 * control or by the mixer's own output gain. Both variants remember the value last set, so callers
 * read back what they wrote even where the backend stores it more coarsely. Opening returns null
 * when the backend is unavailable, which leaves the choice of another to the caller.
 */
#include "platform/mixer_volume.h"

#include <alsa/asoundlib.h>

#include <algorithm>

namespace platform {
namespace {

class AlsaVolume final : public MasterVolume {
 public:
  // Takes over the open mixer handle and closes it on destruction; the element belongs to that
  // handle and must not be used after it.
  AlsaVolume(snd_mixer_t* mixer, snd_mixer_elem_t* elem, long min, long max)
      : mixer_(mixer), elem_(elem), min_(min), max_(max) {}
  ~AlsaVolume() override { snd_mixer_close(mixer_); }
  std::string Name() const override { return "Master"; }

  bool Get(uint32_t& value) override {
    // Takes in pending change events first, so that a volume altered by another program is seen.
    snd_mixer_handle_events(mixer_);
    long raw = 0;
    if (snd_mixer_selem_get_playback_volume(elem_, SND_MIXER_SCHN_FRONT_LEFT, &raw) < 0) {
      return false;
    }
    // The ALSA range is coarser than ours: give back the value last set while the device
    // still holds what it became, so stepping up and down by small amounts does not stall.
    if (haveLast_ && ToRaw(last_) == raw) {
      value = last_;
    } else {
      value = FromRaw(raw);
    }
    return true;
  }

  bool Set(uint32_t value) override {
    if (value > kMaximum) return false;
    if (snd_mixer_selem_set_playback_volume_all(elem_, ToRaw(value)) < 0) return false;
    last_ = value;
    haveLast_ = true;
    return true;
  }

 private:
  // 0..65535 onto min..max, rounded: on 0..87, 32768 -> 44.
  long ToRaw(uint32_t v) const {
    // Works in long long because 65535 times the span can exceed a 32-bit long. Measuring from
    // min_ keeps the product non-negative, so adding half the divisor rounds correctly even for a
    // negative range.
    const long long span = static_cast<long long>(max_) - min_;
    return static_cast<long>(min_ + (static_cast<long long>(v) * span + kMaximum / 2) / kMaximum);
  }
  uint32_t FromRaw(long raw) const {
    const long long span = static_cast<long long>(max_) - min_;
    if (span <= 0) return 0;
    // Keeps a raw value outside the reported range from leaving 0..65535.
    const long long r = std::clamp<long long>(raw - min_, 0, span);
    return static_cast<uint32_t>((r * kMaximum + span / 2) / span);
  }

  snd_mixer_t* mixer_;
  snd_mixer_elem_t* elem_;
  long min_, max_;
  uint32_t last_ = 0;
  bool haveLast_ = false;
};

class GainVolume final : public MasterVolume {
 public:
  explicit GainVolume(std::shared_ptr<Mixer> mixer) : mixer_(std::move(mixer)) {}
  std::string Name() const override { return "output gain"; }
  bool Get(uint32_t& value) override {
    value = value_;
    return true;
  }
  bool Set(uint32_t value) override {
    if (value > kMaximum) return false;
    value_ = value;
    mixer_->SetOutputGain(static_cast<float>(value) / kMaximum);
    return true;
  }

 private:
  std::shared_ptr<Mixer> mixer_;
  // Full scale matches the mixer's default gain of 1.0; nothing is sent until the first Set.
  uint32_t value_ = kMaximum;
};

}  // namespace

namespace {
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}
}  // namespace

// Closes the handle itself on each failure after opening, since no AlsaVolume owns it yet.
std::unique_ptr<MasterVolume> OpenAlsaMasterVolume() {
  // A machine without a sound card is normal here (the output gain stands in); keep ALSA's
  // complaints about it off the terminal.
  snd_lib_error_set_handler(QuietAlsa);
  // The handler is global to the library, so a destructor puts the default back on every return
  // path.
  struct Restore {
    ~Restore() { snd_lib_error_set_handler(nullptr); }
  } restore;
  snd_mixer_t* mixer = nullptr;
  if (snd_mixer_open(&mixer, 0) < 0) return nullptr;
  if (snd_mixer_attach(mixer, "default") < 0 ||
      snd_mixer_selem_register(mixer, nullptr, nullptr) < 0 || snd_mixer_load(mixer) < 0) {
    snd_mixer_close(mixer);
    return nullptr;
  }
  snd_mixer_selem_id_t* sid = nullptr;
  // Stack memory that vanishes on return; it serves only for the lookup.
  snd_mixer_selem_id_alloca(&sid);
  snd_mixer_selem_id_set_index(sid, 0);
  snd_mixer_selem_id_set_name(sid, "Master");
  snd_mixer_elem_t* elem = snd_mixer_find_selem(mixer, sid);
  long min = 0, max = 0;
  // An empty range is refused too, as it could not be mapped onto a scale.
  if (!elem || !snd_mixer_selem_has_playback_volume(elem) ||
      snd_mixer_selem_get_playback_volume_range(elem, &min, &max) < 0 || max <= min) {
    snd_mixer_close(mixer);
    return nullptr;
  }
  return std::make_unique<AlsaVolume>(mixer, elem, min, max);
}

std::unique_ptr<MasterVolume> OpenOutputGainVolume(std::shared_ptr<Mixer> mixer) {
  if (!mixer) return nullptr;
  return std::make_unique<GainVolume>(std::move(mixer));
}

}  // namespace platform
