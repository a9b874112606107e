// The state of the play engine, every group of it: per player, per lane, the play flags and
// options, the play clock, judging, the frame processing; and the routines that set up and run a
// play. The engine's operation headers (play_clock.h, judge.h, play_frame.h, play_keys.h) hold
// no state: they include this one.
//
// Values kept elsewhere and only read here: the per-chart GaugeGain, ScorePerNote, NoteCount,
// JudgeWindows and PlayerOfSide (chart model, set by chart preparation); the load options
// OptRandom and MinimumMode (chart loading); the on-screen message and the measured FPS (the
// screen, media::OnScreenMessage and media::Screen.FPS); the screen state (core::GameState); the
// saved hi-speeds ActHiSpeed and RandomHiSpeed and the other settings (core::Config).
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace play {

// ---- judgement values ----------------------------------------------------------------------

// JudgeKind: LastJudge holds it; JudgeCounts is indexed by 4 - kind.
inline constexpr int32_t kJudgeNone = -1;
inline constexpr int32_t kJudgePoor = 0;
inline constexpr int32_t kJudgeBad = 1;
inline constexpr int32_t kJudgeGood = 2;
inline constexpr int32_t kJudgeGreat = 3;
inline constexpr int32_t kJudgePerfect = 4;

// BombKind of a lane.
inline constexpr uint8_t kBombNone = 0;
inline constexpr uint8_t kBombGood = 1;
inline constexpr uint8_t kBombGreat = 2;
inline constexpr uint8_t kBombPerfect = 3;

// Packed red + 256 * green + 65536 * blue.
constexpr int32_t PackColour(int32_t r, int32_t g, int32_t b) { return r + 256 * g + 65536 * b; }
inline constexpr int32_t kColourPerfect = PackColour(255, 255, 0);
inline constexpr int32_t kColourGreat = PackColour(0, 255, 0);
inline constexpr int32_t kColourGood = PackColour(0, 0, 255);
inline constexpr int32_t kColourBad = PackColour(255, 0, 255);
inline constexpr int32_t kColourPoor = PackColour(255, 0, 0);
inline constexpr int32_t kColourNone = PackColour(128, 128, 128);  // a press that judged nothing

// The timing of a note that passed the judge line unplayed.
inline constexpr float kMissTiming = 48.0f;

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

// ---- play flags and options --------------------------------------------------------------

// Screen transitions the engine starts and waits for (drawn by the renderer).
inline constexpr int32_t kTransitionNone = 0;
inline constexpr int32_t kTransitionFadeOut = 1;
inline constexpr int32_t kTransitionFailFadeOut = 3;
inline constexpr int32_t kTransitionTileShatter = 200;
inline constexpr int32_t kTransitionStageZoom = 201;

struct PlayFlags {
  bool StopRequest = false;  // ends the play loop (and the preview)
  bool Playing = false;      // cleared when every object has been processed
  bool PlayAltered = false;  // play speed or autoplay changed during the play: no ranking
  bool Failed = false;
  int32_t FailedAtMs = 0;
  bool FailStop = false;  // the PRESSURE freeze runs
  int32_t FailStopMs = 0;
  bool ChartCompleted = false;
  bool EscHeld = false;
  int32_t EscHeldSinceMs = 0;
  bool MissShown = false;
  int32_t MissPos = 0;
  int32_t TransitionEffect = kTransitionNone;
  int32_t TransitionStartMs = 0;
  int32_t ExitAfterTransition = 0;
  // Blink phase of the frame: the judgements other than PERFECT and the badges show only when
  // set (play_screen_state.h).
  bool FlashPhase = false;
};
inline PlayFlags Flags{};

// The option keys change these; the settings-backed options live in core::Config.
struct PlayOptions {
  bool ExGauge = false;           // survival gauge
  bool OptPressure = false;       // PRESSURE
  bool OptExRandom = false;       // per-note random
  bool OptHalfJudgeLine = false;  // the judge line at half its height, notes rising to it
  bool EndlessPlay = false;       // endless mode: player values carry over between charts
};
inline PlayOptions Options{};

// ---- play clock -----------------------------------------------------------------------------

// Why the clock is paused. Pauses of different reasons do not end each other: the end of a
// chart STOP does not end a user pause made after it, and the clock runs again only when the
// last reason is gone.
enum PauseReason : uint8_t {
  kPauseUser = 1,         // F12
  kPauseStop = 2,         // a chart STOP
  kPauseLostDisplay = 4,  // the display device was lost
};

struct PlayClockState {
  int32_t PlayStartMs = 0;      // NowMs at which ElapsedMs is 0
  int32_t ElapsedMs = 0;        // play time; frozen while Paused
  double ChartPos = 0;          // current chart position
  double UnitsPerMs = 0;        // EffectiveBpm / 1250
  // Keeps ChartPos continuous across tempo changes. Not rounded: with thousands of tempo
  // changes, half a position at each would add up to whole beats.
  double PosOffset = 0;
  float EffectiveBpm = 0;       // chart BPM x play speed, 0 while stopped
  float CurrentBpm = 0;         // chart BPM without the play speed
  int32_t NextObject = 0;       // first chart object not yet processed
  double CurrentMeasure = 0;    // measure of the last measure line passed
  int32_t MeasureStartPos = 0;  // position of that measure line
  bool Paused = false;          // any pause reason is held
  uint8_t PauseReasons = 0;     // PauseReason bits
  uint8_t SoundPauseReasons = 0;  // reasons whose pause paused the chart sounds
  int32_t PausedElapsedMs = 0;  // ElapsedMs frozen at the pause
  float SavedBpm = 0;           // chart BPM to restore when the pause or freeze ends
  bool StopPending = false;     // a chart STOP is running
  int32_t StopResumeMs = 0;     // NowMs at which the running STOP ends
};

inline PlayClockState PlayClock{};

// ---- judging --------------------------------------------------------------------------------

struct JudgeState {
  // Colour of the last judgement, stored with recorded presses.
  int32_t JudgeColour = kColourNone;
  // Signed difference remembered by the consistency rule, per lane group (11-19, 21-29). Kept
  // for the whole run, not reset between plays.
  std::array<float, 2> PrevDiff{};
};
inline JudgeState Judging{};

// ---- frame processing ---------------------------------------------------------------------

// EX score (PERFECT x 2 + GREAT) of player 0 at the end of each course song.
inline constexpr int kCourseSongsMax = 128;

struct FrameState {
  // BGA the composer shows: image identifiers, -1 none.
  int32_t BgaBaseId = -1;
  int32_t BgaLayerId = -1;
  int32_t PoorBgaId = 0;  // image shown after a miss
  bool BgaDirty = false;  // the BGA must be composed again
  // Next entry of the chart's lane-sound schedule to apply.
  int32_t LaneSoundCursor = 0;
  // First object whose sound the preloading has not found loaded yet (earlier ones need no
  // second look); 0 after every seek.
  int32_t PreloadCursor = 0;
  std::array<int32_t, kCourseSongsMax> CourseSongExScore{};
};
inline FrameState Frame{};

// Random numbers of the play (hi-speed per measure, per-note random); a fixed seed by
// ResetPlayFrame makes tests repeatable.
inline std::mt19937 PlayRng{std::random_device{}()};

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
// Reports and ends the program: the screen and the sound device released, the error box, then
// the program's exit routine. Never returns.
[[noreturn]] void FatalError(const std::string& title, const std::string& text);

// The per-player, per-lane, flag and option groups back to their start-up values. The clock,
// judging and frame groups have their own resets (ResetPlayClock, ResetJudge, ResetPlayFrame);
// play::ResetAll runs every one.
void ResetPlayState();

// ---- READY intro --------------------------------------------------------------------------

struct IntroLetter {
  char Letter = 0;
  int32_t X = 0;
};

// The title letters of the intro at age e ms: one new letter every 70 ms arrives from the
// right, the run scrolls through `columns` places and the oldest leaves to the left.
// columns <= 0 (no room) draws nothing.
std::vector<IntroLetter> IntroLetters(const std::string& letters, int32_t e, int32_t columns,
                                      int32_t charW, int32_t x0);

}  // namespace play
