/*
 * Reads a skin text file into the shared skin tables and draws clips from them. loadSkin rebuilds
 * each entry as one line and passes it to ReadLine, which picks a reader by the first three key
 * characters, and that reader writes the tables directly. A reader returns an empty string when
 * the line was used or the reason it was ignored, while single bad fields are collected through
 * NoteUnreadable. Order in the file matters, because a NOT line copies the height its note clip
 * has at that moment. Values derived from several lines, such as the lane line lists and the BGA
 * surface, are worked out after the last entry.
 */
#include "draw/skin.h"

#include <algorithm>
#include <cmath>

#include "chart/chart_prepare.h"
#include "core/cfg_parser.h"
#include "core/clock.h"
#include "core/log.h"
#include "core/settings.h"
#include "core/utils.h"
#include "draw/option_icons.h"
#include "draw/skin_positions.h"
#include "draw/skin_text.h"
#include "media/image.h"
#include "media/screen.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace draw {

// --- Shared text helpers -----------------------------------------------------------------------

namespace skintext {
namespace {
// Points at a local vector of loadSkin, so it is set just before ReadLine and put back to null
// right after.
std::vector<std::string>* gNotes = nullptr;  // the current line's notes, while a line is read
}

// Outside such a line the note is dropped, which lets ParseSkinPos be called on its own.
void NoteUnreadable(std::string_view what) {
  if (gNotes) gNotes->emplace_back(what);
}

// Columns count from 1 and a start of 0 is taken as 1. Mid("#CLIP0A 1", 6, 2) gives "0A". A start
// past the end leaves from at the text's size, so the result is empty.
std::string Mid(std::string_view text, size_t start, size_t count) {
  if (start < 1) start = 1;
  size_t i = 0, ch = 1;
  // Skip to the start column, a UTF-8 character at a time.
  while (i < text.size() && ch < start) {
    // One step for the lead byte, then the loop below passes its continuation bytes (10xxxxxx), so
    // a multi-byte character counts as one column and is not cut in half.
    ++i;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
    ++ch;
  }
  const size_t from = i;
  size_t taken = 0;
  while (i < text.size() && taken < count) {
    ++i;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
    ++taken;
  }
  return std::string(text.substr(from, i - from));
}

// Returns at least one element: empty text gives one empty string, "1,,3" gives "1", "", "3", and
// a trailing comma adds an empty last argument. Blanks around an argument are kept.
std::vector<std::string> SplitArgs(std::string_view text) {
  std::vector<std::string> out;
  size_t from = 0;
  for (;;) {
    const size_t comma = text.find(',', from);
    if (comma == std::string_view::npos) {
      out.emplace_back(text.substr(from));
      return out;
    }
    out.emplace_back(text.substr(from, comma - from));
    from = comma + 1;
  }
}

// Upper-cases the key, splits it at "_" and puts "#" before the first part. With shortKey the last
// character goes first: "bga_1p" gives "#BGA" and "1".
std::vector<std::string> SplitKey(std::string_view key, bool shortKey) {
  std::string k = platform::ToUpperAscii(key);
  if (shortKey && !k.empty()) {
    // Drop the last character, not the last byte.
    size_t end = k.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(k[end]) & 0xC0) == 0x80) --end;
    k.resize(end);
  }
  std::vector<std::string> parts;
  std::string_view text = k;
  std::string first = "#";
  size_t from = 0;
  for (;;) {
    const size_t us = text.find('_', from);
    std::string part(text.substr(from, us == std::string_view::npos ? std::string_view::npos : us - from));
    if (parts.empty()) part = first + part;
    parts.push_back(std::move(part));
    if (us == std::string_view::npos) return parts;
    from = us + 1;
  }
}

// Only the first blank separates, so further blanks stay in the value. A line without a blank has
// an empty value.
std::string_view ValueOf(std::string_view line) {
  const size_t blank = line.find(' ');
  return blank == std::string_view::npos ? std::string_view{} : line.substr(blank + 1);
}

}  // namespace skintext

using namespace skintext;

// --- Clip frames ---------------------------------------------------------------------------------

ClipFrameList::ClipFrameList(double left, double top, int32_t width, int32_t height, int32_t gap,
                             bool vertical, int16_t count)
    : left_(left), top_(top), width_(width), height_(height), gap_(gap), vertical_(vertical),
      count_(count) {}

// With left 1, width 32 and gap 1, frame 3 of a horizontal strip starts at 1 + 33 x 3 = 100 and
// ends at 132. Right and bottom are added to the rounded corner, so rounding cannot make one frame
// a pixel wider than another.
platform::Rect ClipFrameList::operator[](size_t i) const {
  if (i >= size()) return {};
  // 64-bit doubles: a1 + (gap + Width) x i, rounded after the addition.
  const double step = (static_cast<double>(gap_) + width_) * static_cast<double>(i);
  const double stepV = (static_cast<double>(gap_) + height_) * static_cast<double>(i);
  const int64_t left = platform::RoundHalfEven32(vertical_ ? left_ : left_ + step);
  const int64_t top = platform::RoundHalfEven32(vertical_ ? top_ + stepV : top_);
  // The edges are summed in 64 bits and limited here, since a large width added to a large
  // coordinate would overflow 32 bits.
  auto clamp32 = [](int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
  };
  return platform::Rect{clamp32(left), clamp32(top), clamp32(left + width_), clamp32(top + height_)};
}

// --- Paths, surfaces, drawing --------------------------------------------------------------------

std::string SkinImagePath(std::string_view name) {
  std::string native = platform::ToNativeSeparators(name);
  if (native.find(':') != std::string::npos || (!native.empty() && native[0] == '/')) return native;
  return core::DataPath() + "/" + native;
}

// The slot needs no range check, as a uint8_t covers exactly the 256 entries of both tables. The
// table keeps ownership, so the pointer must not be held across a load that clears the tables or a
// release.
platform::Surface* SkinClipSurface(uint8_t clip) {
  return SkinSurfaces[SkinClips[clip].Surface].get();
}

bool DrawSkinClip(uint8_t clip, int32_t x, int32_t y) {
  const SkinClip& c = SkinClips[clip];
  platform::Surface* src = SkinSurfaces[c.Surface].get();
  if (!src || !media::ddsBack) return false;
  if (c.CurrentRect.Width() <= 0 || c.CurrentRect.Height() <= 0) return false;
  return media::ddsBack->BltFast(x, y, *src, c.CurrentRect, platform::kBltSrcColorKey | platform::kBltWait);
}

// The clip records stay in place. DrawSkinClip then finds an empty slot and returns false until
// images are loaded again.
void ReleaseSkinSurfaces() {
  for (auto& s : SkinSurfaces) s.reset();
  SkinBackSurface.reset();
}

void ReloadSkin() { loadSkin(core::Config.brd, 0); }

// --- Reading ---------------------------------------------------------------------------------------

namespace {

// Set to 0 when a load starts and raised by width x height for each decoded image, including one
// that is then dropped for passing the budget.
int64_t gDecodedPixels = 0;  // by the loadSkin running

// Loads a skin image into target; target is left unchanged when the file is no regular file,
// is too large, cannot be decoded or passes the pixel budget.
bool LoadSkinImage(std::string_view name, platform::SurfacePtr& target) {
  const std::string path = platform::ResolvePath(SkinImagePath(platform::TrimBlanks(name)));
  uint64_t bytes = 0;
  platform::SurfacePtr loaded;
  // The budget is tested before the file is looked at, so once it has been passed later images
  // cost no disk access or decoding.
  if (!name.empty() && gDecodedPixels <= SkinPixelBudget && platform::IsRegularFile(path, &bytes) &&
      bytes <= kMaxSkinImageBytes) {
    platform::Rect rect{};
    media::LoadImageFile(path, loaded, rect);
    if (loaded) gDecodedPixels += int64_t{loaded->Width()} * loaded->Height();
  }
  // The size is known only after decoding, so the image that crosses the budget is decoded and
  // then dropped here. The count stays above the limit for the rest of the load.
  if (gDecodedPixels > SkinPixelBudget) loaded.reset();
  if (!loaded) {
    // An empty name skips the loading and is listed here as well.
    SkinMissingImages.emplace_back(name);
    NoteUnreadable("image " + std::string(name));
    return false;
  }
  target = std::move(loaded);
  return true;
}

// A slot or channel in the key: characters at key positions from, from + 1 (line columns one
// further), read strict as hexadecimal or decimal, inside 0 .. max.
std::optional<int32_t> KeySlot(const std::string& line, size_t keyPos, bool hex, int32_t min,
                               int32_t max) {
  const std::string text = Mid(line, keyPos + 1, 2);
  const std::optional<double> v = hex ? StrictHex(text) : Strict(text);
  int32_t slot = 0;
  // Store comes before the range test because it does the conversion to an integer. With two
  // characters read, a decimal slot can reach 99 at most, even where max is 255.
  if (!v || !Store(slot, *v) || slot < min || slot > max) return std::nullopt;
  return slot;
}

// A failed image does not make the line an ignored one; LoadSkinImage has already noted it.
std::string ReadBac(const std::string& line) {
  LoadSkinImage(Arg(SplitArgs(ValueOf(line)), 0), SkinBackSurface);
  return {};
}

std::string ReadFil(const std::string& line) {
  const auto slot = KeySlot(line, 5, true, 0, 255);
  if (!slot) return "image slot unreadable";
  const auto args = SplitArgs(ValueOf(line));
  platform::SurfacePtr& surface = SkinSurfaces[static_cast<size_t>(*slot)];
  // On failure the slot keeps what it held, either nothing or the image of an earlier line for the
  // same slot.
  LoadSkinImage(Arg(args, 0), surface);
  uint32_t key = 0;
  if (args.size() >= 2) StoreLenient(key, LenientHex(args[1]), "colour key");
  // The slot may still be empty after a failed load. Without a second argument the colour key is
  // 0.
  if (surface) surface->SetColorKey(key);
  return {};
}

// The number is taken from column 11, not from after the blank, which fits an eight-character key.
// "#YPO 400" has only eight columns, so it reads as 0.
std::string ReadYpo(const std::string& line) {
  StoreLenient(JudgeLineY, Lenient(Mid(line, 11)), "judge line y");
  return {};
}

// Arguments in order: surface, x, y, width, height, direction (2 is vertical, anything else
// horizontal), gap, frames, speed, extra. A second line for the same slot works on the existing
// record, so a strict field it cannot read keeps the earlier value.
std::string ReadCli(const std::string& line) {
  const auto slot = KeySlot(line, 5, true, 0, 255);
  if (!slot) return "clip slot unreadable";
  const auto a = SplitArgs(ValueOf(line));
  SkinClip& c = SkinClips[static_cast<size_t>(*slot)];
  StoreStrict(c.Surface, Arg(a, 0), "surface");
  StoreStrict(c.Width, Arg(a, 3), "width");
  StoreStrict(c.Height, Arg(a, 4), "height");
  const bool vertical = Lenient(Arg(a, 5)) == 2;
  int16_t gap = 0;
  StoreLenient(gap, Lenient(Arg(a, 6)), "gap");
  StoreLenient(c.Frames, Lenient(Arg(a, 7)), "frames");
  // A clip has at least one frame: 0 (and a negative count, which would break the frame
  // arithmetic of the animation) become 1.
  if (c.Frames < 1) c.Frames = 1;
  // The sign selects the clock and the size gives the pace: 50 means 50 ms per frame in mode 1, -4
  // means 4 chart-position units per frame in mode 2. A missing speed reads as 0 and gives mode 1.
  const double speed = Lenient(Arg(a, 8));
  if (!StoreFloat(c.Speed, std::fabs(speed))) NoteUnreadable("speed");
  c.Mode = speed >= 0 ? 1 : 2;
  const std::optional<double> x = Strict(Arg(a, 1));
  const std::optional<double> y = Strict(Arg(a, 2));
  if (!x) NoteUnreadable("x");
  if (!y) NoteUnreadable("y");
  // The list copies its numbers, so it must be built after width, height and frames have their
  // final values. An unreadable x or y becomes 0 here rather than keeping an earlier one.
  c.FrameRects = ClipFrameList(x.value_or(0), y.value_or(0), c.Width, c.Height, gap, vertical, c.Frames);
  StoreLenient(c.Extra, Lenient(Arg(a, 9)), "extra");
  // Frame 0 exists because Frames was raised to at least 1 above; otherwise this would be an empty
  // rectangle and the clip would not draw.
  c.CurrentRect = c.FrameRects[0];
  // The count is the last used index, so the list is full at 255. Each CLI line adds an entry,
  // even for a slot already listed; past the limit a line still defines its clip but is not
  // listed.
  if (SkinClipCount < kSkinSlots - 1) {
    ++SkinClipCount;
    SkinClipList[static_cast<size_t>(SkinClipCount)] = static_cast<uint8_t>(*slot);
  }
  return {};
}

// Fits a five-character key: the slot is key characters 4 and 5, and the arguments start at column
// 8, just after the blank. They are surface, x, y, width, height, gap and spacing.
std::string ReadNum(const std::string& line) {
  const auto slot = KeySlot(line, 4, true, 0, 255);
  if (!slot) return "number font slot unreadable";
  const auto a = SplitArgs(Mid(line, 8));
  SkinNumFont& f = SkinNumFonts[static_cast<size_t>(*slot)];
  StoreStrict(f.Surface, Arg(a, 0), "surface");
  StoreStrict(f.Width, Arg(a, 3), "width");
  StoreStrict(f.Height, Arg(a, 4), "height");
  int32_t gap = 0;
  StoreLenient(gap, Lenient(Arg(a, 5)), "gap");
  StoreLenient(f.Spacing, Lenient(Arg(a, 6)), "spacing");
  const std::optional<double> x = Strict(Arg(a, 1));
  const std::optional<double> y = Strict(Arg(a, 2));
  if (!x) NoteUnreadable("x");
  if (!y) NoteUnreadable("y");
  // Glyphs "/", "0".."9", "-", ".", ":" side by side; an unreadable coordinate keeps the
  // glyph's old one.
  for (size_t i = 0; i < 14; ++i) {
    platform::Rect& g = f.Glyphs[i];
    // With x 1, gap 0 and width 16, glyph 3 ("2") starts at 1 + 16 x 3 = 49. Each position is
    // computed from x, not from the previous glyph, so rounding errors do not add up.
    if (x) g.left = platform::RoundHalfEven32(*x + (static_cast<double>(gap) + f.Width) * static_cast<double>(i));
    if (y) g.top = platform::RoundHalfEven32(*y);
    // Right and bottom are recomputed even when left or top was kept, so a new width or height
    // still takes effect.
    g.right = static_cast<int32_t>(std::clamp<int64_t>(int64_t{g.left} + f.Width, INT32_MIN, INT32_MAX));
    g.bottom = static_cast<int32_t>(std::clamp<int64_t>(int64_t{g.top} + f.Height, INT32_MIN, INT32_MAX));
  }
  return {};
}

std::string ReadNot(const std::string& line) {
  const auto channel = KeySlot(line, 5, false, kFirstSkinLane, kLastSkinLane);
  if (!channel) return "channel unreadable or outside 10..60";
  const auto a = SplitArgs(ValueOf(line));
  SkinLane& l = SkinLanes[static_cast<size_t>(*channel)];
  // Clip numbers are hexadecimal, so "1A" is clip 26. A missing argument reads as 0 and therefore
  // names clip 0.
  StoreLenient(l.NoteClip, LenientHex(Arg(a, 0)), "note clip");
  StoreLenient(l.BeamClip, LenientHex(Arg(a, 1)), "beam clip");
  StoreLenient(l.AutoClip, LenientHex(Arg(a, 2)), "auto clip");
  // X starts as the left-side position, ahead of the ApplyScratchSide call at the end of loadSkin.
  // If the number does not fit, both fields stay as they were.
  if (StoreLenient(l.XScratchLeft, Lenient(Arg(a, 3)), "x left")) l.X = l.XScratchLeft;
  StoreLenient(l.XScratchRight, Lenient(Arg(a, 4)), "x right");
  StoreLenient(l.Spare1, Lenient(Arg(a, 5)), "sixth number");
  StoreLenient(l.Spare2, Lenient(Arg(a, 6)), "seventh number");
  // The note's bottom edge sits on its y: minus the clip's height as defined so far.
  StoreLenient(l.NoteYOffset, -static_cast<double>(SkinClips[l.NoteClip].Height), "note height");
  return {};
}

// Fits a ten-character key: the channel is key characters 9 and 10, and the arguments start at
// column 13. The end cap comes first, then body and start cap, then the same three for the active
// look.
std::string ReadLon(const std::string& line) {
  const auto channel = KeySlot(line, 9, false, kFirstSkinLane, kLastSkinLane);
  if (!channel) return "channel unreadable or outside 10..60";
  const auto a = SplitArgs(Mid(line, 13));
  SkinLane& l = SkinLanes[static_cast<size_t>(*channel)];
  StoreLenient(l.LnEndClip, LenientHex(Arg(a, 0)), "end cap");
  StoreLenient(l.LnBodyClip, LenientHex(Arg(a, 1)), "body");
  StoreLenient(l.LnStartClip, LenientHex(Arg(a, 2)), "start cap");
  StoreLenient(l.LnEndClipActive, LenientHex(Arg(a, 3)), "active end cap");
  StoreLenient(l.LnBodyClipActive, LenientHex(Arg(a, 4)), "active body");
  StoreLenient(l.LnStartClipActive, LenientHex(Arg(a, 5)), "active start cap");
  return {};
}

// Fits a seven-character key. "#LAYER07 1A,10,20,1" puts clip 26 at (10, 20) as layer 7 with the
// two-player flag set.
std::string ReadLay(const std::string& line) {
  const auto slot = KeySlot(line, 6, false, 0, 255);
  if (!slot) return "layer slot unreadable";
  const size_t s = static_cast<size_t>(*slot);
  const auto a = SplitArgs(Mid(line, 10));
  StoreLenient(SkinLayerClip[s], LenientHex(Arg(a, 0)), "clip");
  StoreStrict(SkinLayerX[s], Arg(a, 1), "x");
  StoreStrict(SkinLayerY[s], Arg(a, 2), "y");
  if (const auto two = Strict(Arg(a, 3))) {
    SkinLayerTwoPlayers[s] = *two != 0;
  } else {
    NoteUnreadable("two-player flag");
  }
  // Filled like the clip list, with the count as last index and 255 as its limit.
  if (SkinLayerCount < kSkinSlots - 1) {
    ++SkinLayerCount;
    SkinLayerList[static_cast<size_t>(SkinLayerCount)] = static_cast<uint8_t>(s);
  }
  return {};
}

std::string ReadLin(const std::string& key, const std::string& line) {
  std::vector<std::string> parts;
  for (size_t from = 0;;) {
    const size_t us = key.find('_', from);
    parts.push_back(key.substr(from, us == std::string::npos ? std::string::npos : us - from));
    if (us == std::string::npos) break;
    from = us + 1;
  }
  if (parts.size() < 3) return "lane line key needs three parts";
  const std::string player = Mid(parts[1], 1, 1);
  if (player != "1" && player != "2") return "player not 1 or 2";
  const std::string& sideLine = parts[2];
  // Only a capital R selects the right side; any other character means left.
  const size_t side = Mid(sideLine, 1, 1) == "R" ? 1 : 0;
  int32_t number = -1;
  if (!Store(number, Lenient(Mid(sideLine, 2, 2))) || number < 0 || number >= kLaneLines) {
    return "line number outside 0..15";
  }
  // ParseSkinPos starts from a fresh record, so a second line for the same place replaces all its
  // fields, including those it leaves out.
  LaneLinePos[player == "1" ? 0 : 1][side][static_cast<size_t>(number)] = ParseSkinPos(line);
  return {};
}

std::string ReadBga(const std::string& key, const std::string& line) {
  // The key without its last character, split at "_": "BGA_1P" -> "BGA", "1".
  std::string cut = key;
  if (!cut.empty()) {
    size_t end = cut.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(cut[end]) & 0xC0) == 0x80) --end;
    cut.resize(end);
  }
  const size_t us = cut.find('_');
  if (us == std::string::npos) return "layout number missing";
  const size_t us2 = cut.find('_', us + 1);
  const std::string part2 = cut.substr(us + 1, us2 == std::string::npos ? std::string::npos : us2 - us - 1);
  int32_t n = 0;
  // Strict needs the whole text to be a number, which is why the last character was cut: "1P"
  // alone would fail. "BGA_1" loses its digit to the same cut and is ignored.
  const auto v = Strict(part2);
  if (!v || !Store(n, *v) || (n != 1 && n != 2)) return "layout number not 1 or 2";
  const auto a = SplitArgs(ValueOf(line));
  SkinBgaRect& r = SkinBgaRects[static_cast<size_t>(n - 1)];
  StoreStrict(r.X, Arg(a, 0), "x");
  StoreStrict(r.Y, Arg(a, 1), "y");
  StoreStrict(r.Width, Arg(a, 2), "width");
  StoreStrict(r.Height, Arg(a, 3), "height");
  return {};
}

// The first two arguments are skipped. The width set here later divides the title width in
// loadSkin.
std::string ReadSys(const std::string& line) {
  const auto a = SplitArgs(Mid(line, 10));
  StoreLenient(media::Screen.SysCharW, Lenient(Arg(a, 2)), "character width");
  StoreLenient(media::Screen.SysCharH, Lenient(Arg(a, 3)), "character height");
  return {};
}

// Expects the group already upper-cased. LIN, BGA and the position groups also receive the key,
// because they find their target in the key itself.
std::string ReadLine(const std::string& group, const std::string& key, const std::string& line) {
  if (group == "BAC") return ReadBac(line);
  if (group == "FIL") return ReadFil(line);
  if (group == "YPO") return ReadYpo(line);
  if (group == "CLI") return ReadCli(line);
  if (group == "NUM") return ReadNum(line);
  if (group == "NOT") return ReadNot(line);
  if (group == "LON") return ReadLon(line);
  if (group == "LAY") return ReadLay(line);
  if (group == "LIN") return ReadLin(key, line);
  if (group == "BGA") return ReadBga(key, line);
  if (group == "SYS") return ReadSys(line);
  if (IsSkinPositionGroup(group)) return ReadSkinPositionLine(group, key, line);
  return "unknown group";
}

// Gives "skin line ignored (unknown group): #..." for an ignored line, and "skin line: x
// unreadable: #..." for a line that was used with a bad field.
void Report(int32_t entry, const std::string& line, const std::string& reason, bool ignored) {
  const std::string text = std::string(ignored ? "skin line ignored (" : "skin line: ") + reason +
                           (ignored ? "): " : ": ") + line;
  core::DebugLog(text);
  if (core::Config.Debug) core::WriteLog(text);
}

void BuildLaneLineLists() {
  for (size_t n = 0; n < static_cast<size_t>(kLaneLines); ++n) {
    for (size_t p = 0; p < 2; ++p) {
      if (LaneLinePos[p][0][n].Id == 0) continue;
      ++LaneLineCount[p];
      LaneLineList[p][static_cast<size_t>(LaneLineCount[p])] = static_cast<uint8_t>(n);
      core::WriteLog("linesadd:" + std::to_string(n) + "," + std::to_string(p));
    }
  }
}

// The player count of the prepared chart chooses the layout, 1 for entry 0 and 2 for entry 1. With
// any other count the previous position and size stay.
void SetBgaGeometry() {
  const uint8_t players = chart::Prepared.PlayerCount;
  if (players == 1 || players == 2) {
    const SkinBgaRect& r = SkinBgaRects[players - 1u];
    BgaX = r.X;
    BgaY = r.Y;
    media::Screen.BgaWidth = r.Width;
    media::Screen.BgaHeight = r.Height;
  }
  // An existing surface and its rcBGA are kept as they are, so the size set above shapes only a
  // surface created here.
  if (media::ddsBGA) return;
  media::ddsBGA = platform::Surface::Create(media::Screen.BgaWidth, media::Screen.BgaHeight,
                                            media::Screen.ScreenDepth);
  if (media::ddsBGA) {
    core::WriteLog("BGA Surface Created as " + std::to_string(media::Screen.BgaWidth) + "x" +
                   std::to_string(media::Screen.BgaHeight));
  } else {
    // DirectDraw's "invalid parameters" number: a size that is not positive or too large.
    core::WriteLog("Error : can't create BGA surface : -2147024809");
  }
  media::Screen.rcBGA = platform::Rect{0, 0, media::Screen.BgaWidth, media::Screen.BgaHeight};
  if (media::ddsBGA) media::ddsBGA->BltColorFill(media::Screen.rcBGA, 0);
}

}  // namespace

// A missing or empty field stays 0 without a note. In "#X 1A,,40000" the X is empty and silent,
// while Y exceeds 16 bits, stays 0 and is noted as position field 3.
SkinPos ParseSkinPos(std::string_view line) {
  const auto a = SplitArgs(ValueOf(line));
  SkinPos p;
  Store(p.Id, LenientHex(Arg(a, 0)));
  auto strict = [&](int16_t& field, size_t i) {
    if (i >= a.size() || a[i].empty()) return;
    if (const auto v = Strict(a[i]); v && Store(field, *v)) return;
    NoteUnreadable("position field " + std::to_string(i + 1));
  };
  strict(p.X, 1);
  strict(p.Y, 2);
  strict(p.P3, 3);
  strict(p.P4, 4);
  return p;
}

void ClearSkinTables() {
  for (auto& s : SkinSurfaces) s.reset();
  SkinBackSurface.reset();
  // A default clip has an empty CurrentRect, so DrawSkinClip draws nothing for it until a CLI line
  // defines it.
  SkinClips = {};
  SkinClipList = {};
  SkinClipCount = -1;
  SkinLanes = {};
  SkinLayerClip = {};
  SkinLayerX = {};
  SkinLayerY = {};
  SkinLayerTwoPlayers = {};
  SkinLayerList = {};
  SkinLayerCount = -1;
  JudgeLineY = 480;
  LaneLinePos = {};
  LaneLineList = {};
  LaneLineCount = {-1, -1};
  media::Screen.rcScreenSrc = platform::Rect{0, 0, 640, 480};
}

// Adds what ClearSkinTables keeps from one skin to the next, such as the fonts and BGA areas. The
// HUD positions are not reset here.
void ResetSkinTables() {
  ClearSkinTables();
  SkinNumFonts = {};
  SkinBgaRects = {};
  ScrollerPad = 0;
  BgaX = 192;
  BgaY = 128;
  SkinPixelBudget = int64_t{48} << 20;
  SkinIgnoredLines.clear();
  SkinUnreadFields.clear();
  SkinMissingImages.clear();
}

void loadSkin(const std::string& path, int32_t keep) {
  core::WriteLog("[loadSkin] : " + core::GetFileNamePart(platform::ToNativeSeparators(path)));
  SkinIgnoredLines.clear();
  SkinUnreadFields.clear();
  SkinMissingImages.clear();
  gDecodedPixels = 0;
  // With any other keep, the new file is read on top of the existing tables, and fields it does
  // not name stay.
  if (keep == 0) {
    ClearSkinTables();
    ClearSkinPositions();
  }
  core::TCfgParser parser;
  // The tables were cleared before this attempt. A failed open also leaves Config.brd naming the
  // earlier skin and skips all the steps after the loop.
  if (!parser.OpenFile(platform::ResolvePath(path))) {
    core::WriteLog("SKIN NOT EXIST!");
    return;
  }
  std::string key, value;
  std::vector<std::string> notes;
  int32_t entry = 0;
  while (parser.GetNextConfig(key, value)) {
    // Counted before any skip, so header lines and empty keys take a number too and the report
    // matches the order in the file.
    ++entry;
    const std::string line = "#" + key + " " + value;
    if (key.empty()) {
      SkinIgnoredLines.push_back({entry, line, "empty key"});
      Report(entry, line, "empty key", true);
      continue;
    }
    const std::string upper = platform::ToUpperAscii(key);
    if (upper == "SKINSTYLE" || upper == "TITLE") continue;  // for the skin list
    const std::string group = platform::ToUpperAscii(Mid(key, 1, 3));
    notes.clear();
    gNotes = &notes;
    const std::string reason = ReadLine(group, key, line);
    gNotes = nullptr;
    if (!reason.empty()) {
      SkinIgnoredLines.push_back({entry, line, reason});
      Report(entry, line, reason, true);
    }
    // One record per note, so a line with two bad fields appears twice.
    for (const std::string& note : notes) {
      SkinUnreadFields.push_back({entry, line, note});
      Report(entry, line, note + " unreadable", false);
    }
  }
  // Runs after the last entry because it scans the finished table, which gives rising line numbers
  // whatever their order in the file.
  BuildLaneLineLists();
  // A title width of 200 and a cell width of 8 give 25 blanks. A cell width of 0 would divide by
  // zero, so the earlier padding stays.
  if (media::Screen.SysCharW != 0) ScrollerPad = Positions.TitleRect.Width / media::Screen.SysCharW;
  core::Config.brd = path;  // the skin loaded last
  ApplyScratchSide();
  SetBgaGeometry();
}

}  // namespace draw
