// Names typed as characters: the course name in the course editor (state 9) and the player
// name of a new ranking entry (state 11). Characters arrive after their key's edge (the pump
// delivers the edge first), so the Enter that ends a typing has already gone through the key
// dispatch in the typing state; IgnoreNextEnter then drops the next Enter or ESC edge once, so
// that a key pressed to close the typing never also acts on the list behind it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace songselect {

// The course name becomes the course file's name (the name followed by ".kcl"), one file name
// of at most 255 bytes.
inline constexpr size_t kMaxCourseNameLength = 251;
// Characters a file name cannot hold on the systems course files travel to.
inline constexpr std::string_view kRefusedInFileName = "*/\\\":?<>|";
// A name typing ended with nothing typed.
inline constexpr char kDefaultCourseName[] = "NEW COURSE";
inline constexpr char kDefaultPlayerName[] = "VeXa :-";

// code: 32..127 a character, 8 Backspace, 13 Enter, 27 ESC (by reference).
void CourseNameKeyPress(int16_t& code);
void PlayerNameKeyPress(int16_t& code);

// The game window's typed character: to the course name in state 9, to the player name in
// state 11, ignored otherwise.
void GameWindowKeyPress(uint8_t character);

}  // namespace songselect
