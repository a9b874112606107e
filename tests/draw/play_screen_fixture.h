// A play screen to probe by pixels: every layer reset and wired, the in-memory screen in 32 bits
// (or 16), and a small colour-coded skin whose tables are filled here: every element is a flat
// rectangle of its own colour, so a pixel tells which element was drawn last at that place.
//
// The 1P layout: the turntable lane 16 at x 10 (30 wide), the keys 11 to 15, 18, 19 at x 42,
// 60, ... 150 (16 wide), the judge line at y 400, the BGA at (192, 128), the judgement image of
// player 1 at (40, 300). Player 2 mirrors it 320 pixels to the right.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "chart/chart_prepare.h"
#include "chart/chart_resources.h"
#include "draw/bga.h"
#include "draw/option_icons.h"
#include "draw/play_screen.h"
#include "draw/skin.h"
#include "draw/skin_positions.h"
#include "media/screen.h"
#include "platform/encode.h"
#include "play/play_fixture.h"
#include "play/play_screen_state.h"

namespace drawtest {

using platform::Rect;
using platform::Rgb;

// A clip of surface 1: frames of w x h side by side from (x, y), the first one showing.
inline draw::SkinClip ClipAt(int32_t x, int32_t y, int32_t w, int32_t h, int16_t frames = 1, uint8_t mode = 0,
                             float speed = 0) {
  draw::SkinClip k;
  k.Surface = 1;
  k.Width = w;
  k.Height = h;
  k.Frames = frames;
  k.Mode = mode;
  k.Speed = speed;
  k.FrameRects = draw::ClipFrameList(x, y, w, h, 0, false, frames);
  k.CurrentRect = k.FrameRects[0];
  return k;
}

// The colours of the test skin.
namespace colour {
inline constexpr Rgb kBack{20, 20, 20};
inline constexpr Rgb kLaneLine{30, 30, 80};
inline constexpr Rgb kKeyboard{80, 30, 30};
inline constexpr Rgb kJudgeLine{255, 0, 0};
inline constexpr Rgb kBeam{0, 80, 80};
inline constexpr Rgb kAuto{60, 60, 0};
inline constexpr Rgb kBlink{255, 255, 0};
inline constexpr Rgb kLayer{150, 0, 150};
inline constexpr Rgb kLayer2P{0, 150, 150};
inline constexpr Rgb kProgress{90, 90, 255};
inline constexpr Rgb kMeasure{128, 128, 128};
inline constexpr Rgb kNote{255, 255, 255};
inline constexpr Rgb kScratch{255, 64, 64};
inline constexpr Rgb kLnStart{255, 200, 200};
inline constexpr Rgb kLnBody{200, 255, 200};
inline constexpr Rgb kLnEnd{200, 200, 255};
inline constexpr Rgb kLnBodyActive{100, 128, 100};
inline constexpr Rgb kLnEndActive{100, 100, 128};
inline constexpr Rgb kGauge{0, 255, 0};
inline constexpr Rgb kGaugeBg{0, 60, 0};
inline constexpr Rgb kNoMiss{255, 128, 128};
inline constexpr Rgb kMaxCombo{128, 255, 128};
inline constexpr Rgb kPressure{128, 128, 255};
inline constexpr Rgb kGraph{200, 200, 200};
inline constexpr Rgb kGraphBg{50, 50, 50};
inline constexpr Rgb kBgaBase{0, 0, 200};
inline constexpr Rgb kBgaLayer{0, 200, 0};
inline constexpr Rgb kBgaPoor{200, 0, 0};
inline constexpr Rgb kStage{10, 120, 250};
// Bomb kind k (0 GOOD .. 3 LONG), frame f; judgement kind j; glyph g of the number fonts.
inline constexpr Rgb Bomb(int k, int f) { return Rgb{250, static_cast<uint8_t>(100 + 20 * k), static_cast<uint8_t>(10 + f)}; }
inline constexpr Rgb Judge(int j) { return Rgb{static_cast<uint8_t>(240 - j), 240, 0}; }
inline constexpr Rgb ComboGlyph(int g) { return Rgb{static_cast<uint8_t>(100 + 10 * g), 0, 200}; }
inline constexpr Rgb HudGlyph(int g) { return Rgb{0, static_cast<uint8_t>(100 + 10 * g), 40}; }
inline constexpr Rgb Fan(int level) { return Rgb{40, 40, static_cast<uint8_t>(100 + level)}; }
inline constexpr Rgb Class(int c) { return Rgb{static_cast<uint8_t>(60 + c), 0, 60}; }
inline constexpr Rgb Icon(int v) { return Rgb{static_cast<uint8_t>(10 + v), 200, 200}; }
}  // namespace colour

inline constexpr int32_t kJudgeY = 400;
inline constexpr int32_t kNoteH = 8;

class PlayScreenTest : public playtest::PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    OpenScreen(ScreenColors());
    BuildSkin();
  }
  // 3: 32 bits; 1: 16 bits.
  virtual int ScreenColors() const { return 3; }

  // The in-memory screen at ScreenColors 1 (16 bits) or 3 (32 bits), with a 256 x 256 BGA.
  void OpenScreen(int screenColors) {
    platform::SetDisplay(&display);
    core::Config.ddmode_Windowed = true;
    core::Config.DirectBlt = true;
    core::Config.ScreenColors = static_cast<uint8_t>(screenColors);
    media::DXInit();
    media::SaveWindowRect(true);
    media::InitDD();
    media::Screen.BgaWidth = media::Screen.BgaHeight = 256;
    media::CreateSurfaces();
    ASSERT_NE(media::ddsBack, nullptr);
    ASSERT_NE(media::ddsBGA, nullptr);
    depth = media::Screen.ScreenDepth;
  }

  uint32_t Raw(Rgb c) const { return platform::RgbToRaw(depth, c); }
  Rgb Pixel(int32_t x, int32_t y) const { return platform::RawToRgb(depth, media::ddsBack->GetPixel(x, y)); }
  // The colour as the screen's depth keeps it (565 drops low bits).
  Rgb Kept(Rgb c) const { return platform::RawToRgb(depth, Raw(c)); }

  // A clip in slot of frames w x h side by side on the skin image, frame f in colour(f).
  template <typename ColourOf>
  void ClipFrames(uint8_t slot, int32_t w, int32_t h, int16_t frames, ColourOf colourOf, uint8_t mode = 0,
                  float speed = 0) {
    if (cursorX + w * frames > kImageSide) {
      cursorX = 0;
      cursorY += rowHeight;
      rowHeight = 0;
    }
    for (int f = 0; f < frames; ++f) {
      image->BltColorFill(Rect{cursorX + w * f, cursorY, cursorX + w * (f + 1), cursorY + h}, Raw(colourOf(f)));
    }
    draw::SkinClips[slot] = ClipAt(cursorX, cursorY, w, h, frames, mode, speed);
    ++draw::SkinClipCount;
    draw::SkinClipList[static_cast<size_t>(draw::SkinClipCount)] = slot;
    cursorX += w * frames;
    rowHeight = std::max(rowHeight, h);
  }
  void Clip(uint8_t slot, int32_t w, int32_t h, Rgb c) {
    ClipFrames(slot, w, h, 1, [c](int) { return c; });
  }
  // A number font: 14 glyphs of w x h side by side, glyph g in colourOf(g).
  template <typename ColourOf>
  void NumberFont(uint8_t slot, int32_t w, int32_t h, ColourOf colourOf) {
    cursorX = 0;
    cursorY += rowHeight;
    rowHeight = h;
    draw::SkinNumFont& f = draw::SkinNumFonts[slot];
    f = draw::SkinNumFont{};
    f.Surface = 1;
    f.Width = w;
    f.Height = h;
    for (int g = 0; g < 14; ++g) {
      f.Glyphs[static_cast<size_t>(g)] = Rect{w * g, cursorY, w * (g + 1), cursorY + h};
      image->BltColorFill(f.Glyphs[static_cast<size_t>(g)], Raw(colourOf(g)));
    }
    cursorY += h;
    rowHeight = 0;
  }

  static draw::SkinPos Pos(uint8_t id, int16_t x, int16_t y, int16_t p3 = 0) {
    return draw::SkinPos{.Id = id, .X = x, .Y = y, .P3 = p3, .P4 = 0};
  }

  // Lane x of channel c (11..19, 21..29) in the 1P/2P layout.
  static int32_t LaneX(int32_t c) {
    const int32_t base = c >= 20 ? 320 : 0;
    const int32_t k = c % 10;
    if (k == 6) return base + 10;
    static constexpr int32_t kKeyX[10] = {0, 42, 60, 78, 96, 114, 0, 0, 132, 150};
    return base + kKeyX[k];
  }

  void BuildSkin() {
    namespace c = colour;
    cursorX = cursorY = rowHeight = 0;
    platform::SurfacePtr made = platform::Surface::Create(kImageSide, kImageSide, depth);
    made->SetColorKey(0);
    image = made.get();
    draw::SkinSurfaces[1] = std::move(made);
    draw::SkinBackSurface = platform::Surface::Create(640, 480, depth);
    draw::SkinBackSurface->BltColorFill(Rect{}, Raw(c::kBack));
    draw::JudgeLineY = kJudgeY;
    draw::BgaX = 192;
    draw::BgaY = 128;

    // Clips 1..: notes and long notes, one set per lane kind.
    Clip(1, 16, kNoteH, c::kNote);
    Clip(2, 30, kNoteH, c::kScratch);
    Clip(3, 156, 1, c::kMeasure);
    Clip(4, 16, kNoteH, c::kLnStart);
    Clip(5, 16, 16, c::kLnBody);
    Clip(6, 16, kNoteH, c::kLnEnd);
    Clip(7, 16, 16, c::kLnBodyActive);
    Clip(8, 16, kNoteH, c::kLnEndActive);
    Clip(9, 16, 400, c::kBeam);
    Clip(10, 16, 50, c::kAuto);
    Clip(11, 16, 10, c::kBlink);
    Clip(12, 156, 400, c::kLaneLine);
    Clip(13, 156, 40, c::kKeyboard);
    Clip(14, 156, 4, c::kJudgeLine);
    Clip(15, 156, 6, c::kLayer);
    Clip(16, 20, 20, c::kLayer2P);
    Clip(17, 4, 300, c::kProgress);
    for (int k = 0; k < 4; ++k) {
      ClipFrames(static_cast<uint8_t>(20 + k), 32, 32, 4, [k](int f) { return c::Bomb(k, f); }, 0, 30);
      draw::Positions.BombPos[static_cast<size_t>(k)] = Pos(static_cast<uint8_t>(20 + k), 0, 0);
    }
    for (int j = 0; j < 5; ++j) Clip(static_cast<uint8_t>(30 + j), 96, 24, c::Judge(j));
    Clip(40, 100, 8, c::kGauge);
    Clip(41, 100, 8, c::kGaugeBg);
    Clip(42, 30, 6, c::kNoMiss);
    Clip(43, 30, 6, c::kMaxCombo);
    Clip(44, 30, 6, c::kPressure);
    Clip(45, 40, 4, c::kGraph);
    Clip(46, 40, 4, c::kGraphBg);
    for (int f = 0; f < 4; ++f) Clip(static_cast<uint8_t>(50 + f), 8, 8, c::Fan(f));
    for (int k = 0; k < 7; ++k) Clip(static_cast<uint8_t>(60 + k), 16, 8, c::Class(k));
    for (int v = 1; v <= 17; ++v) Clip(static_cast<uint8_t>(70 + v), 20, 6, c::Icon(v));
    NumberFont(1, 6, 8, c::HudGlyph);
    NumberFont(2, 12, 16, c::ComboGlyph);

    // Lanes of both players; channels 10 and 20 are the measure lines.
    for (int p = 0; p < 2; ++p) {
      const int32_t base = 10 * (p + 1);
      draw::SkinLane& line = draw::SkinLanes[static_cast<size_t>(base)];
      line.NoteClip = 3;
      line.X = line.XScratchLeft = line.XScratchRight = static_cast<int16_t>(10 + 320 * p);
      line.NoteYOffset = -1;
      for (int k = 1; k <= 9; ++k) {
        if (k == 7) continue;
        const int32_t ch = base + k;
        draw::SkinLane& lane = draw::SkinLanes[static_cast<size_t>(ch)];
        lane.NoteClip = k == 6 ? 2 : 1;
        lane.X = lane.XScratchLeft = lane.XScratchRight = static_cast<int16_t>(LaneX(ch));
        lane.NoteYOffset = -kNoteH;
        lane.LnStartClip = 4;
        lane.LnBodyClip = 5;
        lane.LnEndClip = 6;
        lane.LnBodyClipActive = 7;
        lane.LnEndClipActive = 8;
        lane.BeamClip = 9;
        lane.AutoClip = 10;
        draw::Positions.BlinkPos[0][static_cast<size_t>(ch)] = Pos(11, static_cast<int16_t>(LaneX(ch)), 405);
      }
      draw::LaneLinePos[static_cast<size_t>(p)][0][0] = Pos(12, static_cast<int16_t>(10 + 320 * p), 0);
      draw::LaneLineList[static_cast<size_t>(p)][0] = 0;
      draw::LaneLineCount[static_cast<size_t>(p)] = 0;
      draw::Positions.KeyboardPos[static_cast<size_t>(2 * p)] = Pos(13, static_cast<int16_t>(10 + 320 * p), 420);
      draw::Positions.JudgeAreaPos[static_cast<size_t>(p)][0] = Pos(14, static_cast<int16_t>(10 + 320 * p), kJudgeY - 2);
      const int16_t dx = static_cast<int16_t>(320 * p);
      for (int j = 0; j < 5; ++j) draw::Positions.JudgePos[static_cast<size_t>(p)][static_cast<size_t>(j)] = Pos(static_cast<uint8_t>(30 + j), 40 + dx, 300);
      draw::Positions.GaugePos[static_cast<size_t>(p)] = Pos(40, 20 + dx, 462, 1);
      draw::Positions.GaugePosBG[static_cast<size_t>(p)] = Pos(41, 20 + dx, 462);
      for (int f = 0; f < 4; ++f) draw::Positions.FanPos[static_cast<size_t>(p)][static_cast<size_t>(f)] = Pos(static_cast<uint8_t>(50 + f), 124 + dx, 462);
      for (int k = 0; k < 7; ++k) draw::Positions.ClassPos[static_cast<size_t>(p)][static_cast<size_t>(k)] = Pos(static_cast<uint8_t>(60 + k), 140 + dx, 440);
      for (int v = 1; v <= 17; ++v) draw::Positions.OptionIconPos[static_cast<size_t>(p)][static_cast<size_t>(v)] = Pos(static_cast<uint8_t>(70 + v), 200 + dx, 470);
      draw::Positions.ScorePos[static_cast<size_t>(p)] = Pos(1, 20 + dx, 470, 7);
      draw::Positions.JPtsPos[static_cast<size_t>(p)] = Pos(1, 180 + dx, 300, 5);
      draw::Positions.MaxComboPos[static_cast<size_t>(p)] = Pos(1, 180 + dx, 312, 4);
      draw::Positions.GaugeNumPos[static_cast<size_t>(p)] = Pos(1, 180 + dx, 324, 3);
      for (int k = 0; k < 5; ++k) draw::Positions.JudgeCountPos[static_cast<size_t>(p)][static_cast<size_t>(k)] = Pos(1, 180 + dx, static_cast<int16_t>(340 + 10 * k), 4);
    }
    draw::SkinLayerClip[1] = 15;
    draw::SkinLayerX[1] = 10;
    draw::SkinLayerY[1] = 200;
    draw::SkinLayerClip[2] = 16;
    draw::SkinLayerX[2] = 300;
    draw::SkinLayerY[2] = 10;
    draw::SkinLayerTwoPlayers[2] = true;
    draw::SkinLayerList[0] = 1;
    draw::SkinLayerList[1] = 2;
    draw::SkinLayerCount = 1;
    draw::Positions.LenPos[0] = Pos(17, 170, 50);
    draw::Positions.LenDefined[0] = true;
    draw::Positions.GaugeStep = 2;
    draw::Positions.NoMissClip = 42;
    draw::Positions.MaxComboClip = 43;
    draw::Positions.PressureClip = 44;
    draw::Positions.ComboGraphClip = 45;
    draw::Positions.ComboGraphBgClip = 46;
    draw::Positions.ComboFont = 2;
    draw::Positions.BpmPos = Pos(1, 460, 20, 3);
    draw::Positions.PlayPos = Pos(1, 460, 40);
    draw::Positions.PlayFullPos = Pos(1, 520, 40);
    draw::Positions.StagePos = Pos(1, 460, 60, 2);
    draw::Positions.CoursePos = Pos(1, 500, 60, 2);
    draw::Positions.FpsPos = Pos(1, 580, 20);
    draw::Positions.MessageRect = draw::SkinTextRect{.X = 200, .Y = 420, .Width = 0, .Fourth = 0};
    draw::SkinSurfaceOfSlot = [](uint8_t slot) { return draw::SkinSurfaces[slot].get(); };
  }

  // A chart image of w x h in colour c (with a key-coloured left half when keyed) as identifier id.
  void ChartImage(int32_t id, int32_t w, int32_t h, Rgb c, bool keyedLeftHalf = false) {
    auto s = platform::Surface::Create(w, h, depth);
    s->BltColorFill(Rect{}, Raw(c));
    if (keyedLeftHalf) s->BltColorFill(Rect{0, 0, w / 2, h}, 0);
    s->SetColorKey(0);
    chart::ddsBMP[static_cast<size_t>(id)] = std::move(s);
    chart::BmpRect[static_cast<size_t>(id)] = Rect{0, 0, w, h};
  }

  // The play clock at position pos and play time ms (now: clock time 1000 + ms).
  void PlayAt(double pos, int32_t ms) {
    At(1000 + ms);
    play::PlayClock.ChartPos = pos;
    play::PlayClock.ElapsedMs = ms;
    play::PlayClock.PlayStartMs = 1000;
  }

  // FNV-1a of the frame's raw pixels, row by row.
  static uint64_t FrameHash() {
    uint64_t h = 1469598103934665603ull;
    for (int32_t y = 0; y < 480; ++y) {
      for (int32_t x = 0; x < 640; ++x) {
        uint32_t v = media::ddsBack->GetPixel(x, y);
        for (int i = 0; i < 4; ++i, v >>= 8) h = (h ^ (v & 0xFF)) * 1099511628211ull;
      }
    }
    return h;
  }

  // The frame as a PNG in the folder KVR_FRAME_DIR names, when it names one (to look at).
  static void SaveFrame(const std::string& name) {
    if (const char* dir = std::getenv("KVR_FRAME_DIR")) platform::SavePng(*media::ddsBack, std::string(dir) + "/" + name);
  }

  static constexpr int32_t kImageSide = 1024;
  platform::PixelDepth depth = platform::PixelDepth::k32;
  platform::Surface* image = nullptr;  // the skin image, held by SkinSurfaces(1)
  int32_t cursorX = 0, cursorY = 0, rowHeight = 0;
};

}  // namespace drawtest
