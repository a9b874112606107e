/*
 * Draws one frame of the play screen onto the back buffer and wires that frame into the play and
 * chart modules. DrawPlayScreen first advances the clip frames, then paints the layers back to
 * front, most of them through PutClip, PutClipRect or StretchCut. The passes share SkinClips,
 * whose CurrentRect holds the frame to copy, so UpdateClipFrames has to run before the drawing.
 * The layout rules at the end turn times, chart positions and gauge values into rectangles or
 * numbers without touching the screen. InitTileTable has to fill the tile table before the shatter
 * transition reads it.
 */
#include "draw/play_screen.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "chart/chart_model.h"
#include "chart/chart_hooks.h"
#include "chart/chart_prepare.h"
#include "chart/chart_resources.h"
#include "core/clock.h"
#include "core/log.h"
#include "core/settings.h"
#include "draw/bga.h"
#include "draw/option_icons.h"
#include "draw/play_screen_parts.h"
#include "draw/primitives.h"
#include "draw/skin_positions.h"
#include "media/screen.h"
#include "platform/numbers.h"
#include "platform/text.h"
#include "play/judge.h"
#include "play/play_clock.h"
#include "play/play_frame.h"
#include "play/play_hooks.h"
#include "play/play_screen_state.h"
#include "play/play_state.h"

namespace draw {

namespace {

constexpr uint32_t kWait = platform::kBltWait;

// The lanes of the frame: 11 to (PlayerCount - 1) x 10 + 19 without 17 and 27 (20 is the gap
// between the two players' lanes and draws nothing of its own).
template <typename F>
void ForEachFrameLane(F&& lane) {
  // PlayerCount 1 ends the walk at lane 19, PlayerCount 2 at 29; kLaneLast caps larger counts so
  // the lane tables are not overrun.
  const int32_t last =
      std::min<int32_t>((chart::Prepared.PlayerCount - 1) * 10 + 19, play::kLaneLast);
  for (int32_t c = play::kLaneFirst; c <= last; ++c) {
    if (c == 17 || c == 27) continue;
    lane(c);
  }
}

// Step 7: lane lines (DRAWLIMIT below 3) and the keyboard image of each player.
void DrawLaneLinesAndKeyboards(int32_t drawLimit) {
  for (int32_t p = 0; p < chart::Prepared.PlayerCount && p < 2; ++p) {
    const int32_t side = SideOfPlayer(p);
    if (drawLimit < 3) {
      // LaneLineCount holds the last used index, not a length: the bound is inclusive, so a count
      // of 0 still visits entry 0.
      for (int32_t j = 0; j <= LaneLineCount[static_cast<size_t>(p)] && j < kSkinSlots; ++j) {
        const uint8_t n = LaneLineList[static_cast<size_t>(p)][static_cast<size_t>(j)];
        if (n >= kLaneLines) continue;
        const SkinPos& pos = LaneLinePos[static_cast<size_t>(p)][static_cast<size_t>(side)][n];
        PutClip(pos.Id, pos.X, pos.Y);
      }
    }
    // Two entries per player, left side first: player 0 uses 0 or 1, player 1 uses 2 or 3.
    const SkinPos& key = Positions.KeyboardPos[static_cast<size_t>(2 * p + side)];
    PutClip(key.Id, key.X, key.Y);
  }
}

// Step 8: per lane the blink, the key beam and the autoplay cover.
void DrawLaneElements(int32_t drawLimit, float& step) {
  ForEachFrameLane([&](int32_t c) {
    const int32_t side = SideOfPlayer(c / 10 - 1);
    const play::LaneState& ls = play::Lanes[static_cast<size_t>(c)];
    const SkinLane& lane = SkinLanes[static_cast<size_t>(c)];
    if (drawLimit < 3) {
      // A lane blinks while its long note is active, or while its next note lies within
      // JudgeWindows[0] of the chart position, before or after it. An index outside the chart
      // means there is no next note.
      bool blink = ls.LongNoteHold.Active;
      const int32_t next = ls.LaneNextNote;
      if (!blink && next >= 0 && next < chart::ObjectCount) {
        const double apart = std::fabs(chart::ChartObjects[static_cast<size_t>(next)].Pos - play::PlayClock.ChartPos);
        blink = apart < chart::Prepared.JudgeWindows[0];
      }
      if (blink) {
        const SkinPos& pos = Positions.BlinkPos[static_cast<size_t>(side)][static_cast<size_t>(c)];
        PutClip(pos.Id, pos.X, pos.Y);
      }
    }
    // Runs at any DRAWLIMIT, because it advances the lane's beam as well as reporting it; skipping
    // it would hold the beam back. Call it once per lane and frame.
    const play::BeamStep beam = play::AdvanceBeam(c, step);
    if (beam.Draw) {
      const SkinClip& k = SkinClips[lane.BeamClip];
      if (auto copy = BeamCopy(k, lane.X, beam)) PutClipRect(k, copy->Src, copy->X, copy->Y);
    }
    // Drawn after the beam, so the cover lies over it.
    if (ls.AutoLane) PutClip(lane.AutoClip, lane.X, 0);
  });
}

// Step 9: the progress bars.
void DrawProgressBars() {
  const auto& c = play::PlayClock;
  const int32_t measure = platform::RoundHalfEven32(c.CurrentMeasure);
  // The length of the beat in chart units: 48 for a measure of length 1, 36 for one of 0.75.
  const double beat = 48.0 * chart::MeasureLengthOf(measure);
  for (size_t i = 0; i < Positions.LenPos.size(); ++i) {
    if (!Positions.LenDefined[i]) continue;
    const SkinPos& pos = Positions.LenPos[i];
    // A bar with a nonzero P3 belongs to the two-player layout.
    if (pos.P3 != 0 && chart::Prepared.PlayerCount != 2) continue;
    const SkinClip& k = SkinClips[pos.Id];
    if (auto copy = ProgressBarCopy(pos, k, c.ElapsedMs, chart::Prepared.SongLengthMs, c.ChartPos,
                                    c.MeasureStartPos, beat, core::Config.RealHiSpeed)) {
      PutClipRect(k, copy->Src, copy->X, copy->Y);
    }
  }
}

// Step 10: the layers.
void DrawLayers() {
  for (int32_t i = 0; i <= SkinLayerCount && i < kSkinSlots; ++i) {
    const uint8_t s = SkinLayerList[static_cast<size_t>(i)];
    // A negative coordinate switches the layer off; it does not place it partly off the screen.
    if (SkinLayerX[s] < 0 || SkinLayerY[s] < 0) continue;
    if (SkinLayerTwoPlayers[s] && chart::Prepared.PlayerCount == 1) continue;
    const SkinClip& k = SkinClips[SkinLayerClip[s]];
    if (!HasArea(k.CurrentRect)) continue;
    BltFastClipped(media::ddsBack.get(), media::Screen.rcScreenSrc, SkinLayerX[s], SkinLayerY[s],
                   ImageOf(k), k.CurrentRect, kKeyWait);
  }
}

// Step 12: the judge-line image of each player.
void DrawJudgeLines() {
  for (int32_t p = 0; p < chart::Prepared.PlayerCount && p < 2; ++p) {
    const SkinPos& j = Positions.JudgeAreaPos[static_cast<size_t>(p)][static_cast<size_t>(SideOfPlayer(p))];
    PutClip(j.Id, j.X, play::Options.OptHalfJudgeLine ? j.Y / 2 : j.Y);
  }
}

// Step 16: the bombs. A bomb writes its frame into its clip, so anything drawn later with the
// same clip shows that frame.
void DrawBombs(int32_t now) {
  ForEachFrameLane([&](int32_t c) {
    const int32_t p = c / 10 - 1;
    const play::LaneState& ls = play::Lanes[static_cast<size_t>(c)];
    SkinClip* k = nullptr;
    if (ls.BombKind != 0) {
      // BombKind counts from 1, with 0 for no bomb, so kind 1 reads BombPos[0]. A kind beyond the
      // table draws nothing.
      if (ls.BombKind > Positions.BombPos.size()) return;
      k = &SkinClips[Positions.BombPos[ls.BombKind - 1u].Id];
      // The bomb lasts Frames x Speed: 12 frames at speed 30 end it after 360 ms. The held-note
      // bomb below has no such end and loops for as long as Holding is set.
      if (play::EndBombIfOver(c, static_cast<double>(k->Frames) * k->Speed)) return;
    } else if (ls.LongNoteHold.Holding) {
      k = &SkinClips[Positions.BombPos[3].Id];
    } else {
      return;
    }
    const int32_t speed = platform::RoundHalfEven32(k->Speed);
    const int32_t t = core::MsSince(ls.BombStartMs, now);
    // A speed that rounds to 0 has no frame to step to: the clip keeps its frame.
    if (speed != 0 && k->Frames > 0) {
      // At speed 40 with 12 frames, t 130 shows frame 3 and t 500 wraps to frame 0. A negative t
      // can give a negative remainder, which leaves the clip's frame alone.
      const int32_t frame = (t / speed) % k->Frames;
      if (frame >= 0) k->CurrentRect = k->FrameRects[static_cast<size_t>(frame)];
    }
    if (!HasArea(k->CurrentRect)) return;
    const SkinLane& lane = SkinLanes[static_cast<size_t>(c)];
    const SkinPos& j = Positions.JudgeAreaPos[static_cast<size_t>(p)][static_cast<size_t>(SideOfPlayer(p))];
    const auto [x, y] = BombPlace(lane.X, SkinClips[lane.NoteClip].Width, *k,
                                  play::Options.OptHalfJudgeLine ? j.Y / 2 : j.Y);
    BltFastClipped(media::ddsBack.get(), media::Screen.rcScreenSrc, x, y, ImageOf(*k),
                   k->CurrentRect, kKeyWait);
  });
}

// Step 17.3: the six option icons in the order note option, random, autoplay or replay,
// scroll, the empty slot, PRESSURE.
void DrawOptionIcons(int32_t p) {
  static constexpr int kDrawOrder[kOptionIconSlots] = {1, 2, 5, 4, 3, 6};
  for (int slot : kDrawOrder) {
    const int32_t v = OptionIconSlots[static_cast<size_t>(p)][static_cast<size_t>(slot)];
    // 0 passes this check as well and goes through entry 0 of the position table, so what a slot
    // without an icon shows depends on the clip placed there.
    if (v < 0 || v >= kOptionIconEntries) continue;
    const SkinPos& pos = Positions.OptionIconPos[static_cast<size_t>(p)][static_cast<size_t>(v)];
    PutClip(pos.Id, pos.X, pos.Y);
  }
}

// Step 18: the transition; its state (end, volumes, the switch from the zoom to the shatter)
// is play::AdvancePlayTransition's.
void DrawPlayTransition(int32_t now) {
  // The effect and its age are read once, before AdvancePlayTransition can change them; the zoom,
  // the tiles and the wipe of this frame therefore agree, and a switch of effect shows from the
  // next frame on.
  const int32_t effect = play::Flags.TransitionEffect;
  const int32_t e = core::MsSince(play::Flags.TransitionStartMs, now);
  platform::Surface* back = media::ddsBack.get();
  const platform::Rect screen{0, 0, 640, 480};
  if (effect == play::kTransitionStageZoom && back) {
    if (e > 500 || core::Config.DontStretch) {
      if (ddsStagePicture) back->Blt(screen, *ddsStagePicture, rcStagePicture, kWait);
      // Copies the finished full picture from the back buffer into the capture surface, from which
      // the shatter tiles are cut.
      if (media::ddsCapture) media::ddsCapture->BltFast(0, 0, *back, screen, kWait);
    } else if (ddsStagePicture) {
      const platform::Rect src = StageZoomSource(e, rcStagePicture);
      // At the very start the zoom source can be empty, see StageZoomSource; nothing is stretched
      // then.
      if (HasArea(src)) back->Blt(screen, *ddsStagePicture, src, kWait);
    }
  }
  if (effect == play::kTransitionTileShatter && back && media::ddsCapture) {
    for (int32_t i = 0; i < kTiles; ++i) {
      BltFastClipped(back, screen, (i % 20) * 32, TileY(i, PlayScreen.TileDelay[static_cast<size_t>(i)], e),
                     media::ddsCapture.get(), PlayScreen.TileRects[static_cast<size_t>(i)], kWait);
    }
  }
  // Has to follow the drawing above, which fills ddsCapture for the shatter.
  play::AdvancePlayTransition();
  if (auto percent = TransitionWipePercent(effect, e)) DrawWipe(*percent);
}

// Step 19: the message line, then its ageing.
void DrawMessageLine() {
  const media::OnScreenMessageState& m = media::OnScreenMessage;
  if (m.MessageShown) DrawSysText(Positions.MessageRect.X, Positions.MessageRect.Y, m.MessageText);
  // Ageing comes after the drawing, so a message that expires now has still been shown in this
  // frame.
  play::AgeMessageLine();
}

}  // namespace

// --- Shared clip copies --------------------------------------------------------------------

const SkinClip* ClipOf(int32_t slot) {
  if (slot < 0 || slot >= kSkinSlots) return nullptr;
  return &SkinClips[static_cast<size_t>(slot)];
}

// The surface keeps its ownership in SkinSurfaces; the result is null where that entry is empty,
// so callers test it before use.
platform::Surface* ImageOf(const SkinClip& clip) { return SkinSurfaces[clip.Surface].get(); }

// Returns false without drawing when the image or back buffer is missing or the source is empty.
// Nothing is cut at the screen's edges here; copies that may cross them go through BltFastClipped
// or StretchCut.
bool PutClipRect(const SkinClip& clip, const platform::Rect& src, int32_t x, int32_t y, uint32_t flags) {
  platform::Surface* image = ImageOf(clip);
  if (!image || !media::ddsBack || !HasArea(src)) return false;
  return media::ddsBack->BltFast(x, y, *image, src, flags);
}

bool PutClip(int32_t slot, int32_t x, int32_t y, uint32_t flags) {
  const SkinClip* clip = ClipOf(slot);
  return clip && PutClipRect(*clip, clip->CurrentRect, x, y, flags);
}

// Stretches an image and cuts the result at the screen's edges. A target fully on the screen is
// passed on unchanged, which avoids the rounding of the cut path.
bool StretchCut(const platform::Surface* image, const platform::Rect& src, const platform::Rect& dst, uint32_t flags) {
  platform::Surface* back = media::ddsBack.get();
  if (!image || !back || !HasArea(src) || !HasArea(dst)) return false;
  const platform::Rect& c = media::Screen.rcScreenSrc;
  if (dst.left >= c.left && dst.top >= c.top && dst.right <= c.right && dst.bottom <= c.bottom) {
    return back->Blt(dst, *image, src, flags);
  }
  // The part on the screen, and the part of the source that the stretch puts there.
  const platform::Rect cut{std::max(dst.left, c.left), std::max(dst.top, c.top), std::min(dst.right, c.right),
                           std::min(dst.bottom, c.bottom)};
  if (!HasArea(cut)) return false;
  const double sx = static_cast<double>(src.Width()) / dst.Width();
  const double sy = static_cast<double>(src.Height()) / dst.Height();
  // Floor on the near edges and ceil on the far ones keep source pixels that are partly visible. A
  // source 0 to 100 stretched to -50 to 150 has a scale of 0.5: the cut 0 to 150 reads 25 to 100.
  const platform::Rect from{src.left + static_cast<int32_t>(std::floor((cut.left - dst.left) * sx)),
                            src.top + static_cast<int32_t>(std::floor((cut.top - dst.top) * sy)),
                            src.left + static_cast<int32_t>(std::ceil((cut.right - dst.left) * sx)),
                            src.top + static_cast<int32_t>(std::ceil((cut.bottom - dst.top) * sy))};
  if (!HasArea(from)) return false;
  return back->Blt(cut, *image, from, flags);
}

bool StretchClipRect(const SkinClip& clip, const platform::Rect& src, const platform::Rect& dst, uint32_t flags) {
  return StretchCut(ImageOf(clip), src, dst, flags);
}

// For a number, pos.Id selects an entry of SkinNumFonts, not a clip slot as it does for images.
void PutNumber(const SkinPos& pos, const std::string& text, int16_t padWidth) {
  platform::Surface* surface = nullptr;
  DrawNumberText(SkinNumFonts[pos.Id], pos.X, pos.Y, text, padWidth, surface, 0);
}

// 1 when the player's turntable is on the right, else 0; a player index other than 0 or 1 also
// gives 0. The result indexes the side dimension of the position tables.
int32_t SideOfPlayer(int32_t player) {
  return player >= 0 && player < 2 && core::Config.ScratchRight[static_cast<size_t>(player)] ? 1 : 0;
}

// --- The frame -----------------------------------------------------------------------------

void DrawPlayScreen() {
  // The layers, first to last; each later one covers the earlier ones:
  //  1 clock and frame step, 2 blink phase, 3 clip frames, 4 black, 5 background image, 6 BGA,
  //  7 lane lines and keyboards, 8 per lane blink, beam and autoplay cover, 9 progress bars,
  //  10 layers, 11 per-note random, 12 judge lines, 13 held long notes and the note walk,
  //  14 BPM, times, stage, percent, marquee, 15 FPS, 16 bombs, 17 per player the judgement
  //  and combo, numbers, gauges, class and option icons, 18 transition, 19 message line.
  // DRAWLIMIT 2 leaves out the background, progress bars, most numbers, fan and gauge
  // background; 3 also the BGA, lane lines, blinks, layers, max combo, gauge number, class
  // and icons.
  const int32_t now = core::GetTime();
  // Seconds per frame, 0.0167 at 60 FPS. The beams advance by this, so their speed does not depend
  // on the frame rate.
  float step = static_cast<float>(1.0 / media::Screen.FPS);
  const int32_t drawLimit = core::Config.DRAWLIMIT;
  play::AdvanceFlashPhase();
  // Has to come before the copies below, which read the CurrentRect set here.
  UpdateClipFrames();
  platform::Surface* back = media::ddsBack.get();
  // A background image that covers the whole screen, drawn without a colour key, leaves
  // nothing of the black fill to see: the fill is spared.
  const platform::Surface* picture = drawLimit < 2 ? SkinBackSurface.get() : nullptr;
  // Equal depth and a full 640 x 480 screen rectangle are part of the test; if either fails, the
  // black fill stays.
  const bool covers = picture && back && picture->Width() >= 640 && picture->Height() >= 480 &&
                      picture->Depth() == back->Depth() &&
                      media::Screen.rcScreenSrc == platform::Rect{0, 0, 640, 480};
  if (back && !covers) back->BltColorFill(media::Screen.rcScreenSrc, 0);
  if (picture && back) back->BltFast(0, 0, *picture, platform::Rect{0, 0, 640, 480}, kWait);
  if (drawLimit < 3) DrawBGA();
  DrawLaneLinesAndKeyboards(drawLimit);
  DrawLaneElements(drawLimit, step);
  if (drawLimit < 2 && play::PlayClock.ElapsedMs < chart::Prepared.SongLengthMs) DrawProgressBars();
  if (drawLimit < 3) DrawLayers();
  if (play::Options.OptExRandom) play::RandomizeIncomingNotes();
  DrawJudgeLines();
  DrawHeldLongNotes();
  DrawNoteWalk();
  if (drawLimit < 2) DrawFrameNumbers();
  DrawFpsNumber();
  // Comes after the note passes, so the bombs cover the notes and a frame written into a shared
  // clip does not reach them.
  DrawBombs(now);
  // A double chart uses two sets of lanes but has one player: PlayerCount 2 gives one set of
  // numbers.
  const int32_t shown =
      chart::Prepared.PlayerCount - (chart::CurrentChart.Player == chart::kPlayerDouble ? 1 : 0);
  for (int32_t p = 0; p < shown && p < 2; ++p) {
    DrawJudgeCombo(p, play::Flags.FlashPhase);
    DrawPlayerNumbers(p);
    if (drawLimit < 3) DrawOptionIcons(p);
  }
  DrawPlayTransition(now);
  DrawMessageLine();
}

void RenderPlayFrame(int32_t objIndex) {
  // An index equal to ObjectCount, one past the last object, still renders.
  if (objIndex > chart::ObjectCount) return;
  // On failure the whole frame is dropped, including the late-note judging below.
  if (!media::CheckLostSurfaces()) return;
  DrawPlayScreen();
  // Judged after the drawing, so a note that is missed now still appears in this frame as it stood
  // before.
  play::JudgeLateNotes();
  core::DrawBootLog(true, nullptr);
  // The play screen draws its own message line and frame rate: no overlay.
  media::PresentFrame(false, true);
}

void UpdateClipFrames() {
  const auto& c = play::PlayClock;
  const double intoMeasure = c.ChartPos - c.MeasureStartPos;
  for (int32_t i = 0; i <= SkinClipCount && i < kSkinSlots; ++i) {
    SkinClip& k = SkinClips[SkinClipList[static_cast<size_t>(i)]];
    // Without a frame index the clip keeps its last rectangle, which is also how a bomb's frame
    // survives from one screen frame to the next.
    if (auto frame = ClipFrameIndex(k, c.ElapsedMs, intoMeasure)) {
      k.CurrentRect = k.FrameRects[static_cast<size_t>(*frame)];
    }
  }
}

// Reseeds the generator that the gauge flicker also draws from, then gives the tiles their fall
// distance and their place in the picture.
void InitTileTable() {
  PlayScreen.ScreenRng.seed(static_cast<uint32_t>(core::GetTime()));
  for (int32_t i = 0; i < kTiles; ++i) {
    // The distance lies between 480 and 960, so even a tile of the top row falls at least one
    // screen height.
    PlayScreen.TileDelay[static_cast<size_t>(i)] =
        static_cast<int16_t>(platform::RoundHalfEven32(ScreenRandom() * 480) + 480);
    // 20 tiles to a row: tile 45 is column 5, row 2, at (160, 64).
    const int32_t x = (i % 20) * 32, y = (i / 20) * 32;
    PlayScreen.TileRects[static_cast<size_t>(i)] = platform::Rect{x, y, x + 32, y + 32};
  }
}

// The divisor is 2 to the 32nd, so a 32-bit value maps to 0 up to but not including 1.
double ScreenRandom() { return static_cast<double>(PlayScreen.ScreenRng()) / 4294967296.0; }

// Has to run before the play or chart code calls through these hooks.
void WirePlayScreenHooks() {
  play::Hooks.DrawPlayScreen = DrawPlayScreen;
  play::Hooks.ClearBga = ClearBga;
  play::Hooks.BuildShatterTiles = InitTileTable;
  play::Hooks.RenderPlayFrame = RenderPlayFrame;
  play::Hooks.LoadStagePicture = LoadStagePicture;
  play::Hooks.ChangeBga = ChangeBGA;
  chart::Hooks.LoadCourseImage = coursebmsdbga;
  chart::Hooks.LoadStagePicture = [](const std::string& path) { LoadStagePicture(path); };
  chart::Hooks.ReleaseStagePicture = ReleaseStagePicture;
}

// Clears the tile table and the generator state; the wired hooks and the skin clips stay as they
// are.
void ResetPlayScreen() { PlayScreen = {}; }

// --- Layout rules --------------------------------------------------------------------------

std::optional<int32_t> ClipFrameIndex(const SkinClip& k, int32_t elapsedMs, double unitsIntoMeasure) {
  if (k.Frames <= 0) return std::nullopt;
  int64_t frame;
  if (k.Mode == 1) {
    // The divisor is the rounded speed, so 0.4 counts as 0 and gives no frame. Speed 100 with 4
    // frames at 950 ms: 9 mod 4, frame 1.
    const int32_t speed = platform::RoundHalfEven32(k.Speed);
    if (speed == 0) return std::nullopt;
    frame = (elapsedMs / speed) % k.Frames;
  } else if (k.Mode == 2) {
    if (k.Speed == 0) return std::nullopt;
    // Rounds where mode 1 truncates, so the frame changes halfway between multiples of Speed: at
    // Speed 12, 29 units give frame 2 and 31 give frame 3 of 4.
    frame = platform::RoundHalfEven64(unitsIntoMeasure / k.Speed) % k.Frames;
  } else {
    return std::nullopt;
  }
  if (frame < 0) return std::nullopt;
  return static_cast<int32_t>(frame);
}

// A full beam is the whole clip from y 0. A partial one shows the top share of the clip, moved
// down so that its foot stays put: height 400 at level 0.25 copies the top 100 rows to y 300.
std::optional<ClipCopy> BeamCopy(const SkinClip& beam, int32_t laneX, const play::BeamStep& step) {
  if (!step.Draw) return std::nullopt;
  if (step.Full) return ClipCopy{beam.CurrentRect, laneX, 0};
  // Written as a negation so that a NaN level is refused too.
  if (!(step.Level > 0)) return std::nullopt;
  platform::Rect src = beam.CurrentRect;
  src.bottom = platform::RoundHalfEven32(src.top + beam.Height * static_cast<double>(step.Level));
  return ClipCopy{src, laneX, platform::RoundHalfEven32(beam.Height * (1 - static_cast<double>(step.Level)))};
}

std::optional<ClipCopy> ProgressBarCopy(const SkinPos& pos, const SkinClip& k, int32_t elapsedMs,
                                        int32_t songLengthMs, double chartPos, int32_t measureStartPos,
                                        double beatUnits, float realHiSpeed) {
  if (songLengthMs <= 0 || elapsedMs >= songLengthMs) return std::nullopt;
  // The bar loses rows from its top as the song runs while its bottom stays fixed: height 400
  // after 30 of 120 seconds starts 100 rows lower.
  const int64_t shift = static_cast<int64_t>(k.Height) * elapsedMs / songLengthMs;
  platform::Rect src = k.CurrentRect;
  src.top = static_cast<int32_t>(src.top + shift);
  const int32_t beat = platform::RoundHalfEven32(beatUnits);
  const int32_t r = beat == 0 ? 0 : platform::RoundHalfEven32(chartPos - measureStartPos) % beat;
  // Outside the first 4 units of a beat the plain shortened bar is drawn. A beat that rounds to 0
  // also ends here, as it cannot be divided by.
  if (beat == 0 || r > 4) return ClipCopy{src, pos.X, static_cast<int32_t>(pos.Y + shift)};
  const double share = r / beatUnits;
  const double f = 1 - share * share;
  // On the beat a strip of about 8 rows replaces the bar. At 4 of 48 units f is 0.993, so the
  // strip is still 8 rows high; its drop is scaled by f and realHiSpeed.
  src.bottom = platform::RoundHalfEven32(src.top + 8 * f);
  const int64_t drop =
      platform::RoundHalfEven64(static_cast<double>(elapsedMs) * k.Height * realHiSpeed * f) / songLengthMs;
  return ClipCopy{src, pos.X, static_cast<int32_t>(pos.Y + drop)};
}

int32_t GaugeShownValue(float shownGauge, int32_t msSinceJudge, double u) {
  const double whole = std::floor(shownGauge);
  double v;
  if (msSinceJudge > 300) {
    // (1 - 0.9) with 0.9 held as a 32-bit float: 0.100000024.
    v = std::floor(whole - (1 - static_cast<double>(0.9f)) * u * 100);
  } else {
    // Integer division: after a judgement the bar sinks one point per 20 ms, so 80 shows 75 at 100
    // ms and 65 at 300 ms. After that it flickers up to about ten points below the gauge.
    v = whole - msSinceJudge / 20;
  }
  return platform::RoundHalfEven32(std::max(0.0, v));
}

std::optional<int32_t> GaugeLength(int32_t value, int32_t width, float gaugeStep) {
  const int32_t step = platform::RoundHalfEven32(gaugeStep);
  if (step == 0) return std::nullopt;
  const int32_t pixels = platform::RoundHalfEven32(static_cast<double>(value) * width / 100);
  // Cuts the length to whole steps: value 74 of width 200 is 148 pixels, at step 5 that is 29
  // steps or 145. The steps are counted with the rounded step but measured with the exact one.
  return platform::RoundHalfEven32(static_cast<double>(pixels / step) * gaugeStep);
}

std::optional<GaugeBarCopy> GaugeBar(const SkinPos& gp, const SkinClip& k, float gaugeStep, float shownGauge,
                                     int32_t msSinceJudge, double u) {
  const int32_t v = GaugeShownValue(shownGauge, msSinceJudge, u);
  const auto len = GaugeLength(v, k.Width, gaugeStep);
  // The tip follows the steady gauge less one point, not the flickering value. Gauge 80, width
  // 200, step 4: 79 gives 156, and the tip covers 156 to 160, where a bar of 80 ends.
  const int32_t t = std::max(platform::RoundHalfEven32(std::floor(shownGauge)), 1) - 1;
  const auto tl = GaugeLength(t, k.Width, gaugeStep);
  if (!len || !tl) return std::nullopt;
  const platform::Rect& R = k.CurrentRect;
  const double step = gaugeStep;
  auto near = [](double x) { return platform::RoundHalfEven32(x); };
  GaugeBarCopy g;
  // P3 1 fills from the left edge; other values mirror the bar, which then grows leftwards from
  // the right edge.
  if (gp.P3 == 1) {
    g.BarSrc = {R.left, R.top, R.left + *len, R.bottom};
    g.BarDst = {gp.X, gp.Y, gp.X + *len, gp.Y + k.Height};
    g.TipDst = {gp.X + *tl, gp.Y, near(gp.X + *tl + step), gp.Y + k.Height};
    g.TipSrc = {R.left + *tl, R.top, near(R.left + *tl + step), R.bottom};
  } else {
    g.BarSrc = {R.right - *len, R.top, R.right, R.bottom};
    g.BarDst = {gp.X + k.Width - *len, gp.Y, gp.X + k.Width, gp.Y + k.Height};
    const int32_t right = gp.X + k.Width - *tl;
    g.TipDst = {near(right - step), gp.Y, right, gp.Y + k.Height};
    const int32_t left = near(R.right - *tl - step);
    g.TipSrc = {left, R.top, near(left + step), R.bottom};
  }
  return g;
}

std::string MarqueeText(std::string_view text, int32_t pad, int32_t elapsedMs) {
  // By characters (code points), not bytes.
  std::vector<std::string_view> chars;
  // Bytes of the form 10xxxxxx continue a UTF-8 character and stay with its first byte, so no
  // character is split.
  for (size_t i = 0; i < text.size();) {
    size_t n = 1;
    while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
    chars.push_back(text.substr(i, n));
    i += n;
  }
  const int32_t length = static_cast<int32_t>(chars.size());
  if (length == 0 || pad <= 0 || elapsedMs < 0) return std::string();
  // The text moves on one character per 200 ms. "ABCD" at 450 ms gives k 3, and a pad of 3 shows
  // "CDA".
  const int32_t k = (elapsedMs / 200) % length + 1;
  std::string out;
  // Characters k .. end, then characters 1 .. k, the first pad of them.
  for (int32_t i = 0; i < pad && i < length + 1; ++i) {
    // At most length + 1 characters come out, so a short text is not repeated to fill the pad:
    // "ABCD" at k 1 with pad 10 gives "ABCDA".
    const int32_t at = i < length - k + 1 ? k - 1 + i : i - (length - k + 1);
    out += chars[static_cast<size_t>(at)];
  }
  return out;
}

std::optional<int32_t> ProgressPercent(int32_t elapsedMs, int32_t songLengthMs) {
  if (songLengthMs == 0) return std::nullopt;
  // Scaled by 99, so the end of the song reads 99, two digits; half way reads 49.
  return static_cast<int32_t>(static_cast<int64_t>(elapsedMs) * 99 / songLengthMs);
}

int32_t FanLevel(float gauge) {
  // Below 20 gives 0, 20 up to 80 gives 1, 80 up to 100 gives 2 and 100 up to 120 gives 3.
  // Anything else is -1, for which no fan is drawn.
  const double n = std::floor(gauge / 20.0);
  if (n == 0) return 0;
  if (n >= 1 && n <= 3) return 1;
  if (n == 4) return 2;
  if (n == 5) return 3;
  return -1;
}

// Rises by 0 to 3 pixels, one more per 12 units, and starts again after 48: position 30 gives 2.
int32_t ClassImageRise(double chartPos) { return (platform::RoundHalfEven32(chartPos) % 48) / 12; }

std::pair<int32_t, int32_t> BombPlace(int32_t laneX, int32_t noteWidth, const SkinClip& bomb, int32_t judgeY) {
  // Centres the bomb on the note and the judge line: lane x 100, note width 40 and bomb width 128
  // give x 56.
  return {laneX + noteWidth / 2 - bomb.Width / 2, judgeY - bomb.Height / 2};
}

float JudgeZoom(int32_t d, double chartPos, bool dontStretch) {
  if (dontStretch) return 0;
  // Past 900 the zoom grows by 1 per 3 of d, so 960 gives 20. Before that it pulses at the start
  // of each 48 units, from 12 at 0 down to 1.5 at 7.
  if (d > 900) return static_cast<float>((d - 900) / 3);
  const int32_t r = platform::RoundHalfEven32(chartPos) % 48;
  if (r < 8) return static_cast<float>(12 - 1.5 * r);
  return 0;
}

platform::Rect JudgeImageRect(const SkinPos& j, const SkinClip& k, int32_t d, double chartPos, float zoom,
                              bool dontStretch) {
  platform::Rect r{j.X, j.Y, j.X + k.Width, j.Y + k.Height};
  if (dontStretch) return r;
  const double fade = std::max(0, 100 - d) / 100.0;
  // The left edge starts 20 pixels further out and returns as a square: 5 at d 50, 0 from d 100
  // on.
  const int32_t w = platform::RoundHalfEven32(20 * fade * fade);
  const int32_t inMeasure = platform::RoundHalfEven32(chartPos) % 192;
  const int32_t b = inMeasure < 8 ? inMeasure : 0;
  const int32_t half = platform::RoundHalfEven32(zoom) / 2;
  r.left -= w + b;
  r.top -= half;
  // Twice b to the right against b to the left, so in the first 8 units of each 192 the image
  // widens unevenly.
  r.right += 2 * b;
  r.bottom += half;
  return r;
}

float MilestoneZoom(int32_t s) {
  // Falls from 100 at s 0 through 25 at 500 to 0 at 1000; beyond that the square grows again.
  const double left = (1000 - s) / 100.0;
  return static_cast<float>(platform::RoundHalfEven32(left * left));
}

float ComboSwellZoom(int32_t d, int16_t lastDigit, float z, bool dontStretch, float& swell) {
  swell = 0;
  // An existing zoom z wins over the swell. At d 40 the swell is 60 and z becomes 12, or 24 when
  // the last digit is 0. With dontStretch the swell is still reported but z stays 0.
  if (d < 100 && z == 0) {
    swell = static_cast<float>(100 - d);
    if (!dontStretch) z = static_cast<float>(platform::RoundHalfEven32(swell) / 5 * (lastDigit == 0 ? 2 : 1));
  }
  return z;
}

platform::Rect ComboDigitRect(int32_t i, int32_t count, int32_t x, int32_t judgeY, float zoom, double chartPos,
                              int32_t fontWidth, int32_t fontHeight) {
  const int16_t apart = static_cast<int16_t>(180 / (count + 1));
  // The digits ride a wave of 3 pixels that repeats after 48 chart units. Three digits stand 45
  // degrees apart; the last factor turns degrees into radians.
  const double s = std::sin((i * apart + chartPos / 24 * 180) * 0.017453292519444445);
  const int32_t top = platform::RoundHalfEven32(judgeY - platform::RoundHalfEven32(zoom) / 2 - 3 * s);
  // The top has moved up by half the zoom, so adding the full zoom to the height spreads it evenly
  // both ways.
  const int32_t bottom = platform::RoundHalfEven32(static_cast<double>(fontHeight) + top + zoom);
  return platform::Rect{x, top, x + fontWidth, bottom};
}

std::optional<float> TransitionWipePercent(int32_t effect, int32_t e) {
  switch (effect) {
    case play::kTransitionFadeOut:
      // Reaches 100 at 200 ms, effect 2 runs the other way in the same time, and the fail fade
      // takes 2000 ms. The values are not limited, so a longer e runs past 0 or 100.
      return static_cast<float>(e / 2);
    case 2:
      return static_cast<float>(100 - e / 2);
    case play::kTransitionFailFadeOut:
      return static_cast<float>(e) / 20.0f;
    default:
      return std::nullopt;
  }
}

int32_t TileY(int32_t i, int16_t delay, int32_t e) {
  // Moves in 10 ms steps and reaches 1 at 500 ms. The fourth power makes a slow start: delay 600
  // at 250 ms has fallen 37.5 pixels, at 500 ms the full 600.
  const float f = static_cast<float>(e / 10) / 50.0f;
  const double f4 = static_cast<double>(f) * f * f * f;
  return platform::RoundHalfEven32((i / 20) * 32 + delay * f4);
}

platform::Rect StageZoomSource(int32_t t, const platform::Rect& picture) {
  const double rest = 500.0 - t;
  // The inset shrinks as a square. For a 640 x 480 picture, t 0 gives an inset of 320 by 240, an
  // empty rectangle; t 250 gives 79 by 60, and t 500 the whole picture. Times past 500 would zoom
  // in again, which the caller excludes.
  const int32_t tt = platform::RoundHalfEven32(rest * rest / 500);
  const int32_t k = tt / 2;
  const int32_t left = platform::RoundHalfEven32(k * 1.28);
  const int32_t top = platform::RoundHalfEven32(k * 0.96);
  return platform::Rect{left, top, picture.right - left, picture.bottom - top};
}

}  // namespace draw
