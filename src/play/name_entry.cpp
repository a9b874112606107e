/*
 * Shows the ranking table with one row open for typing, and holds the caller until the typing is
 * over. Each pass trims the shared PlayerName, builds the whole screen as a list of positioned
 * texts, hands it to the drawing hook and presents it. Key and character handlers run outside this
 * code and end the loop by changing GameState.
 */
#include <cmath>

#include "core/clock.h"
#include "core/game_state.h"
#include "core/utils.h"
#include "media/media_hooks.h"
#include "media/screen.h"
#include "platform/numbers.h"
#include "platform/platform_hooks.h"
#include "platform/text.h"
#include "play/play_hooks.h"
#include "play/play_state.h"
#include "play/ranking.h"

namespace play {

namespace {

// The % operator keeps the sign of v, so a negative clock value would upset the blinking: -300 by
// 1000 gives -300, made 700 here.
int32_t PositiveMod(int32_t v, int32_t m) {
  int32_t r = v % m;
  return r < 0 ? r + m : r;
}

// Basic's Format(v, "00000"): rounded, at least `digits` digits.
std::string ZeroPadded(double v, int digits) {
  int64_t n = std::isfinite(v) ? platform::RoundHalfEven64(v) : 0;
  bool negative = n < 0;
  std::string s = platform::FormatInt(negative ? -n : n);
  // Zeros go in before the sign is put back, so -12 with 5 digits reads "-00012"; longer numbers
  // are not cut.
  if (s.size() < static_cast<size_t>(digits)) s.insert(0, static_cast<size_t>(digits) - s.size(), '0');
  return negative ? "-" + s : s;
}

// Format(v, "0.0") & "x": one decimal. 1.25 -> "1.2x", -1 -> "-1.0x".
std::string SpeedText(float v) {
  int64_t tenths = std::isfinite(v) ? platform::RoundHalfEven64(static_cast<double>(v) * 10) : 0;
  // The sign is split off first because -5 / 10 is 0 and would lose it: -0.5 has to read "-0.5x".
  bool negative = tenths < 0;
  int64_t a = negative ? -tenths : tenths;
  return (negative ? "-" : "") + platform::FormatInt(a / 10) + "." + platform::FormatInt(a % 10) + "x";
}

std::string ScoreText(double v) {
  return platform::FormatInt(std::isfinite(v) ? platform::RoundHalfEven64(v) : 0);
}

}  // namespace

std::vector<NameEntryText> BuildNameEntryFrame(int32_t place, int32_t nowMs) {
  std::vector<NameEntryText> out;
  auto text = [&](int32_t x, int32_t y, std::string s) { out.push_back({x, y, std::move(s), false, 0}); };
  auto score = [&](int32_t x, int32_t y, double v) { out.push_back({x, y, ScoreText(v), true, 6}); };

  text(10, 30, "YOU RANKED IN " + platform::FormatInt(place + 1) + core::GetOrdinalSuffix(place + 1) + " !");
  text(20, 60, "NO");
  text(40, 60, "NAME");
  text(160, 60, "SCORE");
  text(240, 60, "J-PTS");
  text(290, 60, "COMBO");
  text(340, 60, "HS");
  text(370, 60, "RHS");
  text(420, 60, "CLASS");
  for (int32_t j = 0; j < kRankingPlaces; ++j) {
    int32_t y = 80 + 30 * j;
    text(20, y, platform::FormatInt(j + 1));
    // The open row takes its figures from PlayerName and Stats[0], not from the table, so the
    // table's entry at this index is never shown.
    if (j == place) {
      text(40, y, PlayerName + (PositiveMod(nowMs, 1000) > 500 ? "_" : ""));
      text(300, y, "<<<");
      text(340, y, "ENTER YOUR NAME");
      // Score and J-PTS blink: drawn for 450 ms, then left out for the last 50 ms of every half
      // second.
      if (PositiveMod(nowMs, 500) < 450) {
        score(160, y, Stats[0].Score);
        text(240, y, ZeroPadded(Stats[0].JPts, 5));
      }
    } else {
      const RankingEntry& e = ScoreTable.RankingTable[static_cast<size_t>(j)];
      text(40, y, e.Name);
      score(160, y, e.Score);
      text(240, y, ZeroPadded(e.JPts, 5));
      text(290, y, ZeroPadded(e.MaxCombo, 3));
      text(340, y, SpeedText(e.HiSpeed));
      text(370, y, SpeedText(e.PlaySpeed));
    }
  }
  return out;
}

void RunNameEntry(int32_t place) {
  core::GameState = core::kStateNameEntry;
  // The entry ends by the typing: Enter or Escape through the key dispatch, or a typed
  // character's handler. Without either nothing could end it, so it ends at once.
  if (!media::Hooks.DispatchKeyDown && !platform::Hooks.OnTypedChar) {
    core::GameState = core::kStateSongList;
    return;
  }
  // Nothing in the body sets GameState, so a handler must do it or the loop never returns.
  while (core::GameState == core::kStateNameEntry) {
    // Trimmed before drawing, so characters typed during the previous frame never show beyond the
    // limit.
    PlayerName = platform::Utf8Left(PlayerName, kNameLength);
    int32_t now = core::GetTime();
    std::vector<NameEntryText> frame = BuildNameEntryFrame(place, now);
    if (Hooks.DrawNameEntry) Hooks.DrawNameEntry(frame);
    media::PresentFrame(false, false);
  }
  // The typing may have added characters in the last frame.
  PlayerName = platform::Utf8Left(PlayerName, kNameLength);
}

}  // namespace play
