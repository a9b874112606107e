// The skin: one "*.brd" text file (the "#key value" syntax of core::TCfgParser) that names the
// images of the play screen, cuts them into animated clips and number fonts, and places every
// lane, note, long note, layer, lane line and the BGA area. loadSkin reads it into the skin
// tables below, which the play-screen renderer, the drawing primitives, the BGA, the result
// screen and the ranking screen read. The HUD positions are in draw/skin_positions.h, the
// option icons and the turntable side in draw/option_icons.h.
//
// How a line is read: the reader rebuilds it as "#", the key, one blank, the value, and counts
// columns of that rebuilt line in characters from 1 ("#" is column 1). The group is the first
// three key characters upper-cased. Slots and arguments sit at fixed places per group, so a key
// of another length shifts them: "#CLIP0A 1,..." names clip 0x0A, "#CLI0A 1,..." reads its slot
// from "A " and names clip 0x0A too, "#LAYER1 a,b" starts its arguments one column late. Reads
// past the end of the line give empty text, never more.
//
// Numbers: lenient ("the leading number", "&h" for hexadecimal, 0 when there is none) or strict
// (the whole text must be a number, else the field keeps its value), as each group says; a
// number outside its field's range leaves the field as it was. Hexadecimal arguments are read
// leniently with "&h" put in front; hexadecimal slots in keys must be hexadecimal digits.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "draw/primitives.h"
#include "platform/surface.h"

namespace draw {

// --- Records ---------------------------------------------------------------------------------

// One placed element: Id names a clip or a number font, by element.
struct SkinPos {
  uint8_t Id = 0;
  int16_t X = 0;
  int16_t Y = 0;
  int16_t P3 = 0;
  int16_t P4 = 0;
  bool operator==(const SkinPos&) const = default;
};

// The source rectangles of a clip's frames. Frame i lies (gap + Width) x i to the right of
// frame 0 (horizontal strips) or below it (vertical strips); the stepped coordinate is rounded
// after the addition (halves to even). The frames are computed when asked for, so a line that
// asks for 32767 frames costs no memory.
class ClipFrameList {
 public:
  ClipFrameList() = default;
  ClipFrameList(double left, double top, int32_t width, int32_t height, int32_t gap,
                bool vertical, int16_t count);

  size_t size() const { return count_ > 0 ? static_cast<size_t>(count_) : 0; }
  bool empty() const { return size() == 0; }
  // Frame i; an all-zero rectangle when i is past the last frame.
  platform::Rect operator[](size_t i) const;

 private:
  double left_ = 0;
  double top_ = 0;
  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t gap_ = 0;
  bool vertical_ = false;
  int16_t count_ = 0;
};

// One animated sprite strip cut from the image of skin surface slot `Surface`.
struct SkinClip {
  uint8_t Surface = 0;
  int16_t Frames = 0;  // at least 1 once a CLI line defined the clip
  ClipFrameList FrameRects;
  uint8_t Mode = 0;  // 0 still, 1 frames by play time, 2 frames by chart position
  float Speed = 0;   // ms or chart-position units per frame, never negative
  platform::Rect CurrentRect{};  // the frame to draw now; frame 0 after reading
  int32_t Width = 0;
  int32_t Height = 0;
  uint8_t Extra = 0;  // tenth number of the clip line; not used
};

// The look of one chart channel (10 to 60; 10 and 20 are the measure lines of players 1, 2).
struct SkinLane {
  uint8_t NoteClip = 0;
  int16_t X = 0;  // XScratchLeft or XScratchRight, by the player's turntable side
  int16_t NoteYOffset = 0;  // minus the note clip's height when the NOT line was read
  uint8_t LnBodyClip = 0;
  uint8_t LnEndClip = 0;
  uint8_t LnStartClip = 0;
  // A long note whose hold runs on while its key is up and its start was judged.
  uint8_t LnBodyClipActive = 0;
  uint8_t LnEndClipActive = 0;
  uint8_t LnStartClipActive = 0;
  int16_t XScratchLeft = 0;
  int16_t XScratchRight = 0;
  int16_t Spare1 = 0;  // the two further numbers of the NOT line; not used
  int16_t Spare2 = 0;
  uint8_t AutoClip = 0;  // drawn over a lane played automatically
  uint8_t BeamClip = 0;  // the key beam
};

// The BGA area of one layout: x, y, width, height.
struct SkinBgaRect {
  int32_t X = 0;
  int32_t Y = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  bool operator==(const SkinBgaRect&) const = default;
};

inline constexpr int kSkinSlots = 256;
inline constexpr int kFirstSkinLane = 10;
inline constexpr int kLastSkinLane = 60;
inline constexpr int kLaneLines = 16;

// --- Skin tables group (reset: ResetSkinTables) --------------------------------------------
// The BGA surface ddsBGA, rcBGA, BgaWidth, BgaHeight, SysCharW, SysCharH and rcScreenSrc belong
// to the screen (media/screen.h); the reader writes them.

inline std::array<platform::SurfacePtr, kSkinSlots> SkinSurfaces{};  // FIL lines
inline platform::SurfacePtr SkinBackSurface;                          // BAC line
inline std::array<SkinClip, kSkinSlots> SkinClips{};                  // CLI lines
inline std::array<uint8_t, kSkinSlots> SkinClipList{};  // clip slots in reading order
inline int16_t SkinClipCount = -1;                      // listed clips minus one
// Not cleared by loadSkin: a font the next skin does not define keeps its glyph rectangles and
// its slot number, and so cuts its glyphs from whatever image the new skin has in that slot.
inline std::array<SkinNumFont, kSkinSlots> SkinNumFonts{};
inline std::array<SkinLane, kLastSkinLane + 1> SkinLanes{};  // by channel; 0 to 9 unused
inline std::array<uint8_t, kSkinSlots> SkinLayerClip{};
inline std::array<int32_t, kSkinSlots> SkinLayerX{};
inline std::array<int32_t, kSkinSlots> SkinLayerY{};
inline std::array<bool, kSkinSlots> SkinLayerTwoPlayers{};
inline std::array<uint8_t, kSkinSlots> SkinLayerList{};  // layer slots in reading order
inline int16_t SkinLayerCount = -1;
inline int16_t JudgeLineY = 480;
// [player][side: 0 turntable left, 1 right][line 0..15]
inline std::array<std::array<std::array<SkinPos, kLaneLines>, 2>, 2> LaneLinePos{};
// Per player the line numbers with a left-side lane line, rising; count minus one.
inline std::array<std::array<uint8_t, kSkinSlots>, 2> LaneLineList{};
inline std::array<int16_t, 2> LaneLineCount{-1, -1};
// 0: one player on screen, 1: two. Not cleared by loadSkin.
inline std::array<SkinBgaRect, 2> SkinBgaRects{};
// Trailing blanks of the title marquee: the title width over the "sys" cell width.
inline int32_t ScrollerPad = 0;
// The BGA area on the screen; the start sequence's values until a skin sets them.
inline int32_t BgaX = 192;
inline int32_t BgaY = 128;

// --- Reading report group (reset: ResetSkinTables) -------------------------------------------

// A line loadSkin ignored, and why ("unknown group", "slot out of range", ...).
struct SkinIgnoredLine {
  int32_t Entry = 0;   // entry number in the file, from 1
  std::string Line;    // the rebuilt line
  std::string Reason;
};
// The lines the last loadSkin ignored (also written to the debug trace, and to the message log
// when the Debug setting is on). Header lines (#SKINSTYLE, #TITLE) are not ignored lines.
inline std::vector<SkinIgnoredLine> SkinIgnoredLines;
// Lines the last loadSkin read with a field it could not read (the field kept its value);
// Reason names the field.
inline std::vector<SkinIgnoredLine> SkinUnreadFields;
// The images the last loadSkin could not load (FIL and BAC lines), as named in the file.
inline std::vector<std::string> SkinMissingImages;

// Skin image files larger than this are not read.
inline constexpr uint64_t kMaxSkinImageBytes = uint64_t{32} << 20;
// The pixels one loadSkin may decode in all: past it, later images are not read. One image
// named by all 256 slots must take neither gigabytes nor minutes. 48 M pixels is 64 times a
// full 640 x 480 sheet for every image.
inline int64_t SkinPixelBudget = int64_t{48} << 20;

// --- Operations ------------------------------------------------------------------------------

// Reads the skin file into the tables. keep 0 (what every caller passes) clears the tables
// first. A file that cannot be opened writes "SKIN NOT EXIST!" and leaves the tables cleared.
void loadSkin(const std::string& path, int32_t keep = 0);

// "#line id,x,y,p3,p4" -> a fresh SkinPos: the text after the first blank split at ",", Id
// from the first as hexadecimal (lenient), X, Y, P3, P4 strict, 0 when missing or unreadable.
// "#X 1A,10,-4" -> {26, 10, -4, 0, 0}; "#X 1A,ten" -> {26, 0, 0, 0, 0}.
SkinPos ParseSkinPos(std::string_view line);

// The image file a skin names: relative to the data folder, unless it is a full path (it holds
// ":" as Windows full paths do, or begins with "/"). "\" is a separator.
std::string SkinImagePath(std::string_view name);

// The surface a clip is cut from; nullptr when the slot holds no image.
platform::Surface* SkinClipSurface(uint8_t clip);
// Draws CurrentRect of the clip at (x, y) on ddsBack by a fast copy with the source colour key
// (not clipped: a clip that leaves the screen draws nothing). A clip whose rectangle is empty
// draws nothing: a cleared position names clip 0, and an all-zero rectangle would otherwise
// copy the whole of surface 0.
bool DrawSkinClip(uint8_t clip, int32_t x, int32_t y);

// The lost-display reload: the skin of `brd`, tables reset.
void ReloadSkin();
// Releases every skin image (at display shut-down).
void ReleaseSkinSurfaces();

// The tables of this group that loadSkin clears before reading; the kept ones stay.
void ClearSkinTables();
// The skin tables and the reading report back to their start-up values (tests).
void ResetSkinTables();

}  // namespace draw
