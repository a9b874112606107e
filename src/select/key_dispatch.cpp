/*
 * Routes each key press and release to whatever the current GameState shows. DispatchKeyDown
 * passes a press through a fixed chain: refusals, translation of key functions into menu keys, the
 * handler of the state, then the global option keys. A state that returns instead of breaking
 * keeps its presses away from the option keys. MapButtonToKey turns controller lanes into list
 * keys, and the step functions compute the next hi-speed or play speed. Presses leave marks in
 * Keys, Loop and the lanes' LaneHeld, which DispatchKeyUp reads and clears, so a mark added to one
 * side needs its counterpart on the other.
 */
#include "select/key_dispatch.h"

#include <cmath>
#include <string>

#include "chart/chart_model.h"
#include "core/clock.h"
#include "core/game_state.h"
#include "core/keymap.h"
#include "core/log.h"
#include "core/settings.h"
#include "core/utils.h"
#include "media/input.h"
#include "media/sound_volume.h"
#include "platform/numbers.h"
#include "play/judge.h"
#include "play/play_clock.h"
#include "play/play_frame.h"
#include "play/play_keys.h"
#include "play/play_hooks.h"
#include "play/play_state.h"
#include "play/replay.h"
#include "select/interface_sounds.h"
#include "select/list_discovery.h"
#include "select/list_keys.h"
#include "select/name_typing.h"
#include "select/select_hooks.h"
#include "select/song_select.h"
#include "select/song_select_state.h"

namespace songselect {

namespace {

using core::GameState;
using core::SavedState;

// Lanes are 11..19 and 21..29, the second group being the first plus ten; 20 lies between them and
// is no lane.
bool IsLane(int32_t f) { return f >= 11 && f <= 29 && f != 20; }

// The index is not checked, so a key function must pass IsLane before it is used here.
play::LaneState& Lane(int32_t lane) { return play::Lanes[static_cast<size_t>(lane)]; }

// A code outside the flag table counts as not held, so odd codes never index past it.
bool Held(int32_t code) {
  return code >= 0 && code <= media::kMaxInputCode &&
         media::Input.KeyDownFlags[static_cast<size_t>(code)];
}

int32_t ChartPosNow() { return platform::RoundHalfEven32(play::PlayClock.ChartPos); }

std::string OnOffText(bool on) { return on ? "On" : "Off"; }

// Key functions 1..7 become these menu keys.
struct MenuKeyRow {
  int16_t function;
  int16_t code;
};
constexpr MenuKeyRow kMenuKeys[] = {
    {.function = core::kKeyEscape, .code = kCodeEscape}, {.function = core::kKeyTab, .code = kCodeTab},
    {.function = core::kKeyEnter, .code = kCodeEnter},   {.function = core::kKeyUp, .code = kCodeUp},
    {.function = core::kKeyDown, .code = kCodeDown},     {.function = core::kKeyLeft, .code = kCodeLeft},
    {.function = core::kKeyRight, .code = kCodeRight},
};

// Controller lanes as list keys, without and with the star key held. 0: the code is kept.
struct ButtonRow {
  // A column 11..19; MapButtonToKey takes ten off lanes 21..29, so both sides share these rows.
  int16_t lane;
  int16_t plain;
  int16_t starred;
};
constexpr ButtonRow kButtonKeys[] = {
    {.lane = 11, .plain = kCodeEnter, .starred = 59},  // F1
    {.lane = 12, .plain = kCodeLeftShift, .starred = 0},  // starred: the autoplay page
    {.lane = 13, .plain = kCodeEnter, .starred = 60},  // F2
    {.lane = 14, .plain = kCodeLeft, .starred = 66},   // F8
    {.lane = 15, .plain = kCodeEnter, .starred = 61},  // F3
    {.lane = 16, .plain = kCodeUp, .starred = 0},
    {.lane = 17, .plain = kCodeDown, .starred = 0},
    {.lane = 18, .plain = kCodeTab, .starred = 88},    // F12
    {.lane = 19, .plain = kCodeEnter, .starred = 62},  // F4
};

// ---- global keys ----

void StepSpeakerVolume(bool up) {
  const media::MixerControl& control = media::MixerControls[0];
  uint32_t value = 0;
  if (!media::GetMixerControlValue(media::hMixer, control, value)) return;
  const int64_t maximum = control.dwMaximum;
  // A twentieth of the range, rounded down: a maximum of 65535 gives steps of 3276. Twenty steps
  // up from 0 reach 65520, and the next one is cut to 65535.
  const int64_t step = maximum / 20;
  // Signed 64-bit arithmetic lets the lower step go below 0 and be clamped; in uint32_t it would
  // wrap to a huge volume.
  const int64_t next = up ? std::min<int64_t>(value + step, maximum) : std::max<int64_t>(int64_t{value} - step, 0);
  media::SetMixerControlValue(media::hMixer, control, static_cast<uint32_t>(next));
  play::ShowMessage("Volume: " + platform::FormatInt(next) + "/" + platform::FormatInt(maximum));
}

void StepDrawLimit() {
  PlayInterfaceSound("PTSCOUNT");
  uint8_t& limit = core::Config.DRAWLIMIT;
  // Cycles 1, 2, 3, 1; a stored value above 3 also returns to 1.
  limit = limit >= 3 ? 1 : static_cast<uint8_t>(limit + 1);
  play::ShowMessage("Draw Limit : " + platform::FormatInt(limit));
}

void HiSpeedKey(int16_t code) {
  PlayInterfaceSound("PTSCOUNT");
  const bool up = code == 17 || code == 22;
  const bool secondPlayerKey = code == 21 || code == 22;
  const bool doublePlay = chart::CurrentChart.Player == chart::kPlayerDouble;
  // In double play both key pairs steer player 0, whose target is copied to player 1 further down.
  const size_t p = secondPlayerKey && !doublePlay ? 1 : 0;
  play::PlayerStats& stats = play::Stats[p];
  float& act = core::Config.ActHiSpeed[p];

  // During a play a change needs a second press within 5 s of the previous one.
  if (GameState == core::kStatePlaying && MsSince(Keys.LastHiSpeedKeyMs) > 5000) {
    play::ShowMessage("** HiSpeed: Re-Press to Change **");
    // The refused press also sets the time, which is what lets the next press within 5 s through.
    // Accepted presses renew it, so a series of steps needs just one confirmation.
    Keys.LastHiSpeedKeyMs = core::NowMs;
    return;
  }
  Keys.LastHiSpeedKeyMs = core::NowMs;
  // A target of 0 means none is set, so stepping starts from the hi-speed in use, such as one
  // drawn at random.
  if (stats.HiSpeedTarget == 0) stats.HiSpeedTarget = act;

  // The partner is the opposite direction of the same pair (16 with 17, 21 with 22). Pressing one
  // while the other is held links the hi-speed to the combo and takes no step.
  const int16_t partner = secondPlayerKey ? (up ? 21 : 22) : (up ? 16 : 17);
  if (Held(partner)) {
    stats.ComboHiSpeed = true;
    play::ShowMessage("COMBO-LINKED HiSpeed");
  } else {
    stats.ComboHiSpeed = false;
    core::Config.RandomHiSpeed[p] = false;
    float t = stats.HiSpeedTarget;
    if (up) {
      t = HiSpeedUp(t);
    } else if (t > 0 && t <= 0.5f) {
      // Stepping down from 0.5 or less draws a random hi-speed instead. The target becomes 0 so
      // that the copying at the end leaves the drawn value in place.
      t = 0;
      act = static_cast<float>(play::PlayRandom() * 8);
      core::Config.RandomHiSpeed[p] = true;
    } else {
      t = HiSpeedDown(t);
    }
    stats.HiSpeedTarget = t;
    if (core::Config.UserRec) {
      // Player 0 is recorded under kReplayHiSpeed1P and player 1 two above it, with the target in
      // hundredths: 2.5 is stored as 250, a random draw as 0.
      play::AddReplayKeyRecord(play::kReplayHiSpeed1P + 2 * static_cast<int32_t>(p), ChartPosNow(),
                               static_cast<float>(platform::RoundHalfEven32(static_cast<double>(t) * 100)), 0);
    }
    play::ShowMessage("[" + platform::FormatInt(static_cast<int64_t>(p)) + "P] ctohispeed: " + platform::FormatFloat(t));
  }
  if (doublePlay) play::Stats[1].HiSpeedTarget = play::Stats[0].HiSpeedTarget;
  // Outside a play the hi-speeds take their targets at once; a player without a target (0:
  // none, or random hi-speed just drawn) keeps the value in use.
  if (GameState != core::kStatePlaying) {
    for (size_t q = 0; q < 2; ++q) {
      if (play::Stats[q].HiSpeedTarget != 0) core::Config.ActHiSpeed[q] = play::Stats[q].HiSpeedTarget;
    }
  }
}

// "1" (down) and "2" (up): with "4" held nothing, with "3" held the play speed, else Sleep.
void SpeedOrSleepKey(bool up) {
  PlayInterfaceSound("PTSCOUNT");
  if (Held(5)) return;
  if (Held(4)) {
    float& speed = core::Config.RealHiSpeed;
    speed = PlaySpeedStep(speed, up);
    play::SetBPM(play::PlayClock.CurrentBpm);
    play::Flags.PlayAltered = true;
    if (core::Config.UserRec) {
      play::AddReplayKeyRecord(play::kReplayPlaySpeed, ChartPosNow(),
                               static_cast<float>(platform::RoundHalfEven32(static_cast<double>(speed) * 100)), 0);
    }
    play::ShowMessage("[3+1,2] Real ActHiSpeed: " + platform::FormatFloat(speed) + " (1:Down/2:Up)");
    return;
  }
  int32_t& sleep = core::Config.Sleep;
  if (up && sleep < core::kMaxSleepMs) ++sleep;
  if (!up && sleep > 0) --sleep;
  play::ShowMessage("[1,2] Sleep: " + platform::FormatInt(sleep) + " (1:Down/2:Up)");
}

void NextSkinForPlayMode() {
  const int32_t count = static_cast<int32_t>(kvbAvailSkins.size());
  auto titleOf = [&](int32_t i) { return i >= 0 && i < count ? kvbAvailSkins[static_cast<size_t>(i)].Title : std::string(); };
  core::WriteLog("SKINCHANGE:" + titleOf(Keys.SkinListIndex));
  if (count == 0) return;
  const int32_t mode = chart::CurrentChart.Player;
  int32_t i = Keys.SkinListIndex;
  // One lap at most: with no skin for this mode the skin in use stays.
  for (int32_t step = 0; step < count; ++step) {
    // The walk starts after the current skin and wraps: with three skins and index 2 it tries 0,
    // 1, 2. The current skin comes last, so it is loaded again when no other suits. An index below
    // -1 also restarts at 0.
    i = (i + 1 >= count || i + 1 < 0) ? 0 : i + 1;
    if (kvbAvailSkins[static_cast<size_t>(i)].Suits(mode)) {
      Keys.SkinListIndex = static_cast<int16_t>(i);
      if (play::Hooks.LoadSkin) play::Hooks.LoadSkin(kvbAvailSkins[static_cast<size_t>(i)].FileName);
      play::ShowMessage("Skin Change: " + titleOf(i));
      return;
    }
  }
}

void GlobalKey(int16_t code) {
  switch (code) {
    case 8: StepSpeakerVolume(false); return;  // "7"
    case 9: StepSpeakerVolume(true); return;   // "8"
    case 87: StepDrawLimit(); return;          // F11
    case 16: case 17: case 21: case 22: HiSpeedKey(code); return;  // Q W Y U
    case 2: SpeedOrSleepKey(false); return;  // "1"
    case 3: SpeedOrSleepKey(true); return;   // "2"
    case 6: {                                 // "5"
      core::Config.ShowBGA = !core::Config.ShowBGA;
      // NoBGA is kept as the exact opposite of ShowBGA; change both together.
      core::Config.NoBGA = !core::Config.ShowBGA;
      PlayInterfaceSound("PTSCOUNT");
      play::ShowMessage("[5] BGA: " + OnOffText(core::Config.ShowBGA));
      return;
    }
    case 65: {  // F7: a running preview stops, a play ends at once
      core::Config.BMSPreview = core::Config.BMSPreview == 0 ? 1 : 0;
      play::Flags.StopRequest = true;
      PlayInterfaceSound("PTSCOUNT");
      play::ShowMessage("[F7] BMS Preview: " + OnOffText(core::Config.BMSPreview != 0));
      return;
    }
    case 66: {  // F8
      core::Config.DEMOMode = !core::Config.DEMOMode;
      play::Flags.PlayAltered = true;
      PlayInterfaceSound("PTSCOUNT");
      if (play::Hooks.UpdateOptionIcons) play::Hooks.UpdateOptionIcons();
      play::ShowMessage("[F8] DEMO: " + OnOffText(core::Config.DEMOMode));
      return;
    }
    case 67:  // F9, during a play only
      if (GameState != core::kStatePlaying) return;
      NextSkinForPlayMode();
      PlayInterfaceSound("PTSCOUNT");
      return;
    default:
      return;
  }
}

}  // namespace

bool ShiftHeld() { return Held(kCodeLeftShift) || Held(kCodeRightShift); }

// Steps up to the next multiple of 0.25 below 2 and of 0.5 from 2 on: 1.1 gives 1.25, 1.75 gives
// 2, and 2 gives 2.5.
float HiSpeedUp(float t) {
  const double v = t;
  return static_cast<float>(v < 2 ? std::floor((v + 0.25) / 0.25) * 0.25 : std::floor((v + 0.5) / 0.5) * 0.5);
}

// Subtracts the step before rounding down: 2.5 gives 2, 2 gives 1.75, and 1.1, which is off the
// grid, gives 0.75. Exactly 2 takes the small step, so it mirrors HiSpeedUp.
float HiSpeedDown(float t) {
  const double v = t;
  if (v > 2) return static_cast<float>(std::floor((v - 0.5) / 0.5) * 0.5);
  if (v > 0.5) return static_cast<float>(std::floor((v - 0.25) / 0.25) * 0.25);
  // HiSpeedKey handles 0 to 0.5 itself with the random draw, so its presses do not reach this
  // case.
  if (v > 0) return 0;
  return t;
}

float PlaySpeedStep(float speed, bool up) {
  const double v = speed;
  // The negated comparisons also return a NaN speed unchanged.
  if (up && !(v < play::kMaxPlaySpeed)) return speed;
  if (!up && !(v > play::kMinPlaySpeed)) return speed;
  const double next = up ? v + 0.05 : v - 0.05;
  // Rounding to whole hundredths keeps repeated steps of 0.05 from gathering floating-point error:
  // 1.05 goes to 1.1, not to a value just beside it.
  return static_cast<float>(platform::RoundHalfEven64(next * 100) / 100.0);
}

int16_t MapButtonToKey(int16_t code) {
  const int16_t f = media::KeyFunctionOf(code);
  if (!IsLane(f)) return code;
  // Without this mark DispatchKeyUp would ignore the release and leave the button repeat set.
  Lane(f).LaneHeld = true;
  const int16_t column = static_cast<int16_t>(f >= 21 ? f - 10 : f);
  for (const ButtonRow& row : kButtonKeys) {
    if (row.lane != column) continue;
    if (!Keys.StarKeyHeld) {
      core::GetTime();
      if (row.plain == kCodeUp || row.plain == kCodeDown) {
        // Up and Down alone arm the repeat; the release of the same direction disarms it.
        Loop.ButtonRepeatCode = row.plain;
        Loop.ButtonRepeatPressMs = Loop.ButtonRepeatLastMs = core::NowMs;
      }
      return row.plain;
    }
    if (column == 12) {
      // The state is saved before it is overwritten, because ESC on the autoplay page returns to
      // SavedState.
      SavedState = GameState;
      GameState = core::kStateAutoPlayPage;
      return code;
    }
    return row.starred != 0 ? row.starred : code;
  }
  return code;
}

// code is rewritten in place, so everything from step 5 on, and the caller, sees the menu key
// instead of the key pressed.
void DispatchKeyDown(int16_t& code) {
  // 1. Presses while the window is in the background are ignored.
  if (GameWindow.WindowInactive) return;
  // 2. Shift+ESC quits from every screen. The escape key itself must be pressed: a turntable
  // (Left Shift by default) alone never quits.
  if (code == kCodeEscape && ShiftHeld()) {
    // Tested before key functions are translated, so a key merely assigned to escape does not
    // quit.
    CloseGameWindow();
    return;
  }
  // 3. The Enter or ESC that closed a name typing.
  if (Keys.IgnoreNextEnter) {
    // Whichever key comes first uses up the flag, but just ESC and Enter are swallowed; another
    // key goes on as usual.
    Keys.IgnoreNextEnter = false;
    if (code == kCodeEscape || code == kCodeEnter) return;
  }
  // 4. Key functions.
  const int16_t f = media::KeyFunctionOf(code);
  bool hasFunction = false;
  for (const MenuKeyRow& row : kMenuKeys) {
    if (row.function == f) {
      code = row.code;
      hasFunction = true;
    }
  }
  if (f == core::kKeyStar) {
    // The press is not consumed: the state's handler still receives it, with the star key already
    // marked as held.
    Keys.StarKeyHeld = true;
    hasFunction = true;
  }
  if (f == core::kKeyStart) {
    play::BMSResume(-1, true);
    return;
  }
  // 5.
  if (code == kCodeLeftCtrl || code == kCodeRightCtrl) Keys.CtrlHeld = true;
  // 6. The screen state's handler.
  switch (GameState) {
    case core::kStateSongList:
    case core::kStateJukeLists:
    case core::kStateCourseList:
    case core::kStateCoursePick:
      SongSelectKeyDown(code);
      break;
    case core::kStatePlaying:
      play::PlayKeyDown(code);
      break;
    case core::kStateResult: {
      // ESC counts as lane 11 here, and a key without a function leaves before the option keys.
      const int32_t lane = code == kCodeEscape ? 11 : f;
      if (lane == 0) return;
      if (IsLane(lane)) Lane(lane).LaneHeld = true;
      break;
    }
    case core::kStateCourseEditor:
      if (Hooks.CreateCourse) {
        Hooks.CreateCourse(code);
      } else if (code == kCodeEscape) {
        LeaveCourseEditorUnsaved();
      }
      return;
    case core::kStateNameEntry:
      // hasFunction demands that the key has an assigned function; a bare ESC or Enter code
      // without one does nothing here.
      if ((code == kCodeEscape || code == kCodeEnter) && hasFunction) {
        int16_t enter = 13;
        PlayerNameKeyPress(enter);
      }
      return;
    case core::kStateCourseName:
      // The keys type the name: none of them is also an option key.
      return;
    case core::kStateAutoPlayPage:
      if (code == kCodeEscape) {
        GameState = SavedState;
      } else {
        // Lanes 16 and 17 share one autoplay switch, kept on 16, and likewise 27 on 26.
        int32_t lane = f == 17 ? 16 : f == 27 ? 26 : f;
        if (IsLane(lane)) {
          Lane(lane).AutoLane = !Lane(lane).AutoLane;
          PlayInterfaceSound("PTSCOUNT");
        }
      }
      break;
    default:
      break;
  }
  // 7. The global option keys.
  GlobalKey(code);
}

// Unlike a press, a release is handled even while the window is inactive, so held marks do not
// stick.
void DispatchKeyUp(int16_t& code) {
  if (code == kCodeLeftCtrl || code == kCodeRightCtrl) Keys.CtrlHeld = false;
  const int16_t f = media::KeyFunctionOf(code);
  if (f == core::kKeyEscape) code = kCodeEscape;
  if (f == core::kKeyStar) {
    Keys.StarKeyHeld = false;
    return;
  }
  if (code == kCodeEscape) {
    Lane(16).LaneHeld = false;
    play::Flags.EscHeld = false;
    return;
  }
  // Releases without a marked press stop here, so they add no replay record and release no lane.
  if (!IsLane(f) || !Lane(f).LaneHeld) return;
  Lane(f).LaneHeld = false;
  int32_t lane = f;
  if (lane == 16 || lane == 26) {
    // Cleared only if this direction is still repeating: after Up, then Down, letting go of Up
    // leaves Down running.
    if (Loop.ButtonRepeatCode == kCodeUp) Loop.ButtonRepeatCode = 0;
  } else if (lane == 17 || lane == 27) {
    if (Loop.ButtonRepeatCode == kCodeDown) Loop.ButtonRepeatCode = 0;
    // From here on 17 and 27 act as 16 and 26; their own LaneHeld was cleared above, before the
    // change.
    lane -= 1;
  }
  // A release is recorded as the negative lane number: letting go of lane 27 stores -26.
  if (core::Config.UserRec) play::AddReplayKeyRecord(-lane, ChartPosNow(), 0, 0);
  Lane(lane).BeamTarget = 0;
  play::ReleaseLane(lane);
}

}  // namespace songselect
