#include "select/song_preview.h"

#include <algorithm>

#include "chart/chart_hooks.h"
#include "chart/chart_loader.h"
#include "chart/chart_model.h"
#include "chart/chart_resources.h"
#include "core/game_state.h"
#include "core/settings.h"
#include "platform/pump.h"
#include "play/play_clock.h"
#include "play/play_frame.h"
#include "play/play_state.h"
#include "select/course_file.h"
#include "select/interface_sounds.h"
#include "select/list_keys.h"
#include "select/song_list.h"
#include "select/song_select_state.h"

namespace songselect {

namespace {

// The select music goes down 50 per tick while the preview plays, to -2050 after 41 ticks.
constexpr int32_t kDuckFloor = -2000;
constexpr int32_t kDuckStep = 50;
constexpr int32_t kOneBeat = 48;

bool PreviewSoundChannel(int32_t channel) { return channel == chart::kChannelBgm || play::IsNoteLane(channel); }

// The sounds of the first note (or background sound) and of everything within one beat after
// it; returns the position to start at (the first object's when there is no such object).
int32_t LoadOpeningSounds() {
  const int32_t count = std::min<int32_t>(chart::ObjectCount, static_cast<int32_t>(chart::ChartObjects.size()));
  int32_t first = -1;
  for (int32_t i = 0; i < count; ++i) {
    const chart::ChartObject& o = chart::ChartObjects[static_cast<size_t>(i)];
    if (!PreviewSoundChannel(o.Channel)) continue;
    if (first < 0) {
      first = i;
    } else if (o.Pos > chart::ChartObjects[static_cast<size_t>(first)].Pos + kOneBeat) {
      break;
    }
    chart::LoadWav(o.Value);
  }
  if (first >= 0) return chart::ChartObjects[static_cast<size_t>(first)].Pos;
  return count > 0 ? chart::ChartObjects[0].Pos : 0;
}

void PreviewSong() {
  auto& c = core::Config;
  const bool courseMode = chart::Options.CourseMode;
  const int32_t wavLoadMode = c.WAVLoadmode;
  const bool noBga = c.NoBGA;
  core::SavedState = core::kStateSongList;
  chart::Options.CourseMode = false;
  c.WAVLoadmode = 1;  // sounds on demand
  c.NoBGA = true;
  chart::Options.LoadCancel = false;

  chart::UnloadBMS(false);
  chart::BMSInit();
  const std::string path = SongList[static_cast<size_t>(ListCursor)].FilePath;
  if (chart::BMSLoad(path) < 1) chart::Options.LoadCancel = true;
  if (!chart::Options.LoadCancel) {
    play::SeekPlayPosition(LoadOpeningSounds(), true);
    play::Flags.StopRequest = false;
    play::Flags.Playing = true;
    c.UserPlay = false;
    c.PlayKeySound = true;  // the notes sound by themselves
    SetPreviewTimer(true);
  }
  core::GameState = core::SavedState;
  c.NoBGA = noBga;
  chart::Options.CourseMode = courseMode;
  c.WAVLoadmode = wavLoadMode;
}

}  // namespace

void StartPreview() {
  // Only the song list and the course list preview; a delay that runs out on another screen
  // (a loading screen, a play) must not touch the chart or the play's slimmed-down mode.
  const int32_t state = core::GameState;
  if (state != core::kStateSongList && state != core::kStateCourseList) return;
  if (core::Config.BMSPreview == 0) return;
  if (play::Flags.Playing && !play::Flags.StopRequest) return;
  if (ListCursor < 0 || ListCursor > SongListLast) return;
  // A preview still running (its stop asked for) is ended cleanly before the next starts.
  if (PreviewTimerOn) StopPreview();
  chart::Options.MinimumMode = true;
  if (state == core::kStateCourseList) {
    if (IsNewCourseEntry(ListCursor)) {
      CourseSongs.clear();
    } else {
      CourseLoad(SongList[static_cast<size_t>(ListCursor)].FilePath, false);
      CourseEdit.CourseEditName = SongList[static_cast<size_t>(ListCursor)].Title;
    }
    return;
  }
  PreviewSong();
}

void SetPreviewTimer(bool on) {
  if (on) {
    platform::SetWindowTimer(platform::kGameWindow, kPreviewTimerId, kPreviewTimerMs,
                             [](platform::WindowHandle, uint32_t) { PreviewTimerProc(); });
  } else {
    platform::KillWindowTimer(platform::kGameWindow, kPreviewTimerId);
  }
  PreviewTimerOn = on;
}

void PreviewTimerProc() {
  if (play::Flags.Playing && GameWindow.SelectBgmVolume >= kDuckFloor) {
    GameWindow.SelectBgmVolume -= kDuckStep;
    SetInterfaceSoundVolume("SELECTBGM", GameWindow.SelectBgmVolume);
  }
  play::PlayFrame();
  if (play::Flags.StopRequest || !play::Flags.Playing) StopPreview();
}

void StopPreview() {
  if (PreviewTimerOn) {
    SetPreviewTimer(false);
    play::ShowMessage("PLAY STOP");
    core::Config.PlayKeySound = false;
    core::Config.UserPlay = true;
    chart::UnloadBMS(false);
  }
  play::Flags.Playing = false;
}

void SelectBgmFadeIn() {
  if (play::Flags.Playing || GameWindow.SelectBgmVolume >= 0) return;
  // Full volume is 0: a step past it would be a volume the sound refuses (-30 + 50 gives 0).
  GameWindow.SelectBgmVolume = std::min(GameWindow.SelectBgmVolume + kDuckStep, 0);
  SetInterfaceSoundVolume("SELECTBGM", GameWindow.SelectBgmVolume);
}

}  // namespace songselect
