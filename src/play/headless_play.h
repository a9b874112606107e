// A whole play without a window: the chart read and prepared, its sounds loaded into the chart
// sound collection on a mixer pulled by hand, the in-memory display, and the manual clock
// advanced one frame at a time, through the same PlayLoop the game runs.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace play {

struct HeadlessPlayOptions {
  int32_t FrameMs = 17;  // the manual clock moves this much per presented frame
  bool Autoplay = true;  // every lane plays itself; false: a person plays (UserPlay)
  // Runs where the frame presentation dispatches messages: key presses go here. nowMs is the
  // time of the frame just drawn.
  std::function<void(int32_t nowMs)> BetweenFrames;
  // A chart that never ends by itself (a tempo of 0) is stopped after this many frames;
  // 0: after twice the chart's length plus five minutes of play time.
  int64_t MaxFrames = 0;
  bool ConsistencyRule = true;  // the timing-consistency rule of judging
  bool RecordReplay = false;    // record the play's events (UserRec)
  bool BackgroundSounds = true;  // false: the background channel stays silent (PlaySound off)
  // Where the mixed sound goes, frame by frame as it is mixed (44100 Hz, stereo, interleaved),
  // so a long play is never held in memory; false back stops the mixing (the play goes on).
  // Unset: the samples are kept in HeadlessPlayResult::Samples.
  std::function<bool(std::span<const int16_t> samples)> SampleSink;
  // The screen's depth setting: 3 (32 bits) or 1 (16 bits).
  int ScreenColors = 3;
  // Runs once the layers are reset and wired, the settings made and the devices open, before
  // the chart is loaded: the caller wires the layers above the play engine (the play screen),
  // loads the bitmap font and changes settings.
  std::function<void()> SetUp;
  // When not negative, the frame before this play time (ElapsedMs) is shortened so that one
  // frame is drawn at exactly this time.
  int32_t LandOnPlayMs = -1;
};

struct HeadlessPlayResult {
  bool Completed = false;  // the play ended by itself (chart end or failure)
  std::string Error;       // why the chart could not be played
  int64_t Frames = 0;      // presented frames
  int32_t StartMs = 0;     // clock time of the first mixed sample
  int32_t PlayStartMs = 0;  // the play clock's time base when the play began
  std::vector<int16_t> Samples;  // what the mixer played (without a SampleSink)
};

// Resets every layer up to the play engine (the key map excepted) and wires them (the renderer,
// the song select and the shell are not there: their hooks stay empty). The clock and devices are installed for the run
// and removed afterwards; the play state is left as the play ended (for the caller to read).
HeadlessPlayResult RunHeadlessPlay(const std::string& chartPath, const HeadlessPlayOptions& options);

}  // namespace play
