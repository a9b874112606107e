// The parts of the play-screen frame that live in their own files (notes, numbers and gauges,
// the judgement display), and the clip copies they share. Used only inside src/draw.
#pragma once

#include <cstdint>
#include <string>

#include "draw/skin.h"
#include "draw/skin_positions.h"
#include "platform/surface.h"

namespace draw {

inline constexpr uint32_t kKeyWait = platform::kBltSrcColorKey | platform::kBltWait;  // 17

// The clip of a slot; nullptr for a slot outside the table (the badge slots are 32-bit).
const SkinClip* ClipOf(int32_t slot);
// The image a clip is cut from; nullptr when its slot holds none.
platform::Surface* ImageOf(const SkinClip& clip);
// An empty rectangle names nothing here (an all-zero one would mean a whole surface).
inline bool HasArea(const platform::Rect& r) { return r.right > r.left && r.bottom > r.top; }

// CurrentRect of clip slot at (x, y) on ddsBack by a fast copy with flags; false when nothing
// was drawn.
bool PutClip(int32_t slot, int32_t x, int32_t y, uint32_t flags = kKeyWait);
// A rectangle of clip's image at (x, y) on ddsBack.
bool PutClipRect(const SkinClip& clip, const platform::Rect& src, int32_t x, int32_t y, uint32_t flags = kKeyWait);
// A rectangle of image stretched onto dst of ddsBack. A destination that leaves the screen is
// cut to it, with the part of the source that lands on the screen (the judgement image of a
// skin near the screen's edge swells past it right after each judgement).
bool StretchCut(const platform::Surface* image, const platform::Rect& src, const platform::Rect& dst, uint32_t flags);
bool StretchClipRect(const SkinClip& clip, const platform::Rect& src, const platform::Rect& dst, uint32_t flags);
// Text in the number font of pos.Id at (pos.X, pos.Y), padded to padWidth cells.
void PutNumber(const SkinPos& pos, const std::string& text, int16_t padWidth);

// The turntable side of a player: 1 with the turntable on the right.
int32_t SideOfPlayer(int32_t player);

// Part steps of DrawPlayScreen.
void DrawHeldLongNotes();
void DrawNoteWalk();
void DrawFrameNumbers();  // BPM, times, stage, percent, title marquee
void DrawFpsNumber();
void DrawPlayerNumbers(int32_t player);  // counts, score, J-PTS, max combo, gauge, fan, class
// The judgement image, combo number, broken combo and badges of the player on one side.
void DrawJudgeCombo(int32_t side, bool flash);

}  // namespace draw
