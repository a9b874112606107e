// The judgement display of one player: the image of the last judgement over the judge area,
// the combo number beside it, a combo that has just broken, and the badges (PRESSURE, NO MISS,
// MAX COMBO) or the combo graph. A step that cannot be drawn ends the display for the frame.
#include <cmath>
#include <string>

#include "core/clock.h"
#include "core/settings.h"
#include "draw/play_screen.h"
#include "draw/play_screen_parts.h"
#include "draw/primitives.h"
#include "draw/skin_positions.h"
#include "media/screen.h"
#include "platform/numbers.h"
#include "play/play_clock.h"
#include "play/play_screen_state.h"
#include "play/play_state.h"

namespace draw {

namespace {

constexpr uint32_t kKey = platform::kBltSrcColorKey;

// A badge clip at (x, y) by an unscaled copy with the colour key.
bool PutBadge(int32_t slot, int32_t x, int32_t y) { return PutClip(slot, x, y, kKey); }

}  // namespace

void DrawJudgeCombo(int32_t side, bool flash) {
  // 1.-3. Which player shows, and the end of a display older than a second.
  const int32_t a = play::JudgeDisplayPlayer(side, flash);
  if (a < 0) return;
  const play::PlayerStats& s = play::Stats[static_cast<size_t>(a)];
  const int32_t now = core::NowMs;
  const double chartPos = play::PlayClock.ChartPos;
  const bool still = core::Config.DontStretch;
  const int32_t d = core::MsSince(s.LastJudgeMs, now);

  // 4.-7. The judgement image, zoomed with the beat and stretched as it appears.
  float z = JudgeZoom(d, chartPos, still);
  const SkinPos& j = Positions.JudgePos[static_cast<size_t>(a)][static_cast<size_t>(s.LastJudge)];
  const SkinClip& k = SkinClips[j.Id];
  const platform::Rect dst = JudgeImageRect(j, k, d, chartPos, z, still);
  const int32_t badgeY = j.Y + k.Height;
  if (!StretchClipRect(k, k.CurrentRect, dst, kKey)) return;

  // 8. A broken combo rises one pixel every 10 ms beside the image, jittering.
  if (play::ComboBreakFrame(a, flash)) {
    const SkinNumFont& font = SkinNumFonts[Positions.ComboFont];
    platform::Surface* surface = nullptr;
    const int32_t x = dst.right - static_cast<int32_t>(std::floor(10 * ScreenRandom())) + 5;
    const int32_t y = j.Y - core::MsSince(s.ComboBreakStartMs, now) / 10;
    DrawNumberText(font, x, y, platform::FormatFloat(s.ComboBreakValue), 1, surface, 0);
  }

  // 9.-10. A combo of a multiple of 100 swells the digits for a second.
  z = 0;
  if (play::ComboMilestoneFrame(a, flash) && !still) z = MilestoneZoom(core::MsSince(s.ComboMilestoneStartMs, now));

  // 11.
  const int32_t count = std::min<int32_t>(s.ComboDigitCount, play::kComboDigitsMax - 1);
  if (count < 0) return;

  // 12. Fresh judgements swell the digits; a combo ending in 0 twice as much.
  float e = 0;
  z = ComboSwellZoom(d, s.ComboDigits[static_cast<size_t>(count)], z, still, e);

  // 13. The badges, or the combo graph: the current combo as a share of the longest one.
  if (flash) {
    const int32_t x = platform::RoundHalfEven32(dst.right + std::sqrt(static_cast<double>(e)));
    if (play::Options.OptPressure) {
      if (!PutBadge(Positions.PressureClip, x, badgeY)) return;
    } else if (s.Combo == s.MaxCombo) {
      const bool missed = s.JudgeCounts[3] != 0 || s.JudgeCounts[4] != 0;
      if (!PutBadge(missed ? Positions.MaxComboClip : Positions.NoMissClip, x, badgeY)) return;
    } else {
      if (!PutBadge(Positions.ComboGraphBgClip, dst.right, badgeY)) return;
      const SkinClip* graph = ClipOf(Positions.ComboGraphClip);
      if (!graph || s.MaxCombo == 0) return;
      platform::Rect bar = graph->CurrentRect;
      bar.right = static_cast<int32_t>(bar.left + static_cast<int64_t>(graph->Width) * s.Combo / s.MaxCombo);
      // A combo of 0 shows no bar; the digits still follow.
      if (HasArea(bar) && !PutClipRect(*graph, bar, dst.right, badgeY, kKey)) return;
    }
  }

  // 14. The digits in a row from the image's right edge, bobbing with the beat.
  const SkinNumFont& font = SkinNumFonts[Positions.ComboFont];
  platform::Surface* digits = SkinSurfaces[font.Surface].get();
  if (!digits || !media::ddsBack) return;
  int32_t x = dst.right;
  for (int32_t i = 0; i <= count; ++i) {
    const int32_t glyph = s.ComboDigits[static_cast<size_t>(i)] + 1;
    if (glyph < 1 || glyph > 10) return;
    const platform::Rect to = ComboDigitRect(i, count, x, j.Y, z, chartPos, font.Width, font.Height);
    const platform::Rect& from = font.Glyphs[static_cast<size_t>(glyph)];
    if (!StretchCut(digits, from, to, kKey)) return;
    x += font.Width;
  }
}

}  // namespace draw
