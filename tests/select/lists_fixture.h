// Common set-up of the list tests: the list groups, the file search, the message log and the
// select hooks at their start-up values, message boxes recorded, and a program folder in a fresh
// temporary folder whose data folder has the jukelist and courselist folders start-up makes.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "chart/chart_model.h"
#include "core/clock.h"
#include "core/core_hooks.h"
#include "core/log.h"
#include "core/settings.h"
#include "core/utils.h"
#include "platform/message_box.h"
#include "platform/records.h"
#include "select/course_file.h"
#include "select/list_discovery.h"
#include "select/select_hooks.h"
#include "select/song_list.h"
#include "support/temp_dir.h"

namespace liststest {

class ListsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAll();
    platform::SetMessageBoxSink(&boxes);
    core::AppPath = temp.path();
    std::filesystem::create_directories(core::DataPath() + "/jukelist");
    std::filesystem::create_directories(core::DataPath() + "/courselist");
    songselect::Hooks.SetMenuCaption = [this](const std::string& text) { captions.push_back(text); };
  }
  void TearDown() override {
    platform::SetMessageBoxSink(nullptr);
    ResetAll();
  }
  static void ResetAll() {
    core::ResetAll();
    songselect::ResetAll();
  }

  std::string Data(std::string_view name) const { return core::DataPath() + "/" + std::string(name); }
  // Writes a file under the program folder and returns its path.
  std::string Write(std::string_view name, std::string_view bytes) const { return temp.Write(name, bytes); }
  std::string Read(std::string_view name) const { return temp.Read(name); }

  // The log lines written so far, oldest first, without their indent.
  std::vector<std::string> LogLines() const {
    std::vector<std::string> lines;
    for (int32_t i = 0; i < core::BootLogCount && i < static_cast<int32_t>(core::BootLog.size()); ++i) {
      const std::string& text = core::BootLog[static_cast<size_t>(i)].Text;
      lines.push_back(text.substr(std::min(text.find_first_not_of(' '), text.size())));
    }
    return lines;
  }
  bool Logged(std::string_view part) const {
    for (const auto& line : LogLines())
      if (line.find(part) != std::string::npos) return true;
    return false;
  }

  testsupport::TempDir temp;
  platform::MessageBoxRecorder boxes;
  std::vector<std::string> captions;
};

// Lines joined with CR LF, as charts are written.
inline std::string Lines(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (auto line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

inline std::string AsText(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

}  // namespace liststest
