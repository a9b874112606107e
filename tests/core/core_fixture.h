// Common set-up of the core tests: every core group at its start-up value, a manual clock, and a
// program folder in a fresh temporary folder with an empty data folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "core/core_hooks.h"
#include "core/clock.h"
#include "core/keymap.h"
#include "core/log.h"
#include "core/romaji.h"
#include "core/settings.h"
#include "core/utils.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "support/temp_dir.h"

class CoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAll();
    platform::SetSystemClock(&clock);
    platform::SetMessageBoxSink(&boxes);
    core::AppPath = temp.path();
    std::filesystem::create_directories(core::DataPath());
  }
  void TearDown() override {
    platform::SetSystemClock(nullptr);
    platform::SetMessageBoxSink(nullptr);
    ResetAll();
  }
  static void ResetAll() { core::ResetAll(); }
  // Path of a file in the data folder.
  std::string Data(std::string_view name) const { return core::DataPath() + "/" + std::string(name); }

  testsupport::TempDir temp;
  platform::ManualClock clock{0};
  platform::MessageBoxRecorder boxes;
};
