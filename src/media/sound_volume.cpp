/*
 * Opens one master volume and offers it through a mixer-style interface of handles and control
 * records. MixerOpen must come first: it fills MasterVolumeDevice and sets hMixer to 1, or to 0
 * when nothing opens. FindMasterVolumeControl then supplies the record that the get and set calls
 * require.
 */
#include "media/sound_volume.h"

#include "media/sound_device.h"

namespace media {

std::unique_ptr<platform::MasterVolume> OpenDefaultMasterVolume() {
  if (auto alsa = platform::OpenAlsaMasterVolume()) return alsa;
  // The fallback needs an open sound device, so DSInit has to run before MixerOpen for it to be
  // available.
  if (DSObject) return platform::OpenOutputGainVolume(DSObject->GetMixer());
  return nullptr;
}

int32_t MixerOpen() {
  MasterVolumeDevice = OpenMasterVolume ? OpenMasterVolume() : nullptr;
  hMixer = MasterVolumeDevice ? 1 : 0;
  return hMixer;
}

void MixerClose() {
  MasterVolumeDevice.reset();
  hMixer = 0;
}

namespace {
// Handle 0 and any handle other than the open one give null, which the callers turn into false.
platform::MasterVolume* Device(int32_t mixer) {
  return mixer != 0 && mixer == hMixer ? MasterVolumeDevice.get() : nullptr;
}
}  // namespace

bool FindMasterVolumeControl(int32_t mixer, MixerControl& control, uint32_t componentType) {
  platform::MasterVolume* device = Device(mixer);
  // Only the speakers line has a volume here.
  if (!device || componentType != kComponentTypeSpeakers) return false;
  MixerControl found;
  found.dwControlID = 1;
  found.dwControlType = kControlTypeVolume;
  found.fdwControl = 1;  // one value for all channels
  found.szShortName = "Volume";
  found.szName = device->Name() + " Volume";
  found.dwMinimum = 0;
  found.dwMaximum = device->Maximum();
  // Counts both ends: a maximum of 100 makes 101 steps.
  found.cSteps = device->Maximum() + 1;
  control = found;
  return true;
}

bool SetMixerControlValue(int32_t mixer, const MixerControl& control, uint32_t value) {
  platform::MasterVolume* device = Device(mixer);
  // A default record has control ID 0 and is refused.
  if (!device || control.dwControlID != 1) return false;
  return device->Set(value);
}

bool GetMixerControlValue(int32_t mixer, const MixerControl& control, uint32_t& value) {
  platform::MasterVolume* device = Device(mixer);
  if (!device || control.dwControlID != 1) return false;
  uint32_t v = 0;
  if (!device->Get(v)) return false;
  value = v;
  return true;
}

void ResetMixerVolume() {
  MixerClose();
  OpenMasterVolume = OpenDefaultMasterVolume;
  MixerControls = {};
  MixerValues = {};
}

}  // namespace media
