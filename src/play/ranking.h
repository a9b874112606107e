// Entering a play into the chart's ranking, with the name-entry screen when it placed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "play/score_file.h"

namespace play {

// The name offered for a new ranking entry; the song select sets it from the setting MyName
// and its name typing edits it.
inline std::string PlayerName;

inline constexpr int32_t kNameLength = 8;

// The result of player 1 as a ranking entry (also the result record of a replay).
RankingEntry BuildResultEntry(const std::string& name);

// Index of the place a score takes, or -1. Scores are compared at the width they are stored
// in, so a play equal to a stored score does not displace it.
int32_t FindRankingPlace(float score);

// Marks the played chart, enters the play at its place (with the name entry) unless the play
// was altered. Returns the place taken, or -1.
int32_t UpdateRanking();

// ---- the name-entry screen ----------------------------------------------------------------

struct NameEntryText {
  int32_t X = 0;
  int32_t Y = 0;
  std::string Text;
  bool ScoreFont = false;  // the skin's player-1 score number font, padded to PadWidth digits
  int32_t PadWidth = 0;
  bool operator==(const NameEntryText&) const = default;
};

// What one frame shows, in drawing order over a black screen. nowMs drives the blinking.
std::vector<NameEntryText> BuildNameEntryFrame(int32_t place, int32_t nowMs);

struct RankingHooks {
  // Marks the selected song-list row as played, and as cleared (the song select).
  std::function<void(bool cleared)> MarkSelectedPlayed;
  // Fills the back buffer black and draws the texts (the draw engine).
  std::function<void(const std::vector<NameEntryText>&)> DrawNameEntry;
};
inline RankingHooks RankHooks{};

// Shows the name entry until the typing ends it (GameState leaves 11). Without a frame
// presenter nothing can be typed, so it ends at once.
void RunNameEntry(int32_t place);

void ResetRanking();  // PlayerName and the hooks (tests)

}  // namespace play
