/*
 * Connects the chart and media modules to the play engine by storing lambdas in their hook tables;
 * calls through these read or change the shared play state directly. ResetAll returns the play
 * groups to their start-up state.
 */
#include "chart/chart_hooks.h"
#include "media/media_hooks.h"
#include "play/judge.h"
#include "play/play_clock.h"
#include "play/play_frame.h"
#include "play/play_hooks.h"
#include "play/play_state.h"
#include "play/ranking.h"
#include "play/replay.h"
#include "play/score_file.h"

namespace play {

void WireHooks() {
  chart::Hooks.ExGauge = [] { return Options.ExGauge; };
  chart::Hooks.ResetPlayClockOffset = [] { PlayClock.PosOffset = 0; };
  chart::Hooks.ResetPlayCounters = [] {
    for (auto& s : Stats) {
      s.ShownScore = 0;
      s.ShownJPts = 0;
    }
    ReplayEventCount = 0;
  };
  chart::Hooks.SetPlayClockTempo = [](float currentBpm, float effectiveBpm, double unitsPerMs) {
    PlayClock.CurrentBpm = currentBpm;
    PlayClock.EffectiveBpm = effectiveBpm;
    PlayClock.UnitsPerMs = unitsPerMs;
  };
  chart::Hooks.ShowMessage = [](const std::string& text) { ShowMessage(text); };

  media::Hooks.PauseForLostDisplay = [] {
    // False tells the caller that no pause was made: a user pause or chart STOP already running
    // keeps its own reason alone.
    if (!Flags.Playing || PlayClock.Paused) return false;
    BMSPause(0, true, kPauseLostDisplay);
    return true;
  };
  // Names the reason given at the pause, so a user pause stays in force.
  media::Hooks.ResumeAfterLostDisplay = [] { BMSResume(-1, true, kPauseLostDisplay); };
}

void ResetAll() {
  ResetPlayState();
  ResetPlayClock();
  ResetJudge();
  ResetPlayFrame();
  ResetReplay();
  ResetRanking();
  ResetScoreTable();
  FolderIsReadOnly = nullptr;
  Hooks = {};
}

}  // namespace play
