#include "select/song_select_state.h"

#include "select/song_preview.h"

namespace songselect {

void ResetSongSelectState() {
  Running = false;
  ButtonRepeatCode = 0;
  ButtonRepeatPressMs = 0;
  ButtonRepeatLastMs = 0;
  WheelScroll = 0;
  WheelSlide = 1;
  WheelSlideTarget = 1;
  WheelIntroMs = 0;
  WheelIntroLastMs = 0;
  ClearCheckIndex = 0;
  CursorMoveMs = 0;
  LastJukeListIndex = 0;
  JukeFileName.clear();
  ListFilter = 0;
  AutoScratch = 0;
  MainTitle.clear();
  SubTitle.clear();
  ListMessageText.clear();
  ListMessageStartMs = 0;
  StarKeyHeld = false;
  CtrlHeld = false;
  IgnoreNextEnter = false;
  LastHiSpeedKeyMs = 0;
  SkinListIndex = 0;
  SkinMapIndex = {};
  WindowInactive = false;
  SelectBgmVolume = -6000;
  timPlayCurSong.SetEnabled(false);
  timPostFadeEnd.SetEnabled(false);
  PreviewTimerOn = false;
  CoursePickSlot = 0;
  CourseEditCount = 0;
  CourseEditName.clear();
  CourseEditStars = 0;
  CourseEditRow = -2;
  SavedCourseCursor = 0;
  CourseNameOpening = false;
}

}  // namespace songselect
