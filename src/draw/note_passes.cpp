// The two note passes of the play screen: the held long notes, then the walk that draws the
// measure lines, notes and long notes. Where an object stands (and which lanes the walk arms)
// is play::WalkNotes'; how it looks is drawn here.
#include <cstdint>

#include "chart/chart_model.h"
#include "chart/chart_prepare.h"
#include "core/settings.h"
#include "draw/play_screen.h"
#include "draw/play_screen_parts.h"
#include "draw/primitives.h"
#include "draw/skin.h"
#include "media/screen.h"
#include "platform/numbers.h"
#include "play/play_clock.h"
#include "play/play_screen_state.h"
#include "play/play_state.h"

namespace draw {

namespace {

int32_t Baseline() { return play::Options.OptHalfJudgeLine ? JudgeLineY / 2 : JudgeLineY; }

// The half-judge-line place of an object: rising from below toward JudgeLineY \ 2, without
// offset and speed factor. JudgeLineY 480, 100 units ahead at hi-speed 1: y 340.
int32_t HalfLineY(double distance, int32_t player) {
  return platform::RoundHalfEven32(JudgeLineY / 2 + distance * core::Config.ActHiSpeed[static_cast<size_t>(player)]);
}

// Note-pass copies are cut at the screen's edges: a note or tile standing partly above the top
// shows its visible part (a held long note's body reaches the top edge).
void PutCut(const SkinClip& k, const platform::Rect& src, int32_t x, int32_t y) {
  if (HasArea(src))
    BltFastClipped(media::ddsBack.get(), media::Screen.rcScreenSrc, x, y, ImageOf(k), src,
                   kKeyWait);
}
void PutCut(uint8_t slot, int32_t x, int32_t y) { PutCut(SkinClips[slot], SkinClips[slot].CurrentRect, x, y); }

// A body clip of height 0 is replaced by the lane's note clip.
const SkinClip& BodyClip(uint8_t body, const SkinLane& lane) {
  const SkinClip& b = SkinClips[body];
  return b.Height != 0 ? b : SkinClips[lane.NoteClip];
}

class NoteDrawer final : public play::NoteWalkVisitor {
 public:
  void MeasureLine(const play::WalkedObject& w) override {
    const SkinLane& lane = SkinLanes[static_cast<size_t>(10 + 10 * w.Player)];
    PutCut(lane.NoteClip, lane.X, lane.NoteYOffset + w.Y);
    if (play::Options.OptHalfJudgeLine)
      PutCut(lane.NoteClip, lane.X, HalfLineY(w.Distance, w.Player));
  }

  void LaneNote(const play::WalkedObject& w) override {
    if (!w.Visible) return;
    const chart::ChartObject& o = chart::ChartObjects[static_cast<size_t>(w.Index)];
    const SkinLane& lane = SkinLanes[static_cast<size_t>(o.Channel)];
    if (play::Options.OptHalfJudgeLine) {
      PutCut(lane.NoteClip, lane.X, HalfLineY(w.Distance, w.Player));
      return;
    }
    const int32_t top = w.Y + lane.NoteYOffset;
    const auto& hold = play::Lanes[static_cast<size_t>(o.Channel)].LongNoteHold;
    const bool heldOwn = hold.Active && hold.NoteIndex == w.Index;
    if (o.LnLength == 0 || heldOwn) {
      PutCut(lane.NoteClip, lane.X, top);
      return;
    }
    if (lane.LnBodyClip == 0) return;
    const SkinClip& body = BodyClip(lane.LnBodyClip, lane);
    const double pixels =
        o.LnLength * static_cast<double>(core::Config.ActHiSpeed[static_cast<size_t>(w.Player)]) * o.SpeedFactor;
    ForEachLongNoteTile(top, platform::RoundHalfEven64(pixels), body.Height, JudgeLineY,
                        [&](int32_t t) { PutCut(body, body.CurrentRect, lane.X, t); });
    const double end = top - pixels;
    if (end > 0) PutCut(lane.LnEndClip, lane.X, platform::RoundHalfEven32(end));
    PutCut(lane.LnStartClip, lane.X, top);
  }
};

}  // namespace

void DrawHeldLongNotes() {
  const double chartPos = play::PlayClock.ChartPos;
  for (int32_t c = play::kLaneFirst; c <= play::kLaneLast; ++c) {
    if (c == 17 || c == 27) continue;
    const auto& hold = play::Lanes[static_cast<size_t>(c)].LongNoteHold;
    if (!hold.Active) continue;
    if (hold.NoteIndex < 0 || hold.NoteIndex >= chart::ObjectCount) continue;
    const chart::ChartObject& o = chart::ChartObjects[static_cast<size_t>(hold.NoteIndex)];
    const int32_t p = c / 10 - 1;
    int32_t y = play::PlaceObjectY(hold.EndPos - chartPos, core::Config.ActHiSpeed[static_cast<size_t>(p)],
                                   o.SpeedFactor, Baseline());
    if (core::Config.Vexa) y = play::ApplyVexa(y, JudgeLineY);
    if (core::Config.Accel && y >= 0) y = play::ApplyAccel(y, JudgeLineY);
    if (y < 0) y = 0;  // the end lies above the screen
    const SkinLane& lane = SkinLanes[static_cast<size_t>(c)];
    const bool plain = hold.Holding || !o.Judged;
    const uint8_t bodySlot = plain ? lane.LnBodyClip : lane.LnBodyClipActive;
    if (bodySlot == 0) continue;
    const SkinClip& body = BodyClip(bodySlot, lane);
    ForEachHeldLongNoteTile(y, lane.NoteYOffset, body.Height, JudgeLineY,
                            [&](int32_t top) { PutCut(body, body.CurrentRect, lane.X, top); });
    if (y > 0) PutCut(plain ? lane.LnEndClip : lane.LnEndClipActive, lane.X, lane.NoteYOffset + y);
  }
}

void DrawNoteWalk() {
  NoteDrawer drawer;
  play::WalkNotes(play::NoteWalkGeometry{.JudgeLineY = JudgeLineY,
                                         .HalfJudgeLine = play::Options.OptHalfJudgeLine,
                                         .Players = chart::Prepared.PlayerCount},
                  &drawer);
}

}  // namespace draw
