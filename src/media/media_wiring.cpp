#include "core/core_hooks.h"
#include "media/bitmap_font.h"
#include "media/input.h"
#include "media/media_hooks.h"
#include "media/screen.h"
#include "media/sound.h"
#include "media/sound_device.h"
#include "media/sound_volume.h"
#include "media/subclass.h"
#include "platform/display.h"

namespace media {

void WireHooks() {
  core::Hooks.DrawBootLog = [](const std::vector<core::BootLogDrawLine>& lines, void* target) {
    DrawMessageLogLines(lines, static_cast<platform::Surface*>(target));
  };
  // The game window is the display's window.
  core::Hooks.SetWindowCaption = [](const std::string& caption) {
    platform::CurrentDisplay().SetTitle(caption);
  };
}

void ResetAll() {
  ResetScreen();
  ResetBitmapFont();
  ResetInput();
  // The sounds go before the device they play on.
  ResetSounds();
  ResetSoundDevice();
  ResetMixerVolume();
  ResetSubclassing();
  Hooks = {};
}

}  // namespace media
