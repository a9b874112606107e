// Common set-up of the shell's form tests: settings, key map, input, pump and the forms at their
// start-up values, a manual clock, scripted input devices, recorded message boxes, and a program
// folder in a fresh temporary folder with an empty data folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "core/clock.h"
#include "core/keymap.h"
#include "core/log.h"
#include "core/settings.h"
#include "core/utils.h"
#include "media/input.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/message_box.h"
#include "platform/pump.h"
#include "platform/text.h"
#include "shell/folder_browser.h"
#include "shell/key_config_form.h"
#include "shell/menu_form.h"
#include "shell/shell_links.h"
#include "shell/wiring.h"
#include "shell/form_views.h"
#include "core/core_hooks.h"
#include "media/media_hooks.h"
#include "platform/platform_hooks.h"
#include "support/temp_dir.h"

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAll();
    platform::SetSystemClock(&clock);
    platform::SetMessageBoxSink(&boxes);
    platform::SetInputBackend(&devices);
    core::AppPath = temp.path();
    std::filesystem::create_directories(core::DataPath() + "/jukelist");
  }
  void TearDown() override {
    ResetAll();
    platform::SetSystemClock(nullptr);
    platform::SetMessageBoxSink(nullptr);
    platform::SetInputBackend(nullptr);
  }
  // Every layer and every form at its start-up value, the hooks empty: each test wires what
  // it needs.
  static void ResetAll() { shell::ResetAll(); }

  std::string Data(std::string_view name) const { return core::DataPath() + "/" + std::string(name); }

  // The settings as SaveConfig writes them: "Section.Key" -> value.
  std::map<std::string, std::string> SavedSettings() {
    EXPECT_TRUE(core::SaveConfig());
    std::map<std::string, std::string> out;
    std::istringstream in(temp.Read("_kvrfiles/kvr_conf.ini"));
    std::string line, section;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.starts_with("[")) {
        section = line.substr(1, line.find(']') - 1);
      } else if (const size_t eq = line.find('='); eq != std::string::npos) {
        out[section + "." + line.substr(0, eq)] = line.substr(eq + 1);
      }
    }
    return out;
  }

  testsupport::TempDir temp;
  platform::ManualClock clock{1000};
  platform::MessageBoxRecorder boxes;
  platform::ScriptedInput devices;
};
