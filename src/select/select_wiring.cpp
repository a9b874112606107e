#include "select/select_wiring.h"

#include <algorithm>
#include <span>

#include "chart/chart_hooks.h"
#include "core/settings.h"
#include "media/input.h"
#include "media/media_hooks.h"
#include "media/screen.h"
#include "platform/platform_hooks.h"
#include "platform/pump.h"
#include "play/play_hooks.h"
#include "select/course_file.h"
#include "select/key_dispatch.h"
#include "select/list_discovery.h"
#include "select/name_typing.h"
#include "select/screens_wiring.h"
#include "select/select_hooks.h"
#include "select/song_list.h"
#include "select/song_preview.h"
#include "select/song_select_state.h"
#include "select/start_play.h"

namespace songselect {

namespace {

// The slots of the course that hold its songs: at most SongCount, and no more than were read.
std::span<chart::ChartHeader> CourseSongSlots() {
  const size_t count = std::min<size_t>(Course.SongCount, CourseSongs.size());
  return {CourseSongs.data(), count};
}

bool CursorOnEntry() {
  return ListCursor >= 0 && ListCursor <= SongListLast && static_cast<size_t>(ListCursor) < SongList.size();
}

}  // namespace

void InstallSelectTimers() {
  timPlayCurSong.SetInterval(static_cast<uint32_t>(std::max(core::Config.PreviewDelay, 1)));
  timPlayCurSong.SetEnabled(false);
  timPlayCurSong.SetCallback([] {
    timPlayCurSong.SetEnabled(false);
    StartPreview();
  });
  timPostFadeEnd.SetInterval(10);
  timPostFadeEnd.SetEnabled(false);
  timPostFadeEnd.SetCallback([] {
    timPostFadeEnd.SetEnabled(false);
    StartSelected();
  });
}

void WireHooks() {
  media::Hooks.DispatchKeyDown = [](int16_t& code) { DispatchKeyDown(code); };
  media::Hooks.DispatchKeyUp = [](int16_t& code) { DispatchKeyUp(code); };
  platform::Hooks.OnTypedChar = GameWindowKeyPress;

  play::Hooks.SelectedChartPath = [] {
    return CursorOnEntry() ? SongList[static_cast<size_t>(ListCursor)].FilePath : std::string();
  };
  play::Hooks.MarkSelectedPlayed = [](bool cleared) {
    if (!CursorOnEntry()) return;
    ResizeListMarks();
    ListPlayed[static_cast<size_t>(ListCursor)] = 1;
    if (cleared) ListCleared[static_cast<size_t>(ListCursor)] = 1;
  };

  chart::Hooks.CourseSongs = [] { return CourseSongSlots(); };
  play::Hooks.CourseSong = [](int32_t song) -> const chart::ChartHeader* {
    const std::span<chart::ChartHeader> songs = CourseSongSlots();
    if (song < 0 || static_cast<size_t>(song) >= songs.size()) return nullptr;
    return &songs[static_cast<size_t>(song)];
  };
  // The course reader draws the loading screen between its songs.
  chart::Hooks.DrawLoading = [] {
    if (Hooks.DrawLoading) {
      Hooks.DrawLoading();
    } else {
      media::PresentFrame(false, false);
    }
  };

  InstallSelectTimers();
}

void ResetAll() {
  ResetCourse();
  ResetSongList();
  ResetListDiscovery();
  ResetSongSelectState();
  ResetScreens();
  ResetSelectHooks();
}

}  // namespace songselect
