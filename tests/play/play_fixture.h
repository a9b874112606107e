// Common set-up of the play-engine tests: every play group at its start-up value, a manual
// clock, settings as a player has them, and a small chart built in the test.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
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
#include "platform/clock.h"
#include "platform/numbers.h"
#include "play/engine_links.h"
#include "play/judge.h"
#include "play/play_clock.h"
#include "play/play_frame.h"
#include "play/play_keys.h"
#include "play/play_state.h"
#include "play/replay.h"

namespace playtest {

// A chart made in the test: objects are added in any order; Finish sorts them, links each lane
// and sets the per-chart values that chart preparation would set.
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
    chart::CurrentChart.Total = notes[0] + 100;
    for (int p = 0; p < 2; ++p) {
      chart::GaugeGain[static_cast<size_t>(p)] =
          notes[static_cast<size_t>(p)] > 0 ? static_cast<float>(chart::CurrentChart.Total) / notes[static_cast<size_t>(p)] : 0.0f;
      chart::ScorePerNote[static_cast<size_t>(p)] =
          notes[static_cast<size_t>(p)] > 0 ? 100000.0 / notes[static_cast<size_t>(p)] : 0.0;
    }
    for (int k = 0; k < 4; ++k) {
      chart::JudgeWindows[static_cast<size_t>(k)] = core::JudgeWindowTable[static_cast<size_t>(rank_ * 4 + k)];
    }
    chart::PlayerOfSide = {0, 1};
    chart::PlayerCount = 1;
    // Song length: last object at the header tempo (the tests' charts keep one tempo).
    int32_t lastPos = objs_.empty() ? 0 : objs_.back().Pos;
    chart::SongLengthMs = bpm_ > 0 ? platform::RoundHalfEven32(lastPos / (bpm_ / 1250.0)) : 0;
  }

 private:
  std::vector<chart::ChartObject> objs_;
  int32_t rank_ = 2;
  float bpm_ = 120;
  std::string title_ = "T";
};

// What the engine asked of the sound collections and the key sounds.
struct SoundLog {
  std::vector<std::string> played;   // keys of chart sounds started ("#5")
  std::vector<std::string> system;   // interface sounds
  int pauseAll = 0;
  int resumeAll = 0;
  std::vector<int32_t> volumes;

  void Install() {
    chart::WavDefined.fill(1);
    play::KeyHooks.PlaySound = [this](const std::string& k, int32_t) { played.push_back(k); };
    play::links::Sounds.SoundLoaded = [](const std::string&) { return true; };
    play::links::Sounds.PauseAll = [this] { ++pauseAll; };
    play::links::Sounds.ResumeAll = [this] { ++resumeAll; };
    play::links::Sounds.PlaySystemSound = [this](const std::string& k) { system.push_back(k); };
    play::links::Sounds.SetVolumeAll = [this](int32_t v) { volumes.push_back(v); };
  }
};

class PlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAll();
    platform::SetSystemClock(&clock);
    core::InitConstants();
    core::ConsistencyBonusOn = false;  // tests of the consistency rule switch it on
    core::Config.RealHiSpeed = 1.0f;
    core::Config.UserPlay = true;
    core::Config.PlaySound = true;
    core::Config.PlayKeySound = false;
    core::Config.ActHiSpeed = {1.0f, 1.0f};
    sounds.Install();
  }
  void TearDown() override {
    platform::SetSystemClock(nullptr);
    ResetAll();
  }
  static void ResetAll() {
    core::ResetClock();
    core::ResetLog();
    core::ResetConfig();
    core::ResetGameState();
    play::ResetPlayState();
    play::ResetPlayClock();
    play::ResetJudge();
    play::ResetPlayFrame();
    play::ResetReplay();
    play::ResetPlayKeys();
    play::links::Sounds = {};
    chart::ResetChartModel();
    chart::ResetLoadOptions();
    chart::ResetPreparedValues();
    chart::ResetChartHooks();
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
  SoundLog sounds;
};

}  // namespace playtest
