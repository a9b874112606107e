#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "chart/chart_hooks.h"
#include "chart/chart_model.h"
#include "chart/chart_prepare.h"
#include "core/clock.h"
#include "core/game_state.h"
#include "core/log.h"
#include "core/romaji.h"
#include "core/settings.h"
#include "play/engine_links.h"
#include "play/judge.h"
#include "play/play_clock.h"
#include "play/play_frame.h"
#include "play/play_screen_state.h"
#include "play/play_hooks.h"
#include "play/play_state.h"
#include "play/replay.h"
#include "media/input.h"
#include "media/screen.h"
#include "platform/message_box.h"
#include "platform/numbers.h"
#include "platform/pump.h"
#include "platform/surface.h"

namespace play {

namespace {

constexpr int32_t kIntroLetterMs = 70;      // one new title letter every 70 ms
constexpr int32_t kIntroMinimumMs = 1000;   // "R E A D Y ?" stays at least this long

using core::MsSince;

void ResetPlayerForPlay(PlayerStats& s) {
  s.Combo = 0;
  s.MaxCombo = 0;
  s.Score = 0;
  s.ShownScore = 0;
  s.JPts = 0;
  s.ShownJPts = 0;
  s.JPtsMax = 0;
  s.LastJudge = kJudgeNone;
  s.LastJudgeMs = 0;
  s.JudgeCounts = {};
  s.Gauge = Options.ExGauge ? 100.0f : 22.0f;
  s.ShownGauge = s.Gauge;
  // The display triggers of the previous play do not show in this one.
  s.ComboBreakShown = false;
  s.ComboMilestoneShown = false;
  s.ComboDigitCount = -1;
}

void ResetHiSpeedLinks() {
  for (size_t p = 0; p < 2; ++p) {
    if (core::Config.RandomHiSpeed[p] || Stats[p].ComboHiSpeed) {
      core::Config.ActHiSpeed[p] = 1.0f;
      Stats[p].HiSpeedTarget = 0;
    }
  }
}

void CaptureBackBuffer() {
  if (media::ddsBack && media::ddsCapture) {
    media::ddsCapture->BltFast(0, 0, *media::ddsBack, platform::Rect{0, 0, 640, 480}, platform::kBltWait);
  }
}

// The intro presents with the overlay: the status message line and the frame counter.
void Present() { media::PresentFrame(false, false); }

void RunIntro() {
  const int32_t t0 = core::NowMs;
  std::string letters = core::ConvertToRomaji(chart::CurrentChart.Title);
  IntroLayout layout = Hooks.GetIntroLayout ? Hooks.GetIntroLayout() : IntroLayout{};
  const int32_t columns = layout.CharW > 0 ? layout.ClipWidth / layout.CharW : 0;
  const int32_t y = layout.Y - 5 * layout.CharH;
  const int32_t count = static_cast<int32_t>(letters.size());
  for (;;) {
    PlayClock.PlayStartMs = core::GetTime();  // the clock stays at position 0
    if (Hooks.DrawPlayScreen) {
      Hooks.DrawPlayScreen();
    } else {
      PlayScreenStateSteps();
    }
    const int32_t e = MsSince(t0);
    if (Hooks.DrawSysText) {
      for (const auto& l : IntroLetters(letters, e, columns, layout.CharW, layout.X)) {
        Hooks.DrawSysText(std::string(1, l.Letter), l.X, y);
      }
    }
    Present();
    SmoothTimerProc(false);
    const int32_t n = e / kIntroLetterMs;
    // The whole title has passed and "R E A D Y ?" has shown for a second.
    if (n >= (count - 1) + columns &&
        static_cast<int32_t>(static_cast<uint32_t>(PlayClock.PlayStartMs) -
                             static_cast<uint32_t>(media::OnScreenMessage.MessageStartMs)) >= kIntroMinimumMs) {
      break;
    }
  }
}

}  // namespace

std::vector<IntroLetter> IntroLetters(const std::string& letters, int32_t e, int32_t columns,
                                      int32_t charW, int32_t x0) {
  std::vector<IntroLetter> out;
  if (columns <= 0 || e < 0) return out;
  const int32_t n = e / kIntroLetterMs;
  const double f = static_cast<double>(e % kIntroLetterMs) / kIntroLetterMs;
  const int32_t k = columns - 5;
  const int32_t count = static_cast<int32_t>(letters.size());
  auto put = [&](int32_t i, double x) {
    if (i >= 0 && i < count) out.push_back({letters[static_cast<size_t>(i)], platform::RoundHalfEven32(x)});
  };
  // Leaving to the left, then the ones in place, then the one arriving from the right
  // (from 4 characters out): 10 columns, 8 px, e = 735: n = 10, f = 0.5, letter 5 at
  // 40 - 0.25 * 8 = 38, letters 6..9 at 48..72, letter 10 at 0.125 * 32 + 0 = 4.
  if (n - k >= 0) put(n - k, ((n - k) % columns) * charW - f * f * charW + x0);
  for (int32_t i = std::max(0, n - k + 1); i <= n - 1; ++i) put(i, (i % columns) * charW + x0);
  put(n, (1 - f) * (1 - f) * (1 - f) * charW * 4 + (n % columns) * charW + x0);
  return out;
}

void ShowMessage(const std::string& text) {
  auto& m = media::OnScreenMessage;
  m.MessageShown = true;
  m.MessageStartMs = core::GetTime();
  m.MessageText = text;
}

void ClearKeyState() {
  for (auto& l : Lanes) l.LaneHeld = false;
  for (size_t code = 0; code <= 400 && code < media::Input.KeyDownFlags.size(); ++code) {
    media::Input.KeyDownFlags[code] = false;
  }
}

void EndPlayAfterFade() {
  if (Flags.ExitAfterTransition == 1) Flags.StopRequest = true;
}

void FatalError(const std::string& title, const std::string& text) {
  const std::string full = text + "\n\nI'm sorry, I can't continue, but this error is fatal.";
  // The screen goes (the window is hidden with it) and the sound device, then the box; the
  // message-box sink falls back to stderr where no window can show it.
  media::ReleaseDirectX();
  platform::ShowMessageBox(full, title, platform::MessageBoxKind::kError);
  if (Hooks.ExitApp) Hooks.ExitApp();
  std::exit(1);
}

void InitPlayState() {
  // 1. Graphs, holds and lanes.
  for (auto& s : Stats) {
    s.GaugeGraph = {};
    s.ComboGraph = {};
  }
  for (auto& l : Lanes) {
    l.LongNoteHold = LongNoteHoldState{};
    l.LaneNextNote = -1;
    l.LaneSound = -1;
    l.LaneHeld = false;
  }
  // 2. Replay buffer.
  PrepareReplayForPlay();
  // 3. No object judged yet; no chart sound left playing.
  const int32_t last = std::min<int32_t>(chart::ObjectCount, static_cast<int32_t>(chart::ChartObjects.size()) - 1);
  for (int32_t i = 0; i <= last; ++i) chart::ChartObjects[static_cast<size_t>(i)].Judged = false;
  links::ChartSoundsStopAll();
  Frame.PreloadCursor = 0;
  // 4. Option icons.
  if (Hooks.UpdateOptionIcons) Hooks.UpdateOptionIcons();
  // 5. Player values, unless an endless play goes on with its next chart.
  if (!(Options.EndlessPlay && chart::Options.CourseSongIndex != 0)) {
    for (auto& s : Stats) ResetPlayerForPlay(s);
    if (Hooks.ClearBga) Hooks.ClearBga();
  }
  // 6. A Battle chart plays as two players.
  if (chart::CurrentChart.Player == 4) chart::CurrentChart.Player = 2;
  // 7. The skin of the play mode (0 1P, 1 2P, 2 DP).
  const int32_t mode = chart::CurrentChart.Player - 1;
  if (mode >= 0 && mode <= 2) {
    const std::string& path = core::Config.SkinMap[static_cast<size_t>(mode)];
    core::WriteLog("Load SkinMap(" + std::to_string(mode) + ") :" + path);
    if (Hooks.LoadSkin) Hooks.LoadSkin(path);
  }
}

void PlayLoop() {
  auto& c = PlayClock;
  // 1.
  if (Hooks.BuildShatterTiles) Hooks.BuildShatterTiles();
  Flags.StopRequest = false;
  Flags.Playing = true;
  core::WriteLog("[PlayLoop]");
  // 2. The clock restarts at position 0 with the header tempo.
  RestartPlayClock();
  core::WriteLog("  playloop start");
  // 3. The loading screen shatters into the play screen.
  links::PlaySystemSound("SONGREADY");
  CaptureBackBuffer();
  Flags.TransitionEffect = kTransitionTileShatter;
  Flags.TransitionStartMs = core::GetTime();
  Flags.ExitAfterTransition = 0;
  // 4.
  ShowMessage("R E A D Y ?");
  Flags.PlayAltered = false;
  // 5. READY intro.
  RunIntro();

  // 6. A stop request during the intro skips the play.
  bool timerStarted = false;
  if (!Flags.StopRequest) {
    // 7. Easing timer; linked hi-speeds start from 1.
    platform::SetWindowTimer(platform::kGameWindow, kSmoothTimerId, 1,
                             [](platform::WindowHandle, uint32_t) { SmoothTimerProc(true); });
    timerStarted = true;
    ResetHiSpeedLinks();
    // 8.
    Flags.FailStop = false;
    core::GameState = core::kStatePlaying;
    Flags.Failed = false;
    Flags.ChartCompleted = false;
    // 9. First frame; a play that starts paused shows frames until it resumes.
    do {
      PlayFrame();
      RenderPlayFrame(0);
      SmoothTimerProc(false);
    } while (c.Paused && !Flags.StopRequest);
    // 10. One frame per pass: chart end, failure, then the frame itself.
    while (!Flags.StopRequest) {
      core::GetTime();
      if (c.NextObject >= chart::ObjectCount && Flags.TransitionEffect == kTransitionNone) {
        if (Options.EndlessPlay) {
          // The next chart's tile shatter starts from this picture.
          CaptureBackBuffer();
          break;
        }
        Flags.TransitionStartMs = core::NowMs;
        Flags.TransitionEffect = kTransitionFadeOut;
        Flags.ExitAfterTransition = 1;
        links::PlaySystemSound("FADE");
        Flags.ChartCompleted = true;
      }
      if (Flags.Failed && Flags.TransitionEffect == kTransitionNone) {
        Flags.TransitionEffect = kTransitionFailFadeOut;
        Flags.ExitAfterTransition = 1;
        Flags.TransitionStartMs = core::NowMs;
        links::PlaySystemSound("FADE");
      }
      PlayFrame();
    }
  }
  // 11.
  core::WriteLog("playloop end");
  if (timerStarted) platform::KillWindowTimer(platform::kGameWindow, kSmoothTimerId);
  // 12. The replay ends where the play ended.
  if (ReplayRecording()) AddReplayKeyRecord(kReplayEnd, platform::RoundHalfEven32(c.ChartPos), 0, 0);
  // 13.
  core::GameState = core::kStatePlayEnded;
  ResetHiSpeedLinks();
}

void ResetPlayState() {
  Stats = {};
  Lanes = {};
  Flags = {};
  Options = {};
}

}  // namespace play
