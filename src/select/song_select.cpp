/*
 * Runs the select loop. Each pass reads the clock, turns held keys and buttons into repeated
 * presses, and lets core::GameState choose who draws the frame. The course editor and the autoplay
 * page end the pass early; the other states ease the wheel first and then draw through a hook or a
 * plain fallback. Two one-shot timers start the preview and the chosen entry, and the end of a
 * transition reaches the same StartSelected. The Wheel, Loop and ListScreen state set here is read
 * again by the screen's drawing code.
 */
#include "select/song_select.h"

#include <algorithm>
#include <cmath>

#include "chart/chart_hooks.h"
#include "core/clock.h"
#include "core/game_state.h"
#include "core/log.h"
#include "core/settings.h"
#include "core/utils.h"
#include "draw/primitives.h"
#include "media/input.h"
#include "media/screen.h"
#include "platform/numbers.h"
#include "platform/pump.h"
#include "play/play_hooks.h"
#include "play/play_state.h"
#include "play/ranking.h"
#include "select/interface_sounds.h"
#include "select/key_dispatch.h"
#include "select/list_keys.h"
#include "select/select_hooks.h"
#include "select/song_list.h"
#include "select/song_preview.h"
#include "select/song_select_state.h"
#include "select/start_play.h"

namespace songselect {

namespace {

std::string OnOff(bool on) { return on ? "ON" : "OFF"; }

// The stage picture of the entry under the cursor, stretched into the whole preview surface.
void LoadSelectionStagePicture() {
  if (ListCursor < 0 || ListCursor > SongListLast) return;
  const chart::ChartHeader& entry = SongList[static_cast<size_t>(ListCursor)];
  if (entry.StageFile.empty()) return;
  LoadStagePictureFile(core::GetPathPart(entry.FilePath) + entry.StageFile);
  const platform::Surface* picture = Hooks.StagePicture ? Hooks.StagePicture() : nullptr;
  if (picture && media::ddsPreview) {
    media::ddsPreview->Blt(media::ddsPreview->Bounds(), *picture, picture->Bounds(), platform::kBltWait);
  }
}

}  // namespace

std::string FixedDecimals(double v, int decimals) {
  // NaN and infinity have no integer value, so they are replaced before the rounding below.
  if (!std::isfinite(v)) v = 0;
  int64_t scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  // Rounding once on the scaled integer lets a carry reach the whole part: (9.999, 2) gives 1000
  // and so "10.00".
  const int64_t scaled = platform::RoundHalfEven64(v * static_cast<double>(scale));
  const bool negative = scaled < 0;
  const int64_t a = negative ? -scaled : scaled;
  std::string frac = platform::FormatInt(a % scale);
  while (static_cast<int>(frac.size()) < decimals) frac.insert(frac.begin(), '0');
  // The sign is added by hand because a / scale would lose it: (-0.5, 2) gives "-0.50". A value
  // that rounds to zero gets no minus sign.
  return (negative ? "-" : "") + platform::FormatInt(a / scale) + "." + frac;
}

void RestartWheelIntro() {
  // Two above the target: WheelRowRect adds (slide - 1) * 200, so the rows start 400 pixels to the
  // right.
  Wheel.WheelSlide = 3.0f;
  Wheel.WheelSlideTarget = 1;
  Wheel.WheelIntroMs = 1000.0f;
}

void SongSelectMain() {
  RestartWheelIntro();
  Loop.Running = true;
  play::ClearKeyState();
  core::GameState = core::kStateJukeLists;
  PlayInterfaceSound("SELECTBGM", true);
  PlayInterfaceSound("SELSTART");
  play::PlayerName = core::Config.MyName;
  while (Loop.Running) SongSelectPass();
}

void SongSelectPass() {
  // 1. The clock; 2.-3. the repeats; 4. the state dispatch; 5. wheel and stage picture;
  // 6. the list screen's frame (which presents, and so runs keys and timers).
  core::GetTime();
  RunKeyRepeats();
  // The early returns skip EaseWheel, so a scroll under way waits unchanged until a list state is
  // back.
  switch (core::GameState) {
    case core::kStateCourseName:
    case core::kStateCourseEditor:
      if (Hooks.DrawCourseEditor) {
        Hooks.DrawCourseEditor();
      } else {
        SelectBgmFadeIn();
        // A frame is presented even with nothing to draw, since keys are handled there and no key
        // could otherwise leave this state.
        media::PresentFrame(false, false);
      }
      return;
    case core::kStateAutoPlayPage:
      DrawAutoPlayPage();
      return;
    default:
      break;
  }
  EaseWheel();
  if (Hooks.DrawSongSelect) {
    Hooks.DrawSongSelect();
  } else {
    DrawListFrameHeadless();
  }
}

void RunKeyRepeats() {
  // Keyboard: the phase-1 wait ends after more than 300 ms without a key; from then on one
  // repeat per pass, more than 50 ms apart.
  if (media::Input.NavRepeatPhase == 1) {
    if (MsSince(media::Input.NavRepeatSinceMs) > 300) {
      media::Input.NavRepeatPhase = 2;
      // Entering phase 2 sends no key but restarts the wait, so the first repeat comes after 301 +
      // 51 = 352 ms at the earliest.
      media::Input.NavRepeatSinceMs = core::NowMs;
    }
  } else if (media::Input.NavRepeatPhase == 2) {
    if (MsSince(media::Input.NavRepeatSinceMs) > 50) {
      // Stamped before the key is handled, so the handler's own time counts towards the next 50
      // ms.
      media::Input.NavRepeatSinceMs = core::NowMs;
      auto code = static_cast<int16_t>(media::Input.NavRepeatCode);
      DispatchKeyDown(code);
    }
  }
  // Controller: held 1 s -> 150000 \ 1000 = 150 ms between moves.
  if (Loop.ButtonRepeatCode != 0) {
    const int32_t held = MsSince(Loop.ButtonRepeatPressMs);
    // This test also keeps the divisor below away from zero.
    if (held > 200) {
      const int32_t interval = core::MaxLong(150000 / held, 50);
      if (MsSince(Loop.ButtonRepeatLastMs) > interval) {
        int16_t code = Loop.ButtonRepeatCode;
        SongSelectKeyDown(code);
      }
    }
  }
}

int32_t WheelEaseFactor(double fps) {
  // Without the cap, 130 fps would give 101 percent and the scroll would grow instead of dying
  // out.
  return core::MinLong(95, platform::RoundHalfEven32((fps - 60) * 0.3 + 80));
}

void EaseWheel() {
  if (Wheel.WheelScroll != 0) {
    // Not zero on purpose: 0.001 is under the resting limit below, yet still nonzero, so the stage
    // picture gets loaded.
    if (core::Config.NOSMOOTHSCROLL) Wheel.WheelScroll = 0.001f;
    const int32_t factor = WheelEaseFactor(media::Screen.FPS);
    // At 60 fps a scroll of 1 becomes 0.8, then 0.64, and falls under 0.01 after 21 frames.
    Wheel.WheelScroll = static_cast<float>(factor * static_cast<double>(Wheel.WheelScroll) / 100);
  }
  if (std::fabs(Wheel.WheelScroll) < 0.01f) {
    // Tested before the reset, so the picture is loaded once per movement and not on each resting
    // frame.
    if (Wheel.WheelScroll != 0) LoadSelectionStagePicture();
    Wheel.WheelScroll = 0;
  }
}

void DrawAutoPlayPage() {
  if (media::ddsBack) media::ddsBack->BltColorFill(platform::Rect{}, 0);
  draw::DrawSysText(80, 20, "Hi-Speed:");
  draw::DrawSysText(80, 30, "PlaySpeed:");
  draw::DrawSysText(80, 40, "BGA:");
  draw::DrawSysText(80, 50, "DEMO:");
  // Player 1's hi-speed in use; player 2's follows it in most plays and has its own keys.
  draw::DrawSysText(180, 20, FixedDecimals(core::Config.ActHiSpeed[0], 2) + "x");
  draw::DrawSysText(180, 30, FixedDecimals(core::Config.RealHiSpeed, 2) + "x");
  draw::DrawSysText(180, 40, OnOff(core::Config.ShowBGA));
  draw::DrawSysText(180, 50, OnOff(core::Config.DEMOMode));
  // NowMs mod 500 > 100: shown 399 ms of every 500.
  if (((core::NowMs % 500) + 500) % 500 > 100) draw::DrawSysText(400, 80, "AUTOPLAY:");
  for (int32_t lane = play::kLaneFirst; lane <= play::kLaneLast; ++lane) {
    // Rows of skipped lanes stay blank, because y comes from the lane number and not from a
    // running count.
    if (lane == 17 || lane == 20 || lane == 27) continue;
    const bool on = play::Lanes[static_cast<size_t>(lane)].AutoLane;
    draw::DrawSysText(420, lane * 10, "[" + platform::FormatInt(lane) + "] : " + (on ? "True" : "False"));
  }
  media::PresentFrame(false, false);
}

void CloseGameWindow() {
  platform::SendWindowMessage(platform::kGameWindow, platform::kWmClose, 0, 0);
  // The close handler ends the process; when it returns, nothing may go on running.
  Loop.Running = false;
  // A play runs inside a pass of this loop, so clearing Running alone would have no effect until
  // that play ended.
  play::Flags.StopRequest = true;
  play::Options.EndlessPlay = false;
}

void LoadStagePictureFile(const std::string& path) {
  if (chart::Hooks.LoadStagePicture) chart::Hooks.LoadStagePicture(path);
}

void ReleaseStagePictureFile() {
  if (chart::Hooks.ReleaseStagePicture) chart::Hooks.ReleaseStagePicture();
}

void InstallSelectTimers() {
  // The lower limit of 1 also keeps a negative setting from turning into a huge unsigned interval.
  timPlayCurSong.SetInterval(static_cast<uint32_t>(std::max(core::Config.PreviewDelay, 1)));
  timPlayCurSong.SetEnabled(false);
  timPlayCurSong.SetCallback([] {
    timPlayCurSong.SetEnabled(false);
    StartPreview();
  });
  timPostFadeEnd.SetInterval(10);
  timPostFadeEnd.SetEnabled(false);
  timPostFadeEnd.SetCallback([] {
    // Stopped first because a whole play can run inside StartSelected, and timers are served while
    // frames are presented.
    timPostFadeEnd.SetEnabled(false);
    StartSelected();
  });
}

void ShowListMessage(const std::string& text) {
  play::ShowMessage(text);
  core::WriteLog(text);
  ListScreen.ListMessageText = text;
  ListScreen.ListMessageStartMs = core::NowMs;
}

bool ListMessageVisible(int32_t nowMs) {
  if (ListScreen.ListMessageText.empty()) return false;
  const int32_t age = MsSince(ListScreen.ListMessageStartMs, nowMs);
  // A start time later than nowMs gives a negative age and hides the message.
  return age >= 0 && age < kListMessageMs;
}

void EndTransitionAfter(int32_t el) {
  if (el > 200) {
    // Cleared before the call; clearing afterwards would wipe out any transition begun during
    // StartSelected.
    play::Flags.TransitionEffect = play::kTransitionNone;
    StartSelected();
  }
}

void DrawListFrameHeadless() {
  core::GetTime();
  SelectBgmFadeIn();
  // Nothing is drawn for the transition here, but it must still end, or a decision waiting for it
  // would never start.
  switch (play::Flags.TransitionEffect) {
    case 1:
    case 2:
    case 21:
    case 22:
      EndTransitionAfter(MsSince(play::Flags.TransitionStartMs));
      break;
    default:
      break;
  }
  if (ListMessageVisible(core::NowMs)) draw::DrawSysText(0, 465, ListScreen.ListMessageText);
  media::PresentFrame(false, true);
}

}  // namespace songselect
