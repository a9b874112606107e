#include "select/name_typing.h"

#include <string>
#include <string_view>

#include "core/game_state.h"
#include "play/play_state.h"
#include "play/ranking.h"
#include "select/song_select_state.h"

namespace songselect {

namespace {

bool Printable(int16_t code) { return code >= 32 && code <= 127; }

// One character, also a multi-byte one (a name may come from the settings or a course file).
void RemoveLastCharacter(std::string& text) {
  while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) text.pop_back();
  if (!text.empty()) text.pop_back();
}

}  // namespace

void CourseNameKeyPress(int16_t& code) {
  if (Printable(code) && kRefusedInFileName.find(static_cast<char>(code)) != std::string_view::npos) {
    play::ShowMessage("sorry, can't use " + std::string(1, static_cast<char>(code)) + " for filename.");
    return;
  }
  if (Printable(code)) {
    // The name and ".kcl" must stay one file name; a longer one could not be saved.
    if (CourseEdit.CourseEditName.size() >= kMaxCourseNameLength) {
      play::ShowMessage("sorry, the course name can't be any longer.");
      return;
    }
    CourseEdit.CourseEditName.push_back(static_cast<char>(code));
    return;
  }
  if (code == 8) {
    RemoveLastCharacter(CourseEdit.CourseEditName);
    return;
  }
  if (code == 13 || code == 27) {
    if (!CourseEdit.CourseNameOpening) {
      // A course without a name would be saved as the hidden file ".kcl".
      if (CourseEdit.CourseEditName.empty()) CourseEdit.CourseEditName = kDefaultCourseName;
      core::GameState = core::kStateCourseEditor;
    }
    CourseEdit.CourseNameOpening = false;
    Keys.IgnoreNextEnter = true;
  }
}

void PlayerNameKeyPress(int16_t& code) {
  Keys.IgnoreNextEnter = true;
  if (Printable(code)) {
    play::PlayerName.push_back(static_cast<char>(code));
    return;
  }
  if (code == 8) {
    RemoveLastCharacter(play::PlayerName);
    return;
  }
  if (code == 13 || code == 27) {
    if (play::PlayerName.empty()) play::PlayerName = kDefaultPlayerName;
    core::GameState = core::kStateSongList;  // ends the ranking's name entry
  }
}

void GameWindowKeyPress(uint8_t character) {
  int16_t code = character;
  if (core::GameState == core::kStateCourseName) {
    CourseNameKeyPress(code);
  } else if (core::GameState == core::kStateNameEntry) {
    PlayerNameKeyPress(code);
  }
}

}  // namespace songselect
