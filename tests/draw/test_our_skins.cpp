// Our three skins, as the build writes them into the data folder: they load without an ignored
// line in both screen depths, every clip lies inside its image, and every element that is
// copied without clipping stands wholly on the screen.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "draw/skin.h"
#include "draw/skin_positions.h"
#include "platform/records.h"
#include "platform/text.h"
#include "select/list_discovery.h"
#include "skin_fixture.h"

namespace draw {
namespace {

// What is expected of one skin: the player count is set before loading, while the title and the
// three mode flags are compared with what the skin list reads from the file.
struct OurSkin {
  const char* file;
  uint8_t players;  // on screen
  // The play modes the skin list offers it for: 1P, 2P, DP.
  bool for1P, for2P, forDP;
  const char* title;
};
// The last two both show two players but suit different modes, so the player count alone does not
// tell them apart.
constexpr OurSkin kOurSkins[] = {
    {"kvr_scr.brd", 1, true, true, true, "QUELVATORI CLASSIC"},
    {"default.brd", 2, true, true, false, "QUELVATORI STANDARD"},
    {"default_dp.brd", 2, false, false, true, "QUELVATORI DOUBLE"},
};

// Takes the start-up state from SkinTest but loads from the built data folder instead of the
// temporary one.
class OurSkins : public skintest::SkinTest {
 protected:
  // ResetAll comes first because it restores the start-up state and points AppPath at the
  // temporary folder. The path, depth, BGA size and player count set before it would not be
  // reliable at the load.
  void LoadOurs(const OurSkin& s, platform::PixelDepth depth) {
    ResetAll();
    // Drops the last path component, so a data folder "/out/_kvrfiles" gives the application path
    // "/out".
    core::AppPath = std::string(KVR_DATA_DIR).substr(0, std::string(KVR_DATA_DIR).rfind('/'));
    media::Screen.ScreenDepth = depth;
    media::Screen.BgaWidth = media::Screen.BgaHeight = 256;
    chart::Prepared.PlayerCount = s.players;
    loadSkin(std::string(KVR_DATA_DIR) + "/" + s.file, 0);
  }
};

// Builds the failure message, one row per ignored line with its entry, reason and text. An empty
// list gives an empty string.
std::string Describe(const std::vector<SkinIgnoredLine>& lines) {
  std::string out;
  for (const auto& l : lines) out += std::to_string(l.Entry) + " " + l.Reason + ": " + l.Line + "\n";
  return out;
}

// SkinClipCount is the index of the last entry, not the number of entries, hence the inclusive
// bound: a value of 2 means entries 0, 1 and 2 are searched.
bool ClipListed(uint8_t id) {
  for (int16_t i = 0; i <= SkinClipCount; ++i) {
    if (SkinClipList[static_cast<size_t>(i)] == id) return true;
  }
  return false;
}

// The clip, defined by the skin, placed at (x, y) with every frame on the 640 x 480 screen.
void ExpectOnScreen(uint8_t id, int32_t x, int32_t y, const std::string& what) {
  // The trace names the element in each failure below, since many callers share these checks.
  SCOPED_TRACE(what);
  // A failed ASSERT leaves only this helper, so the calling test goes on to its next element.
  ASSERT_TRUE(ClipListed(id)) << "clip " << int(id) << " not defined";
  const SkinClip& c = SkinClips[id];
  EXPECT_GE(x, 0);
  EXPECT_GE(y, 0);
  // The right edge is exclusive: a clip 16 wide may stand at x 624, ending at 640, but not at 625.
  EXPECT_LE(x + c.Width, 640);
  EXPECT_LE(y + c.Height, 480);
}

// Number fonts have their own table, so their ids are looked up in SkinNumFonts and not among the
// listed clips.
void ExpectFontInsideImage(uint8_t id, const std::string& what) {
  SCOPED_TRACE(what);
  const SkinNumFont& f = SkinNumFonts[id];
  const platform::Surface* s = SkinSurfaces[f.Surface].get();
  // Stops here when the font's image is absent, since the glyph checks below read its size.
  ASSERT_TRUE(s) << "number font " << int(id);
  for (size_t g = 0; g < 14; ++g) {
    const platform::Rect r = f.Glyphs[g];
    // The size conditions are needed besides the bounds: an all-zero rectangle lies inside any
    // image, yet holds no glyph.
    EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= s->Width() && r.bottom <= s->Height() &&
                r.Width() > 0 && r.Height() > 0)
        << "glyph " << g;
  }
}

// Goes through each skin in each depth with a fresh load, then follows the ids from clips and
// positions to their images. The ASSERTs in this body end the whole test, so skins after a failing
// one are not checked.
TEST_F(OurSkins, LoadWithoutIgnoredLinesAndEveryClipInsideItsImage) {
  for (const OurSkin& s : kOurSkins) {
    for (auto depth : {platform::PixelDepth::k16, platform::PixelDepth::k32}) {
      SCOPED_TRACE(std::string(s.file) + (depth == platform::PixelDepth::k16 ? " 16-bit" : " 32-bit"));
      LoadOurs(s, depth);
      EXPECT_TRUE(SkinIgnoredLines.empty()) << Describe(SkinIgnoredLines);
      EXPECT_TRUE(SkinUnreadFields.empty()) << Describe(SkinUnreadFields);
      EXPECT_TRUE(SkinMissingImages.empty()) << SkinMissingImages.front();
      EXPECT_FALSE(SkinSurfaces[0]) << "slot 00 holds an image";
      // As the count is a last index, passing this means at least two clips are listed.
      ASSERT_GT(SkinClipCount, 0);
      for (int16_t i = 0; i <= SkinClipCount; ++i) {
        const uint8_t id = SkinClipList[static_cast<size_t>(i)];
        EXPECT_NE(id, 0) << "clip 00 is what every cleared position names";
        const SkinClip& c = SkinClips[id];
        const platform::Surface* img = SkinSurfaces[c.Surface].get();
        ASSERT_TRUE(img) << "clip " << int(id);
        for (size_t f = 0; f < c.FrameRects.size(); ++f) {
          const platform::Rect r = c.FrameRects[f];
          EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= img->Width() && r.bottom <= img->Height() &&
                      r.Width() > 0 && r.Height() > 0)
              << "clip " << int(id) << " frame " << f;
        }
      }
      // The Id of these positions names a number font, whereas for the keyboard or the gauge it
      // names a clip.
      for (const SkinPos* p : {&Positions.BpmPos, &Positions.PlayPos, &Positions.PlayFullPos, &Positions.CoursePos, &Positions.StagePos, &Positions.FpsPos}) {
        ExpectFontInsideImage(p->Id, "frame number");
      }
      for (size_t p = 0; p < 2; ++p) {
        for (const SkinPos& k : Positions.JudgeCountPos[p]) ExpectFontInsideImage(k.Id, "count");
        // Each pointer refers to a whole per-player array, so it is dereferenced before p picks
        // the player.
        for (const auto* t : {&Positions.ScorePos, &Positions.JPtsPos, &Positions.MaxComboPos, &Positions.GaugeNumPos}) {
          ExpectFontInsideImage((*t)[p].Id, "player number");
        }
      }
      // The combo font is kept as a bare id, with no position to take it from.
      ExpectFontInsideImage(Positions.ComboFont, "combo");
    }
  }
}

// Works on the raw text rather than on loaded state, so it shows that a group is written in the
// file, not how it is drawn.
TEST_F(OurSkins, UseEveryGroupAndTheHeaderLines) {
  static const std::set<std::string> kGroups = {
      "BAC", "FIL", "YPO", "CLI", "NUM", "NOT", "LON", "LAY", "LIN", "BGA", "SYS", "BPM",
      "SON", "PLA", "KEY", "BLI", "MSG", "COU", "STA", "CLA", "FPS", "LEN", "SC_", "JUD",
      "BOM", "SCO", "COM", "J-P", "ST_", "MAX", "FAN", "EXG", "GAU", "OP_"};
  for (const OurSkin& s : kOurSkins) {
    SCOPED_TRACE(s.file);
    std::string text;
    ASSERT_TRUE(platform::ReadWholeFile(std::string(KVR_DATA_DIR) + "/" + s.file, text));
    std::set<std::string> seen;
    for (const std::string& line : platform::SplitLines(text)) {
      // A group is known by the three characters after the '#', in capitals: "#note16" counts as
      // NOT. Shorter lines and lines without the '#' are passed over, and a group outside the list
      // does no harm.
      if (line.size() >= 4 && line[0] == '#') seen.insert(platform::ToUpperAscii(line.substr(1, 3)));
    }
    for (const std::string& g : kGroups) EXPECT_TRUE(seen.count(g)) << g;
    // As the skin list reads the header lines.
    const songselect::SkinListEntry entry = songselect::ReadSkinListEntry(std::string(KVR_DATA_DIR) + "/" + s.file);
    EXPECT_EQ(entry.Title, s.title);
    // The arguments 1, 2 and 3 stand for the modes 1P, 2P and DP, in the order of the flags in
    // OurSkin.
    EXPECT_EQ(entry.Suits(1), s.for1P);
    EXPECT_EQ(entry.Suits(2), s.for2P);
    EXPECT_EQ(entry.Suits(3), s.forDP);
  }
}

// Looks at both turntable sides of both players, whatever the skin's player count, so even the
// one-player skin must define the second player's lanes.
TEST_F(OurSkins, LanesOfBothPlayersBothSidesSevenAndFiveKeys) {
  for (const OurSkin& s : kOurSkins) {
    SCOPED_TRACE(s.file);
    LoadOurs(s, platform::PixelDepth::k16);
    // The padding is the title's width counted in system characters: a title 320 wide with
    // characters 8 wide needs 40.
    EXPECT_EQ(ScrollerPad, Positions.TitleRect.Width / media::Screen.SysCharW);
    for (int p = 0; p < 2; ++p) {
      // Player 0 has the channels from 10 and player 1 those from 20; the base channel itself
      // carries the measure line.
      const int base = 10 * (p + 1);
      EXPECT_TRUE(ClipListed(SkinLanes[static_cast<size_t>(base)].NoteClip)) << "measure line " << base;
      for (size_t side = 0; side < 2; ++side) {
        EXPECT_NE(LaneLinePos[static_cast<size_t>(p)][side][0].Id, 0) << "lane line " << p << side;
        // The keyboard table is flat, two sides per player: player 1 on side 1 is entry 3. The
        // lane lines and judge areas are indexed by player and side instead.
        EXPECT_NE(Positions.KeyboardPos[2 * static_cast<size_t>(p) + side].Id, 0);
        EXPECT_NE(Positions.JudgeAreaPos[static_cast<size_t>(p)][side].Id, 0);
      }
      // Channel 7 is no lane, so the lanes are 11 to 16, 18 and 19, and the same from 21.
      for (int k : {1, 2, 3, 4, 5, 6, 8, 9}) {
        const int c = base + k;
        SCOPED_TRACE(c);
        const SkinLane& l = SkinLanes[static_cast<size_t>(c)];
        for (uint8_t id : {l.NoteClip, l.BeamClip, l.AutoClip, l.LnBodyClip, l.LnEndClip, l.LnStartClip,
                           l.LnBodyClipActive, l.LnEndClipActive, l.LnStartClipActive}) {
          EXPECT_TRUE(ClipListed(id)) << int(id);
        }
        // The NOT line follows its note clip's CLI line; beams reach up to the top.
        EXPECT_EQ(l.NoteYOffset, -SkinClips[l.NoteClip].Height);
        // A beam is placed at y 0, so with this height its lower edge meets the judge line
        // exactly.
        EXPECT_EQ(SkinClips[l.BeamClip].Height, JudgeLineY);
        // Only the turntable lane has to change place with the side; the key lanes are free to
        // keep their X.
        if (k == 6) {
          EXPECT_NE(l.XScratchLeft, l.XScratchRight);
        }
        EXPECT_NE(Positions.BlinkPos[0][static_cast<size_t>(c)].Id, 0);
      }
      // The classes are seven consecutive clips.
      for (size_t c = 0; c < 7; ++c) {
        // With a first clip of 60 the seven classes must be 60 to 66, without gaps.
        EXPECT_EQ(Positions.ClassPos[static_cast<size_t>(p)][c].Id, Positions.ClassPos[static_cast<size_t>(p)][0].Id + c);
      }
      // Icons count from 1, as 0 in an icon slot means that no icon is shown.
      for (size_t icon = 1; icon <= 17; ++icon) EXPECT_NE(Positions.OptionIconPos[static_cast<size_t>(p)][icon].Id, 0);
    }
  }
}

// Checks positions together with clip sizes, since either one can push an element over the edge.
// Each element is tried at the places the skin gives it for both sides, without applying a side
// first.
TEST_F(OurSkins, FastCopiedElementsStandWhollyOnScreen) {
  for (const OurSkin& s : kOurSkins) {
    SCOPED_TRACE(s.file);
    LoadOurs(s, platform::PixelDepth::k16);
    for (size_t p = 0; p < 2; ++p) {
      const int base = 10 * (static_cast<int>(p) + 1);
      for (size_t side = 0; side < 2; ++side) {
        for (int j = 0; j < 16; ++j) {
          const SkinPos& l = LaneLinePos[p][side][static_cast<size_t>(j)];
          // An Id of 0 marks an unused lane line entry, which has no clip to measure.
          if (l.Id != 0) ExpectOnScreen(l.Id, l.X, l.Y, "lane line");
        }
        const SkinPos& k = Positions.KeyboardPos[2 * p + side];
        ExpectOnScreen(k.Id, k.X, k.Y, "keyboard");
        const SkinPos& j = Positions.JudgeAreaPos[p][side];
        ExpectOnScreen(j.Id, j.X, j.Y, "judge line");
      }
      for (int k : {1, 2, 3, 4, 5, 6, 8, 9}) {
        const SkinLane& l = SkinLanes[static_cast<size_t>(base + k)];
        // Both X values are tried for the key lanes too, so a lane must give a valid X for the
        // right side as well.
        for (int16_t x : {l.XScratchLeft, l.XScratchRight}) {
          ExpectOnScreen(l.BeamClip, x, 0, "beam");
          ExpectOnScreen(l.AutoClip, x, 0, "autoplay cover");
          // The offset is minus the note's height, so at a judge line of 400 a note 8 high covers
          // 392 to 400, its lowest place here.
          ExpectOnScreen(l.NoteClip, x, JudgeLineY + l.NoteYOffset, "note at the judge line");
        }
        for (size_t side = 0; side < 2; ++side) {
          const SkinPos& b = Positions.BlinkPos[side][static_cast<size_t>(base + k)];
          ExpectOnScreen(b.Id, b.X, b.Y, "blink");
        }
      }
      const SkinLane& m = SkinLanes[static_cast<size_t>(base)];
      ExpectOnScreen(m.NoteClip, m.X, JudgeLineY + m.NoteYOffset, "measure line");
      // Classes are tested 3 pixels above their given place, so a class position needs a Y of at
      // least 3.
      for (const SkinPos& c : Positions.ClassPos[p]) ExpectOnScreen(c.Id, c.X, c.Y - 3, "class");
      for (const SkinPos& f : Positions.FanPos[p]) ExpectOnScreen(f.Id, f.X, f.Y, "fan");
      for (const auto* g : {&Positions.GaugePos, &Positions.GaugePosBG, &Positions.ExGaugePos, &Positions.ExGaugePosBG}) {
        ExpectOnScreen((*g)[p].Id, (*g)[p].X, (*g)[p].Y, "gauge");
      }
      for (size_t icon = 1; icon <= 17; ++icon) {
        const SkinPos& o = Positions.OptionIconPos[p][icon];
        ExpectOnScreen(o.Id, o.X, o.Y, "option icon " + std::to_string(icon));
      }
      for (const SkinPos& j : Positions.JudgePos[p]) {
        ExpectOnScreen(j.Id, j.X, j.Y, "judgement");
        // The badges stand at the judgement's right edge, up to 10 pixels further right, below it.
        const int32_t right = j.X + SkinClips[j.Id].Width, below = j.Y + SkinClips[j.Id].Height;
        // For a judgement at x 200 that is 96 wide, the right edge is 296 and the badge is tested
        // at 306; one 30 wide then ends at 336.
        for (int32_t clip : {Positions.NoMissClip, Positions.MaxComboClip, Positions.PressureClip, Positions.ComboGraphBgClip}) {
          ExpectOnScreen(static_cast<uint8_t>(clip), right + 10, below, "badge");
        }
      }
    }
    for (size_t i = 0; i < 4; ++i) {
      // Undefined progress bars are skipped, because a position without a listed clip would fail
      // the check.
      if (Positions.LenDefined[i]) ExpectOnScreen(Positions.LenPos[i].Id, Positions.LenPos[i].X, Positions.LenPos[i].Y, "progress bar");
    }
  }
}

}  // namespace
}  // namespace draw
