#include "select/list_keys.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "chart/chart_hooks.h"
#include "chart/chart_resources.h"
#include "chart/chart_model.h"
#include "core/clock.h"
#include "core/game_state.h"
#include "core/log.h"
#include "core/settings.h"
#include "core/utils.h"
#include "media/screen.h"
#include "platform/paths.h"
#include "play/play_clock.h"
#include "play/play_state.h"
#include "play/replay.h"
#include "play/score_file.h"
#include "select/course_editor.h"
#include "select/course_file.h"
#include "select/interface_sounds.h"
#include "select/key_dispatch.h"
#include "select/list_discovery.h"
#include "select/list_sort.h"
#include "select/select_hooks.h"
#include "select/song_list.h"
#include "select/song_preview.h"
#include "select/song_select.h"
#include "select/song_select_state.h"

namespace songselect {

namespace {

using core::GameState;

bool HasEntry(int32_t index) { return index >= 0 && index <= SongListLast && static_cast<size_t>(index) < SongList.size(); }

const chart::ChartHeader* EntryAt(int32_t index) {
  return HasEntry(index) ? &SongList[static_cast<size_t>(index)] : nullptr;
}

void RestartPreviewDelay() {
  timPlayCurSong.SetEnabled(false);
  timPlayCurSong.SetEnabled(true);
}

// Shows a copy of one of the discovered lists.
void ShowList(const std::vector<chart::ChartHeader>& entries, int32_t last) {
  ClearList();
  SongList = entries;
  SongListLast = std::min<int32_t>(last, static_cast<int32_t>(SongList.size()) - 1);
  SongList.resize(static_cast<size_t>(SongListLast + 1));
  ResizeListMarks();
}

// ---- option cycles (one press moves one row down, the last row wraps to the first) ----

struct NoteOptionRow {
  bool hidden, sudden, stealth;
};
// off -> Hidden -> Sudden -> Hidden and Sudden -> Stealth -> off
constexpr std::array<NoteOptionRow, 5> kNoteOptionCycle{{
    {.hidden = false, .sudden = false, .stealth = false},
    {.hidden = true, .sudden = false, .stealth = false},
    {.hidden = false, .sudden = true, .stealth = false},
    {.hidden = true, .sudden = true, .stealth = false},
    {.hidden = false, .sudden = false, .stealth = true},
}};

template <typename Row, size_t N, typename Same>
size_t NextRow(const std::array<Row, N>& rows, Same same) {
  for (size_t i = 0; i < N; ++i) {
    if (same(rows[i])) return (i + 1) % N;
  }
  return 0;  // a combination outside the cycle (from the settings file): back to off
}

void CycleNoteOption() {
  auto& c = core::Config;
  const NoteOptionRow next = kNoteOptionCycle[NextRow(kNoteOptionCycle, [&](const NoteOptionRow& r) {
    return r.hidden == c.Hidden && r.sudden == c.Sudden && r.stealth == c.Stealth;
  })];
  c.Hidden = next.hidden;
  c.Sudden = next.sudden;
  c.Stealth = next.stealth;
}

// Two flags cycled off -> first -> second -> off.
void CycleTwo(bool& first, bool& second) {
  const bool wasFirst = first && !second;
  const bool wasSecond = second && !first;
  first = !first && !second;
  second = wasFirst;
  if (wasSecond) first = second = false;
}

bool IsJukeListState() { return GameState == core::kStateJukeLists || GameState == core::kStateCoursePick; }

// The juke list under the cursor in JukeLists, found by its file (the screen may be sorted).
int32_t JukeListIndexOf(const chart::ChartHeader& entry) {
  for (int32_t i = 0; i <= JukeListsLast && static_cast<size_t>(i) < JukeLists.size(); ++i) {
    if (JukeLists[static_cast<size_t>(i)].FilePath == entry.FilePath) return i;
  }
  return ListCursor;
}

bool ExGaugeModifierHeld() { return ShiftHeld() || play::Lanes[12].LaneHeld; }

void OpenJukeList(int16_t code) {
  const chart::ChartHeader* entry = EntryAt(ListCursor);
  if (!entry) return;
  ListScreen.LastJukeListIndex = JukeListIndexOf(*entry);
  ListScreen.JukeFileName = core::GetFileNamePart(entry->FilePath);
  LoadSongList();
  if (SongListLast < 0) CycleListFilter();
  Wheel.ClearCheckIndex = 0;
  timPlayCurSong.SetEnabled(false);
  if (SongListLast < 0) {
    // Nothing to play in it: back to the juke lists, and say so on that screen.
    LoadJukeList();
    ShowListMessage("ERROR: NO FILES WILL BE ABLE TO PLAY. returning to Jukelist.");
    return;
  }
  // Shift+Enter plays the list as an endless run; not while a song is picked for a course.
  if (code == kCodeEnter && ExGaugeModifierHeld() && !chart::CourseEditing) {
    play::Options.EndlessPlay = true;
    play::Options.ExGauge = true;
    StopInterfaceSound("SELECTBGM");
    StopPreview();
    timPlayCurSong.SetEnabled(false);
    DecideStep();
    return;
  }
  GameState = core::kStateSongList;
  ListCursor = 0;
  RestartWheelIntro();
  PlayInterfaceSound("FADE");
  ResetListRowFlags();
  MoveCursor(0);
  RestartPreviewDelay();
}

void DecideCourse() {
  if (IsNewCourseEntry(ListCursor)) {
    chart::CourseEditing = true;
    CourseEdit.CoursePickSlot = 0;
    CourseEdit.CourseEditCount = 0;
    CourseEdit.CourseEditName = "NEW COURSE";
    CourseEdit.CourseEditStars = 3;
    CourseSongs.clear();
    GameState = core::kStateCourseEditor;
    CourseEdit.CourseEditRow = -2;
    return;
  }
  if (!EntryAt(ListCursor)) return;
  DecideStep();
}

void DecideSong() {
  const chart::ChartHeader* entry = EntryAt(ListCursor);
  if (!entry) return;
  if (chart::CourseEditing) {
    const uint8_t slot = CourseEdit.CoursePickSlot;
    if (CourseSongs.size() <= slot) CourseSongs.resize(static_cast<size_t>(slot) + 1, EmptyCourseSlot());
    CourseSongs[slot] = *entry;
    PlayInterfaceSound("FADE");
    StopPreview();
    timPlayCurSong.SetEnabled(false);
    play::Flags.Playing = false;
    GameState = core::kStateCourseEditor;
    return;
  }
  if (!core::FileExists(platform::ResolvePath(entry->FilePath))) return;
  if (core::Config.ShowRec && !core::FileExists(platform::ResolvePath(play::ReplayFileName(entry->FilePath)))) {
    ShowListMessage("RECORD NOT EXISTS. CAN'T START PLAYING!");
    return;
  }
  StopInterfaceSound("SELECTBGM");
  StopPreview();
  timPlayCurSong.SetEnabled(false);
  play::Options.ExGauge = ExGaugeModifierHeld();
  DecideStep();
}

void DeleteCourseUnderCursor() {
  const chart::ChartHeader* entry = EntryAt(ListCursor);
  // The new-course entry has no file; the list is rebuilt all the same.
  if (entry && !entry->FilePath.empty() && platform::IsRegularFile(entry->FilePath)) {
    platform::RemoveFile(entry->FilePath);
  }
  UpdateCourseList();
}

void Sort(void (*sort)(), const char* message) {
  sort();
  play::ShowMessage(message);
}

}  // namespace

bool IsNewCourseEntry(int32_t index) {
  const chart::ChartHeader* entry = EntryAt(index);
  return entry != nullptr && entry->FilePath.empty();
}

void SongSelectKeyDown(int16_t& code) {
  // 1. ESC: back to the course editor while a song is picked for it, otherwise the end.
  if (code == kCodeEscape) {
    if (chart::CourseEditing) {
      StopPreview();
      timPlayCurSong.SetEnabled(false);
      play::Flags.Playing = false;
      GameState = core::kStateCourseEditor;
      return;
    }
    CloseGameWindow();
    return;
  }
  // 2. Controller buttons as list keys.
  if (code > 255) code = MapButtonToKey(code);
  // 3.
  const int32_t state = GameState;
  auto& c = core::Config;
  switch (code) {
    case 14:  // Backspace
      if (state == core::kStateSongList) CycleListFilter();
      return;
    case 67:  // F9
      CycleAutoScratch();
      return;
    case 68:  // F10
      chart::Options.ForcedPlayer = chart::Options.ForcedPlayer >= 3
                                        ? 0
                                        : static_cast<uint8_t>(chart::Options.ForcedPlayer + 1);
      return;
    case 57:  // Space
      if (state == core::kStateCourseList && EntryAt(ListCursor) && !IsNewCourseEntry(ListCursor)) {
        const std::string path = SongList[static_cast<size_t>(ListCursor)].FilePath;
        OpenCourseEditor(path);
      }
      return;
    case 59:  // F1
      PlayInterfaceSound("PTSCOUNT");
      CycleNoteOption();
      return;
    case 60:  // F2
      PlayInterfaceSound("PTSCOUNT");
      CycleTwo(chart::Options.OptRandom, play::Options.OptExRandom);
      return;
    case 79: Sort(SortListByLevel, "Sorted by LEVEL"); return;    // numeric pad 1
    case 80: Sort(SortListByGenre, "Sorted by GENRE"); return;    // numeric pad 2
    case 81: Sort(SortListByTitle, "Sorted by TITLE"); return;    // numeric pad 3
    case 75: Sort(SortListByArtist, "Sorted by ARTIST"); return;  // numeric pad 4
    case 63:  // F5
      PlayInterfaceSound("PTSCOUNT");
      chart::Options.Opt4DMode = !chart::Options.Opt4DMode;
      play::ShowMessage(std::string("4DMODE: ") + (chart::Options.Opt4DMode ? "True" : "False"));
      return;
    case 64:  // F6: off -> show the replay -> record one -> off
      CycleTwo(c.ShowRec, c.UserRec);
      PlayInterfaceSound("PTSCOUNT");
      return;
    case 61:  // F3
      PlayInterfaceSound("PTSCOUNT");
      CycleTwo(c.Accel, c.Vexa);
      return;
    case 62:  // F4
      PlayInterfaceSound("PTSCOUNT");
      play::Options.OptHalfJudgeLine = !play::Options.OptHalfJudgeLine;
      return;
    case 88:  // F12
      PlayInterfaceSound("PTSCOUNT");
      play::Options.OptPressure = !play::Options.OptPressure;
      return;
    case kCodeTab:
      // Picking a song for a course ends with a pick or ESC, not on another list screen.
      if (chart::CourseEditing) return;
      if (state == core::kStateSongList || state == core::kStateJukeLists) {
        EnterCourseMode();
        play::Flags.TransitionStartMs = core::GetTime();
        play::Flags.TransitionEffect = 21;
      } else if (state == core::kStateCourseList) {
        LoadJukeList();
        chart::Options.CourseMode = false;
        chart::CourseEditing = false;
        play::Flags.TransitionStartMs = core::GetTime();
        play::Flags.TransitionEffect = 22;
      }
      return;
    case kCodeLeft:
      if (state == core::kStateSongList) LoadJukeList();
      return;
    case kCodeDown: MoveCursor(-1); return;
    case kCodeUp: MoveCursor(1); return;
    case kCodePageDown: MoveCursor(-5); return;
    case kCodePageUp: MoveCursor(5); return;
    case 211:  // Delete
      if (state == core::kStateCourseList) DeleteCourseUnderCursor();
      return;
    case kCodeRight:
      if (IsJukeListState()) OpenJukeList(code);
      return;
    case kCodeEnter:
      if (IsJukeListState()) {
        OpenJukeList(code);
      } else if (state == core::kStateCourseList) {
        DecideCourse();
      } else if (state == core::kStateSongList) {
        DecideSong();
      }
      return;
    default:
      return;
  }
}

void DecideStep() {
  // The preview never runs on into a decision, whatever was decided.
  StopPreview();
  timPlayCurSong.SetEnabled(false);
  PlayInterfaceSound("SONGDECIDE");
  if (media::ddsBack && media::ddsCapture) {
    media::ddsCapture->BltFast(0, 0, *media::ddsBack, platform::Rect{0, 0, 640, 480}, platform::kBltWait);
  }
  play::Flags.ExitAfterTransition = 1;
  timPostFadeEnd.SetEnabled(true);
}

void MoveCursor(int32_t rows) {
  if (rows != 0) {
    Wheel.WheelScroll = std::clamp(Wheel.WheelScroll + static_cast<float>(rows), -5.0f, 5.0f);
    ListCursor -= rows;
  }
  Course.SongCount = 0;
  Loop.ButtonRepeatLastMs = core::GetTime();
  ReleaseStagePictureFile();
  Wheel.CursorMoveMs = core::NowMs;
  PlayInterfaceSound("SOUNDCHANGE");
  play::Flags.StopRequest = true;
  play::PlayClock.EffectiveBpm = 0;
  chart::NoteCount = {0, 0};
  // An empty list has no entry to wrap onto.
  if (SongListLast < 0) {
    ListCursor = 0;
    return;
  }
  const int32_t count = SongListLast + 1;
  ListCursor %= count;
  if (ListCursor < 0) ListCursor += count;
  if (chart::Options.CourseMode && !chart::CourseEditing) {
    CourseSongs.clear();
    CourseEdit.CourseEditName = SongList[static_cast<size_t>(ListCursor)].Title;
  }
  SplitTitle();
  play::LoadScoreFile();
  RestartPreviewDelay();
}

void LoadJukeList() {
  core::WriteLog("[Load JukeList]");
  GameState = core::kStateJukeLists;
  ShowList(JukeLists, JukeListsLast);
  ListCursor = HasEntry(ListScreen.LastJukeListIndex) ? ListScreen.LastJukeListIndex : 0;
  RestartWheelIntro();
  ResetListRowFlags();
  ReleaseStagePictureFile();
  play::Flags.StopRequest = true;
  PlayInterfaceSound("FADE");
}

void EnterCourseMode() {
  core::WriteLog(">TAB Pressed - COURSE MODE");
  GameState = core::kStateCourseList;
  chart::Options.CourseMode = true;
  ShowList(CourseLists, CourseListsLast);
  ListCursor = 0;
  core::WriteLog("CourseList Loaded");
  RestartWheelIntro();
  ResetListRowFlags();
  Course.SongCount = 0;
  ReleaseStagePictureFile();
  play::Flags.StopRequest = true;
  PlayInterfaceSound("PTSCOUNT");
}

void LoadSongList() {
  ClearList();
  if (ListScreen.LastJukeListIndex >= 0 && ListScreen.LastJukeListIndex <= JukeListsLast &&
      static_cast<size_t>(ListScreen.LastJukeListIndex) < JukeLists.size()) {
    LoadListFile(JukeLists[static_cast<size_t>(ListScreen.LastJukeListIndex)].FilePath, true);
  }
  if (ListScreen.ListFilter == 0) return;
  // Dropped in place, order kept; the marks move with their entries.
  size_t kept = 0;
  for (size_t i = 0; i < SongList.size(); ++i) {
    if (SongList[i].Player != ListScreen.ListFilter) continue;
    if (kept != i) {
      SongList[kept] = std::move(SongList[i]);
      if (i < ListCleared.size()) ListCleared[kept] = ListCleared[i];
      if (i < ListPlayed.size()) ListPlayed[kept] = ListPlayed[i];
      if (i < ListHasReplay.size()) ListHasReplay[kept] = ListHasReplay[i];
    }
    ++kept;
  }
  SongList.resize(kept);
  SongListLast = static_cast<int32_t>(kept) - 1;
  ResizeListMarks();
}

int16_t CycleListFilter() {
  do {
    ListScreen.ListFilter = ListScreen.ListFilter >= 4 ? 0 : static_cast<int16_t>(ListScreen.ListFilter + 1);
    LoadSongList();
  } while (ListScreen.ListFilter != 0 && SongListLast < 0);
  return ListScreen.ListFilter;
}

void CycleAutoScratch() {
  ListScreen.AutoScratch = ListScreen.AutoScratch >= 3 ? 0 : static_cast<int16_t>(ListScreen.AutoScratch + 1);
  SetAutoScratch(static_cast<int16_t>(ListScreen.AutoScratch & 1), static_cast<int16_t>(ListScreen.AutoScratch & 2));
}

void SetAutoScratch(int16_t p1, int16_t p2) {
  play::Lanes[16].AutoLane = p1 != 0;
  play::Lanes[26].AutoLane = p2 != 0;
}

void SplitTitleText(const std::string& title, std::string& mainTitle, std::string& subTitle) {
  static constexpr std::array<std::string_view, 10> kOpen{"-", "\"", "<", "[", "(", "（", "［", "＜", "～", "－"};
  static constexpr std::array<std::string_view, 10> kClose{"-", "\"", ">", "]", ")", "）", "］", "＞", "～", "－"};
  mainTitle.clear();
  subTitle.clear();
  for (size_t k = 0; k < kOpen.size(); ++k) {
    const std::string blankOpen = " " + std::string(kOpen[k]);
    if (const size_t p = title.rfind(blankOpen); p != std::string::npos) {
      mainTitle = title.substr(0, p);
      subTitle = title.substr(p + 1);
      break;
    }
    const std::string_view close = kClose[k];
    if (title.size() > close.size() && std::string_view(title).ends_with(close)) {
      const std::string_view before = std::string_view(title).substr(0, title.size() - close.size());
      if (const size_t p = before.rfind(kOpen[k]); p != std::string_view::npos) {
        mainTitle = title.substr(0, p);
        subTitle = title.substr(p);
        break;
      }
    }
  }
  if (mainTitle.empty()) {
    mainTitle = title;
    subTitle.clear();
  }
}

void SplitTitle() {
  const chart::ChartHeader* entry = EntryAt(ListCursor);
  SplitTitleText(entry ? entry->Title : std::string(), ListScreen.MainTitle, ListScreen.SubTitle);
}

void ResetListRowFlags() {
  if (Hooks.ResetListRowFlags) Hooks.ResetListRowFlags();
}

void LeaveCourseEditorUnsaved() {
  GameState = core::kStateCourseList;
  chart::CourseEditing = false;
  UpdateCourseList();
  ListCursor = HasEntry(CourseEdit.SavedCourseCursor) ? CourseEdit.SavedCourseCursor : 0;
}

}  // namespace songselect
