// Arbitrary skin text through loadSkin, then every table it filled used as the renderer would:
// no crash, no hang, no read or write outside a table, an image or the back buffer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "chart/chart_prepare.h"
#include "core/clock.h"
#include "core/log.h"
#include "draw/option_icons.h"
#include "draw/primitives.h"
#include "draw/skin.h"
#include "draw/skin_positions.h"
#include "fuzz_support.h"
#include "media/screen.h"
#include "platform/surface.h"

namespace {

// A data folder with small images under the names our skins use, so FIL and CLI lines cut
// clips from real surfaces.
const std::string& Folder() {
  static const std::string folder = [] {
    const std::string made = fuzzsupport::MakeRunFolder("fuzz-skin");
    const std::string data = made + "/_kvrfiles";
    if (mkdir(data.c_str(), 0700) != 0 || mkdir((data + "/skin").c_str(), 0700) != 0) std::abort();
    const std::string bmp = fuzzsupport::GreyBmp24(16, 8);
    for (const char* name : {"back", "back_dp", "back_scr", "lanes", "lanes_classic", "notes", "beams",
                             "keys", "bombs", "judge", "hud", "frame"}) {
      std::ofstream(data + "/skin/" + name + ".bmp", std::ios::binary) << bmp;
    }
    std::ofstream(data + "/img.bmp", std::ios::binary) << bmp;
    return made;
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  core::AppPath = Folder();
  const std::string path = Folder() + "/_kvrfiles/fuzz.brd";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  core::ResetLog();
  media::ResetScreen();
  media::Screen.ScreenDepth = platform::PixelDepth::k16;
  media::ddsBack = platform::Surface::Create(640, 480, media::Screen.ScreenDepth);
  media::Screen.BgaWidth = media::Screen.BgaHeight = 256;
  chart::Prepared.PlayerCount = static_cast<uint8_t>(size % 3);
  draw::ResetSkinTables();
  draw::ResetSkinPositions();
  draw::SkinSurfaceOfSlot = [](uint8_t slot) { return draw::SkinSurfaces[slot].get(); };
  draw::loadSkin(path, 0);
  draw::UpdateOptionIcons();
  draw::ApplyScratchSide();
  // Every clip at every frame, at its lanes and positions; every font with every glyph.
  for (int16_t i = 0; i <= draw::SkinClipCount; ++i) {
    const uint8_t id = draw::SkinClipList[static_cast<size_t>(i)];
    draw::SkinClip& c = draw::SkinClips[id];
    const size_t frames = c.FrameRects.size() < 64 ? c.FrameRects.size() : 64;
    for (size_t f = 0; f < frames; ++f) {
      c.CurrentRect = c.FrameRects[f];
      draw::DrawSkinClip(id, 0, 0);
      draw::BltFastClipped(media::ddsBack.get(), media::Screen.rcScreenSrc, -5, 470,
                           draw::SkinClipSurface(id), c.CurrentRect, platform::kBltSrcColorKey);
    }
  }
  for (const draw::SkinLane& l : draw::SkinLanes) {
    draw::DrawSkinClip(l.NoteClip, l.X, draw::JudgeLineY + l.NoteYOffset);
    draw::DrawSkinClip(l.BeamClip, l.X, 0);
  }
  for (const auto& player : draw::Positions.OptionIconPos) {
    for (const draw::SkinPos& p : player) draw::DrawSkinClip(p.Id, p.X, p.Y);
  }
  for (const draw::SkinPos* p : {&draw::Positions.BpmPos, &draw::Positions.ScorePos[0], &draw::Positions.JudgeCountPos[1][4]}) {
    platform::Surface* none = nullptr;
    draw::DrawNumberText(draw::SkinNumFonts[p->Id], p->X, p->Y, "-12:34.5", p->P3, none, 1);
  }
  return 0;
}
