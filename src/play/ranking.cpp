#include "play/ranking.h"

#include <algorithm>
#include <limits>

#include "chart/chart_hooks.h"
#include "core/settings.h"
#include "platform/text.h"
#include "play/judge.h"
#include "play/play_state.h"

namespace play {

namespace {

// The file keeps counts and the combo in 16 bits; a longer play shows the largest it can hold.
int16_t Saturate16(int32_t v) {
  return static_cast<int16_t>(std::clamp<int32_t>(v, std::numeric_limits<int16_t>::min(),
                                                  std::numeric_limits<int16_t>::max()));
}

uint8_t Bit(bool on, uint8_t value) { return on ? value : 0; }

}  // namespace

RankingEntry BuildResultEntry(const std::string& name) {
  const PlayerStats& s = Stats[0];
  const core::Settings& c = core::Config;
  RankingEntry e;
  e.Cleared = s.Gauge >= 80;
  e.Name = platform::Utf8Left(name, kNameLength);
  e.Score = static_cast<float>(s.Score);
  e.JPts = s.JPts;
  e.HiSpeed = s.ComboHiSpeed ? -1.0f : c.RandomHiSpeed[0] ? 0.0f : c.ActHiSpeed[0];
  e.PlaySpeed = c.RealHiSpeed;
  e.MaxCombo = Saturate16(s.MaxCombo);
  e.ClassIndex = ResultClass(0);
  e.NoteOptionBits = Bit(c.Hidden, 1) | Bit(c.Sudden, 2) | Bit(c.Stealth, 4);
  e.RandomOptionBits = Bit(chart::Options.OptRandom, 1) | Bit(Options.OptExRandom, 2);
  e.ScrollOptionBits = Bit(c.Accel, 1) | Bit(c.Vexa, 2) | Bit(Options.OptPressure, 4);
  for (size_t i = 0; i < e.Counts.size(); ++i) e.Counts[i] = Saturate16(s.JudgeCounts[i]);
  return e;
}

int32_t FindRankingPlace(float score) {
  for (int32_t i = 0; i < kRankingPlaces; ++i) {
    if (score > ScoreTable.RankingTable[static_cast<size_t>(i)].Score) return i;
  }
  return -1;
}

int32_t UpdateRanking() {
  bool cleared = Stats[0].Gauge >= 80;
  if (Hooks.MarkSelectedPlayed) Hooks.MarkSelectedPlayed(cleared);
  if (cleared) ScoreTable.ChartCleared = true;
  // The play's score is 64-bit; the table holds 32-bit floats. Comparing at the table's width
  // keeps a tie a tie (100000.3 is stored as 100000.296875 and must not displace itself).
  int32_t place = FindRankingPlace(static_cast<float>(Stats[0].Score));
  if (place < 0 || Flags.PlayAltered) return -1;
  for (int32_t i = kRankingPlaces - 1; i > place; --i) {
    ScoreTable.RankingTable[static_cast<size_t>(i)] =
        ScoreTable.RankingTable[static_cast<size_t>(i - 1)];
  }
  RunNameEntry(place);
  ScoreTable.RankingTable[static_cast<size_t>(place)] = BuildResultEntry(PlayerName);
  return place;
}

void ResetRanking() {
  PlayerName.clear();
}

}  // namespace play
