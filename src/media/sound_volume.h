// The speakers volume, stepped by the volume keys.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/mixer_volume.h"

namespace media {

// The control record of a volume control, as the volume keys read it (the bounds' maximum
// gives their step).
struct MixerControl {
  uint32_t cbStruct = 152;
  uint32_t dwControlID = 0;
  uint32_t dwControlType = 0;
  uint32_t fdwControl = 0;
  uint32_t cMultipleItems = 0;
  std::string szShortName;
  std::string szName;
  uint32_t dwMinimum = 0;
  uint32_t dwMaximum = 0;
  uint32_t cSteps = 0;
};

inline constexpr uint32_t kComponentTypeSpeakers = 4;
inline constexpr uint32_t kControlTypeVolume = 0x50030001;

// Opens the volume interface: the system's master control, else the mixer's output gain; null
// when there is neither. Tests install a recorder.
using MasterVolumeOpener = std::function<std::unique_ptr<platform::MasterVolume>()>;
std::unique_ptr<platform::MasterVolume> OpenDefaultMasterVolume();

// The volume group.
inline MasterVolumeOpener OpenMasterVolume = OpenDefaultMasterVolume;
inline std::unique_ptr<platform::MasterVolume> MasterVolumeDevice;
inline int32_t hMixer = 0;  // 0 when no mixer is open
inline std::array<MixerControl, 5> MixerControls{};
inline std::array<uint32_t, 5> MixerValues{};

// Opens the mixer into hMixer (0 when there is none) and returns it; MixerClose closes it.
int32_t MixerOpen();
void MixerClose();

bool FindMasterVolumeControl(int32_t mixer, MixerControl& control, uint32_t componentType);
bool SetMixerControlValue(int32_t mixer, const MixerControl& control, uint32_t value);
bool GetMixerControlValue(int32_t mixer, const MixerControl& control, uint32_t& value);

void ResetMixerVolume();  // tests

}  // namespace media
