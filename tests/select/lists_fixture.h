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

// An entry with its title, playing time and file; every other field at its default.
inline chart::ChartHeader Song(const std::string& title, int32_t lengthMs, const std::string& path) {
  chart::ChartHeader h;
  h.Title = title;
  h.LengthMs = lengthMs;
  h.FilePath = path;
  return h;
}

// An entry with every field set, the first record of the golden juke list and course files.
inline chart::ChartHeader AlphaSong() {
  chart::ChartHeader a;
  a.Title = "Alpha";
  a.Artist = "Ar";
  a.Genre = "G";
  a.Bpm = 150;
  a.Player = 1;
  a.PlayLevel = 7;
  a.Rank = 2;
  a.VolWav = 100;
  a.Total = 300;
  a.LengthMs = 120000;
  a.StageFile = "stage.bmp";
  a.WavCount = 10;
  a.BmpCount = 2;
  a.FilePath = "/music/a/a.bms";
  return a;
}

// A course file of the old form: "kvr_course", padding to offset 24, then the given records.
inline std::string OldCourseBytes(const std::vector<chart::ChartHeader>& slots) {
  platform::RecordWriter w;
  w.WriteFixedText(24, "kvr_course");
  for (const auto& s : slots) chart::WriteChartHeader(w, s);
  return AsText(w.Bytes());
}

}  // namespace liststest
