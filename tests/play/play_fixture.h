// Common set-up of the play-engine tests: every layer reset and wired as at start-up, a manual
// clock, settings as a player has them, real sounds on a pulled device, and a small chart built
// in the test.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "chart/chart_hooks.h"
#include "chart/chart_model.h"
#include "chart/chart_prepare.h"
#include "core/clock.h"
#include "core/game_state.h"
#include "core/log.h"
#include "core/settings.h"
#include "media/screen.h"
#include "media/sound.h"
#include "media/sound_device.h"
#include "platform/audio_device.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/encode.h"
#include "platform/numbers.h"
#include "play/engine_links.h"
#include "play/judge.h"
#include "play/play_clock.h"
#include "play/play_frame.h"
#include "play/play_hooks.h"
#include "play/play_keys.h"
#include "play/play_state.h"
#include "play/replay.h"
#include "shell/wiring.h"
#include "support/temp_dir.h"

namespace playtest {

// A chart made in the test: objects are added in any order; Finish sorts them, links each lane
// and sets the per-chart values through preparation's own SetPlayValues.
class ChartBuilder {
 public:
  ChartBuilder& Add(int32_t pos, int32_t channel, int32_t value = 1, int32_t lnLength = 0) {
    chart::ChartObject o{};
    o.Measure = pos / 192;
    o.Pos = pos;
    o.Offset = pos % 192;
    o.Channel = channel;
    o.Value = value;
    o.SpeedFactor = 1.0f;
    o.NextInLane = -1;
    o.LnLength = lnLength;
    if (channel == 3) o.Bpm = static_cast<float>(value);
    objs_.push_back(o);
    return *this;
  }
  ChartBuilder& Note(int32_t pos, int32_t lane, int32_t sound = 1) { return Add(pos, lane, sound); }
  ChartBuilder& LongNote(int32_t pos, int32_t lane, int32_t length, int32_t sound = 1) {
    return Add(pos, lane, sound, length);
  }
  ChartBuilder& Rank(int32_t rank) {
    rank_ = rank;
    return *this;
  }
  ChartBuilder& Bpm(float bpm) {
    bpm_ = bpm;
    return *this;
  }
  ChartBuilder& Title(std::string title) {
    title_ = std::move(title);
    return *this;
  }
  // Measure lines for measures 0..measures (as preparation adds them).
  ChartBuilder& MeasureLines(int32_t measures) {
    for (int32_t m = 0; m <= measures; ++m) Add(m * 192, -1, 0);
    return *this;
  }

  void Finish() {
    std::stable_sort(objs_.begin(), objs_.end(),
                     [](const auto& a, const auto& b) { return a.Pos < b.Pos; });
    std::vector<int32_t> last(1000, -1);
    std::array<int32_t, 2> notes{};
    for (size_t i = 0; i < objs_.size(); ++i) {
      auto& o = objs_[i];
      int32_t slot = o.Channel + 500;
      if (slot >= 0 && slot < 1000) {
        if (last[static_cast<size_t>(slot)] >= 0) objs_[static_cast<size_t>(last[static_cast<size_t>(slot)])].NextInLane = static_cast<int32_t>(i);
        last[static_cast<size_t>(slot)] = static_cast<int32_t>(i);
      }
      if (play::IsNoteLane(o.Channel)) notes[static_cast<size_t>(o.Channel / 10 - 1)] += 1;
      if (o.Measure > chart::LastMeasure) chart::LastMeasure = o.Measure;
    }
    chart::ChartObjects = objs_;
    chart::ChartObjects.push_back(chart::ChartObject{});  // the spare slot after the last
    chart::ObjectCount = static_cast<int32_t>(objs_.size());
    chart::NoteCount = notes;
    chart::CurrentChart = chart::ChartHeader{};
    chart::CurrentChart.Bpm = bpm_;
    chart::CurrentChart.Rank = rank_;
    chart::CurrentChart.Title = title_;
    chart::CurrentChart.Player = 1;
    chart::Prepared.PlayerOfSide = {0, 1};
    // #TOTAL, gauge gains, score per note, judge windows: as preparation sets them.
    chart::SetPlayValues();
    // Song length: last object at the header tempo (the tests' charts keep one tempo).
    int32_t lastPos = objs_.empty() ? 0 : objs_.back().Pos;
    chart::Prepared.SongLengthMs =
        bpm_ > 0 ? platform::RoundHalfEven32(lastPos / (bpm_ / 1250.0)) : 0;
  }

 private:
  std::vector<chart::ChartObject> objs_;
  int32_t rank_ = 2;
  float bpm_ = 120;
  std::string title_ = "T";
};

// Real sounds on a sound device pulled by hand: what the engine plays reaches media's sound
// collections as in the game, and Poll() sees every sound that started. Each sound is four
// samples long, so it has played out after one pull.
class SoundBank {
 public:
  // The device (the fixtures' SetUp, after the resets).
  void Open() {
    media::OpenAudioOutput = [](std::string*) { return platform::OpenPulledAudio(); };
    ASSERT_TRUE(media::DSInit(0));
    const std::vector<int16_t> samples{1000, -1000, 1000, -1000};
    const std::vector<uint8_t> wav = platform::EncodeWav16(samples, 1, 44100);
    file_ = dir_.Write("tone.wav", std::string(wav.begin(), wav.end()));
  }
  // Chart sounds loaded now, by key ("#5", "c2#575"); their identifiers count as defined.
  void Chart(std::initializer_list<std::string> keys) {
    for (const std::string& key : keys) {
      Load(media::ChartSounds, key);
      chart::WavDefined[IdOf(key)] = 1;
    }
  }
  // Interface sounds loaded now ("FADE").
  void System(std::initializer_list<std::string> keys) {
    for (const std::string& key : keys) Load(media::SystemSounds, key);
  }
  // A chart sound defined as the loader leaves it with on-demand loading: named, not loaded.
  // A missing file loads nothing.
  void OnDemand(const std::string& key, bool fileExists = true) {
    media::SoundPtr s = media::ChartSounds.Add(key);
    s->FileName(fileExists ? file_ : dir_.File("missing.wav"));
    chart::WavDefined[IdOf(key)] = 1;
  }
  // Starts a loaded chart sound, as a key press would.
  void Start(const std::string& key) { media::ChartSounds.item(key)->bufferPlay(true, 0); }
  bool Loaded(const std::string& key) const {
    media::SoundPtr s = media::ChartSounds.item(key);
    return s && s->Enabled();
  }
  bool Playing(const std::string& key) const {
    media::SoundPtr s = media::ChartSounds.item(key);
    return s && s->isPlaying();
  }
  bool Paused(const std::string& key) const {
    media::SoundPtr s = media::ChartSounds.item(key);
    return s && s->isPaused();
  }
  // Appends the chart sounds playing now (key and volume) to played and volumes and the
  // interface sounds to system, in the order they were added; then lets them play out.
  void Poll() {
    for (const media::SoundPtr& s : media::ChartSounds) {
      if (!s->isPlaying()) continue;
      played.push_back(s->Key);
      volumes.push_back(s->CurrentVolume());
    }
    for (const media::SoundPtr& s : media::SystemSounds) {
      if (s->isPlaying()) system.push_back(s->Key);
    }
    std::vector<int16_t> out(2 * 64);
    if (media::DSObject) media::DSObject->GetMixer()->Mix(out.data(), 64);
  }

  std::vector<std::string> played;  // chart sounds started ("#5")
  std::vector<int32_t> volumes;     // their volumes then
  std::vector<std::string> system;  // interface sounds started

 private:
  static size_t IdOf(const std::string& key) {
    return static_cast<size_t>(std::stoi(key.substr(key.find('#') + 1)));
  }
  void Load(media::tbcSounds& sounds, const std::string& key) {
    media::SoundPtr s = sounds.Add(key);
    std::string name = file_;
    ASSERT_TRUE(s->Loadfile(name)) << key;
  }
  testsupport::TempDir dir_;
  std::string file_;
};

class PlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAll();
    platform::SetSystemClock(&clock);
    shell::WireAll();
    core::InitConstants();
    core::ConsistencyBonusOn = false;  // tests of the consistency rule switch it on
    core::Config.RealHiSpeed = 1.0f;
    core::Config.UserPlay = true;
    core::Config.PlaySound = true;
    core::Config.PlayKeySound = false;
    core::Config.ActHiSpeed = {1.0f, 1.0f};
    sounds.Open();
  }
  void TearDown() override {
    ResetAll();
    platform::SetDisplay(nullptr);
    platform::SetSystemClock(nullptr);
  }
  static void ResetAll() { shell::ResetAll(); }

  // The in-memory screen, as the start sequence opens it. Every presented frame runs onFrame
  // (where the game dispatches its messages) and then moves the clock frameMs on.
  void StartScreen(int32_t frameMs, std::function<void()> onFrame = {}) {
    platform::SetDisplay(&display);
    core::Config.ddmode_Windowed = true;
    core::Config.DirectBlt = true;  // a window shows its frames by the blit
    core::Config.ScreenColors = 1;
    media::DXInit();
    media::SaveWindowRect(true);
    media::InitDD();
    media::CreateSurfaces();
    display.onPresent = [this, frameMs, onFrame](const platform::Surface&) {
      ++frames;
      if (onFrame) onFrame();
      clock.Advance(static_cast<uint32_t>(frameMs));
      ASSERT_LT(frames, 100000) << "presenting never ends";
    };
  }

  // Sets the clock to ms and reads it, as a frame does.
  void At(int32_t ms) {
    clock.Set(static_cast<uint32_t>(ms));
    core::GetTime();
  }
  // Starts the play clock at time ms with the chart's header tempo, position 0.
  void StartClock(int32_t ms = 0) {
    At(ms);
    play::RestartPlayClock();
    play::PlayClock.PlayStartMs = ms;
    play::UpdatePlayClock();
  }
  // Puts the clock at chart position pos now (frozen tempo-less set-up for judging tests).
  void PosNow(double pos) { play::PlayClock.ChartPos = pos; }

  // A lane press as the play keys make it: judge the armed note, advance on success.
  bool Press(int32_t lane, float* used = nullptr) {
    auto& ls = play::Lanes[static_cast<size_t>(lane)];
    float d = 0;
    bool r = false;
    if (ls.LaneNextNote != -1) {
      r = play::JudgeNote(ls.LaneNextNote, 0, false, d);
      if (r) play::AdvanceLaneNextNote(lane);
    }
    if (used) *used = d;
    return r;
  }

  platform::ManualClock clock;
  SoundBank sounds;
  platform::MemoryDisplay display;
  int frames = 0;  // frames presented on the screen of StartScreen
};

}  // namespace playtest
