#include "shell/exit_app.h"

#include <unistd.h>

#include <cstdio>
#include <exception>
#include <string>

#include "core/clock.h"
#include "core/keymap.h"
#include "core/log.h"
#include "core/settings.h"
#include "media/screen.h"
#include "media/sound_volume.h"
#include "platform/display.h"
#include "platform/pump.h"
#include "play/play_state.h"

namespace shell {

namespace {

// Window timer 5 of the game window: the song preview's frame step.
constexpr uint32_t kPreviewWindowTimerId = 5;

// One shut-down step: whatever it throws is logged and the next step runs.
template <typename Step>
void RunStep(const char* name, Step step) {
  try {
    step();
  } catch (const std::exception& e) {
    core::WriteLog(std::string("- ") + name + " failed: " + e.what(), 0);
  } catch (...) {
    core::WriteLog(std::string("- ") + name + " failed.", 0);
  }
}

void SayNotSaved(const std::string& what, const std::string& path) {
  core::WriteLog("- " + what + " could not be written: " + path, 0);
  std::fprintf(stderr, "quelvatori: %s could not be written: %s\n", what.c_str(), path.c_str());
}

}  // namespace

void EndProcessNow(int status) {
  std::fflush(stdout);
  std::fflush(stderr);
  _exit(status);
}

void ResetExitApp() { Exit = {}; }

void ExitApp(int status) {
  int exitStatus = status < 0 ? Exit.PendingExitStatus : status;
  // 1.
  core::WriteLog("[ExitApp]", 0);
  core::WriteLog("saving settings...", 0);
  // 2.-3. The key map first, then the settings.
  RunStep("saving the key map", [&] {
    const std::string path = core::KeyConfigFilePath();
    if (!core::SaveKeyConfig(path)) {
      SayNotSaved("the key map", path);
      exitStatus = exitStatus == 0 ? 1 : exitStatus;
    }
  });
  RunStep("saving the settings", [&] {
    if (!core::SaveConfig()) {
      SayNotSaved("the settings", core::ConfigFilePath());
      exitStatus = exitStatus == 0 ? 1 : exitStatus;
    }
  });
  // 4.-6.
  core::WriteLog("Kill timers...", 0);
  RunStep("closing the mixer", [] {
    if (media::hMixer != 0) media::MixerClose();
  });
  RunStep("killing the window timers", [] {
    platform::KillWindowTimer(platform::kGameWindow, play::kSmoothTimerId);
    platform::KillWindowTimer(platform::kGameWindow, kPreviewWindowTimerId);
  });
  // 7.-8.
  RunStep("restoring the clock", [] { core::QuitTimer(); });
  core::WriteLog("complete.", 0);
  // 9. The screen, then the sound device; then the video system the window lived in.
  RunStep("releasing the screen and sound", [] { media::ReleaseDirectX(); });
  RunStep("stopping the video system", [] { platform::ShutdownVideo(); });
  // 10.
  Exit.ProcessEnded = true;
  Exit.EndedStatus = exitStatus;
  Exit.EndProcess(exitStatus);
}

}  // namespace shell
