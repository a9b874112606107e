/*
 * Carries one decision from the song list through loading, play and result, and back to the list.
 * StartSelected drives the loop: in an endless run PickEndlessEntry first moves ListCursor, then
 * ReadyBMS loads the entry under the cursor and PlayAndReturn plays it. The steps talk through
 * shared flags rather than return values: LoadCancel reports a failed load, EndlessPlay keeps the
 * loop going, and Loop.Running going false ends it early. ReadyBMS must run before PlayAndReturn,
 * because it sets the SavedState that the latter returns to.
 */
#include "select/start_play.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "chart/chart_hooks.h"
#include "chart/chart_loader.h"
#include "chart/chart_model.h"
#include "chart/chart_resources.h"
#include "chart/course_chart.h"
#include "core/clock.h"
#include "core/game_state.h"
#include "core/log.h"
#include "core/romaji.h"
#include "core/settings.h"
#include "core/utils.h"
#include "draw/result_screen.h"
#include "media/input.h"
#include "media/screen.h"
#include "platform/paths.h"
#include "play/last_play_log.h"
#include "play/play_clock.h"
#include "play/play_frame.h"
#include "play/play_hooks.h"
#include "play/play_state.h"
#include "play/ranking.h"
#include "play/replay.h"
#include "play/score_file.h"
#include "select/course_file.h"
#include "select/interface_sounds.h"
#include "select/list_keys.h"
#include "select/select_hooks.h"
#include "select/song_list.h"
#include "select/song_preview.h"
#include "select/song_select.h"
#include "select/song_select_state.h"

namespace songselect {

namespace {

constexpr int32_t kLoadingMinimumMs = 1500;

// StartSelected runs a whole play inside the decide timer's tick; nothing inside may start a
// second one.
bool DecisionRunning = false;

// Without an installed hook a frame is still presented, so the waiting loop in ReadyBMS works
// either way.
void DrawLoadingFrame() {
  if (Hooks.DrawLoading) {
    Hooks.DrawLoading();
  } else {
    media::PresentFrame(false, false);
  }
}

// Empty when the cursor is outside the list. The negative test comes first because the cast to
// size_t would turn -1 into a huge index.
std::string SelectedPath() {
  if (ListCursor < 0 || ListCursor > SongListLast || static_cast<size_t>(ListCursor) >= SongList.size()) return {};
  return SongList[static_cast<size_t>(ListCursor)].FilePath;
}

std::string SelectedStageFile() {
  if (ListCursor < 0 || ListCursor > SongListLast || static_cast<size_t>(ListCursor) >= SongList.size()) return {};
  return SongList[static_cast<size_t>(ListCursor)].StageFile;
}

// The player's next look at the list: music, preview delay, and the song-select images.
void BringListBack() {
  // Runs after a finished play and also after a failed load or endless pick, so it may not assume
  // that a chart was played.
  play::ClearKeyState();
  // A button held through the play has lost its held flag: its release can no longer end the
  // repeat, so the repeats start idle.
  Loop.ButtonRepeatCode = 0;
  media::Input.NavRepeatPhase = 0;
  media::Input.NavRepeatCode = 0;
  if (Hooks.LoadSS) Hooks.LoadSS();
  // ReadyBMS switches this on for courses and endless runs; it is cleared here so that a following
  // single song does not inherit it.
  play::Options.ExGauge = false;
  GameWindow.SelectBgmVolume = 0;
  SetInterfaceSoundVolume("SELECTBGM", 0);
  PlayInterfaceSound("SELECTBGM", true);
  if (core::Config.BMSPreview != 0) timPlayCurSong.SetEnabled(true);
  PlayInterfaceSound("SELSTART");
}

// Gives, for example, "ERROR: CAN'T LOAD a.bms (reason)"; the bracket is left out when the loader
// gave no reason.
std::string LoadFailureText(const std::string& path) {
  std::string text = "ERROR: CAN'T LOAD " + core::GetFileNamePart(path);
  if (!chart::RefusedText.empty()) text += " (" + chart::RefusedText + ")";
  return text;
}

}  // namespace

// The caller owns order and counter and must pass the same pair for the whole run, since they hold
// the position in the current shuffle.
bool PickEndlessEntry(std::vector<int32_t>& order, int32_t& counter) {
  const int32_t last = SongListLast;
  if (last < 0) return false;
  // An order too short for the list is refilled with 0..last; with last = 4 that is five slots, 0
  // to 4.
  if (order.size() < static_cast<size_t>(last) + 1) {
    order.resize(static_cast<size_t>(last) + 1);
    std::iota(order.begin(), order.end(), 0);
  }
  const bool singleOnly = core::Config.ENDLESSMODE == 1;
  auto acceptable = [&](int32_t i) { return !singleOnly || SongList[static_cast<size_t>(i)].Player == chart::kPlayerSingle; };
  // A single entry has to be answered before the loop, where counter % last would divide by zero.
  if (last == 0) {
    ListCursor = 0;
    return acceptable(0);
  }
  if (singleOnly && std::none_of(SongList.begin(), SongList.begin() + last + 1,
                                 [](const chart::ChartHeader& e) { return e.Player == chart::kPlayerSingle; })) {
    return false;
  }
  // Each shuffled cycle visits slots 1..last (slot 0 of a cycle is left out). The shuffle keeps
  // every entry reachable, so an acceptable one comes up; the bound only guards the impossible.
  for (int64_t tries = 0; tries < int64_t{1000} * (last + 1); ++tries) {
    // With last = 4, counter 0 shuffles and then slots 1, 2, 3 and 4 are used; at counter 4 the
    // remainder is 0 again, so the next pick reshuffles and restarts at slot 1. Rejected entries
    // use up their slots too.
    if (counter % last == 0) {
      counter = 0;
      for (int32_t i = 0; i <= last; ++i) {
        const auto r = static_cast<int32_t>(play::PlayRandom() * last);
        std::swap(order[static_cast<size_t>(i)], order[static_cast<size_t>(r)]);
      }
    }
    ++counter;
    ListCursor = order[static_cast<size_t>(counter)];
    if (acceptable(ListCursor)) return true;
  }
  return false;
}

// Leaves the loop by break, not return, so that the closing steps run and DecisionRunning is
// cleared; a return in between would block later decisions.
void StartSelected() {
  // 1.-2. Only a pending decision, and only once: the guard and the timer go at once.
  if (play::Flags.ExitAfterTransition != 1 || DecisionRunning) return;
  DecisionRunning = true;
  play::Flags.ExitAfterTransition = 0;
  timPostFadeEnd.SetEnabled(false);

  // 3.
  std::vector<int32_t> order(static_cast<size_t>(std::max(SongListLast, 0)) + 1);
  std::iota(order.begin(), order.end(), 0);
  int32_t counter = 0;
  chart::Options.MinimumMode = false;
  play::DeleteLastPlay();
  chart::Options.CourseSongIndex = 0;
  // Must be read before ReadyBMS, which overwrites GameState with the playing state.
  const int32_t returnState = core::GameState;

  // 4. One play, repeated while an endless run goes on.
  do {
    if (play::Options.EndlessPlay && !PickEndlessEntry(order, counter)) {
      play::Options.EndlessPlay = false;
      ShowListMessage("ERROR: NO FILES WILL BE ABLE TO PLAY. returning to Jukelist.");
      BringListBack();
      break;
    }
    // Taken after the endless pick has moved ListCursor, so the replay name and the failure text
    // belong to the entry that ReadyBMS("") loads.
    const std::string path = SelectedPath();
    ReadyBMS("");
    if (!Loop.Running) break;
    if (chart::Options.LoadCancel) {
      // Nothing of a chart that did not load is played, shown or scored.
      play::Options.EndlessPlay = false;
      core::GameState = returnState;
      ShowListMessage(LoadFailureText(path));
      BringListBack();
      break;
    }
    const std::string replayPath = play::ReplayFileName(path);
    if (core::Config.ShowRec) play::LoadUserRec(replayPath);
    PlayAndReturn();
    if (core::Config.UserRec) play::SaveUserRec(replayPath);
    chart::Options.CourseSongIndex += 1;
  } while (play::Options.EndlessPlay && Loop.Running);

  // 5.-6.
  PlayInterfaceSound("FADE");
  core::GameState = returnState;
  // Covers a decision made from the juke lists: the list is loaded again before that screen is
  // shown.
  if (returnState == core::kStateJukeLists) LoadJukeList();
  Wheel.WheelScroll = 0.001f;
  Wheel.CursorMoveMs = core::GetTime();
  play::Flags.TransitionStartMs = core::NowMs;
  play::Flags.TransitionEffect = 2;
  // Drops whatever value the play left behind, so the next run needs a fresh decision.
  play::Flags.ExitAfterTransition = 0;
  DecisionRunning = false;
}

// Every failure after the loading screen unloads with UnloadBMS(false) and leaves LoadCancel for
// the caller to test; closing the window during that screen unloads too, but is seen through
// Loop.Running.
void ReadyBMS(std::string path) {
  auto& c = core::Config;
  // 1.-4.
  core::WriteLog("[Ready BMS] Timer start");
  chart::Options.LoadCancel = false;
  // Cleared before each load so that a failure message cannot quote the reason of an earlier
  // chart.
  chart::RefusedText.clear();
  core::GameState = core::kStatePlaying;
  if (path.empty()) path = SelectedPath();
  const std::string stageFile = SelectedStageFile();
  StopInterfaceSound("SELECTBGM");
  if (chart::Options.CourseMode || play::Options.EndlessPlay) play::Options.ExGauge = true;
  play::Flags.TransitionStartMs = core::GetTime();
  play::Flags.TransitionEffect = play::kTransitionTileShatter;

  // 5.
  if (Hooks.ReleaseSSSurfaces) Hooks.ReleaseSSSurfaces();
  core::WriteLog("Ready BMS");
  SplitTitle();
  // SplitTitle fills both titles from the entry under the cursor, so the conversion has to follow
  // it.
  ListScreen.SubTitle = core::ConvertToRomaji(ListScreen.SubTitle);
  ListScreen.MainTitle = core::ConvertToRomaji(ListScreen.MainTitle);
  ReleaseStagePictureFile();
  // The stage file name is relative to the chart's folder, hence the path part in front.
  if (!stageFile.empty()) LoadStagePictureFile(core::GetPathPart(path) + stageFile);

  // 6. The loading screen at least 1500 ms, then its final layout.
  while (MsSince(play::Flags.TransitionStartMs, core::GetTime()) < kLoadingMinimumMs && Loop.Running) DrawLoadingFrame();
  // Backdated by 2000 ms, past the 1500 ms minimum, so the last frames are drawn as if the screen
  // had been up that long even when the wait ended just at 1500.
  play::Flags.TransitionStartMs = core::GetTime() - 2000;
  DrawLoadingFrame();
  DrawLoadingFrame();

  // 7.-8.
  if (chart::Options.LoadCancel || !Loop.Running) {
    chart::UnloadBMS(false);
    return;
  }
  // Decides which list PlayAndReturn goes back to, and selects the course or single-chart load
  // below.
  core::SavedState = chart::Options.CourseMode ? core::kStateCourseList : core::kStateSongList;
  chart::Options.MinimumMode = false;

  // 9.
  const bool course = core::SavedState == core::kStateCourseList;
  const int32_t wavLoadMode = c.WAVLoadmode;
  if (course) {
    c.WAVLoadmode = 1;  // sounds on demand
    chart::Options.CourseMode = true;
    // A course file that reads correctly but holds no songs counts as a failed load.
    if (!CourseLoad(path, false) || Course.SongCount == 0) {
      chart::Options.LoadCancel = true;
    } else {
      chart::BMSLoadCourse();
      if (chart::LoadRefused) chart::Options.LoadCancel = true;
    }
  } else if (chart::BMSLoad(path) < 1) {
    chart::Options.LoadCancel = true;
  }
  // The player's own setting is restored before the failure check, so a refused course does not
  // leave sounds on demand switched on.
  if (course) c.WAVLoadmode = wavLoadMode;

  // 10.
  if (chart::Options.LoadCancel) {
    chart::UnloadBMS(false);
    return;
  }
  core::GameState = core::kStatePlaying;
  core::WriteLog("Load Complete");
}

// Expects a chart loaded by ReadyBMS. It returns early, without result or list, when the window
// closes or an endless run continues.
void PlayAndReturn() {
  auto& c = core::Config;
  // 1.-3.
  c.PlayKeySound = false;
  c.UserPlay = true;
  // A battle chart uses the skin remembered for two-player charts. Modes count from 1 and the
  // remembered skins from 0, so mode 1 reads index 0.
  const int32_t mode = chart::CurrentChart.Player == chart::kPlayerBattle ? chart::kPlayerTwo : chart::CurrentChart.Player;
  if (mode >= 1 && mode <= 3) Keys.SkinListIndex = Keys.SkinMapIndex[static_cast<size_t>(mode - 1)];
  play::InitPlayState();
  play::SeekPlayPosition(0, false);
  core::WriteLog("totalobjs: " + std::to_string(chart::ObjectCount));
  play::PlayLoop();

  // 4.-8.
  RestartWheelIntro();
  ResetListRowFlags();
  play::AppendLastPlay(ListCursor, chart::CurrentChart);
  core::GameState = core::SavedState;
  // A play that stopped at object 400 of 1000 ends the endless run, and so falls through to the
  // result below; one that reached the last object keeps it going.
  if (play::PlayClock.NextObject < chart::ObjectCount) play::Options.EndlessPlay = false;
  for (auto& lane : play::Lanes) lane.LaneHeld = false;
  // CurrentChart.Player is still read after this call; the unload with false waits until the
  // scores are written.
  chart::UnloadBMS(true);
  if (!Loop.Running) return;  // the window was closed during the play

  // 9. An endless play goes on without a result.
  if (play::Options.EndlessPlay) return;

  // 10.-12.
  draw::ShowResult();
  play::LoadScoreFile();
  const int32_t player = chart::CurrentChart.Player;
  if (player >= 1 && player <= 3) {
    core::WriteLog("Restore SkinMap(" + std::to_string(player - 1) + ") :" + c.brd);
    c.SkinMap[static_cast<size_t>(player - 1)] = c.brd;
    Keys.SkinMapIndex[static_cast<size_t>(player - 1)] = Keys.SkinListIndex;
  }
  // Demo and replay plays change neither ranking nor score file. For other plays the file is saved
  // even when the chart was not completed, but the ranking is updated only for a completed chart
  // or a course.
  if (!c.DEMOMode && !c.ShowRec) {
    if (play::Flags.ChartCompleted || chart::Options.CourseMode) play::UpdateRanking();
    play::SaveScoreFile();
  }

  // 13.-14.
  chart::UnloadBMS(false);
  BringListBack();
}

}  // namespace songselect
