#include <algorithm>
#include <span>

#include "chart/chart_hooks.h"
#include "play/play_hooks.h"
#include "select/course_file.h"
#include "select/list_discovery.h"
#include "select/select_hooks.h"
#include "select/song_list.h"

namespace songselect {

namespace {

// The slots of the course that hold its songs: at most SongCount, and no more than were read.
std::span<chart::ChartHeader> CourseSongSlots() {
  const size_t count = std::min<size_t>(Course.SongCount, CourseSongs.size());
  return {CourseSongs.data(), count};
}

}  // namespace

void WireHooks() {
  chart::Hooks.CourseSongs = [] { return CourseSongSlots(); };
  play::Hooks.CourseSong = [](int32_t song) -> const chart::ChartHeader* {
    const std::span<chart::ChartHeader> songs = CourseSongSlots();
    if (song < 0 || static_cast<size_t>(song) >= songs.size()) return nullptr;
    return &songs[static_cast<size_t>(song)];
  };
}

void ResetAll() {
  ResetCourse();
  ResetSongList();
  ResetListDiscovery();
  ResetSelectHooks();
}

}  // namespace songselect
