// The song-select images and the fixed rectangles the list screens cut from them.
//
// Five surfaces come from the data folder: ssbg.bmp twice (in colour for the song and juke lists,
// in grey while a course is shown or picked for), the sprite sheet ssobj.bmp, the selection bar
// ssobj2.bmp and the noise sheet ssnostg.bmp (the last three see-through where black). An image
// that cannot be loaded leaves its surface empty, and every copy from an empty surface draws
// nothing, so the screens still run with the missing parts absent.
//
// The rectangle tables and the two number fonts are filled once at start-up (FillSelectTables);
// the badge tables again at every LoadSS (InitSSRects). Until then every table is empty and draws
// nothing.
#pragma once

#include <array>
#include <cstdint>
#include <random>

#include "draw/primitives.h"
#include "platform/surface.h"

namespace songselect {

// --- Song-select surfaces group ----------------------------------------------------------------
inline platform::SurfacePtr ddsSelectBg;      // ssbg.bmp, 640 x 480
inline platform::SurfacePtr ddsSelectBgGray;  // ssbg.bmp turned grey (course screens)
inline platform::SurfacePtr ddsSelectObj;     // ssobj.bmp, colour key black
inline platform::SurfacePtr ddsSelectObj2;    // ssobj2.bmp, colour key black
inline platform::SurfacePtr ddsNoStage;       // ssnostg.bmp, colour key black, >= 384 x 288

// --- Song-select rectangles group --------------------------------------------------------------
struct SelectRects {
  // All in ddsSelectObj unless noted.
  platform::Rect StarRect{};
  std::array<platform::Rect, 4> RankRects{};
  std::array<platform::Rect, 4> BeatRects{};
  std::array<platform::Rect, 6> ModeTagRects{};
  // [option 0..11][state 0..3]
  std::array<std::array<platform::Rect, 4>, 12> OptionLabelRects{};
  std::array<platform::Rect, 10> PanelLabelRects{};
  platform::Rect ListDotRect{};
  std::array<platform::Rect, 4> PlayerBadgeRects{};  // 1..3 set, 0 empty
  std::array<platform::Rect, 2> KeysBadgeRects{};
  std::array<platform::Rect, 2> BgaBadgeRects{};  // 1 set, 0 empty
  // Ten 192 x 144 windows of ddsNoStage, placed at random once per run.
  std::array<platform::Rect, 10> NoStageRects{};
  // The stage picture's thumbnail ddsPreview and where it goes on the screen.
  platform::Rect PreviewSrcRect{};
  platform::Rect PreviewDstRect{};
  platform::Rect SelectBgRect{};  // (0, 0, 640, 480), the source of both backgrounds
};
inline SelectRects Rects{};

// --- Song-select number fonts group ------------------------------------------------------------
struct SelectNumFonts {
  // Drawn from ddsSelectObj (passed by the caller; the record's surface slot is not used).
  draw::SkinNumFont SSNumFontLarge{};
  draw::SkinNumFont SSNumFontSmall{};
};
inline SelectNumFonts NumFonts{};

inline constexpr int32_t kNoStageWindowW = 192;
inline constexpr int32_t kNoStageWindowH = 144;

platform::Rect MakeRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
// (x, y, x + width, y + height).
platform::Rect MakeRectWH(int32_t x, int32_t y, int32_t width, int32_t height);

// The start-up filling: every table and both fonts but the badges; the noise windows from rng
// (u, v uniform in [0, 1): left N(192 u), top N(144 v)).
void FillSelectTables(std::mt19937& rng);
// The badge tables: players p = 1..3 at (136, 104 + 16 p), keys k at (192, 120 + 16 k), BGA at
// (248, 120), each 57 x 17.
void InitSSRects();

// (Re)creates the five surfaces and the badge tables; logs the free video memory after each
// group (0 here: surfaces live in memory).
void LoadSS();
// Releases every surface but the selection bar's (ddsSelectObj2), before a chart is loaded.
void ReleaseSSSurfaces();

// Every group above back to empty (tests).
void ResetSelectImages();

}  // namespace songselect
