#include "select/select_wiring.h"

#include <algorithm>

#include "chart/chart_resources.h"
#include "core/settings.h"
#include "media/input.h"
#include "media/screen.h"
#include "platform/pump.h"
#include "play/play_frame.h"
#include "play/play_state.h"
#include "play/ranking.h"
#include "play/score_file.h"
#include "select/course_file.h"
#include "select/key_dispatch.h"
#include "select/name_typing.h"
#include "select/select_hooks.h"
#include "select/song_list.h"
#include "select/song_preview.h"
#include "select/song_select_state.h"
#include "select/start_play.h"

namespace songselect {

namespace {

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
  media::DispatchKeyDown = [](int16_t& code) { DispatchKeyDown(code); };
  media::DispatchKeyUp = [](int16_t& code) { DispatchKeyUp(code); };
  platform::OnTypedChar = GameWindowKeyPress;

  // Until the play screen presents the play's frames itself, they are presented plainly.
  if (!play::Hooks.PresentFrame) play::Hooks.PresentFrame = [] { media::PresentFrame(false, false); };

  play::SelectedChartPath = [] {
    return CursorOnEntry() ? SongList[static_cast<size_t>(ListCursor)].FilePath : std::string();
  };
  play::RankHooks.MarkSelectedPlayed = [](bool cleared) {
    if (!CursorOnEntry()) return;
    ResizeListMarks();
    ListPlayed[static_cast<size_t>(ListCursor)] = 1;
    if (cleared) ListCleared[static_cast<size_t>(ListCursor)] = 1;
  };

  LinkCourseSongs();
  play::FrameHook.CourseSong = [](int32_t song) -> const chart::ChartHeader* {
    if (song < 0 || song >= Course.SongCount || static_cast<size_t>(song) >= CourseSongs.size()) return nullptr;
    return &CourseSongs[static_cast<size_t>(song)];
  };
  // The course reader draws the loading screen between its songs.
  chart::ResourceLinks.DrawLoading = [] {
    if (Hooks.DrawLoading) {
      Hooks.DrawLoading();
    } else {
      media::PresentFrame(false, false);
    }
  };

  InstallSelectTimers();
}

}  // namespace songselect
