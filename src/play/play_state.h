// The state of one play (per player, per lane, the play flags and options, the on-screen
// message) and the routines that set up and run a play.
//
// Values kept elsewhere and only read here: the per-chart GaugeGain, ScorePerNote, NoteCount,
// JudgeWindows and PlayerOfSide (chart model, set by chart preparation); the saved hi-speeds
// ActHiSpeed and RandomHiSpeed and the other settings (core::Config).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "chart/chart_hooks.h"
#include "media/screen.h"

namespace play {

// ---- per player -----------------------------------------------------------------------------

// One column of a result graph; 0 means unset.
struct GraphPoint {
  float Max = 0;
  float Min = 0;
};
inline constexpr int kGraphPoints = 301;  // indices 0..300
inline constexpr int kGraphWidth = 285;   // the share of the play maps to 0..285

// Combos are 32-bit, so ten digits are enough for any combo.
inline constexpr int kComboDigitsMax = 10;

struct PlayerStats {
  float Gauge = 22;  // 0..100; 22 at the start, 100 with the survival gauge
  float ShownGauge = 22;
  double Score = 0;
  double ShownScore = 0;
  int32_t Combo = 0;
  int32_t MaxCombo = 0;
  float JPts = 0;
  float ShownJPts = 0;
  int32_t JPtsMax = 0;     // 18 per judgement so far
  int32_t LastJudge = -1;  // JudgeKind, -1 none
  int32_t LastJudgeMs = 0;
  std::array<int32_t, 5> JudgeCounts{};  // PERFECT, GREAT, GOOD, BAD, POOR
  bool ComboBreakShown = false;
  int32_t ComboBreakStartMs = 0;
  float ComboBreakValue = 0;
  bool ComboMilestoneShown = false;
  int32_t ComboMilestoneStartMs = 0;
  float ComboMilestoneValue = 0;
  int16_t ComboDigitCount = -1;  // number of digits - 1, -1 none
  std::array<int16_t, kComboDigitsMax> ComboDigits{};  // most significant first
  std::array<GraphPoint, kGraphPoints> GaugeGraph{};
  std::array<GraphPoint, kGraphPoints> ComboGraph{};
  float HiSpeedTarget = 0;  // eased target of core::Config.ActHiSpeed, 0 none
  bool ComboHiSpeed = false;  // hi-speed linked to the combo
};

inline std::array<PlayerStats, 2> Stats{};

// ---- per lane (index = lane channel 11..29; 17 and 27 are the second turntable directions) ---

inline constexpr int kLaneFirst = 11;
inline constexpr int kLaneLast = 29;

struct LongNoteHoldState {
  bool Active = false;
  bool Holding = false;
  int32_t StartPos = 0;
  int32_t EndPos = 0;
  int32_t NoteIndex = 0;
  float PressDiff = 0;
};

struct LaneState {
  int32_t LaneNextNote = -1;  // armed note, -1 none
  int32_t LaneSound = -1;     // sound an empty press plays, -1 none
  bool LaneHeld = false;
  bool AutoLane = false;     // the lane plays itself
  uint8_t BeamTarget = 0;    // 0 released, 1 pressed, 127 idle
  float BeamLevel = 0;
  uint8_t BombKind = 0;      // 3 PERFECT, 2 GREAT, 1 GOOD, 0 none
  int32_t BombStartMs = 0;
  LongNoteHoldState LongNoteHold{};
};

inline std::array<LaneState, kLaneLast + 1> Lanes{};

// True for the lanes that carry notes: 11-16, 18, 19, 21-26, 28, 29.
constexpr bool IsNoteLane(int32_t ch) {
  return (ch >= 11 && ch <= 29) && ch != 17 && ch != 27 && ch != 20;
}

// ---- play flags --------------------------------------------------------------------------

inline bool StopRequest = false;  // ends the play loop (and the preview)
inline bool Playing = false;      // cleared when every object has been processed
inline bool PlayAltered = false;  // play speed or autoplay changed during the play: no ranking
inline bool Failed = false;
inline int32_t FailedAtMs = 0;
inline bool FailStop = false;  // the PRESSURE freeze runs
inline int32_t FailStopMs = 0;
inline bool ChartCompleted = false;
inline bool EscHeld = false;
inline int32_t EscHeldSinceMs = 0;
inline bool MissShown = false;
inline int32_t MissPos = 0;

// Screen transitions the engine starts and waits for (drawn by the renderer).
inline constexpr int32_t kTransitionNone = 0;
inline constexpr int32_t kTransitionFadeOut = 1;
inline constexpr int32_t kTransitionFailFadeOut = 3;
inline constexpr int32_t kTransitionTileShatter = 200;
inline constexpr int32_t kTransitionStageZoom = 201;
inline int32_t TransitionEffect = kTransitionNone;
inline int32_t TransitionStartMs = 0;
inline int32_t ExitAfterTransition = 0;

// ---- play options (the option keys change them; settings-backed ones live in core::Config) --

inline bool ExGauge = false;      // survival gauge
inline bool OptPressure = false;  // PRESSURE
inline bool& OptRandom = chart::OptRandom;  // lane shuffle at reading (the chart reader's)
inline bool OptExRandom = false;  // per-note random
inline bool OptHalfJudgeLine = false;  // the judge line at half its height, notes rising to it
inline bool& MinimumMode = chart::MinimumMode;  // song preview: nothing judged or drawn
inline bool EndlessPlay = false;  // endless mode: player values carry over between charts

// ---- on-screen message ---------------------------------------------------------------------

// The screen's message line (drawn over presented frames and by the play screen).
inline bool& MessageShown = media::OnScreenMessage.MessageShown;
inline std::string& MessageText = media::OnScreenMessage.MessageText;
inline int32_t& MessageStartMs = media::OnScreenMessage.MessageStartMs;

// ---- routines ---------------------------------------------------------------------------

// Window timer 2 of the game window: every 1 ms (10 ms in practice) during a play it eases the
// shown values.
inline constexpr uint32_t kSmoothTimerId = 2;

// Resets the per-play state and loads the skin of the chart's play mode.
void InitPlayState();
// Runs the READY intro and then one PlayFrame per frame until the play ends.
void PlayLoop();
// LaneHeld of every lane and the key-down flags := false.
void ClearKeyState();
// Called by the renderer when a transition ends.
void EndPlayAfterFade();
void ShowMessage(const std::string& text);
// Reports and ends the program; never returns.
[[noreturn]] void FatalError(const std::string& title, const std::string& text);

// Everything above back to its start-up value (tests).
void ResetPlayState();

// ---- READY intro --------------------------------------------------------------------------

struct IntroLayout {
  int32_t X = 0;          // judgement position of player 1
  int32_t Y = 0;
  int32_t ClipWidth = 0;  // width of the clip that position names
  int32_t CharW = 0;      // "sys" font character size
  int32_t CharH = 0;
};

struct IntroLetter {
  char Letter = 0;
  int32_t X = 0;
};

// The title letters of the intro at age e ms: one new letter every 70 ms arrives from the
// right, the run scrolls through `columns` places and the oldest leaves to the left.
// columns <= 0 (no room) draws nothing.
std::vector<IntroLetter> IntroLetters(const std::string& letters, int32_t e, int32_t columns,
                                      int32_t charW, int32_t x0);

// ---- hooks filled by the higher subsystems (harmless defaults) ----------------------------

struct PlayHooks {
  // Loads the skin file at path (the draw engine). Default: nothing.
  std::function<void(const std::string& path)> LoadSkin;
  // Refreshes the option icons (the draw engine). Default: nothing.
  std::function<void()> UpdateOptionIcons;
  // Fills the BGA surface with black (the draw engine). Default: nothing.
  std::function<void()> ClearBga;
  // Draws the play screen on the back buffer without presenting it (the READY intro).
  // Default: nothing.
  std::function<void()> DrawPlayScreen;
  // Where the READY intro writes the title: the skin's player-1 judgement position and its
  // clip width, and the "sys" font's character size. Default: all 0 (no letters drawn).
  std::function<IntroLayout()> GetIntroLayout;
  // Draws text in the "sys" font on the back buffer. Default: nothing.
  std::function<void(const std::string& text, int32_t x, int32_t y)> DrawSysText;
  // Presents a frame and dispatches messages, timers and keys (media). Default: nothing.
  std::function<void()> PresentFrame;
  // Copies the back buffer to the capture surface. Default: the screen's surfaces.
  std::function<void()> CaptureBackBuffer;
  // Builds the tile table of the shatter transition. Default: nothing.
  std::function<void()> BuildShatterTiles;
  // Shows the fatal-error box and ends the program (shell). Default: prints and exits.
  std::function<void(const std::string& title, const std::string& text)> FatalExit;
  // Sets the window caption. Default: nothing.
  std::function<void(const std::string& caption)> SetWindowCaption;
};

inline PlayHooks Hooks{};

}  // namespace play
