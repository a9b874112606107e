// The screen state the main loop shows and every key dispatch follows. The song select owns the
// list states, the play engine sets 3 and 4, the ranking 11; it lives here, at the bottom, so that
// every layer reads it directly (the overlay of frame presentation, the navigation repeat of the
// input poll, the chart loader's playing test).
#pragma once

#include <cstdint>

namespace core {

// --- Screen state group ------------------------------------------------------------------------
// Values 1 and 2 are not used. 8 is replaced at once by 6 (the course editor picks a song in 0).
inline constexpr int32_t kStateSongList = 0;
inline constexpr int32_t kStatePlaying = 3;
inline constexpr int32_t kStatePlayEnded = 4;
inline constexpr int32_t kStateResult = 5;
inline constexpr int32_t kStateJukeLists = 6;
inline constexpr int32_t kStateCourseList = 7;
inline constexpr int32_t kStateCoursePick = 8;
inline constexpr int32_t kStateCourseName = 9;
inline constexpr int32_t kStateCourseEditor = 10;
inline constexpr int32_t kStateNameEntry = 11;
inline constexpr int32_t kStateAutoPlayPage = 12;

inline int32_t GameState = kStateSongList;
// The list state a play returns to (0 a song, 7 a course), and the state the escape key
// restores on the autoplay page.
inline int32_t SavedState = kStateSongList;

inline void ResetGameState() {
  GameState = kStateSongList;
  SavedState = kStateSongList;
}

}  // namespace core
