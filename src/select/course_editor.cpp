/*
 * Keeps one course in memory while it is edited: key presses change it, each frame draws it, and
 * F10 writes it out. The song slots live in CourseSongs, but CourseEditCount decides how many of
 * them are songs, so code that changes one has to keep the other in step. Opening copies the
 * loaded header into the CourseEdit fields, and saving copies them back into Course before the
 * file is written. A song is picked in another game state, and the next key or frame here finds
 * out whether the pick brought one. Both entry points therefore settle the pick and clamp the
 * cursor row before they use either.
 */
#include "select/course_editor.h"

#include <algorithm>
#include <limits>
#include <string_view>

#include "chart/chart_hooks.h"
#include "chart/chart_resources.h"
#include "core/clock.h"
#include "core/game_state.h"
#include "core/log.h"
#include "core/utils.h"
#include "draw/primitives.h"
#include "media/screen.h"
#include "platform/numbers.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "platform/ttf.h"
#include "play/play_state.h"
#include "select/bitmap_text.h"
#include "select/course_file.h"
#include "select/interface_sounds.h"
#include "select/key_dispatch.h"
#include "select/list_discovery.h"
#include "select/list_keys.h"
#include "select/name_typing.h"
#include "select/song_list.h"
#include "select/song_preview.h"
#include "select/song_select_state.h"

namespace songselect {

namespace {

constexpr int16_t kCodeInsert = 210;
constexpr int16_t kCodeDelete = 211;
constexpr int16_t kCodeF10 = 68;

// The count comes from the edit state, not from CourseSongs.size(), which can be larger or
// smaller. The add row's number is this count, so it shifts with every insertion and removal.
int32_t Count() { return CourseEdit.CourseEditCount; }
bool IsSongRow(int32_t row) { return row >= 0 && row < Count(); }
bool IsAddRow(int32_t row) { return row == Count(); }

// Slots 0 .. n - 1 exist (the array may hold more, which are not songs).
void EnsureSlots(size_t n) {
  // Only grows the array; spare slots past n are left as they are.
  if (CourseSongs.size() < n) CourseSongs.resize(n, EmptyCourseSlot());
}

// A pick that ended without a song (ESC in the lists) takes back the slot the add row made.
void SettlePick() {
  // The flag is cleared on the first call after a pick, so a slot is judged once. It is not set
  // when an existing song is being replaced, so cancelling that leaves the song in place.
  if (!CourseEditor.CoursePickAdded) return;
  CourseEditor.CoursePickAdded = false;
  const int32_t slot = CourseEdit.CoursePickSlot;
  // An empty FilePath is the sign that no song was chosen.
  if (IsSongRow(slot) && static_cast<size_t>(slot) < CourseSongs.size() &&
      CourseSongs[static_cast<size_t>(slot)].FilePath.empty()) {
    CourseRemoveSong(slot);
    CourseEdit.CourseEditRow = slot;  // the add row again
  }
}

void StartPick(int32_t slot) {
  PlayInterfaceSound("FADE");
  core::GameState = core::kStateCoursePick;
  // The add row refuses a 256th song, so slots end at 254 and the number fits the byte.
  CourseEdit.CoursePickSlot = static_cast<uint8_t>(slot);
  LoadJukeList();
}

// Save must work out its path before this runs, because CourseEditFolder falls back to the default
// folder once CourseEditPath is empty.
void CloseEditor() {
  CourseEditor.CourseEditPath.clear();
  CourseEditor.CoursePickAdded = false;
  // The course list is checked again for the marks of its courses.
  Wheel.ClearCheckIndex = 0;
}

void Save() {
  // 1.-2. Empty slots go first; the next F10 saves what is left.
  bool removed = false;
  // Runs from the last slot down, because a removal shifts the later slots, and those have been
  // checked already. With A, empty, empty, B, slot 2 goes first and B moves to 2, then slot 1 goes
  // and B ends at 1.
  for (int32_t i = Count() - 1; i >= 0; --i) {
    // A counted slot that the array does not reach is treated as empty too.
    if (static_cast<size_t>(i) >= CourseSongs.size() || CourseSongs[static_cast<size_t>(i)].FilePath.empty()) {
      CourseRemoveSong(i);
      removed = true;
    }
  }
  if (removed) {
    play::ShowMessage("Null items has removed. please re-press F10 key");
    return;
  }
  // A course needs a song to play and a name that is one file name; neither failure touches a
  // file.
  if (Count() == 0) {
    play::ShowMessage("ERROR: A COURSE WITHOUT SONGS CAN'T BE SAVED. add one with Enter on [ADD NEW SONG]");
    return;
  }
  std::string why;
  const std::string path = CourseFilePathFor(CourseEditFolder(), CourseEdit.CourseEditName, &why);
  if (path.empty()) {
    play::ShowMessage("ERROR: CAN'T SAVE THE COURSE: " + why);
    return;
  }
  // 3.
  PlayInterfaceSound("SOUNDCHANGE");
  core::WriteLog("[CreateCourse]");
  // SaveCourseFile takes no course argument: it encodes the globals Course and CourseSongs, so the
  // header has to be filled in before the call.
  Course.Stars = CourseEdit.CourseEditStars;
  Course.SongCount = CourseEdit.CourseEditCount;
  // Summed in 64 bits and then held to the 32-bit field: two lengths of 2000000000 ms give
  // 2147483647 instead of overflowing.
  int64_t total = 0;
  for (int32_t i = 0; i < Count(); ++i) total += CourseSongs[static_cast<size_t>(i)].LengthMs;
  Course.TotalMs = static_cast<int32_t>(std::clamp<int64_t>(total, std::numeric_limits<int32_t>::min(),
                                                            std::numeric_limits<int32_t>::max()));
  // Nothing of the edited songs is cleared until the write has succeeded, so after a failure F10
  // can simply be pressed again.
  if (!SaveCourseFile(path)) {
    core::WriteLog("- not saved: " + path);
    play::ShowMessage("ERROR: CAN'T WRITE " + core::GetFileNamePart(path) + ". the course is still open.");
    return;
  }
  // 4.
  core::WriteLog("Saved.");
  UpdateCourseList();
  core::WriteLog("ListUpdate");
  CourseSongs.clear();
  CourseEdit.CourseEditCount = 0;
  core::GameState = core::kStateCourseList;
  chart::CourseEditing = false;
  Course.SongCount = 0;
  CloseEditor();
  core::WriteLog("OK");
}

// Any key other than Down is handled as Up. Plain moves stay within -2 and the add row; with Ctrl
// the song itself moves and the cursor follows it.
void MoveRow(int16_t key) {
  const int32_t row = CourseEdit.CourseEditRow;
  if (key == kCodeDown) {
    // On the last song Ctrl+Down does nothing, as the slot below is the add row. On the name and
    // stars rows Ctrl is ignored and the cursor moves down as usual.
    if (Keys.CtrlHeld && IsSongRow(row)) {
      if (row < Count() - 1) {
        CourseSwapSongs(row, row + 1);
        CourseEdit.CourseEditRow = row + 1;
        PlayInterfaceSound("SOUNDCHANGE");
      }
      return;
    }
    if (Keys.CtrlHeld && IsAddRow(row)) return;
    CourseEdit.CourseEditRow = std::min(row + 1, Count());
    PlayInterfaceSound("SOUNDCHANGE");
    return;
  }
  // Up
  if (Keys.CtrlHeld) {
    // Both ends are excluded: the first song has no song above it, and the add row is no song.
    // With 3 songs, Ctrl+Up works on rows 1 and 2.
    if (row >= 1 && row <= Count() - 1) {
      CourseSwapSongs(row, row - 1);
      CourseEdit.CourseEditRow = row - 1;
      PlayInterfaceSound("SOUNDCHANGE");
    }
    return;
  }
  CourseEdit.CourseEditRow = std::max(row - 1, -2);
  PlayInterfaceSound("SOUNDCHANGE");
}

}  // namespace

void OpenCourseEditor(const std::string& path) {
  chart::CourseEditing = true;
  CourseLoad(path, false);
  CourseEditor.CourseEditPath = path;
  CourseEditor.CoursePickAdded = false;
  CourseEdit.CoursePickSlot = 0;
  // Count and stars are copied from the header that CourseLoad has just filled, so these lines
  // must stay after it.
  CourseEdit.CourseEditCount = Course.SongCount;
  CourseEdit.CourseEditStars = Course.Stars;
  CourseEdit.CourseEditRow = -2;
  CourseEdit.SavedCourseCursor = ListCursor;
  core::GameState = core::kStateCourseEditor;
}

void CourseRemoveSong(int32_t row) {
  if (!IsSongRow(row)) return;
  const int32_t count = Count() - 1;
  CourseEdit.CourseEditCount = static_cast<uint8_t>(count);
  // The shift below reads one slot past the new count, so the array must first reach the old
  // count.
  EnsureSlots(static_cast<size_t>(count) + 1);
  for (int32_t i = row; i <= count - 1; ++i) CourseSongs[static_cast<size_t>(i)] = CourseSongs[static_cast<size_t>(i) + 1];
  // Also drops spare slots behind the songs. Removing row 1 of A, B, C leaves A, C and a size of
  // 2.
  CourseSongs.resize(static_cast<size_t>(count));
}

void CourseInsertSong(int32_t row) {
  if (row < 0 || row > Count() || Count() >= kMaxCourseSongs) return;
  const int32_t count = Count() + 1;
  CourseEdit.CourseEditCount = static_cast<uint8_t>(count);
  CourseSongs.resize(static_cast<size_t>(count) + 2, EmptyCourseSlot());
  // Copies from the top down so that each slot is read before it is overwritten. Inserting at row
  // 1 of A, B moves B to slot 2 and then empties slot 1.
  for (int32_t i = count - 1; i >= row; --i) CourseSongs[static_cast<size_t>(i) + 1] = CourseSongs[static_cast<size_t>(i)];
  CourseSongs[static_cast<size_t>(row)] = EmptyCourseSlot();
}

// Negative rows are ignored, but rows past the last song are not: missing slots are created.
// Callers check against the count, as MoveRow does.
void CourseSwapSongs(int32_t a, int32_t b) {
  if (a < 0 || b < 0) return;
  EnsureSlots(static_cast<size_t>(std::max(a, b)) + 1);
  std::swap(CourseSongs[static_cast<size_t>(a)], CourseSongs[static_cast<size_t>(b)]);
}

void CreateCourse(int16_t& key) {
  // Settling can change both the count and the cursor row, so it comes before the clamp and before
  // row is read.
  SettlePick();
  CourseEdit.CourseEditRow = std::clamp(CourseEdit.CourseEditRow, -2, Count());
  const int32_t row = CourseEdit.CourseEditRow;
  switch (key) {
    case kCodeEscape:
      LeaveCourseEditorUnsaved();
      CloseEditor();
      return;
    case kCodeEnter:
      if (row == -2) {
        PlayInterfaceSound("FADE");
        // While the flag is set, another Enter plays the sound but does not switch the state
        // again.
        if (!CourseEdit.CourseNameOpening) {
          core::GameState = core::kStateCourseName;
          CourseEdit.CourseNameOpening = true;
        }
      } else if (IsAddRow(row)) {
        if (Count() >= kMaxCourseSongs) {
          play::ShowMessage("sorry, a course holds at most 255 songs.");
          return;
        }
        // The new slot (empty until a song is picked) stands at the end.
        CourseSongs.resize(static_cast<size_t>(Count()) + 1, EmptyCourseSlot());
        // resize fills only the slots it creates; a spare slot already standing here could hold an
        // old record, which SettlePick would take for a picked song.
        CourseSongs[static_cast<size_t>(Count())] = EmptyCourseSlot();
        const int32_t slot = Count();
        CourseEdit.CourseEditCount = static_cast<uint8_t>(slot + 1);
        CourseEditor.CoursePickAdded = true;
        StartPick(slot);
      } else if (IsSongRow(row)) {
        CourseEditor.CoursePickAdded = false;
        StartPick(row);
      }
      return;
    case kCodeRight:
      if (row == -1) {
        PlayInterfaceSound("FADE");
        CourseEdit.CourseEditStars = static_cast<uint8_t>(CourseEdit.CourseEditStars + 1);  // 255 + 1 gives 0
      }
      return;
    case kCodeLeft:
      if (row == -1) {
        PlayInterfaceSound("FADE");
        uint8_t& stars = CourseEdit.CourseEditStars;
        if (stars > 0) stars = static_cast<uint8_t>(stars - 1);
      }
      return;
    case kCodeDelete:
      // On the add row the key makes its sound but changes nothing.
      if (IsSongRow(row) || IsAddRow(row)) {
        PlayInterfaceSound("FADE");
        if (IsSongRow(row)) CourseRemoveSong(row);
      }
      return;
    case kCodeInsert:
      if (IsSongRow(row) || IsAddRow(row)) {
        PlayInterfaceSound("FADE");
        if (IsSongRow(row)) {
          if (Count() >= kMaxCourseSongs) {
            play::ShowMessage("sorry, a course holds at most 255 songs.");
          } else {
            // The empty slot takes the cursor's row and the song there moves down one. If it is
            // never filled, Save removes it.
            CourseInsertSong(row);
          }
        }
      }
      return;
    case kCodeDown:
    case kCodeUp:
      MoveRow(key);
      return;
    case kCodeF10:
      Save();
      return;
    default:
      return;
  }
}

std::string CourseEditFolder() {
  if (!CourseEditor.CourseEditPath.empty()) {
    std::string folder = core::GetPathPart(CourseEditor.CourseEditPath);
    // CourseFilePathFor adds its own slash. A folder part that is empty or just "/" falls through
    // to the default folder.
    if (!folder.empty() && folder.back() == '/') folder.pop_back();
    if (!folder.empty()) return folder;
  }
  return core::DataPath() + "/courselist";
}

std::string CourseFilePathFor(const std::string& folder, const std::string& name, std::string* why) {
  auto refuse = [&](std::string reason) {
    if (why) *why = std::move(reason);
    return std::string();
  };
  if (name.empty()) return refuse("the course has no name.");
  for (char c : name) {
    // Where char is signed, the bytes of Japanese UTF-8 text are negative and would pass for
    // control characters below 32 without this cast.
    const auto u = static_cast<unsigned char>(c);
    if (u < 32 || u == 127) return refuse("the name holds a control character.");
    if (kRefusedInFileName.find(c) != std::string_view::npos) return refuse("sorry, can't use " + std::string(1, c) + " for filename.");
  }
  if (name.size() > kMaxCourseNameLength) return refuse("the name is too long for a file name.");
  const std::string file = name + ".kcl";
  // The dots are tested on the bare name, since with the extension "." becomes "..kcl", an
  // ordinary file name.
  if (name == "." || name == ".." || !platform::IsSafeComponent(file)) return refuse("the name can't be a file name.");
  return folder + "/" + file;
}

std::string CourseEditorHint(int32_t row, int32_t state, int32_t count) {
  if (row == -2) return state == core::kStateCourseName ? "コース名を入力してください. Enterで決定." : "Enterでコース名入力. ";
  if (row == -1) return "←→キーで☆の数を決めてください. 表示のみで難易度には影響しません.";
  if (row == count) return "Enterキーを押すと新規に曲を追加します.";
  return "Enterキーを押すと曲の変更. Delキーで曲を削除. Insキーで追加. Ctrl+↑↓でアイテム移動";
}

void DrawCourseEditor() {
  // 1.-4.
  core::GetTime();
  // Settling here as well makes a cancelled pick's empty slot disappear with the next frame,
  // without waiting for a key.
  SettlePick();
  const int32_t now = core::NowMs;
  const bool typing = core::GameState == core::kStateCourseName;
  // The double remainder keeps the phase within 0 to 999 even when the clock is negative: -300
  // gives 700, so the mark shows.
  const std::string mark = typing && ((now % 1000) + 1000) % 1000 > 500 ? "_" : "";
  SelectBgmFadeIn();
  CourseEdit.CourseEditRow = std::clamp(CourseEdit.CourseEditRow, -2, Count());
  platform::Surface* back = media::ddsBack.get();
  if (!back) {
    media::PresentFrame(false, false);
    return;
  }
  // 5.
  back->BltColorFill(platform::Rect{0, 0, 640, 480}, 0);
  // 6. The selected row's label is left out about 100 ms of every 500.
  const bool blinkOff = ((now % 500) + 500) % 500 <= 100;
  const auto shown = [&](int32_t row) { return !(CourseEdit.CourseEditRow == row && blinkOff); };
  const int32_t w = media::Screen.SysCharW;
  draw::DrawSysText(0, 10, "quelvatori COURSE EDITOR");
  if (shown(-2)) draw::DrawSysText(30, 30, "COURSE NAME: ");
  draw::DrawSysText(30 + 13 * w, 30, BitmapFontText(CourseEdit.CourseEditName) + mark);
  if (shown(-1)) draw::DrawSysText(30, 45, "STARS : ");
  draw::DrawSysText(30 + 13 * w, 45, std::string(CourseEdit.CourseEditStars, '*'));
  // With an 8-pixel "sys" font a title is cut to 300 \ 8 - 10 = 27 characters.
  const size_t titleChars = w > 0 ? static_cast<size_t>(std::max(0, 300 / w - 10)) : std::string::npos;
  for (int32_t i = 0; i < Count(); ++i) {
    if (!shown(i)) continue;
    // Stands in for a counted slot that the array does not hold, so the row is drawn as an empty
    // song.
    static const chart::ChartHeader kNoSong = EmptyCourseSlot();
    const chart::ChartHeader& song = static_cast<size_t>(i) < CourseSongs.size() ? CourseSongs[static_cast<size_t>(i)] : kNoSong;
    std::string number = platform::FormatInt(i + 1);
    while (number.size() < 3) number.insert(number.begin(), '0');
    const std::string title = platform::Utf8Left(BitmapFontText(song.Title), titleChars);
    draw::DrawSysText(30, 90 + 15 * i, number + ". [" + platform::FormatInt(song.PlayLevel) + "] " + title);
    draw::DrawSysText(330, 90 + 15 * i, "/ " + BitmapFontText(song.Artist));
  }
  if (shown(Count())) draw::DrawSysText(30, 90 + 15 * Count(), "[ A D D   N E W   S O N G ]");
  // Follows the gap between the stars and the songs: rows -2, -1, 0 and 1 give y 30, 45, 90 and
  // 105, matching the labels above.
  draw::DrawSysText(10, 60 + 15 * CourseEdit.CourseEditRow + (CourseEdit.CourseEditRow >= 0 ? 30 : 0), ">>");
  // 7. In the back buffer's own font and colour (Japanese: the window font has the glyphs).
  platform::DrawTextAt(*back, 0, 430, CourseEditorHint(CourseEdit.CourseEditRow, core::GameState, Count()));
  // 8.
  draw::DrawSysText(400 + static_cast<int32_t>(((now / 100) % 4 + 4) % 4), 10, "[ESC]Exit [F10]Save");
  // 9.
  media::PresentFrame(false, false);
}

// Resets the opened path and the pick flag; the rows, count and stars in CourseEdit and the slots
// in CourseSongs are left alone.
void ResetCourseEditor() { CourseEditor = {}; }

}  // namespace songselect
