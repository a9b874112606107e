/*
 * Puts the select state groups back to their default values and stops both one-shot timers without
 * touching their intervals.
 */
#include "select/song_select_state.h"

#include "select/song_preview.h"

namespace songselect {

void ResetSongSelectState() {
  Loop = {};
  Wheel = {};
  ListScreen = {};
  Keys = {};
  GameWindow = {};
  timPlayCurSong.SetEnabled(false);
  timPostFadeEnd.SetEnabled(false);
  PreviewTimerOn = false;
  CourseEdit = {};
}

}  // namespace songselect
