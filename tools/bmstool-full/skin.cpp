// bmstool skin SKIN [OUT.png [1p|2p|dp [left|right [16|32]]]]: loads a skin file of a data folder (its
// images are named relative to the folder the skin lies in) and reports what the reader made
// of it: ignored lines, fields it could not read, images it could not load, clips that leave
// their image. With OUT.png it also draws a still of the play screen in the skin's places (a
// sketch for skin authors: lanes, notes, beams, bombs, judgement, numbers, gauge, icons), for
// one player, two players or double play, with the turntables on the left or the right, in the
// 16-bit or (by default) the 32-bit screen depth.
// Exit code 1 when anything was reported.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "chart/chart_prepare.h"
#include "../bmstool/commands.h"
#include "core/clock.h"
#include "core/log.h"
#include "core/settings.h"
#include "draw/option_icons.h"
#include "draw/primitives.h"
#include "draw/skin.h"
#include "draw/skin_positions.h"
#include "media/screen.h"
#include "platform/encode.h"
#include "platform/surface.h"

namespace {

using namespace draw;

// Frame n of a clip (the clip's own rectangle for frames past the last).
platform::Rect FrameOf(uint8_t clip, size_t n) {
  const SkinClip& c = SkinClips[clip];
  return n < c.FrameRects.size() ? c.FrameRects[n] : c.CurrentRect;
}

void Clip(uint8_t clip, int32_t x, int32_t y, size_t frame = 0) {
  SkinClips[clip].CurrentRect = FrameOf(clip, frame);
  DrawSkinClip(clip, x, y);
}

void Number(const SkinPos& pos, const std::string& text, int16_t pad) {
  platform::Surface* none = nullptr;
  DrawNumberText(SkinNumFonts[pos.Id], pos.X, pos.Y, text, pad, none, 0);
}

int CheckSkin() {
  int problems = 0;
  for (const auto& l : SkinIgnoredLines) {
    std::printf("ignored line %d (%s): %s\n", l.Entry, l.Reason.c_str(), l.Line.c_str());
    ++problems;
  }
  for (const auto& l : SkinUnreadFields) {
    std::printf("unreadable %s in line %d: %s\n", l.Reason.c_str(), l.Entry, l.Line.c_str());
    ++problems;
  }
  for (const auto& name : SkinMissingImages) {
    std::printf("image not loaded: %s\n", name.c_str());
    ++problems;
  }
  for (int16_t i = 0; i <= SkinClipCount; ++i) {
    const uint8_t id = SkinClipList[static_cast<size_t>(i)];
    const SkinClip& c = SkinClips[id];
    const platform::Surface* s = SkinSurfaces[c.Surface].get();
    for (size_t f = 0; f < c.FrameRects.size(); ++f) {
      const platform::Rect r = c.FrameRects[f];
      if (!s || r.left < 0 || r.top < 0 || r.right > s->Width() || r.bottom > s->Height() ||
          r.Width() <= 0 || r.Height() <= 0) {
        std::printf("clip %02X frame %zu (%d, %d, %d, %d) leaves its image\n", id, f, r.left, r.top,
                    r.right, r.bottom);
        ++problems;
        break;
      }
    }
  }
  std::printf("clips: %d, layers: %d, lane lines: %d + %d, problems: %d\n", SkinClipCount + 1,
              SkinLayerCount + 1, LaneLineCount[0] + 1, LaneLineCount[1] + 1, problems);
  return problems;
}

void DrawStill(int mode) {
  platform::Surface& back = *media::ddsBack;
  const int players = mode == 1 ? 1 : 2;
  back.BltColorFill(platform::Rect{0, 0, 640, 480}, 0);
  if (SkinBackSurface) back.BltFast(0, 0, *SkinBackSurface, platform::Rect{0, 0, 640, 480}, platform::kBltWait);
  // A stand-in for the BGA: a soft diagonal gradient.
  for (int32_t y = 0; y < media::Screen.BgaHeight; ++y)
    for (int32_t x = 0; x < media::Screen.BgaWidth; ++x)
      back.SetPixel(BgaX + x, BgaY + y,
                    platform::RgbToRaw(back.Depth(), {static_cast<uint8_t>(40 + x / 4), 30,
                                                      static_cast<uint8_t>(70 + y / 3)}));
  const bool right[2] = {core::Config.ScratchRight[0], core::Config.ScratchRight[1]};
  for (int p = 0; p < players; ++p) {
    const size_t side = right[p] ? 1 : 0;
    for (int j = 0; j <= LaneLineCount[p]; ++j) {
      const SkinPos& l = LaneLinePos[p][side][LaneLineList[p][static_cast<size_t>(j)]];
      Clip(l.Id, l.X, l.Y);
    }
    const SkinPos& k = Positions.KeyboardPos[2 * p + side];
    Clip(k.Id, k.X, k.Y);
  }
  for (int p = 0; p < players; ++p) {
    const int base = 10 * (p + 1);
    // Beams on two keys and the turntable, a blink on the third key.
    for (int c : {base + 1, base + 4, base + 6}) {
      const SkinLane& l = SkinLanes[static_cast<size_t>(c)];
      Clip(l.BeamClip, l.X, 0);
    }
    const SkinPos& b = Positions.BlinkPos[right[p] ? 1 : 0][static_cast<size_t>(base + 3)];
    Clip(b.Id, b.X, b.Y);
  }
  for (size_t i = 0; i < 4; ++i) {
    if (!Positions.LenDefined[i] || (Positions.LenPos[i].P3 != 0 && players != 2)) continue;
    const SkinClip& k = SkinClips[Positions.LenPos[i].Id];
    platform::Rect r = k.FrameRects[0];
    const int32_t shift = k.Height * 2 / 5;
    r.top += shift;
    if (auto* s = SkinClipSurface(Positions.LenPos[i].Id)) {
      back.BltFast(Positions.LenPos[i].X, Positions.LenPos[i].Y + shift, *s, r, platform::kBltSrcColorKey);
    }
  }
  for (int16_t i = 0; i <= SkinLayerCount; ++i) {
    const uint8_t s = SkinLayerList[static_cast<size_t>(i)];
    if (SkinLayerTwoPlayers[s] && players == 1) continue;
    SkinClips[SkinLayerClip[s]].CurrentRect = FrameOf(SkinLayerClip[s], 0);
    BltFastClipped(&back, media::Screen.rcScreenSrc, SkinLayerX[s], SkinLayerY[s],
                   SkinClipSurface(SkinLayerClip[s]), SkinClips[SkinLayerClip[s]].CurrentRect,
                   platform::kBltSrcColorKey);
  }
  for (int p = 0; p < players; ++p) {
    const SkinPos& j = Positions.JudgeAreaPos[p][right[p] ? 1 : 0];
    Clip(j.Id, j.X, j.Y);
  }
  // Notes: a chord, a stream, a long note and two measure lines per player.
  for (int p = 0; p < players; ++p) {
    const int base = 10 * (p + 1);
    const SkinLane& m = SkinLanes[static_cast<size_t>(base)];
    for (int32_t y : {120, 310}) Clip(m.NoteClip, m.X, y + m.NoteYOffset);
    const int lanes[] = {1, 2, 3, 4, 5, 8, 9, 6};
    for (int n = 0; n < 8; ++n) {
      const SkinLane& l = SkinLanes[static_cast<size_t>(base + lanes[n])];
      if (lanes[n] == 2) {
        // A long note from y 330 up to y 150.
        for (int32_t y = 330; y >= 150; y -= SkinClips[l.LnBodyClip].Height) Clip(l.LnBodyClip, l.X, y + l.NoteYOffset);
        Clip(l.LnEndClip, l.X, 150 + l.NoteYOffset);
        Clip(l.LnStartClip, l.X, 330 + l.NoteYOffset);
        continue;
      }
      Clip(l.NoteClip, l.X, 200 - n * 22 + l.NoteYOffset);
      if (n % 2 == 0) Clip(l.NoteClip, l.X, 60 + n * 9 + l.NoteYOffset);
    }
  }
  Number(Positions.BpmPos, "150", Positions.BpmPos.P3);
  Number(Positions.PlayPos, "01:23", 0);
  Number(Positions.PlayFullPos, "02:05", 0);
  Number(Positions.StagePos, "1", Positions.StagePos.P3);
  Number(Positions.CoursePos, "42", Positions.CoursePos.P3);
  Number(Positions.FpsPos, "60.0", 0);
  // Bombs on the first key and the turntable of player 1.
  for (auto [lane, kind, frame] : {std::tuple{11, 1, 2}, std::tuple{16, 2, 1}}) {
    const SkinLane& l = SkinLanes[static_cast<size_t>(lane)];
    const uint8_t k = Positions.BombPos[static_cast<size_t>(kind)].Id;
    SkinClips[k].CurrentRect = FrameOf(k, static_cast<size_t>(frame));
    const int32_t x = l.X + SkinClips[l.NoteClip].Width / 2 - SkinClips[k].Width / 2;
    const int32_t y = Positions.JudgeAreaPos[0][right[0] ? 1 : 0].Y - SkinClips[k].Height / 2;
    BltFastClipped(&back, media::Screen.rcScreenSrc, x, y, SkinClipSurface(k),
                   SkinClips[k].CurrentRect, platform::kBltSrcColorKey);
  }
  const int sets = mode == 3 ? 1 : players;
  for (int p = 0; p < sets; ++p) {
    const SkinPos& j = Positions.JudgePos[p][4];
    const SkinClip& k = SkinClips[j.Id];
    Clip(j.Id, j.X, j.Y);
    const int32_t right = j.X + k.Width;
    const SkinNumFont& f = SkinNumFonts[Positions.ComboFont];
    if (auto* s = SkinSurfaces[f.Surface].get()) {
      for (int i = 0; i < 3; ++i) {
        back.Blt(platform::Rect{right + i * f.Width, j.Y, right + (i + 1) * f.Width, j.Y + f.Height}, *s,
                 f.Glyphs[static_cast<size_t>(i + 2)], platform::kBltSrcColorKey);
      }
    }
    Clip(static_cast<uint8_t>(Positions.NoMissClip), right, j.Y + k.Height);
    const char* counts[] = {"3", "1", "12", "57", "1234"};
    for (int kind = 0; kind < 5; ++kind) {
      Number(Positions.JudgeCountPos[p][kind], counts[kind], Positions.JudgeCountPos[p][kind].P3);
    }
    Number(Positions.ScorePos[p], "1234567", Positions.ScorePos[p].P3);
    Number(Positions.JPtsPos[p], "2468", Positions.JPtsPos[p].P3);
    Number(Positions.MaxComboPos[p], "123", Positions.MaxComboPos[p].P3);
    Number(Positions.GaugeNumPos[p], "72", Positions.GaugeNumPos[p].P3);
    // In the renderer's order: the numbers, then the fan and the gauge background, the bar.
    Clip(Positions.FanPos[p][1].Id, Positions.FanPos[p][1].X, Positions.FanPos[p][1].Y);
    Clip(Positions.GaugePosBG[p].Id, Positions.GaugePosBG[p].X, Positions.GaugePosBG[p].Y);
    // The gauge at 72 percent, in whole steps.
    const SkinPos& g = Positions.GaugePos[p];
    const SkinClip& gc = SkinClips[g.Id];
    const int32_t step = Positions.GaugeStep > 0 ? static_cast<int32_t>(Positions.GaugeStep) : 1;
    const int32_t len = gc.Width * 72 / 100 / step * step;
    platform::Rect src = gc.CurrentRect;
    platform::Rect dst{g.X, g.Y, g.X + len, g.Y + gc.Height};
    if (g.P3 == 1) {
      src.right = src.left + len;
    } else {
      src.left = src.right - len;
      dst = {g.X + gc.Width - len, g.Y, g.X + gc.Width, g.Y + gc.Height};
    }
    if (auto* s = SkinClipSurface(g.Id)) back.Blt(dst, *s, src, platform::kBltSrcColorKey);
    const SkinPos& cls = Positions.ClassPos[p][1];
    Clip(cls.Id, cls.X, cls.Y);
    for (int slot = 1; slot <= kOptionIconSlots; ++slot) {
      const SkinPos& icon = Positions.OptionIconPos[p][static_cast<size_t>(OptionIconSlots[p][static_cast<size_t>(slot)])];
      Clip(icon.Id, icon.X, icon.Y);
    }
  }
}

int Skin(const std::vector<std::string>& args) {
  if (args.empty() || args.size() > 5) {
    std::fprintf(stderr, "usage: bmstool skin SKIN [OUT.png [1p|2p|dp [left|right [16|32]]]]\n");
    return 2;
  }
  namespace fs = std::filesystem;
  const fs::path skin = fs::absolute(args[0]);
  std::error_code ec;
  if (!fs::is_regular_file(skin, ec)) {
    std::fprintf(stderr, "cannot read skin: %s\n", args[0].c_str());
    return 1;
  }
  core::ResetConfig();
  core::ResetLog();
  // The skin's folder is the data folder its images are named from.
  core::AppPath = skin.parent_path().parent_path().string();
  const std::string mode = args.size() >= 3 ? args[2] : "1p";
  const int modeNumber = mode == "2p" ? 2 : mode == "dp" ? 3 : 1;
  const bool right = args.size() >= 4 && args[3] == "right";
  core::Config.ScratchRight = {right, modeNumber == 1 ? right : !right};
  core::Config.Hidden = true;
  core::Config.DEMOMode = true;
  media::ResetScreen();
  media::Screen.ScreenDepth =
      args.size() >= 5 && args[4] == "16" ? platform::PixelDepth::k16 : platform::PixelDepth::k32;
  media::ddsBack = platform::Surface::Create(640, 480, media::Screen.ScreenDepth);
  media::Screen.BgaWidth = media::Screen.BgaHeight = 256;
  draw::ResetSkinTables();
  draw::ResetSkinPositions();
  chart::Prepared.PlayerCount = static_cast<uint8_t>(modeNumber == 1 ? 1 : 2);
  draw::SkinSurfaceOfSlot = [](uint8_t slot) { return SkinSurfaces[slot].get(); };
  draw::loadSkin(skin.string(), 0);
  draw::UpdateOptionIcons();
  const int problems = CheckSkin();
  if (args.size() >= 2) {
    DrawStill(modeNumber);
    if (!platform::SavePng(*media::ddsBack, args[1])) {
      std::fprintf(stderr, "cannot write %s\n", args[1].c_str());
      return 1;
    }
  }
  return problems == 0 ? 0 : 1;
}

bmstool::CommandRegistrar reg("skin", &Skin);

}  // namespace
