// The play screen's numbers and meters: BPM, play and total time, stage, percent, the title
// marquee, the frame rate, and per player the judgement counts, score, J-PTS, maximum combo,
// gauge number, fan, gauge bar with its background and the class image.
#include <cmath>
#include <cstdio>
#include <string>

#include "chart/chart_hooks.h"
#include "chart/chart_model.h"
#include "chart/chart_prepare.h"
#include "core/clock.h"
#include "core/settings.h"
#include "draw/play_screen.h"
#include "draw/play_screen_parts.h"
#include "draw/primitives.h"
#include "draw/skin_positions.h"
#include "media/screen.h"
#include "platform/numbers.h"
#include "play/judge.h"
#include "play/play_clock.h"
#include "play/play_state.h"

namespace draw {

namespace {

std::string Decimal(int64_t v) { return platform::FormatInt(v); }

// "00.0": at least two integer digits and one decimal (59.94 -> "59.9", 5 -> "05.0").
std::string FpsText(double fps) {
  char text[32];
  std::snprintf(text, sizeof text, "%04.1f", std::isfinite(fps) ? fps : 0.0);
  return text;
}

}  // namespace

void DrawFrameNumbers() {
  const auto& c = play::PlayClock;
  PutNumber(Positions.BpmPos, Decimal(static_cast<int64_t>(std::floor(c.EffectiveBpm))), Positions.BpmPos.P3);
  PutNumber(Positions.PlayPos, play::FormatMinSec(c.ElapsedMs), 0);
  PutNumber(Positions.PlayFullPos, play::FormatMinSec(chart::Prepared.SongLengthMs), 0);
  PutNumber(Positions.StagePos, Decimal(int64_t{chart::Options.CourseSongIndex} + 1), Positions.StagePos.P3);
  if (auto percent = ProgressPercent(c.ElapsedMs, chart::Prepared.SongLengthMs)) {
    PutNumber(Positions.CoursePos, Decimal(*percent), Positions.CoursePos.P3);
  }
  const std::string title = MarqueeText(chart::Prepared.ScrollerText, ScrollerPad, c.ElapsedMs);
  if (!title.empty()) DrawSysText(Positions.TitleRect.X, Positions.TitleRect.Y, title);
}

void DrawFpsNumber() { PutNumber(Positions.FpsPos, FpsText(media::Screen.FPS), 0); }

void DrawPlayerNumbers(int32_t p) {
  if (p < 0 || p > 1) return;
  const size_t pi = static_cast<size_t>(p);
  const play::PlayerStats& s = play::Stats[pi];
  const int32_t drawLimit = core::Config.DRAWLIMIT;
  if (drawLimit < 2) {
    for (int32_t kind = 0; kind <= 4; ++kind) {
      const SkinPos& pos = Positions.JudgeCountPos[pi][static_cast<size_t>(kind)];
      PutNumber(pos, Decimal(s.JudgeCounts[static_cast<size_t>(4 - kind)]), pos.P3);
    }
  }
  PutNumber(Positions.ScorePos[pi], Decimal(platform::RoundHalfEven64(s.ShownScore)), Positions.ScorePos[pi].P3);
  PutNumber(Positions.JPtsPos[pi], Decimal(platform::RoundHalfEven64(s.ShownJPts)), Positions.JPtsPos[pi].P3);
  if (drawLimit < 3) {
    PutNumber(Positions.MaxComboPos[pi], Decimal(s.MaxCombo), Positions.MaxComboPos[pi].P3);
    // The real gauge, not the eased one.
    const SkinPos& gauge = Positions.GaugeNumPos[pi];
    PutNumber(gauge, Decimal(static_cast<int64_t>(std::floor(s.Gauge))), gauge.P3);
  }
  if (drawLimit < 2) {
    const int32_t level = FanLevel(s.Gauge);
    if (level >= 0) {
      const SkinPos& fan = Positions.FanPos[pi][static_cast<size_t>(level)];
      PutClip(fan.Id, fan.X, fan.Y);
    }
    const SkinPos& bg = play::Options.ExGauge ? Positions.ExGaugePosBG[pi] : Positions.GaugePosBG[pi];
    PutClip(bg.Id, bg.X, bg.Y);
  }
  // The gauge bar, then its tip; the tip stays lit while the bar shrinks or flickers.
  const SkinPos& gp = play::Options.ExGauge ? Positions.ExGaugePos[pi] : Positions.GaugePos[pi];
  const SkinClip& k = SkinClips[gp.Id];
  const int32_t sinceJudge = core::MsSince(s.LastJudgeMs);
  const double u = sinceJudge > 300 ? ScreenRandom() : 0;
  if (auto g = GaugeBar(gp, k, Positions.GaugeStep, s.ShownGauge, sinceJudge, u)) {
    StretchClipRect(k, g->BarSrc, g->BarDst, kKeyWait);
    StretchClipRect(k, g->TipSrc, g->TipDst, kKeyWait);
  }
  if (drawLimit < 3) {
    const uint8_t cls = s.JPtsMax == 0 ? 6 : play::ClassFromRatio(s.JPts / static_cast<float>(s.JPtsMax));
    if (cls < kClasses) {
      const SkinPos& pos = Positions.ClassPos[pi][cls];
      PutClip(pos.Id, pos.X, pos.Y - ClassImageRise(play::PlayClock.ChartPos));
    }
  }
}

}  // namespace draw
