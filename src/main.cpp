// The program entry. For now it starts the core services and exits without writing any file.
#include "core/clock.h"
#include "core/keymap.h"
#include "core/log.h"
#include "core/settings.h"

int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  core::InitAppPath();
  core::InitConstants();
  core::LoadConfig();
  core::LoadKeyConfig(core::KeyConfigFilePath());
  core::InitTimer();
  core::WriteLog("Ready.", 0);
  core::QuitTimer();
  return 0;
}
