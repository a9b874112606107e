// Common set-up of the song-select tests: every group at its start-up value, the manual clock,
// a data folder and a song folder in a temporary folder, the in-memory display, the pulled
// mixer with the interface sounds, scripted keys and controllers read through the game's own
// input poll, and a frame script that runs at every presented frame.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "chart/chart_hooks.h"
#include "media/media_hooks.h"
#include "chart/chart_model.h"
#include "chart/chart_prepare.h"
#include "chart/chart_resources.h"
#include "core/clock.h"
#include "core/game_state.h"
#include "core/keymap.h"
#include "core/log.h"
#include "core/settings.h"
#include "core/utils.h"
#include "draw/primitives.h"
#include "media/bitmap_font.h"
#include "media/input.h"
#include "media/screen.h"
#include "media/sound.h"
#include "media/sound_device.h"
#include "media/sound_volume.h"
#include "platform/audio_device.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/encode.h"
#include "platform/input.h"
#include "platform/message_box.h"
#include "platform/platform_hooks.h"
#include "platform/pump.h"
#include "platform/ttf.h"
#include "play/engine_links.h"
#include "play/play_hooks.h"
#include "play/judge.h"
#include "play/play_clock.h"
#include "play/play_frame.h"
#include "play/play_keys.h"
#include "play/play_state.h"
#include "play/ranking.h"
#include "play/replay.h"
#include "play/score_file.h"
#include "select/course_file.h"
#include "select/key_dispatch.h"
#include "select/list_discovery.h"
#include "select/list_keys.h"
#include "select/name_typing.h"
#include "select/select_hooks.h"
#include "select/song_list.h"
#include "select/song_preview.h"
#include "select/song_select.h"
#include "select/song_select_state.h"
#include "select/start_play.h"
#include "shell/wiring.h"
#include "support/screen_start.h"
#include "support/temp_dir.h"

namespace selecttest {

// Scan codes the tests press.
inline constexpr uint8_t kEsc = 1, kKey1 = 2, kKey2 = 3, kKey3 = 4, kKey4 = 5, kKey5 = 6,
                         kKey7 = 8, kKey8 = 9, kBackspace = 14, kTab = 15, kQ = 16, kW = 17,
                         kY = 21, kU = 22, kEnter = 28, kLCtrl = 29, kA = 30, kG = 34,
                         kLShift = 42, kZ = 44, kB = 48, kRShift = 54, kSpace = 57, kF1 = 59,
                         kF7 = 65, kF8 = 66, kF9 = 67, kF10 = 68, kUp = 200, kPgUp = 201,
                         kLeft = 203, kRight = 205, kDown = 208, kPgDn = 209, kDelete = 211;

// A 16-bit mono tone of ms milliseconds at 22050 Hz.
inline std::string ToneWav(int32_t ms, double hz, int16_t amplitude = 8000) {
  const int rate = 22050;
  std::vector<int16_t> s(static_cast<size_t>(rate) * static_cast<size_t>(ms) / 1000);
  for (size_t i = 0; i < s.size(); ++i) {
    s[i] = static_cast<int16_t>(amplitude * std::sin(2 * 3.14159265358979 * hz * static_cast<double>(i) / rate));
  }
  const std::vector<uint8_t> bytes = platform::EncodeWav16(s, 1, rate);
  return std::string(bytes.begin(), bytes.end());
}

// A chart at 240 BPM (a measure a second): a key sound "k.wav" under 01 and one note on lane 11
// at every quarter of measures firstMeasure .. lastMeasure.
struct ChartSpec {
  std::string title = "Song";
  std::string artist = "Artist";
  std::string genre = "Genre";
  int32_t player = 1;
  int32_t level = 3;
  int32_t firstMeasure = 1;
  int32_t lastMeasure = 1;
  std::string stageFile;
};

inline ChartSpec Titled(std::string title, int32_t player = 1) {
  ChartSpec c;
  c.title = std::move(title);
  c.player = player;
  return c;
}

inline std::string ChartText(const ChartSpec& c) {
  std::string t = "#PLAYER " + std::to_string(c.player) + "\r\n#TITLE " + c.title + "\r\n#ARTIST " +
                  c.artist + "\r\n#GENRE " + c.genre + "\r\n#BPM 240\r\n#PLAYLEVEL " +
                  std::to_string(c.level) + "\r\n#RANK 2\r\n#WAV01 k.wav\r\n";
  if (!c.stageFile.empty()) t += "#STAGEFILE " + c.stageFile + "\r\n";
  for (int32_t m = c.firstMeasure; m <= c.lastMeasure; ++m) {
    char measure[4];
    std::snprintf(measure, sizeof measure, "%03d", m);
    t += "#" + std::string(measure) + "11:01010101\r\n";
  }
  return t;
}

class SelectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAll();
    platform::SetSystemClock(&clock);
    platform::SetMessageBoxSink(&boxes);
    platform::SetDisplay(&display);
    platform::SetInputBackend(&input);
    core::AppPath = temp.path();
    for (const char* sub : {"/_kvrfiles/jukelist", "/_kvrfiles/courselist", "/_kvrfiles/wav", "/songs"}) {
      core::MakeDirTree(temp.path() + sub);
    }
    core::InitConstants();
    core::InitTimer();
    core::GetTime();
    core::SetDefaultKeyMap();
    auto& c = core::Config;
    c.numObjs = 65535;
    c.RealHiSpeed = 1.0f;
    c.ActHiSpeed = {1.0f, 1.0f};
    c.PlaySound = true;
    c.UserPlay = true;
    c.ShowBGA = true;
    c.PreviewDelay = 500;
    c.BMSPreview = 0;
    c.Sleep = 0;
    chart::InitDigitTables();
    display.onPresent = [this](const platform::Surface&) { OnFrame(); };
  }

  void TearDown() override {
    display.onPresent = nullptr;
    ResetAll();
    core::AppPath.clear();
    platform::SetInputBackend(nullptr);
    platform::SetDisplay(nullptr);
    platform::SetMessageBoxSink(nullptr);
    platform::SetSystemClock(nullptr);
  }

  static void ResetAll() { shell::ResetAll(); }

  // ---- devices ----

  // The in-memory display with its surfaces, the pulled mixer with the interface sounds, the
  // keyboard read through the game's poll, and the song select's hooks.
  void StartDevices() {
    ASSERT_NO_FATAL_FAILURE(testsupport::OpenWindowedScreen(3));
    media::OpenAudioOutput = [](std::string*) { return platform::OpenPulledAudio(44100); };
    media::DSInit(0);
    mixer = media::DSObject ? media::DSObject->GetMixer() : nullptr;
    ASSERT_NE(mixer, nullptr);
    shell::WireAll();
    LoadInterfaceSounds();
    media::InitDI_Keyboard(platform::kGameWindow);
    media::InitDI_Joysticks(platform::kGameWindow);
    // What the shell's game window and start-up form will do once the game runs: the typed
    // characters to the name typing, and on an input notification the poll, then the
    // characters of the keys it reported (the pump delivers a key's edge before its character).
    platform::Hooks.OnTypedChar = songselect::GameWindowKeyPress;
    platform::Hooks.OnInputNotify = [this] {
      media::PollInputInGame();
      std::deque<uint8_t> chars;
      chars.swap(pendingChars);
      for (uint8_t ch : chars) {
        if (platform::Hooks.OnTypedChar) platform::Hooks.OnTypedChar(ch);
      }
    };
  }

  // The sixteen interface sounds from short tones; the select music is two seconds long.
  void LoadInterfaceSounds() {
    for (const auto& row : media::kSystemSoundFiles) {
      const bool music = std::string(row.key) == "SELECTBGM";
      const std::string path =
          temp.Write(std::string("_kvrfiles/wav/") + row.file, ToneWav(music ? 2000 : 60, music ? 220 : 880));
      media::SoundPtr s = media::SystemSounds.Add(row.key);
      std::string file = path;
      s->Loadfile(file);
    }
  }

  bool Sounding(const char* key) const {
    media::SoundPtr s = media::SystemSounds.item(key);
    return s && s->isPlaying();
  }
  void SilenceInterfaceSounds() {
    for (const auto& row : media::kSystemSoundFiles) {
      if (media::SoundPtr s = media::SystemSounds.item(row.key)) s->bufferStop();
    }
  }

  // ---- files ----

  std::string WriteChart(const std::string& name, const ChartSpec& spec) {
    temp.Write("songs/k.wav", ToneWav(80, 660));
    return temp.Write("songs/" + name, ChartText(spec));
  }

  // A juke list file of these charts (their headers scanned), named name.kvl.
  std::string WriteJukeList(const std::string& name, const std::vector<std::string>& charts) {
    songselect::ClearList();
    for (const std::string& c : charts) songselect::AddListEntry(c);
    const std::string path = core::DataPath() + "/jukelist/" + name + ".kvl";
    EXPECT_TRUE(songselect::SaveListFile(path, true));
    songselect::ClearList();
    return path;
  }

  // A course file of these charts.
  std::string WriteCourse(const std::string& name, const std::vector<std::string>& charts, uint8_t stars = 3) {
    songselect::CourseSongs.clear();
    songselect::ClearList();
    for (const std::string& c : charts) songselect::AddListEntry(c);
    songselect::CourseSongs = songselect::SongList;
    songselect::CourseSongs.push_back(songselect::EmptyCourseSlot());
    songselect::Course = songselect::CourseHeader{stars, static_cast<uint8_t>(charts.size()), 0, 0};
    const std::string path = core::DataPath() + "/courselist/" + name + ".kcl";
    EXPECT_TRUE(songselect::SaveCourseFile(path));
    songselect::ClearList();
    songselect::CourseSongs.clear();
    songselect::Course = {};
    return path;
  }

  // The juke lists and courses found in the data folder, the juke lists on screen (state 6).
  void ShowJukeLists() {
    songselect::UpdateCourseList();
    songselect::UpdateJukeList();
    songselect::LoadJukeList();
  }

  // ---- keys through the poll ----

  void Poll() { media::PollInputInGame(); }
  void Down(uint8_t code) {
    input.SetKey(code, true);
    Poll();
  }
  void Up(uint8_t code) {
    input.SetKey(code, false);
    Poll();
  }
  void Tap(uint8_t code) {
    Down(code);
    Up(code);
  }

  // One controller with eight buttons; button b is input code 260 + b.
  void AttachController() {
    platform::ScriptedInput::Joystick j;
    j.caps = platform::JoystickCaps{8, 2};
    input.joysticks.push_back(j);
    media::InitDI_Joysticks(platform::kGameWindow);
  }
  void Button(int b, bool down) {
    input.joysticks[0].reading.buttons[static_cast<size_t>(b)] = down ? 1 : 0;
    Poll();
  }

  // Moves the manual clock and reads it, as a frame does.
  void Advance(int32_t ms) {
    clock.Advance(static_cast<uint32_t>(ms));
    core::GetTime();
  }

  // ---- the frame script ----

  // A step runs in the first presented frame in which its condition holds; steps run in order,
  // at most one per frame.
  void When(std::function<bool()> condition, std::function<void()> action) {
    script.push_back({std::move(condition), std::move(action)});
  }
  // Key steps as the player makes them, one edge per frame (delivered by the next frame's pump).
  void ScriptPress(uint8_t code, std::function<bool()> condition = [] { return true; }) {
    When(std::move(condition), [this, code] {
      input.SetKey(code, true);
      platform::SignalInputEvent();
    });
  }
  void ScriptRelease(uint8_t code) {
    When([] { return true; }, [this, code] {
      input.SetKey(code, false);
      platform::SignalInputEvent();
    });
  }
  void ScriptTap(uint8_t code, std::function<bool()> condition = [] { return true; }) {
    ScriptPress(code, std::move(condition));
    ScriptRelease(code);
  }
  // A key that types a character: its edge, then the character, as the pump delivers them.
  void ScriptType(uint8_t code, uint8_t character, std::function<bool()> condition = [] { return true; }) {
    When(std::move(condition), [this, code, character] {
      input.SetKey(code, true);
      pendingChars.push_back(character);
      platform::SignalInputEvent();
    });
    ScriptRelease(code);
  }
  void ScriptWaitFrames(int n) {
    for (int i = 0; i < n; ++i) When([] { return true; }, [] {});
  }

  // Runs at every presented frame: the frame's time passes (the mixer plays it), then the next
  // due script step. A run that goes on too long is failed and closed.
  void OnFrame() {
    ++frames;
    clock.Advance(static_cast<uint32_t>(frameMs));
    if (mixer && pullMixer) {
      std::vector<int16_t> out(static_cast<size_t>(44100 * frameMs / 1000) * 2);
      mixer->Mix(out.data(), out.size() / 2);
      mixed.insert(mixed.end(), out.begin(), out.end());
    }
    if (everyFrame) everyFrame();
    if (!script.empty() && script.front().condition()) {
      auto step = std::move(script.front());
      script.pop_front();
      step.action();
    }
    if (frames > maxFrames && songselect::Loop.Running) {
      ADD_FAILURE() << "the run did not end within " << maxFrames << " frames; state "
                    << core::GameState << ", " << script.size() << " steps left";
      script.clear();
      songselect::CloseGameWindow();
      core::GameState = core::kStateSongList;  // ends a name entry waiting for typing
      play::Lanes[11].LaneHeld = true;          // and a result screen waiting for a key
    }
  }

  // ---- a readable "sys" font, drawn from the system's own face ----

  void LoadReadableSysFont() {
    platform::FontSpec spec;
    spec.height = 8;
    std::unique_ptr<platform::TextFont> face = platform::TextFont::Create(spec);
    ASSERT_NE(face, nullptr);
    const int32_t h = face->LineHeight();
    std::vector<int32_t> widths(94);
    int32_t rowWidth[3] = {0, 0, 0};
    for (int code = 33; code <= 126; ++code) {
      const int32_t w = std::max(1, face->TextWidth(std::string(1, static_cast<char>(code))));
      widths[static_cast<size_t>(code - 33)] = w;
      rowWidth[code <= 64 ? 0 : code <= 96 ? 1 : 2] += w;
    }
    const int32_t sheetW = std::max({rowWidth[0], rowWidth[1], rowWidth[2]}) + 1;
    platform::SurfacePtr sheet = platform::Surface::Create(sheetW, 1 + 3 * h, platform::PixelDepth::k32);
    ASSERT_NE(sheet, nullptr);
    int32_t x[3] = {0, 0, 0};
    for (int code = 33; code <= 126; ++code) {
      const int row = code <= 64 ? 0 : code <= 96 ? 1 : 2;
      const int32_t w = widths[static_cast<size_t>(code - 33)];
      platform::DrawSurfaceText(*sheet, *face, platform::Rect{x[row], 1 + row * h, x[row] + w, 1 + (row + 1) * h},
                                std::string(1, static_cast<char>(code)), platform::Rgb{255, 255, 255},
                                platform::kTextSingleLine | platform::kTextNoPrefix);
      x[row] += w;
    }
    const std::vector<uint8_t> bmp = platform::EncodeBmp24(*sheet);
    temp.Write("_kvrfiles/graphic/glyphs.bmp", std::string(bmp.begin(), bmp.end()));
    std::string list;
    for (size_t i = 0; i < widths.size(); ++i) list += (i ? "," : "") + std::to_string(widths[i]);
    const std::string dat = "#fontfile glyphs.bmp\r\n#font sys 0,1," + std::to_string(std::max(1, h / 3)) + "," +
                            std::to_string(h) + "\r\n#width sys " + list + "\r\n";
    ASSERT_TRUE(media::FontBMP.LoadFontConfig(temp.Write("_kvrfiles/graphic/font.dat", dat)));
    media::Screen.SysCharW = static_cast<uint8_t>(std::max(1, face->TextWidth("M")));
    media::Screen.SysCharH = static_cast<uint8_t>(h);
  }

  struct Step {
    std::function<bool()> condition;
    std::function<void()> action;
  };

  testsupport::TempDir temp;
  platform::ManualClock clock{1000};
  platform::MessageBoxRecorder boxes;
  platform::MemoryDisplay display;
  platform::ScriptedInput input;
  std::shared_ptr<platform::Mixer> mixer;
  std::deque<uint8_t> pendingChars;
  std::deque<Step> script;
  std::function<void()> everyFrame;
  std::vector<int16_t> mixed;
  bool pullMixer = false;
  int32_t frameMs = 17;
  int64_t frames = 0;
  int64_t maxFrames = 20000;
};

}  // namespace selecttest
