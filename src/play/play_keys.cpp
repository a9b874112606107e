/*
 * Turns one pressed input code into its effect on the running play. The function keys act first
 * and also work during a pause; a lane press then lights the beam, judges the lane's armed note,
 * sounds the lane and goes into the replay. Judging has to come before recording, because it
 * supplies the used value and the judge colour of the record.
 */
#include "play/play_keys.h"

#include "core/clock.h"
#include "core/keymap.h"
#include "core/settings.h"
#include "platform/numbers.h"
#include "play/judge.h"
#include "play/play_clock.h"
#include "play/play_hooks.h"
#include "play/play_state.h"
#include "play/replay.h"

namespace play {

namespace {

void ToggleScratchSide(int player) {
  bool& right = core::Config.ScratchRight[static_cast<size_t>(player)];
  right = !right;
  if (Hooks.ApplyScratchSide) Hooks.ApplyScratchSide();
  ShowMessage(std::string(player == 0 ? "1P" : "2P") + " SCRATCH: " + (right ? "Right" : "Left"));
}

}  // namespace

void PlayKeyDown(int16_t code) {
  core::GetTime();
  if (code == kCodeEscape) {
    Flags.EscHeldSinceMs = core::NowMs;
    Flags.EscHeld = true;
  }
  if (code == kCodeF12) {
    if (PlayClock.Paused) {
      BMSResume(-1, true);
    } else {
      BMSPause(0, true);
    }
  }
  if (code == kCodeF1) ToggleScratchSide(0);
  if (code == kCodeF2) ToggleScratchSide(1);

  // Tested after the function keys, so that F12 can still resume a paused play.
  if (PausedByUser() || Flags.FailStop || core::Config.ShowRec) return;
  if (code < 0 || code >= core::kKeyMapSize) return;
  // Only lane functions reach the lane tables; the navigation functions 1..9 are no lanes.
  int32_t lane = core::KeyMap[static_cast<size_t>(code)];
  if (!IsLaneFunction(lane)) return;

  // Each turning direction keeps its own held flag; the last one pressed wins and both play
  // the turntable lane.
  Lanes[static_cast<size_t>(lane)].LaneHeld = true;
  if (lane == 16) Lanes[17].LaneHeld = false;
  if (lane == 26) Lanes[27].LaneHeld = false;
  if (lane == 17) {
    Lanes[16].LaneHeld = false;
    lane = 16;
  }
  if (lane == 27) {
    Lanes[26].LaneHeld = false;
    lane = 26;
  }
  LaneState& ls = Lanes[static_cast<size_t>(lane)];
  ls.BeamTarget = 1;
  // Reset before judging, so that a press with no note to judge is not recorded with the colour of
  // an earlier press.
  Judging.JudgeColour = kColourNone;

  float used = 0;
  // After a failure the lane still lights and sounds, but nothing is judged and used stays 0.
  if (ls.LaneNextNote != -1 && !Flags.Failed) {
    if (JudgeNote(ls.LaneNextNote, 0, false, used)) AdvanceLaneNextNote(lane);
  }
  PlayChartSound(ls.LaneSound);
  if (ReplayRecording()) {
    AddReplayKeyRecord(lane, platform::RoundHalfEven32(PlayClock.ChartPos), used,
                       Judging.JudgeColour);
  }
}

}  // namespace play
