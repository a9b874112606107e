// Entering a play into the chart's ranking, with the name-entry screen when it placed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "play/play_hooks.h"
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

// What one frame shows, in drawing order over a black screen. nowMs drives the blinking.
std::vector<NameEntryText> BuildNameEntryFrame(int32_t place, int32_t nowMs);

// Shows the name entry until the typing ends it (GameState leaves 11): one frame drawn
// (Hooks.DrawNameEntry) and presented per pass, the typing running inside the presentation.
void RunNameEntry(int32_t place);

void ResetRanking();  // PlayerName (tests)

}  // namespace play
