#include <algorithm>
#include <span>

#include "chart/chart_hooks.h"
#include "core/log.h"
#include "draw/bga.h"
#include "media/media_hooks.h"
#include "media/screen.h"
#include "play/play_hooks.h"
#include "play/play_state.h"
#include "select/course_file.h"
#include "select/key_dispatch.h"
#include "select/list_discovery.h"
#include "select/screens_wiring.h"
#include "select/select_hooks.h"
#include "select/song_list.h"
#include "select/song_select.h"
#include "select/song_select_state.h"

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

void WireHooks() {
  chart::Hooks.CourseSongs = [] { return CourseSongSlots(); };
  play::Hooks.CourseSong = [](int32_t song) -> const chart::ChartHeader* {
    const std::span<chart::ChartHeader> songs = CourseSongSlots();
    if (song < 0 || static_cast<size_t>(song) >= songs.size()) return nullptr;
    return &songs[static_cast<size_t>(song)];
  };

  media::Hooks.DispatchKeyDown = [](int16_t& code) { DispatchKeyDown(code); };
  media::Hooks.DispatchKeyUp = [](int16_t& code) { DispatchKeyUp(code); };
  media::Hooks.ReloadSelectImages = [] {
    if (Hooks.LoadSS) Hooks.LoadSS();
  };

  // A refused chart: the reason is on the loading screen's status line now; the play road
  // shows it again on the list it goes back to.
  chart::Hooks.ChartRefused = [](const std::string& title, const std::string& text) {
    core::WriteLog("- " + title);
    play::ShowMessage(title);
  };
  // The course reader draws the loading screen between its songs.
  chart::Hooks.DrawLoading = [] {
    if (Hooks.DrawLoading) {
      Hooks.DrawLoading();
    } else {
      media::PresentFrame(false, false);
    }
  };

  play::Hooks.SelectedChartPath = [] {
    return CursorOnEntry() ? SongList[static_cast<size_t>(ListCursor)].FilePath : std::string();
  };
  play::Hooks.MarkSelectedPlayed = [](bool cleared) {
    if (!CursorOnEntry()) return;
    ResizeListMarks();
    ListPlayed[static_cast<size_t>(ListCursor)] = 1;
    if (cleared) ListCleared[static_cast<size_t>(ListCursor)] = 1;
  };

  // The stage picture the BGA code holds (loaded through the chart layer's hooks).
  Hooks.StagePicture = [] { return static_cast<const platform::Surface*>(draw::ddsStagePicture.get()); };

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
