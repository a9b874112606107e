/*
 * Composes the list screen's frame in the back buffer. DrawSongSelect presents it only when
 * ComposeSongSelect returns true. Composing first checks the files of one list entry, which can
 * remove entries and move the cursor, and so has to come before any drawing; it then paints from
 * back to front: background, panels, wheel, course songs, messages, selection bar and wipe. The
 * geometry and colour functions work from their arguments alone, while the drawing functions pass
 * them the clock, the cursor and the Wheel state. WheelScroll is eased by EaseWheel outside this
 * code, WheelSlide and WheelIntroMs here.
 */
#include "select/song_select_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <random>

#include "chart/chart_hooks.h"
#include "chart/chart_resources.h"
#include "chart/chart_model.h"
#include "core/clock.h"
#include "core/game_state.h"
#include "core/log.h"
#include "core/settings.h"
#include "core/utils.h"
#include "draw/primitives.h"
#include "media/bitmap_font.h"
#include "media/screen.h"
#include "media/window_fonts.h"
#include "platform/numbers.h"
#include "platform/paths.h"
#include "play/play_clock.h"
#include "play/play_state.h"
#include "play/replay.h"
#include "play/score_file.h"
#include "select/bitmap_text.h"
#include "select/course_file.h"
#include "select/list_keys.h"
#include "select/screen_text.h"
#include "select/select_hooks.h"
#include "select/select_images.h"
#include "select/song_list.h"
#include "select/song_preview.h"
#include "select/song_select.h"
#include "select/song_select_state.h"
#include "select/start_play.h"

namespace songselect {

namespace {

using platform::Rect;
using platform::Rgb;

// Degrees to radians, equal to pi / 180 to twelve decimals; the rest is far below a pixel at this
// screen's sizes.
constexpr double kDegToRad = 0.017453292519444445;
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};

// Shared by the flickering note counts and the noise picture. It starts from a random seed, and
// SeedScreenRandom makes the sequence repeatable.
std::mt19937 ScreenRng{std::random_device{}()};

int32_t N(double v) { return platform::RoundHalfEven32(v); }

// Basic's Mod for a positive divisor, as a colour or page index: never negative.
int32_t PositiveMod(int64_t a, int64_t b) {
  // C++ keeps the sign of the dividend, so -1 % 256 is -1 and is moved up to 255 below. The
  // divisor must be positive.
  const int64_t m = a % b;
  return static_cast<int32_t>(m < 0 ? m + b : m);
}

double Rnd() { return std::uniform_real_distribution<double>(0.0, 1.0)(ScreenRng); }

// Clamping comes before narrowing: 256, which TitleBoxColour can reach, would otherwise wrap to 0
// and flash dark.
uint8_t Cap(int32_t v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

bool HasEntry(int32_t index) {
  // SongListLast and the vector are separate values, so an index has to fit both before it is
  // used.
  return index >= 0 && index <= SongListLast && static_cast<size_t>(index) < SongList.size();
}

bool Mark(const std::vector<uint8_t>& marks, int32_t index) {
  // Indices beyond the end of the marks read as unset, so the marks may be shorter than the list.
  return index >= 0 && static_cast<size_t>(index) < marks.size() && marks[static_cast<size_t>(index)] != 0;
}

// "000": 7 -> "007".
std::string ThreeDigits(int64_t v) {
  // The padding works on the digits alone and the sign goes on afterwards: -7 gives "-007". Longer
  // numbers are not cut.
  std::string s = platform::FormatInt(v < 0 ? -v : v);
  while (s.size() < 3) s.insert(s.begin(), '0');
  return v < 0 ? "-" + s : s;
}

void CopySprite(const platform::SurfacePtr& sheet, const Rect& src, int32_t x, int32_t y) {
  // An empty source rectangle counts as nothing to draw, so a table entry left at zeros is skipped
  // and not handed to the blit.
  if (!sheet || !media::ddsBack || src.left >= src.right || src.top >= src.bottom) return;
  media::ddsBack->BltFast(x, y, *sheet, src, platform::kBltSrcColorKey | platform::kBltWait);
}

void Numbers(const draw::SkinNumFont& font, int32_t x, int32_t y, const std::string& text, int16_t width) {
  platform::Surface* sheet = ddsSelectObj.get();
  if (!sheet) return;
  draw::DrawNumberText(font, x, y, text, width, sheet, 0);
}

void BitmapText(int32_t x, int32_t y, std::string_view text, std::string_view font, int32_t align) {
  media::FontBMP.DrawText(media::ddsBack.get(), x, y, text, font, align, 0);
}

// The window-font text of this screen: every line on a black box (the opaque background mode).
void WindowText(const std::unique_ptr<platform::TextFont>& font, Rect rect, std::string_view text, Rgb colour,
                uint32_t flags) {
  if (!media::ddsBack) return;
  // With the no-prefix flag an '&' in a title is drawn as it stands and does not underline the
  // next letter.
  DrawScreenText(*media::ddsBack, font.get(), rect, text, colour, flags | platform::kTextNoPrefix, &kBlack);
}

// ---- clear check --------------------------------------------------------------------------

// The last byte of a score file: the high byte of its trailing cleared flag.
bool LastByteSet(const std::string& path) {
  uint64_t size = 0;
  // The test for an empty file must come before size - 1, which would wrap around for an unsigned
  // 0.
  if (!platform::IsRegularFile(path, &size) || size == 0) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in.seekg(static_cast<std::streamoff>(size - 1))) return false;
  char c = 0;
  // A failed read counts as not cleared, as do a missing and an empty file.
  return in.get(c) && c != 0;
}

// ---- panels -------------------------------------------------------------------------------

void DrawStars(int32_t level, int32_t x0, int32_t y0) {
  const double t = StarSlide(core::NowMs, Wheel.CursorMoveMs);
  // Counting down paints star 1 last, so it lies on top while the stars are still bunched
  // together. A level of 0 or less draws none.
  for (int32_t i = level; i >= 1; --i) {
    const Point p = StarPosition(i, t, core::NowMs, x0, y0);
    CopySprite(ddsSelectObj, Rects.StarRect, p.x, p.y);
  }
}

template <size_t Count>
void CopyIndexed(const std::array<Rect, Count>& table, int64_t index, int32_t x, int32_t y) {
  // Callers pass values from the chart, such as Rank or Player, without checking them; one outside
  // the table draws nothing.
  if (index < 0 || index >= static_cast<int64_t>(Count)) return;
  CopySprite(ddsSelectObj, table[static_cast<size_t>(index)], x, y);
}

void DrawInformationPanel(const chart::ChartHeader& e) {
  constexpr int32_t px = 315, py = 292;
  DrawStars(e.PlayLevel, px + 36, py);
  CopyIndexed(Rects.PanelLabelRects, 0, px, py);
  CopyIndexed(Rects.RankRects, e.Rank, px + 50, py + 20);
  CopyIndexed(Rects.PanelLabelRects, 1, px, py + 20);
  CopyIndexed(Rects.PanelLabelRects, 2, px, py + 40);
  // The count flickers until the preview has loaded the chart.
  const int32_t notes = chart::NoteCount[0] != 0 ? chart::NoteCount[0] : N(Rnd() * 999);
  Numbers(NumFonts.SSNumFontLarge, px + 50, py + 40, platform::FormatInt(notes), 3);
  if (e.Player == chart::kPlayerTwo) {
    const int32_t notes2 = chart::NoteCount[1] != 0 ? chart::NoteCount[1] : N(Rnd() * 999);
    Numbers(NumFonts.SSNumFontLarge, px + 100, py + 40, platform::FormatInt(notes2), 3);
  }
  const double measure = play::PlayClock.CurrentMeasure;
  // A measure that is not finite becomes -1, which fails the range test below and keeps
  // MeasureLength from being indexed with it.
  const int64_t measureIndex = std::isfinite(measure) ? platform::RoundHalfEven64(measure) : -1;
  if (measureIndex >= 0 && measureIndex < chart::kMeasureLengthCount) {
    const int32_t beat = BeatLampIndex(play::PlayClock.ChartPos, play::PlayClock.MeasureStartPos,
                                       chart::MeasureLength[static_cast<size_t>(measureIndex)]);
    CopyIndexed(Rects.BeatRects, beat, px + 260, py - 2);
  }
  // The play clock's tempo wins whenever it is nonzero; until then the tempo of the chart's header
  // is shown.
  const double bpm = play::PlayClock.EffectiveBpm != 0 ? play::PlayClock.EffectiveBpm : e.Bpm;
  CopyIndexed(Rects.PanelLabelRects, 3, px + 180, py);
  const int64_t shownBpm = std::isfinite(bpm) ? platform::RoundHalfEven64(bpm) : 0;
  Numbers(NumFonts.SSNumFontLarge, px + 230, py, platform::FormatInt(shownBpm), 3);
  CopyIndexed(Rects.PanelLabelRects, 4, px + 180, py + 20);
  draw::DrawSysText(540, 320, play::FormatMinSec(e.LengthMs));
  // Player values start at 1 for this table, so 1 picks the first tag and 0 gives -1, which draws
  // nothing.
  CopyIndexed(Rects.ModeTagRects, int64_t{e.Player} - 1, px - 2, 281);
  // The key count comes from the loaded chart and not from the entry's header, so the tag waits
  // until notes have been counted.
  if (chart::NoteCount[0] != 0) CopyIndexed(Rects.ModeTagRects, chart::SevenKeyChart ? 5 : 4, 342, 281);
}

void DrawRankingRow(const play::RankingEntry& r, int32_t x, int32_t y, const std::string& label, int32_t lineGap) {
  BitmapText(x, y, label + r.Name, "smallfont", 0);
  BitmapText(x + 48, y + lineGap, platform::FormatInt(platform::RoundHalfEven64(r.Score)), "smallfont", 1);
  BitmapText(x + 80, y + lineGap, platform::FormatInt(platform::RoundHalfEven64(r.JPts)), "smallfont", 1);
  // An unknown class index shows as empty text. The conditional yields a temporary string, which
  // the const reference keeps alive to the end of the function.
  const std::string& className = r.ClassIndex < core::ClassNames.size() ? core::ClassNames[r.ClassIndex] : std::string();
  BitmapText(x + 8, y + lineGap, className, "smallfont", 2);
  BitmapText(x + 97, y, "c" + platform::FormatInt(r.MaxCombo), "smallfont", 1);
}

void DrawRankingPanel() {
  const int32_t dt = MsSince(Wheel.CursorMoveMs);
  BitmapText(270, 26, ThreeDigits(play::ScoreTable.PlayCount), "bigfont", 0);
  if (play::ScoreTable.ChartCleared) {
    // One more letter every 50 ms: 120 ms after a cursor move shows "CL", and the whole word
    // stands from 350 ms on.
    const int32_t letters = std::clamp(dt / 50, 0, 7);
    BitmapText(260, 41, std::string("CLEARED").substr(0, static_cast<size_t>(letters)), "sys", 0);
  }
  // First place is drawn apart from the loop because it keeps its height and does not take part in
  // the scrolling of the other places.
  DrawRankingRow(play::ScoreTable.RankingTable[0], FirstPlaceX(dt), 34, "1st ", 11);
  for (int32_t i = 1; i <= 9; ++i) {
    const std::optional<Point> p = RankingPlacePosition(i, dt);
    if (!p) continue;
    // The table counts from 0, so entry 1 is labelled "2nd ".
    const std::string label = platform::FormatInt(i + 1) + core::GetOrdinalSuffix(i + 1) + " ";
    DrawRankingRow(play::ScoreTable.RankingTable[static_cast<size_t>(i)], p->x, p->y, label, 9);
  }
}

void DrawOptionLabel(int32_t option, int32_t state, int32_t x, int32_t y) {
  // The limits match the 12 by 4 label table; a state of -1 therefore draws nothing.
  if (option < 0 || option >= 12 || state < 0 || state >= 4) return;
  CopySprite(ddsSelectObj, Rects.OptionLabelRects[static_cast<size_t>(option)][static_cast<size_t>(state)], x, y);
}

void DrawOptionLabels() {
  const auto& c = core::Config;
  if (c.BMSPreview != 0) DrawOptionLabel(11, 0, 288, 452);
  // Limits 2 to 5 map to the label's four states 0 to 3; other values show no label.
  if (c.DRAWLIMIT >= 2 && c.DRAWLIMIT <= 5) DrawOptionLabel(10, c.DRAWLIMIT - 2, 288, 464);
  if (c.DEMOMode) DrawOptionLabel(7, 0, 116, 464);
  if (c.UserRec) DrawOptionLabel(6, 1, 60, 464);
  // Shares its place with the UserRec label above, so with both settings on this one is drawn over
  // it.
  if (c.ShowRec) DrawOptionLabel(6, 0, 60, 464);
  if (const int32_t s = NoteOptionLabelState(c.Hidden, c.Sudden, c.Stealth); s >= 0) DrawOptionLabel(0, s, 4, 452);
  // Each of the two random labels needs the other option to be off; with both on, their shared
  // place stays empty.
  if (chart::Options.OptRandom && !play::Options.OptExRandom) DrawOptionLabel(1, 0, 60, 452);
  if (play::Options.OptExRandom && !chart::Options.OptRandom) DrawOptionLabel(1, 1, 60, 452);
  // Both labels use one place, so Accel hides Vexa when both are set.
  if (c.Accel) {
    DrawOptionLabel(2, 0, 116, 452);
  } else if (c.Vexa) {
    DrawOptionLabel(2, 1, 116, 452);
  }
  if (c.Reverse) {
    DrawOptionLabel(3, 1, 172, 452);
  } else if (play::Options.OptHalfJudgeLine) {
    DrawOptionLabel(3, 0, 172, 452);
  }
  if (chart::Options.Opt4DMode) DrawOptionLabel(4, 0, 228, 452);
  if (play::Options.OptPressure) DrawOptionLabel(9, 1, 228, 464);
}

void DrawPanels() {
  const int32_t state = core::GameState;
  // Null when the list is empty or the cursor is outside it; each panel that needs the entry tests
  // for this.
  const chart::ChartHeader* e = HasEntry(ListCursor) ? &SongList[static_cast<size_t>(ListCursor)] : nullptr;
  // 1.
  if (state == core::kStateSongList && e) DrawInformationPanel(*e);
  // 2.
  if (state != core::kStateJukeLists) DrawRankingPanel();
  // 3.
  const auto& c = core::Config;
  Numbers(NumFonts.SSNumFontSmall, 204, 433, FixedDecimals(c.RealHiSpeed, 2), 4);
  Numbers(NumFonts.SSNumFontSmall, 67, 433, FixedDecimals(c.ActHiSpeed[0], 2), 5);
  Numbers(NumFonts.SSNumFontSmall, 452, 433, FixedDecimals(c.ActHiSpeed[1], 2), 5);
  Numbers(NumFonts.SSNumFontSmall, 578, 433, FixedDecimals(media::Screen.FPS, 1), 5);
  // 4.
  DrawOptionLabels();
  // 5.
  static constexpr const char* kForced[] = {"", "PLAYER FORCED TO 1P", "PLAYER FORCED TO 2P", "PLAYER FORCED TO DP"};
  // Values outside 1 to 3 print nothing, which also keeps the index inside kForced.
  if (chart::Options.ForcedPlayer >= 1 && chart::Options.ForcedPlayer <= 3)
    draw::DrawSysText(450, 335, kForced[chart::Options.ForcedPlayer]);
  // 6.
  if (state == core::kStateSongList && e) {
    if (chart::NoteCount[0] > 0) CopyIndexed(Rects.KeysBadgeRects, chart::SevenKeyChart ? 1 : 0, 377, 360);
    // Indexed with Player itself, while ModeTagRects in the information panel is indexed with
    // Player - 1.
    CopyIndexed(Rects.PlayerBadgeRects, e->Player, 320, 360);
    if (e->BmpCount > 0) CopyIndexed(Rects.BgaBadgeRects, 1, 432, 360);
  }
  // 7.
  if (ListScreen.ListFilter != 0) {
    draw::DrawSysText(323, 388, "ListFilter: " + core::GetPlayModeName(ListScreen.ListFilter));
  }
  if (ListScreen.AutoScratch != 0) {
    draw::DrawSysText(323, 396, "AutoScratch: " + core::GetPlayModeName(ListScreen.AutoScratch));
  }
  // 8.
  if (chart::Options.CourseMode && state != core::kStateSongList &&
      state != core::kStateJukeLists) {
    draw::DrawSysText(310, 240, "[COURSE MODE]");
    draw::DrawSysText(310, 255, "TITLE: ");
    draw::DrawSysText(355, 255, BitmapFontText(CourseEdit.CourseEditName));
    if (e) DrawStars(e->PlayLevel, 340, 273);
    CopyIndexed(Rects.PanelLabelRects, 0, 310, 282);
    CopyIndexed(Rects.PanelLabelRects, 4, 490, 282);
    if (e) draw::DrawSysText(540, 282, play::FormatMinSec(e->LengthMs));
  }
  // 9.
  if (media::ddsBack) {
    const platform::Surface* picture = Hooks.StagePicture ? Hooks.StagePicture() : nullptr;
    // Each call picks one of ten noise tiles at random, so the noise changes from frame to frame.
    const auto noise = [](uint32_t flags) {
      if (!ddsNoStage) return;
      // Truncating gives 0 to 9. The limit covers a random value of exactly 1.0, which rounding in
      // the library's distribution can produce.
      const auto n = static_cast<size_t>(std::min(9, static_cast<int32_t>(Rnd() * 10)));
      media::ddsBack->Blt(Rects.PreviewDstRect, *ddsNoStage, Rects.NoStageRects[n], flags | platform::kBltWait);
    };
    if (picture) {
      // The held picture only decides whether to show one. The pixels come from ddsPreview, into
      // which it was stretched when the wheel came to rest.
      if (media::ddsPreview) {
        media::ddsBack->Blt(Rects.PreviewDstRect, *media::ddsPreview, Rects.PreviewSrcRect, platform::kBltWait);
      }
      // A flicker in the last 0.8 s of every 2 s.
      if (N(Rnd() * 100) < 50 && PositiveMod(core::NowMs, 2000) > 1200) noise(platform::kBltSrcColorKey);
    } else {
      // Without the colour key the noise covers the whole preview area; with it, as above, parts
      // of the picture show through.
      noise(0);
    }
  }
  // 10.
  Numbers(NumFonts.SSNumFontSmall, 175, 73, platform::FormatInt(int64_t{ListCursor} + 1), 4);
  // The last index plus one is the number of entries, so an empty list with -1 shows 0.
  Numbers(NumFonts.SSNumFontSmall, 220, 73, platform::FormatInt(int64_t{SongListLast} + 1), 4);
}

// ---- wheel --------------------------------------------------------------------------------

void DrawSelectedHeader(const chart::ChartHeader& e) {
  const bool courseMode = chart::Options.CourseMode;
  const Rgb header = courseMode ? Rgb{192, 192, 192} : Rgb{192, 192, 255};
  const auto& f = media::WindowFonts;
  const Rect box{316, 193, 621, 278};
  const int32_t state = core::GameState;
  if (state == core::kStateJukeLists) {
    WindowText(f.Font12Bold, box, "SELECT JUKEBOX", header, platform::kTextSingleLine);
    WindowText(f.Font12Bold, box, e.Title, header, platform::kTextSingleLine | platform::kTextCenter | kTextVCenter);
  } else if (state == core::kStateSongList) {
    WindowText(f.Font12Bold, box, e.Genre, header, platform::kTextSingleLine);
    // The right edge closes in while the wheel moves and opens again as it settles. A scroll of
    // 0.1 puts it at 621 - 96 = 525, and beyond about 0.33 it passes the left edge at 300.
    const int32_t right = 621 - N(std::fabs(Wheel.WheelScroll) * 960);
    WindowText(f.Font26Title, Rect{300, 223, right, 278}, ListScreen.MainTitle, kWhite, platform::kTextSingleLine);
    // Aligned to the same moving edge, so the subtitle slides along with it.
    WindowText(f.Font10C, Rect{300, 239, right, 278}, ListScreen.SubTitle, Rgb{192, 192, 192},
               platform::kTextSingleLine | platform::kTextRight);
    WindowText(f.Font12Bold, Rect{300, 266, 621, 278}, e.Artist, header, platform::kTextRight | platform::kTextWordBreak);
  }
}

void DrawTitleBox() {
  const int32_t state = core::GameState;
  const char* fixed = state == core::kStateJukeLists ? "SELECT JUKEBOX" : state == core::kStateCourseList ? "SELECT COURSE" : nullptr;
  // The song list has no fixed text and shows JukeFileName instead; states other than the three
  // lists draw no title box.
  if (state != core::kStateSongList && !fixed) return;
  WindowText(media::WindowFonts.Font16Bold, Rect{53, 12, 251, 27},
             fixed ? std::string_view(fixed) : std::string_view(ListScreen.JukeFileName),
             TitleBoxColour(chart::Options.CourseMode, core::NowMs),
             platform::kTextSingleLine | platform::kTextCenter | kTextVCenter);
}

void DrawWheel() {
  const int32_t elapsed = MsSince(Wheel.WheelIntroLastMs);
  // The countdown must go on below zero: row -5 reaches its place only at -300, as WheelRowRect
  // adds max(0, introMs - 60 * row) * (row + 7).
  Wheel.WheelIntroMs -= static_cast<float>(elapsed);
  // Stamped before the return for an empty list, so time spent without entries is not charged in
  // one jump later.
  Wheel.WheelIntroLastMs = core::NowMs;
  if (SongListLast < 0 || SongList.empty()) return;  // no entry to show on any row
  const bool courseMode = chart::Options.CourseMode;
  const int32_t state = core::GameState;
  // Moves the range of rows against the scroll, so that the same stretch of the wheel stays
  // filled. With a scroll of 2, the rows run from -kWheelRowsAbove - 2 to kWheelRowsAbove - 2.
  const int32_t shift = N(Wheel.WheelScroll);
  for (int32_t row = -kWheelRowsAbove - shift; row <= kWheelRowsAbove - shift; ++row) {
    // The index wraps around, so a list shorter than the wheel appears on it several times.
    const int32_t idx = WheelEntryIndex(ListCursor, row, SongListLast);
    if (!HasEntry(idx)) continue;
    const chart::ChartHeader& entry = SongList[static_cast<size_t>(idx)];
    const int32_t b = WheelRowBrightness(row, Wheel.WheelIntroMs);
    Rgb colour = WheelRowColour(courseMode, Mark(ListCleared, idx), Mark(ListPlayed, idx), Mark(ListHasReplay, idx));
    // Row 0 is the entry under the cursor. The header and title box hang on it, so neither is
    // drawn while the shift is larger than kWheelRowsAbove.
    if (row == 0) {
      DrawSelectedHeader(entry);
      colour = SelectedRowColour(courseMode, b, core::NowMs);
    }
    const Rect rect = WheelRowRect(row, Wheel.WheelScroll, Wheel.WheelSlide, Wheel.WheelIntroMs);
    WindowText(media::WindowFonts.Font10B, rect,
               WheelRowText(state, idx, Mark(ListHasReplay, idx), entry.PlayLevel, entry.Title), colour,
               platform::kTextSingleLine | kTextVCenter);
    if (row == 0) DrawTitleBox();
  }
}

void DrawCourseSongList() {
  if (!chart::Options.CourseMode || core::GameState == core::kStateSongList) return;
  // While a song is picked the editor's songs are the course (the course list's preview count
  // is cleared by every cursor move).
  int32_t count = chart::CourseEditing ? CourseEdit.CourseEditCount : Course.SongCount;
  // The count and the vector are kept separately; the smaller one bounds the indexing below.
  count = std::min<int32_t>(count, static_cast<int32_t>(CourseSongs.size()));
  if (count <= 0) return;
  // Pages are timed from the last cursor move, so each move goes back to the first page.
  const int32_t first = CoursePageFirst(count, core::NowMs, Wheel.CursorMoveMs);
  const bool blink = core::GameState == core::kStateJukeLists && PositiveMod(core::NowMs, 200) > 100;
  for (int32_t i = 0; i <= 4 && first + i <= count - 1; ++i) {
    const int32_t n = first + i;
    // The slot being picked disappears for the second half of every 200 ms. Its line stays blank,
    // because y depends on i and the others do not move up.
    if (blink && chart::CourseEditing && n == CourseEdit.CoursePickSlot) continue;
    const chart::ChartHeader& song = CourseSongs[static_cast<size_t>(n)];
    const std::string text = "[" + platform::FormatInt(n + 1) + "] " + song.Title + " / " + song.Artist;
    WindowText(media::WindowFonts.Font10B, Rect{310, 300 + 12 * i, 609, 358}, text, kWhite, platform::kTextSingleLine);
  }
}

void DrawSelectionBar() {
  if (!media::ddsBack || !ddsSelectObj2) return;
  // While the wheel moves, the bar's left end is pushed right by w and as much is cut from its
  // source, so its right end stays at 220. A scroll of 0.5 cuts 90: x starts at 117 with a width
  // of 103.
  const int32_t w = SelectionBarCut(Wheel.WheelScroll);
  media::ddsBack->BltFast(27 + w, 249, *ddsSelectObj2, Rect{0, 0, 193 - w, 26}, platform::kBltSrcColorKey | platform::kBltWait);
  // The last 13 pixels are drawn again at their resting place (27 + 180 = 207), so the bar keeps
  // its right end cap even when the cut removed it.
  media::ddsBack->BltFast(207, 249, *ddsSelectObj2, Rect{180, 0, 193, 26}, platform::kBltSrcColorKey | platform::kBltWait);
  // ListDotPosition divides by last + 1, which would be zero for an empty list.
  if (SongListLast >= 0) {
    const Point p = ListDotPosition(SongListLast, ListCursor, Wheel.WheelScroll);
    CopySprite(ddsSelectObj, Rects.ListDotRect, p.x, p.y);
  }
}

}  // namespace

// ---- geometry ---------------------------------------------------------------------------------

int32_t WheelEntryIndex(int32_t cursor, int32_t row, int32_t last) {
  // An empty list would make the divisor zero; -1 is then refused by HasEntry.
  if (last < 0) return -1;
  // Positive rows lie above the cursor and show earlier entries: cursor 0, row 2 and last 9 give
  // -2, which wraps to 8.
  return PositiveMod(int64_t{cursor} - row, int64_t{last} + 1);
}

Rect WheelRowRect(int32_t row, float scroll, float slide, float introMs) {
  // Each row is 10 degrees further round the wheel, with the resting cursor row at 180. Row 1 at
  // rest has 190 degrees: left 46, top 230.
  const double a = ((row + static_cast<double>(scroll)) * 10 + 180) * kDegToRad;
  Rect r;
  if (row == 0) {
    // The cursor row keeps its height and moves only sideways: a scroll of 0.5 puts left at 135,
    // and at rest it is 45. The fixed right edge keeps its text inside the selection bar.
    r.left = N(95 + 50 * std::cos(a) + 180 * std::fabs(static_cast<double>(scroll)));
    r.top = 254;
    r.right = 212;
  } else {
    r.left = N(95 + 50 * std::cos(a));
    r.top = N(694 - 140 * a);
    r.right = r.left + 160;
  }
  r.bottom = r.top + 16;
  // Added after right was set, so only the left edge moves. The first part is zero at slide 1; the
  // second ends for a row once introMs has fallen to 60 * row, so upper rows arrive first.
  r.left = N(r.left + (static_cast<double>(slide) - 1) * 200 +
             std::max(0.0, static_cast<double>(introMs) - 60.0 * row) * (row + 7));
  return r;
}

int32_t WheelRowBrightness(int32_t row, float introMs) {
  // Row 0 with 200 ms left gives (300 - 200) * 255 / 200 = 127.5, rounded to 128. The lower limit
  // is 1 because SelectedRowColour divides by this value.
  return std::clamp(N((50.0 * (row + 6) - static_cast<double>(introMs)) * 255 / 200), 1, 255);
}

Rgb WheelRowColour(bool courseMode, bool cleared, bool played, bool hasReplay) {
  // Course mode shows only whether an entry is cleared; the played and replay marks have no colour
  // of their own there.
  if (courseMode) return cleared ? Rgb{192, 192, 192} : Rgb{128, 128, 128};
  if (cleared) return hasReplay ? Rgb{255, 255, 0} : Rgb{0, 255, 255};
  if (played) return hasReplay ? Rgb{204, 204, 170} : Rgb{170, 170, 170};
  return kWhite;
}

Rgb SelectedRowColour(bool courseMode, int32_t brightness, int32_t nowMs) {
  if (courseMode) {
    // A grey that climbs from 128 to 255 within 256 ms and then drops back.
    const uint8_t g = Cap(128 + PositiveMod(nowMs, 256) / 2);
    return Rgb{g, g, g};
  }
  // Limited again here because the value is the divisor of the next line, where 0 would be a
  // division by zero.
  const int32_t b = std::clamp(brightness, 1, 255);
  // Green climbs from 0 to b - 1 over b milliseconds, so the row runs from red to nearly yellow,
  // again and again.
  return Rgb{Cap(b), Cap(PositiveMod(nowMs, b)), 0};
}

Rgb TitleBoxColour(bool courseMode, int32_t nowMs) {
  // A triangle wave: the remainder runs from 0 to 255 in 768 ms, and c falls from 128 to 0 and
  // climbs back to 127.
  const int32_t c = std::abs(128 - PositiveMod(nowMs / 3, 256));
  if (courseMode) return Rgb{Cap(c + 128), Cap(c + 128), Cap(c + 128)};
  return Rgb{255, Cap(c + 128), Cap(2 * c)};
}

std::string WheelRowText(int32_t gameState, int32_t index, bool hasReplay, int32_t level, const std::string& title) {
  // The filled star marks an entry with a replay. In the course list below, the filled star is
  // used for each course whether it has one or not.
  if (gameState == core::kStateSongList) return std::string(hasReplay ? "★" : "☆") + platform::FormatInt(level) + " " + title;
  // The first entry of the course list starts a new course and has no level to show.
  if (gameState == core::kStateCourseList && index != 0) return "★" + platform::FormatInt(level) + " " + title;
  return title;
}

int32_t SelectionBarCut(float scroll) { return N(std::fabs(static_cast<double>(scroll)) * 180); }

Point ListDotPosition(int32_t last, int32_t cursor, float scroll) {
  // The part of the circle still ahead of the cursor. The scroll is included so that the dot
  // glides between entries together with the wheel.
  const double share = (static_cast<double>(last) - cursor - static_cast<double>(scroll) + 1) / (static_cast<double>(last) + 1);
  // The first entry sits at the top and the dot moves clockwise: with 4 entries, cursor 1 gives a
  // share of 0.75, an angle of 0 and the point (262, 256).
  const double a = (270 - share * 360) * kDegToRad;
  return Point{N(246 + 16 * std::cos(a)), N(256 + 16 * std::sin(a))};
}

int32_t CoursePageFirst(int32_t count, int32_t nowMs, int32_t cursorMoveMs) {
  if (count <= 5) return 0;
  // A cursor move stamped later than nowMs counts as zero seconds, so the first page is shown.
  const int64_t seconds = std::max<int64_t>(0, (int64_t{nowMs} - cursorMoveMs) / 1000);
  // Each page stands for a second: 12 songs give 3 pages, starting at 0, 5 and 10.
  return PositiveMod(seconds, count / 5 + 1) * 5;
}

double StarSlide(int32_t nowMs, int32_t cursorMoveMs) {
  // Widened so that the difference of two clock values cannot overflow.
  const int64_t dt = int64_t{nowMs} - cursorMoveMs;
  if (dt < 0) return 0;
  return dt < 200 ? static_cast<double>(dt) / 200 : 1.0;
}

Point StarPosition(int32_t i, double t, int32_t nowMs, int32_t x0, int32_t y0) {
  // The clock's milliseconds serve as degrees, giving a cycle of 360 ms with each star 30 ms
  // behind the one before. Cutting off the negative half lets a star rest between its hops of up
  // to 3 pixels.
  const double s = std::max(0.0, std::sin((static_cast<double>(nowMs) - 30.0 * i) * kDegToRad));
  // Stars spread from x0 to a spacing of 10 pixels: star 5 at t = 0.5 stands at x0 + 25.
  return Point{N(x0 + 10.0 * i * t), N(y0 - 3 * s)};
}

// Slides in from 522 to 322 during the first 200 ms after a cursor move.
int32_t FirstPlaceX(int32_t dt) { return N(322 + std::max<int64_t>(0, 200 - int64_t{dt})); }

std::optional<Point> RankingPlacePosition(int32_t i, int32_t dt) {
  int64_t x = 0;
  int64_t y = 0;
  if (dt < 3200) {
    // In the first 3.2 s the rows stand still at 60, 80 and so on. Row 5 is at 140 and row 6 at
    // 160, which the window test below refuses, so places 2 to 6 are shown.
    y = 60 + 20 * (i - 1);
    // Each row starts 50 pixels further right and so settles 50 ms later: row 1 after 250 ms, row
    // 5 after 450 ms.
    x = 322 + std::max<int64_t>(0, 200 - int64_t{dt} + 50 * i);
  } else {
    x = 322;
    // Afterwards the rows rise one pixel every 20 ms in a cycle of 7 s. At 3200 ms row 1 is at 218
    // - 160 = 58, close to where it stood, and row 9 has left the window at the top before the
    // cycle starts over.
    y = 218 + 20 * (i - 1) - PositiveMod(dt, 7000) / 20;
  }
  if (!(y > 40 && y < 160)) return std::nullopt;
  if (y > 142) {
    // Near the edges a row swings out sideways at a fixed height, by the square of its distance: y
    // = 150 gives x = 322 + 64 = 386 at height 140. At the top, y = 45 gives 322 + 169 = 491 at
    // height 58.
    x = (y - 142) * (y - 142) + 322;
    y = 140;
  } else if (y < 58) {
    x = (58 - y) * (58 - y) + 322;
    y = 58;
  }
  return Point{static_cast<int32_t>(x), static_cast<int32_t>(y)};
}

int32_t BeatLampIndex(double chartPos, int32_t measureStartPos, float measureLength) {
  const double lengthUnits = 48.0 * static_cast<double>(measureLength);
  if (!std::isfinite(chartPos) || !std::isfinite(lengthUnits)) return -1;
  const int64_t denominator = platform::RoundHalfEven64(lengthUnits);
  // A measure so short that its beat rounds to no units gets no lamp, and the division below stays
  // defined.
  if (denominator == 0) return -1;
  // A measure of length 1 has beats of 48 units, so 100 units in is beat 2. The division drops the
  // fraction towards zero, so a position less than one beat before the start also counts as beat
  // 0.
  const int64_t beat = platform::RoundHalfEven64(chartPos - measureStartPos) / denominator;
  return beat >= 0 && beat <= 3 ? static_cast<int32_t>(beat) : -1;
}

int32_t NoteOptionLabelState(bool hidden, bool sudden, bool stealth) {
  const int32_t sum = (hidden ? 1 : 0) + (sudden ? 2 : 0) + (stealth ? 4 : 0);
  // Hidden, sudden, both together and stealth alone give sums 1 to 4 and so states 0 to 3. Stealth
  // combined with another option has no label and gives -1.
  return sum >= 1 && sum <= 4 ? sum - 1 : -1;
}

// ---- clear check ------------------------------------------------------------------------------

std::string ChartSideFile(const std::string& chartPath, const char* ext) {
  const std::string beside = play::ReplaceExtension(chartPath, ext);
  const std::string copy = play::ReadOnlyCopyPath(beside);
  if (!copy.empty() && platform::PathExists(copy)) return copy;
  // Returned whether or not the file exists, so callers have to test for it themselves.
  return beside;
}

bool RunClearCheck() {
  // The exact comparisons work because ComposeSongSelect snaps the slide to its target and
  // EaseWheel sets a finished scroll to exactly 0.
  const bool resting = Wheel.WheelSlide == static_cast<float>(Wheel.WheelSlideTarget) && Wheel.WheelScroll == 0;
  // ClearCheckIndex is left alone while the wheel moves, so the check later resumes at the same
  // entry.
  if (!core::Config.ShowClearedOnList || !resting) return true;
  const int32_t state = core::GameState;
  // Apart from removals, one entry is examined per frame, which spreads the file access of a long
  // list over many frames.
  int32_t i = Wheel.ClearCheckIndex;
  if (i >= 0 && i <= SongListLast && (state == core::kStateSongList || state == core::kStateCourseList)) {
    // The course list's first entry starts a new course: it has no file.
    const auto tested = [&](int32_t k) { return !(state == core::kStateCourseList && k == 0); };
    while (i <= SongListLast && tested(i) &&
           !core::FileExists(platform::ResolvePath(SongList[static_cast<size_t>(i)].FilePath))) {
      // The index stays where it is, because the next entry has moved into this position and is
      // tested in its turn.
      RemoveListEntry(i);
      // Keeps the cursor on the same entry when one before it disappears.
      if (i < ListCursor) ListCursor -= 1;
      if (SongListLast == -1) {
        LoadJukeList();
        ShowListMessage("ERROR: NO FILES WILL BE ABLE TO PLAY. returning to Jukelist.");
        // The list has just been replaced, so the caller gives up this frame and does not go on
        // drawing.
        return false;
      }
    }
    if (i <= SongListLast && tested(i)) {
      // The marks have to cover the list before they are written by index below.
      ResizeListMarks();
      const std::string& chartPath = SongList[static_cast<size_t>(i)].FilePath;
      const std::string score = ChartSideFile(chartPath, "ksd");
      if (platform::IsRegularFile(score)) {
        ListPlayed[static_cast<size_t>(i)] = 1;
        // The score file's existence alone marks the entry as played; its last byte decides
        // whether it counts as cleared.
        ListCleared[static_cast<size_t>(i)] = LastByteSet(score) ? 1 : 0;
      }
      if (platform::IsRegularFile(ChartSideFile(chartPath, "kpd"))) ListHasReplay[static_cast<size_t>(i)] = 1;
    }
    play::ShowMessage("clear check... " + platform::FormatInt(i));
  } else {
    // Parks the index behind the list. With the increment below it rests at SongListLast + 2 and
    // does not climb from frame to frame.
    Wheel.ClearCheckIndex = SongListLast + 1;
  }
  Wheel.ClearCheckIndex += 1;
  return true;
}

// ---- the frame --------------------------------------------------------------------------------

bool ComposeSongSelect() {
  // 1.-2.
  if (!media::CheckLostSurfaces()) return false;
  core::GetTime();
  // 3.
  if (!RunClearCheck()) return false;
  // 4.
  SelectBgmFadeIn();
  // 5.
  if (Wheel.WheelSlide != static_cast<float>(Wheel.WheelSlideTarget)) {
    // A fifth of the remaining way per frame, whatever the frame rate: 3 becomes 2.6, then 2.28.
    Wheel.WheelSlide = Wheel.WheelSlide - (Wheel.WheelSlide - Wheel.WheelSlideTarget) * 0.2f;
    // Easing alone comes ever closer without a definite end; the snap makes the values equal,
    // which RunClearCheck waits for.
    if (std::fabs(Wheel.WheelSlide - Wheel.WheelSlideTarget) < 0.01f) Wheel.WheelSlide = Wheel.WheelSlideTarget;
  }
  platform::Surface* back = media::ddsBack.get();
  // Reports success without a back buffer, so the frame is still presented and keys and timers go
  // on being served.
  if (!back) return true;
  media::EnsureWindowFonts();
  // 6.
  back->BltColorFill(Rect{0, 0, 640, 480}, 0);
  const platform::SurfacePtr& bg = chart::Options.CourseMode ? ddsSelectBgGray : ddsSelectBg;
  if (bg) back->BltFast(0, 0, *bg, Rects.SelectBgRect, platform::kBltWait);
  const int32_t el = MsSince(play::Flags.TransitionStartMs);
  if (play::Flags.TransitionEffect == 21 || play::Flags.TransitionEffect == 22) {
    // Takes the background of the list being left, while the one painted above follows the current
    // course mode.
    const platform::Surface* from =
        play::Flags.TransitionEffect == 21 ? ddsSelectBg.get() : ddsSelectBgGray.get();
    // The amount falls from 100 to 0 in 200 ms, the same time after which EndTransitionAfter ends
    // the effect.
    if (from) draw::DrawWipeReveal(static_cast<float>(100 - el / 2), from);
    EndTransitionAfter(el);
  }
  // 7.
  if (SongListLast <= ListCursor) ListCursor = std::max(SongListLast, 0);
  // 8.
  DrawPanels();
  // 9.
  DrawWheel();
  DrawCourseSongList();
  // 10. (the list screens present without the status line: a failure the player must see is
  // the list message)
  if (core::Config.Debug) core::DrawBootLog(true);
  if (ListMessageVisible(core::NowMs)) draw::DrawSysText(0, 465, ListScreen.ListMessageText);
  // 11.
  DrawSelectionBar();
  // 12.
  if (play::Flags.TransitionEffect == 1 || play::Flags.TransitionEffect == 2) {
    // Effect 1 runs from 0 up to 100 and effect 2 from 100 down to 0. The wipe is drawn last so
    // that it covers everything painted before.
    draw::DrawWipe(static_cast<float>(play::Flags.TransitionEffect == 1 ? el / 2 : 100 - el / 2));
    EndTransitionAfter(el);
  }
  return true;
}

// When composing reports false, nothing is presented in this pass and the next one tries again.
void DrawSongSelect() {
  // 13.
  if (ComposeSongSelect()) media::PresentFrame(false, true);
}

void RestartListRows() {
  // The course list is checked again from its first row; in other states the check keeps its
  // position.
  if (core::GameState == core::kStateCourseList) Wheel.ClearCheckIndex = 0;
}

void SeedScreenRandom(uint32_t seed) { ScreenRng.seed(seed); }

void ResetSongSelectScreen() {
  // A fixed seed makes the flicker and the noise come out the same after every reset.
  ScreenRng.seed(1);
  ResetScreenText();
}

}  // namespace songselect
