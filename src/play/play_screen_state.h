// The play state that a play-screen frame changes, and the placement of the notes on the falling
// lanes: every rule here exists once. The screen (draw::DrawPlayScreen) calls each step where its
// layer lies in the frame; a play without a screen (RenderPlayFrameHeadless) calls the same steps
// in the same order, as a screen with no skin loaded would (no clip, judge line at 480), so that
// a headless play and a drawn one judge, score and sound alike.
//
// The steps, in frame order: the blink phase; the BGA (the POOR image ends one measure after the
// miss); per lane the key beam; the per-note random; the note walk, which arms each lane's next
// note; per lane the bomb; per player the judgement display; the transition; the message line.
// After the frame the late misses (JudgeLateNotes) follow.
//
// Placement of an object d = Pos - ChartPos units ahead, for player p:
//   y = nearest(base - d x ActHiSpeed(p) x SpeedFactor), base = JudgeLineY (JudgeLineY \ 2 with
//   the half judge line); Vexa: y := nearest(sqrt(JudgeLineY x y)) for y > 0; Accel:
//   y := nearest((y / JudgeLineY)^2 x JudgeLineY). JudgeLineY 480, hi-speed 1: 240 ahead is
//   at y 240, with Vexa 339, with Accel 120, with both 239.
#pragma once

#include <cstdint>

#include "play/play_state.h"

namespace play {

// The judge line of a screen with no skin: the value the skin tables hold before any skin.
inline constexpr int32_t kNoSkinJudgeLineY = 480;

// A beam whose target is this is idle.
inline constexpr uint8_t kBeamIdle = 127;

// The frame's state (FlashPhase, BeamTarget and BeamLevel, BombKind, LastJudge, MissShown, the
// message line) is in play_state.h and media::OnScreenMessage.

// --- Frame steps --------------------------------------------------------------------------------

// With NOVSync the phase is set when NowMs mod 11 is odd; otherwise it flips every frame.
void AdvanceFlashPhase();

// What the BGA area shows this frame.
struct BgaStep {
  bool Poor = false;       // the POOR image (MissShown was set at the frame's start)
  bool Recompose = false;  // the composition must be renewed first (BgaDirty, now cleared)
};
// The POOR image ends once ChartPos has passed MissPos by more than 192 units (one measure).
BgaStep AdvanceBga();

// One frame of a lane's key beam. step is the frame step, 1 / FPS at the frame's start, shared by
// the lanes of the frame: a released beam below 5 fps sets it to 0.2, a pressed one below 50 fps
// to 0.02, and the lanes after it keep that value.
struct BeamStep {
  bool Draw = false;  // something to draw
  bool Full = false;  // the whole beam (idle with the key held)
  float Level = 0;    // else the upper Level share of the beam, 0 < Level
};
// Pressed at 60 fps: 0.8 of the remaining height per frame (0.8, 0.96, 0.992), then idle.
// Released at 4 fps: level := -0.92 x level - 0.01, swinging below 0 before it goes idle.
BeamStep AdvanceBeam(int32_t lane, float& step);

// The bomb of a lane that has run animationMs (the clip's Frames x Speed) is over: BombKind := 0
// and true. A bomb older than its animation by 0 ms still shows (30 ms x 4 frames ends at 121).
bool EndBombIfOver(int32_t lane, double animationMs);

// The player whose judgement display side shows this frame, -1 when nothing shows: PERFECT
// shows in every frame, the other judgements only with flash; a display older than 1000 ms ends
// (LastJudge := -1).
int32_t JudgeDisplayPlayer(int32_t side, bool flash);
// The broken-combo number shows (only with flash); in the first such frame past 1500 ms it is
// cleared, that frame still drawing it.
bool ComboBreakFrame(int32_t player, bool flash);
// The milestone swell shows (only with flash); cleared the same way past 1000 ms.
bool ComboMilestoneFrame(int32_t player, bool flash);

// --- Placement and the note walk -------------------------------------------------------------

// y of an object distance units ahead before the scroll options: nearest(base - distance x
// hiSpeed x speedFactor).
int32_t PlaceObjectY(double distance, float hiSpeed, float speedFactor, int32_t base);
// Vexa for y > 0: nearest(sqrt(judgeLineY / y) x y); other y, and a judge line that would take
// the root of a negative number, leave y as it is.
int32_t ApplyVexa(int32_t y, int32_t judgeLineY);
// Accel: nearest((y / judgeLineY)^2 x judgeLineY); a judge line of 0 leaves y as it is.
int32_t ApplyAccel(int32_t y, int32_t judgeLineY);
// Sudden hides what lies more than 124 pixels (distance x hi-speed) above the judge line, Hidden
// what lies less than 120 above it, Stealth everything; Sudden and Hidden together leave the
// band from 120 to 124.
bool HiddenByNoteOptions(double pixelsAbove);

struct NoteWalkGeometry {
  int32_t JudgeLineY = kNoSkinJudgeLineY;
  bool HalfJudgeLine = false;  // OptHalfJudgeLine: the baseline is JudgeLineY \ 2
  int32_t Players = 1;         // PlayerCount: measure lines are placed once per player
};

// An object the walk reached, placed (scroll options applied).
struct WalkedObject {
  int32_t Index = 0;
  int32_t Player = 0;
  int32_t Y = 0;
  bool Visible = true;
  double Distance = 0;  // Pos - ChartPos
};

class NoteWalkVisitor {
 public:
  virtual ~NoteWalkVisitor() = default;
  virtual void MeasureLine(const WalkedObject& o) = 0;  // drawn whether visible or not
  virtual void LaneNote(const WalkedObject& o) = 0;     // notes of the note lanes
};

// The walk over the objects from NextObject on: measure lines (once per player on screen) and
// lane objects are placed, a lane note 0 < ahead < 60 arms its lane when a person plays, and the
// walk ends once every player has met an object above the screen. visitor may be null.
void WalkNotes(const NoteWalkGeometry& geometry, NoteWalkVisitor* visitor);

// The arming rule: an unjudged note 0 < Pos - ChartPos < 60 becomes the armed note of its empty
// lane when UserPlay is on (59 ahead arms, 60 does not).
void ArmLaneNote(int32_t index);

// The frame of a screen with no skin: every step above in frame order, nothing drawn.
void PlayScreenStateSteps();

}  // namespace play
