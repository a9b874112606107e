#include "play/play_frame.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "chart/chart_hooks.h"
#include "chart/chart_model.h"
#include "chart/chart_prepare.h"
#include "core/clock.h"
#include "core/log.h"
#include "core/romaji.h"
#include "core/settings.h"
#include "core/utils.h"
#include "chart/chart_resources.h"
#include "media/screen.h"
#include "play/engine_links.h"
#include "play/play_hooks.h"
#include "play/judge.h"
#include "play/play_clock.h"
#include "play/play_screen_state.h"
#include "play/play_state.h"
#include "play/replay.h"
#include "platform/numbers.h"
#include "platform/pump.h"

namespace play {

namespace {

// A sound due this far (a quarter measure) behind the clock is skipped, not played late.
constexpr double kLateSoundLimit = 48;
// Sounds this far ahead of the clock are loaded before they are due.
constexpr double kPreloadAhead = 120;
// Held escape ends the play after this long.
constexpr int32_t kEscHoldMs = 500;
// The PRESSURE freeze lasts this long before the play fails.
constexpr int32_t kFailStopMs = 1000;

using core::MsSince;

bool HasSound(int32_t channel) {
  return channel == 1 || (channel >= 11 && channel <= 19) || (channel >= 21 && channel <= 29);
}

void HandleReplayEvent(const ReplayKeyRecord& ev) {
  switch (ev.Code) {
    case kReplayEnd:
      Flags.StopRequest = true;
      ShowMessage("ESC Pressed");
      return;
    case kReplayHiSpeed1P:
      PlayBackHiSpeed(0, ev.Value);
      return;
    case kReplayHiSpeed2P:
      PlayBackHiSpeed(1, ev.Value);
      return;
    case kReplayPlaySpeed:
      PlayBackPlaySpeed(ev.Value);  // takes effect at once
      return;
    default:
      break;
  }
  if (ev.Code < -99 || ev.Code > 99 || ev.Code == 0) return;
  const int32_t code = ev.Code > 0 ? ev.Code : -ev.Code;
  const int32_t lane = chart::ChannelRemap[static_cast<size_t>(code)];
  if (lane < kLaneFirst || lane > kLaneLast) return;
  LaneState& ls = Lanes[lane];
  if (ev.Code < 0) {
    ls.LaneHeld = false;
    ls.BeamTarget = 0;
    ReleaseLane(lane);
    return;
  }
  ls.LaneHeld = true;
  ls.BeamTarget = 1;
  PlayChartSound(ls.LaneSound);
  if (ls.LaneNextNote != -1 && !Flags.Failed) {
    float value = ev.Value;
    if (JudgeNote(ls.LaneNextNote, 0, true, value)) ls.LaneNextNote = -1;
  }
}

void ProcessNote(int32_t index) {
  auto& o = chart::ChartObjects[index];
  const double late = PlayClock.ChartPos - o.Pos;
  LaneState& ls = Lanes[o.Channel];
  if (o.LnLength > 0 && !o.Judged && !ls.LongNoteHold.Holding) {
    ls.LongNoteHold = LongNoteHoldState{.Active = true,
                                        .Holding = false,
                                        .StartPos = o.Pos,
                                        .EndPos = o.Pos + o.LnLength,
                                        .NoteIndex = index,
                                        .PressDiff = ls.LongNoteHold.PressDiff};
  }
  if (core::Config.PlayKeySound && late < kLateSoundLimit) PlayChartSound(o.Value);
  if ((ls.AutoLane || core::Config.DEMOMode) && !core::Config.ShowRec) {
    if (late < kLateSoundLimit) PlayChartSound(o.Value);
    ls.LaneNextNote = -1;
    // A note a key press has judged already is not judged a second time.
    if (!o.Judged) {
      float scratch = 0;
      JudgeNote(index, 0, false, scratch);
    }
  }
}

void RandomHiSpeedAtMeasure() {
  for (int p = 0; p < 2; ++p) {
    if (!core::Config.RandomHiSpeed[static_cast<size_t>(p)]) continue;
    double r = PlayRandom();
    double r2 = PlayRandom();
    Stats[static_cast<size_t>(p)].HiSpeedTarget =
        static_cast<float>(9 * r >= 7 ? 5 * r2 + 1 : 2 * r2 + 1);
  }
}

void ChangeCourseSong(int32_t value) {
  const chart::ChartHeader* next = Hooks.CourseSong ? Hooks.CourseSong(value) : nullptr;
  if (value < 0 || value >= kCourseSongsMax || next == nullptr) {
    core::WriteLog("Err: course song " + std::to_string(value) + " out of range");
    return;
  }
  int32_t song = chart::Options.CourseSongIndex;
  if (song >= 0 && song < kCourseSongsMax) {
    Frame.CourseSongExScore[static_cast<size_t>(song)] =
        Stats[0].JudgeCounts[0] * 2 + Stats[0].JudgeCounts[1];
  }
  chart::Options.CourseSongIndex = value;
  song = value;
  chart::CurrentChart = *next;
  const auto& h = chart::CurrentChart;
  core::SetWindowCaption("[" + h.Genre + "] " + h.Title + " / " + h.Artist + " - quelvatori");
  ShowMessage("Song: [" + std::to_string(value + 1) + "] " + h.Title + " / " + h.Artist);
  const int32_t pad = chart::Hooks.ScrollerPad ? std::max(0, chart::Hooks.ScrollerPad()) : 0;
  chart::Prepared.ScrollerText = core::ConvertToRomaji(h.Title + " / " + h.Artist +
                                                       std::string(static_cast<size_t>(pad), ' '));
  for (int id = 0; id < chart::kIdCount; ++id) {
    const bool loaded = chart::IsCourseImageRow(song) && chart::CourseBgaLoaded[song][id];
    chart::BmpLoaded[static_cast<size_t>(id)] = loaded ? 255 : 0;
  }
  int32_t rank = std::clamp(h.Rank, 0, 3);
  for (int k = 0; k < 4; ++k)
    chart::Prepared.JudgeWindows[static_cast<size_t>(k)] =
        core::JudgeWindowTable[static_cast<size_t>(rank * 4 + k)];
  Frame.BgaBaseId = -1;
  Frame.BgaLayerId = -1;

  const int32_t t0 = core::GetTime();
  if (song >= 1) links::ChartSoundsReleaseExceptPlayingLike("c" + std::to_string(song - 1) + "[#]*");
  if (song >= 2) links::ChartSoundsReleaseLike("c" + std::to_string(song - 2) + "[#]*");
  if (core::Config.CourseLoadMode == 1) {
    for (int id = 0; id < chart::kIdCount; ++id) {
      chart::LoadBGAImage(id);
      if (chart::IsCourseImageRow(song)) chart::CourseBgaLoaded[song][id] = true;
      chart::BmpLoaded[static_cast<size_t>(id)] = 255;
    }
    links::ChartSoundsLoadLike("c" + std::to_string(song) + "[#]*");
  }
  if (core::Config.CourseEffect && Hooks.LoadStagePicture) {
    const std::string folder = core::GetPathPart(h.FilePath);
    if (Hooks.LoadStagePicture(folder + h.StageFile)) {
      Flags.TransitionEffect = kTransitionStageZoom;
      Flags.TransitionStartMs = core::NowMs;
    }
  }
  core::GetTime();
  // The time spent loading does not advance the chart.
  PlayClock.PlayStartMs = static_cast<int32_t>(static_cast<uint32_t>(PlayClock.PlayStartMs) +
                                               static_cast<uint32_t>(MsSince(t0)));
  Frame.PreloadCursor = 0;
}

void ProcessDueObject(int32_t index) {
  auto& o = chart::ChartObjects[index];
  auto& c = PlayClock;
  switch (o.Channel) {
    case 1:
      if (core::Config.PlaySound && c.ChartPos - o.Pos < kLateSoundLimit) PlayChartSound(o.Value);
      return;
    case 3:
      // The exact tempo (Value holds it rounded).
      c.CurrentBpm = o.Bpm;
      if (c.Paused) {
        c.SavedBpm = c.CurrentBpm;  // applied at the resume
      } else {
        // At its own position: the frame has run past it at the old tempo.
        ChangeTempoAt(o.Bpm, o.Pos);
      }
      return;
    case 4:
      Frame.BgaBaseId = o.Value;
      Frame.BgaDirty = true;
      return;
    case 7:
      Frame.BgaLayerId = o.Value;
      Frame.BgaDirty = true;
      return;
    case 6:
      Frame.PoorBgaId = o.Value;
      return;
    case 9:
      StartChartStopAt(o.Value, o.Pos);
      return;
    case -1:
      c.CurrentMeasure = o.Measure;
      c.MeasureStartPos = o.Pos;
      RandomHiSpeedAtMeasure();
      return;
    case -2:
      ChangeCourseSong(o.Value);
      return;
    default:
      break;
  }
  if (IsNoteLane(o.Channel)) {
    ProcessNote(index);
  } else if (o.Channel >= 31 && o.Channel <= 49 && o.Channel != 40) {
    Lanes[static_cast<size_t>(o.Channel - 20)].LaneSound = o.Value;
  }
}

void PreloadSounds() {
  const auto& c = PlayClock;
  const double limit = c.ChartPos + kPreloadAhead;
  int32_t i = std::max(c.NextObject, Frame.PreloadCursor);
  bool allLoaded = true;
  for (; i < chart::ObjectCount; ++i) {
    const auto& o = chart::ChartObjects[i];
    if (o.Pos > limit) break;
    if (!HasSound(o.Channel)) {
      if (allLoaded) Frame.PreloadCursor = i + 1;
      continue;
    }
    if (links::ChartSoundLoaded(o.Value)) {
      if (allLoaded) Frame.PreloadCursor = i + 1;
      continue;
    }
    links::LoadWav(o.Value);
    // A file that failed to load is not tried again: it needs no second look either.
    if (links::ChartSoundLoaded(o.Value) || links::ChartSoundLoadFailed(o.Value)) {
      if (allLoaded) Frame.PreloadCursor = i + 1;
    } else {
      allLoaded = false;  // asked again next frame
    }
  }
}

void UpdateGaugeGraph() {
  const int32_t length = chart::Prepared.SongLengthMs;
  if (length == 0) return;
  // 30 s into a 60 s chart: 30000 / 60000 * 285 = 142.5, which rounds to 142.
  int32_t x = platform::RoundHalfEven32(static_cast<double>(PlayClock.ElapsedMs) / length * kGraphWidth);
  if (x < 0 || x >= kGraphPoints) return;
  for (auto& s : Stats) {
    auto& pt = s.GaugeGraph[static_cast<size_t>(x)];
    if (s.Gauge > pt.Max || pt.Max == 0) pt.Max = s.Gauge;
    if (s.Gauge < pt.Min || pt.Min == 0) pt.Min = s.Gauge;
  }
}

// Moves shown toward target by the share step; snaps when closer than 0.1.
template <typename T>
void EaseToward(T& shown, T target, double step) {
  shown = static_cast<T>(shown + (target - shown) * step);
  if (std::fabs(static_cast<double>(target - shown)) < 0.1) shown = target;
}

}  // namespace

double PlayRandom() { return static_cast<double>(PlayRng()) / 4294967296.0; }

void PlayFrame() {
  auto& c = PlayClock;
  // 1. Clock: end a due STOP, then ElapsedMs and ChartPos.
  core::GetTime();
  UpdatePlayClock();

  // 2. End of the PRESSURE freeze: the play fails.
  if (Flags.FailStop && !Flags.Failed && MsSince(Flags.FailStopMs) > kFailStopMs) {
    links::ChartSoundsResumeAll();
    SetBPM(c.SavedBpm);
    Flags.Failed = true;
    Flags.FailedAtMs = core::NowMs;
    Flags.FailStop = false;
  }

  // 3. Long notes whose end has passed.
  for (int32_t lane = kLaneFirst; lane <= kLaneLast; ++lane) {
    if (!IsNoteLane(lane)) continue;
    auto& hold = Lanes[static_cast<size_t>(lane)].LongNoteHold;
    if (!hold.Active || hold.EndPos > c.ChartPos) continue;
    if (hold.Holding) {
      float diff = hold.PressDiff;
      JudgeNote(hold.NoteIndex, diff, true, diff);
    }
    hold.Holding = false;
    hold.Active = false;
  }

  // 4. Lane sounds of empty presses from the schedule.
  while (Frame.LaneSoundCursor >= 0 && Frame.LaneSoundCursor < chart::LaneSoundCount &&
         Frame.LaneSoundCursor < chart::kLaneSoundCapacity &&
         chart::LaneSoundSchedule[static_cast<size_t>(Frame.LaneSoundCursor)].Pos < c.ChartPos) {
    const auto& entry = chart::LaneSoundSchedule[static_cast<size_t>(Frame.LaneSoundCursor)];
    if (entry.Channel >= kLaneFirst && entry.Channel <= kLaneLast) {
      Lanes[static_cast<size_t>(entry.Channel)].LaneSound = entry.WavId;
    }
    ++Frame.LaneSoundCursor;
  }

  // 5. Replay playback.
  if (core::Config.ShowRec) {
    while (ReplayCursor >= 0 && ReplayCursor < ReplayEventCount &&
           static_cast<size_t>(ReplayCursor) < ReplayBuffer.size() &&
           ReplayBuffer[static_cast<size_t>(ReplayCursor)].Pos < c.ChartPos) {
      const ReplayKeyRecord ev = ReplayBuffer[static_cast<size_t>(ReplayCursor)];
      ++ReplayCursor;
      HandleReplayEvent(ev);
    }
  }

  // 6. Objects that have become due, in object order.
  while (c.NextObject >= 0 && c.NextObject < chart::ObjectCount &&
         chart::ChartObjects[static_cast<size_t>(c.NextObject)].Pos <= c.ChartPos) {
    ProcessDueObject(c.NextObject);
    ++c.NextObject;
  }

  // 7. Sounds just ahead.
  PreloadSounds();

  // 8. Gauge graph.
  UpdateGaugeGraph();

  // 9. Escape held long enough ends the play with the closing wipe.
  if (Flags.EscHeld && MsSince(Flags.EscHeldSinceMs) > kEscHoldMs) {
    Flags.TransitionStartMs = core::NowMs;
    Flags.TransitionEffect = kTransitionFadeOut;
    Flags.ExitAfterTransition = 1;
    AddReplayKeyRecord(kReplayEnd, platform::RoundHalfEven32(c.ChartPos), 0, 0);
    Flags.EscHeld = false;
  }

  // 10. Draw, judge late notes, present; then ease the shown values.
  if (!chart::Options.MinimumMode) {
    RenderPlayFrame(c.NextObject);
    SmoothTimerProc(false);
  }

  // 11. The chart is complete once every object has been processed.
  if (c.NextObject >= chart::ObjectCount) Flags.Playing = false;
}

void SmoothTimerProc(bool fromTimer) {
  const double fps = media::Screen.FPS;
  // Below 10 (gauge) or 18 (score, J-PTS) frames per second a step would overshoot: take the
  // value at once. 60 fps: the gauge closes 10 / 60 of its distance per call.
  const double k = fps > 0 ? 1.0 / fps : std::numeric_limits<double>::infinity();
  for (size_t p = 0; p < 2; ++p) {
    auto& s = Stats[p];
    if (fps >= 10) {
      EaseToward(s.ShownGauge, s.Gauge, k * 10);
    } else {
      s.ShownGauge = s.Gauge;
    }
    if (fps >= 18) {
      EaseToward(s.ShownScore, s.Score, k * 18);
      EaseToward(s.ShownJPts, s.JPts, k * 18);
    } else {
      s.ShownScore = s.Score;
      s.ShownJPts = s.JPts;
    }
    if (s.HiSpeedTarget != 0) {
      float& act = core::Config.ActHiSpeed[p];
      double step = 10 * k;
      // Past a full step (below 10 fps) the easing would swing past the target and diverge.
      if (step >= 1) {
        act = s.HiSpeedTarget;
      } else {
        act = static_cast<float>(act + (s.HiSpeedTarget - act) * step);
      }
      if (std::fabs(s.HiSpeedTarget - act) < 0.001f) {
        act = s.HiSpeedTarget;
        s.HiSpeedTarget = 0;
      }
    }
  }
  if (fromTimer && (Flags.StopRequest || !Flags.Playing)) {
    platform::KillWindowTimer(platform::kGameWindow, kSmoothTimerId);
  }
}

void RandomizeIncomingNotes() {
  const auto& c = PlayClock;
  const float act = core::Config.ActHiSpeed[0];
  // Notes within 256 / hi-speed positions are on the screen already and keep their lane.
  const double visibleLimit =
      act > 0 ? c.ChartPos + 256.0 / act : std::numeric_limits<double>::infinity();
  constexpr uint32_t kMovable = (1u << 11) | (1u << 12) | (1u << 13) | (1u << 14) | (1u << 15) |
                                (1u << 18) | (1u << 19);
  int32_t takenPos = std::numeric_limits<int32_t>::min();
  uint32_t taken = 0;  // lanes given to moved notes at takenPos in this pass
  for (int32_t i = std::max(0, c.NextObject); i < chart::ObjectCount; ++i) {
    auto& o = chart::ChartObjects[static_cast<size_t>(i)];
    if (!(o.Pos < c.ChartPos + 384)) break;
    if (o.Channel < 0 || o.Channel > 31 || !(kMovable & (1u << o.Channel))) continue;
    if (!(o.Pos > visibleLimit)) continue;
    if (o.Pos != takenPos) {
      takenPos = o.Pos;
      taken = 0;
    }
    // With all seven lanes taken at this position there is no lane left: the note stays.
    if ((kMovable & ~taken) == 0) continue;
    int32_t ch;
    do {
      ch = static_cast<int32_t>(9 * PlayRandom()) + 11;
    } while (ch == 16 || ch == 17 || (taken & (1u << ch)));
    o.Channel = ch;
    taken |= 1u << ch;
  }
}

void RenderPlayFrame(int32_t objIndex) {
  if (Hooks.RenderPlayFrame) {
    Hooks.RenderPlayFrame(objIndex);
  } else {
    RenderPlayFrameHeadless(objIndex);
  }
}

void AdvancePlayTransition() {
  const int32_t e = MsSince(Flags.TransitionStartMs);
  switch (Flags.TransitionEffect) {
    case kTransitionFadeOut:
      if (e > 200) {
        Flags.TransitionEffect = kTransitionNone;
        EndPlayAfterFade();
      }
      // Chart sounds fade from full volume to silence over the 200 ms.
      if (Flags.Playing) links::ChartSoundsSetVolumeAll(-e * 50);
      return;
    case 2:  // opening wipe
      if (e > 200) {
        Flags.TransitionEffect = kTransitionNone;
        EndPlayAfterFade();
      }
      return;
    case kTransitionFailFadeOut:
      if (e > 2000) {
        Flags.TransitionEffect = kTransitionNone;
        EndPlayAfterFade();
      }
      // Full volume for a second, then down to -5000 at 2000 ms (values above 0 are refused).
      links::ChartSoundsSetVolumeAll((1000 - e) * 5);
      return;
    case kTransitionStageZoom:
      if (e > 500 || core::Config.DontStretch) {
        if (Hooks.ChangeBga) Hooks.ChangeBga();
        Flags.TransitionEffect = kTransitionTileShatter;
        Flags.TransitionStartMs = core::NowMs;
      }
      return;
    case kTransitionTileShatter:
      // f grows by 0.02 every 10 ms and reaches 1 at 500 ms.
      if (static_cast<float>(e / 10) / 50.0f >= 1.0f) Flags.TransitionEffect = kTransitionNone;
      return;
    default:
      return;
  }
}

void AgeMessageLine() {
  auto& [MessageShown, MessageText, MessageStartMs] = media::OnScreenMessage;
  if (!MessageShown) return;
  const int32_t age = MsSince(MessageStartMs);
  if (age <= 1000) return;
  const int32_t n = (age - 1000) / 100;
  if (n == 0) return;
  // Drop the first n - 1 characters (UTF-8 code points), again in every frame.
  size_t at = 0;
  for (int32_t dropped = 0; dropped < n - 1 && at < MessageText.size(); ++dropped) {
    ++at;
    while (at < MessageText.size() && (static_cast<unsigned char>(MessageText[at]) & 0xC0) == 0x80) ++at;
  }
  MessageText.erase(0, at);
  if (MessageText.empty()) MessageShown = false;
}

void RenderPlayFrameHeadless(int32_t objIndex) {
  if (objIndex > chart::ObjectCount) return;
  if (!media::CheckLostSurfaces()) return;
  // The play-screen frame with the drawing left out, then the late misses and the
  // presentation (without the overlay, as the play screen presents).
  PlayScreenStateSteps();
  JudgeLateNotes();
  media::PresentFrame(false, true);
}

void ResetPlayFrame() {
  Frame = {};
  PlayRng.seed(5489u);
}

}  // namespace play
