// The program entry. For now it connects the layers, starts the core services and exits without
// writing any file.
#include "core/clock.h"
#include "core/keymap.h"
#include "core/log.h"
#include "core/settings.h"
#include "shell/wiring.h"

int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  shell::WireAll();
  core::InitAppPath();
  core::InitConstants();
  core::LoadConfig();
  core::LoadKeyConfig(core::KeyConfigFilePath());
  core::InitTimer();
  core::WriteLog("Ready.", 0);
  core::QuitTimer();
  return 0;
}
