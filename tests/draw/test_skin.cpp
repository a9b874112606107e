/*
 * Checks the skin loader by feeding it short skin texts and comparing the global tables it fills:
 * image slots, clips, number fonts, lanes, layers, lane lines, BGA areas and Positions. The first
 * part is table-driven: a row holds a skin text, the expected number of ignored lines and a lambda
 * that inspects the tables. The later tests cover what one line cannot show, such as a second load
 * over the first, list limits, the steps run after reading, drawing from loaded images and the
 * hooks other modules call. As the tables are global, what a test sees depends on the loads and
 * settings made before it.
 */
#include "draw/skin.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "chart/chart_hooks.h"
#include "draw/draw_hooks.h"
#include "media/media_hooks.h"
#include "draw/option_icons.h"
#include "draw/skin_positions.h"
#include "play/play_hooks.h"
#include "skin_fixture.h"

namespace draw {
namespace {

using platform::Rect;
using skintest::SkinTest;

// One skin file and what it leaves in the tables. img.bmp is 64 x 32, Sub/Pic.BMP 8 x 4.
struct LineRow {
  // Shown through SCOPED_TRACE when a check fails, so it should tell the rows of one table apart.
  const char* name;
  // Whole skin text, with \n between commands. It is a std::string because one row appends a path
  // known only at run time.
  std::string text;
  size_t ignored;  // lines the reader must ignore
  // Runs after the load. It takes no arguments and reads the global tables; nullptr means that the
  // ignored count is the whole test.
  std::function<void()> check;
};

class SkinLines : public SkinTest {
 protected:
  // Loads the rows one after another, with a reset before each so that no row depends on the one
  // above it. A new row must therefore define all it needs in its own text, as the NOT rows do
  // with their clip.
  void Rows(const std::vector<LineRow>& rows) {
    for (const LineRow& r : rows) {
      SCOPED_TRACE(r.name);
      ResetAll();
      media::Screen.ScreenDepth = platform::PixelDepth::k16;
      // The BGA rows change this size through the loader, so a fixed 256 x 256 is put back before
      // each load.
      media::Screen.BgaWidth = media::Screen.BgaHeight = 256;
      Load(r.text);
      // A non-fatal check, so a wrong count still lets the row's own check run and show which
      // table differs.
      EXPECT_EQ(SkinIgnoredLines.size(), r.ignored);
      if (r.check) r.check();
    }
  }
};

// The slot comes from columns 6 and 7 of the line, not from the end of the key: "#FILE1F" gives
// 1F, while "#FIL0A " gives "A ", which still reads as 0A. A missing image is no ignored line: the
// line was understood, and the failed name goes to SkinMissingImages instead.
TEST_F(SkinLines, ImagesAndTheirNames) {
  // Full path of the test image, for the row that names an image without relying on the data
  // folder.
  const std::string abs = Data("img.bmp");
  Rows({
      {"BAC loads the background", "#BACKBG img.bmp", 0,
       [] { ASSERT_TRUE(SkinBackSurface); EXPECT_EQ(SkinBackSurface->Width(), 64); }},
      {"BAC of a missing image leaves none", "#BACKBG none.bmp", 0,
       [] { EXPECT_FALSE(SkinBackSurface); EXPECT_EQ(SkinMissingImages.size(), 1u); }},
      {"FIL: hexadecimal slot and colour key", "#FILE1F img.bmp,F800", 0,
       [] { ASSERT_TRUE(SkinSurfaces[0x1F]); EXPECT_EQ(SkinSurfaces[0x1F]->ColorKey(), 0xF800u); }},
      {"FIL without a colour key gets 0", "#FILE02 img.bmp", 0,
       [] { ASSERT_TRUE(SkinSurfaces[2]); EXPECT_EQ(SkinSurfaces[2]->ColorKey(), 0u); }},
      {"lower-case key: the group is upper-cased", "#file0a img.bmp", 0,
       [] { EXPECT_TRUE(SkinSurfaces[0x0A]); }},
      {"slot that is no hexadecimal number: ignored", "#FILEZZ img.bmp\n#FILE-1 img.bmp", 2, nullptr},
      {"5-character key: slot read from \"A \"", "#FIL0A img.bmp", 0,
       [] { EXPECT_TRUE(SkinSurfaces[0x0A]); EXPECT_FALSE(SkinSurfaces[0]); }},
      {"name in another letter case, with backslashes", "#FILE03 sub\\pic.bmp", 0,
       [] { ASSERT_TRUE(SkinSurfaces[3]); EXPECT_EQ(SkinSurfaces[3]->Width(), 8); }},
      {"full path", "#FILE04 " + abs, 0, [] { EXPECT_TRUE(SkinSurfaces[4]); }},
      {"a colon makes a full path: not looked for in the data folder", "#FILE0B c:img.bmp", 0,
       [] { EXPECT_FALSE(SkinSurfaces[0x0B]); }},
      {"name climbing out of the data folder", "#FILE05 ../outside.bmp", 0,
       [] { ASSERT_TRUE(SkinSurfaces[5]); EXPECT_EQ(SkinSurfaces[5]->Width(), 4); }},
      {"a device and a folder are not read", "#FILE06 /dev/zero\n#FILE07 Sub", 0,
       [] { EXPECT_FALSE(SkinSurfaces[6]); EXPECT_FALSE(SkinSurfaces[7]); EXPECT_EQ(SkinMissingImages.size(), 2u); }},
      {"an image that fails keeps the slot's earlier one", "#FILE09 img.bmp\n#FILE09 none.bmp", 0,
       [] { ASSERT_TRUE(SkinSurfaces[9]); EXPECT_EQ(SkinSurfaces[9]->Width(), 64); }},
  });
}

TEST_F(SkinLines, JudgeLineClipsAndNumberFonts) {
  // Values sit at fixed columns in several groups. YPO reads from column 11, so "#YPOS 400" has
  // nothing left there and gives 0, not the default 480 of a skin with no such line. YPO also
  // skips blanks between digits ("3 9 0px" is 390), whereas a CLI width of "1 0" is refused and
  // noted in SkinUnreadFields.
  Rows({
      {"YPO from column 11", "#YPOSLINE 400", 0, [] { EXPECT_EQ(JudgeLineY, 400); }},
      {"YPO lenient: blanks inside, junk after", "#YPOSLINE 3 9 0px", 0, [] { EXPECT_EQ(JudgeLineY, 390); }},
      {"YPO with a short key reads past its value", "#YPOS 400", 0, [] { EXPECT_EQ(JudgeLineY, 0); }},
      {"no YPO line: 480", "#XX 1", 1, [] { EXPECT_EQ(JudgeLineY, 480); }},
      {"CLI across: frames stepped by gap + width", "#CLIP0A 1,2,3,10,8,1,4,3,50,7", 0,
       [] {
         // The fields are surface 1, x 2, y 3, width 10, height 8, direction 1, gap 4, 3 frames,
         // speed 50 and extra 7. The step is 4 + 10 = 14, so frame 2 starts at 2 + 2 * 14 = 30.
         const SkinClip& c = SkinClips[0x0A];
         EXPECT_EQ(c.Surface, 1);
         EXPECT_EQ(c.Frames, 3);
         EXPECT_EQ(c.FrameRects.size(), 3u);
         EXPECT_EQ(c.FrameRects[0], (Rect{2, 3, 12, 11}));
         EXPECT_EQ(c.FrameRects[2], (Rect{30, 3, 40, 11}));
         // Index 3 lies past the three frames, yet it must read as an empty rectangle: code may
         // ask for a frame beyond size().
         EXPECT_EQ(c.FrameRects[3], Rect{});
         // A speed that is not negative gives mode 1 here; the row with speed -12 gives mode 2 and
         // stores the speed as positive 12.
         EXPECT_EQ(c.Mode, 1);
         EXPECT_EQ(c.Speed, 50.0f);
         EXPECT_EQ(c.Extra, 7);
         // The current rectangle starts as frame 0, so the clip has a valid area as soon as it is
         // loaded.
         EXPECT_EQ(c.CurrentRect, (Rect{2, 3, 12, 11}));
         // This counter holds the index of the last entry, not the number of entries: -1 is an
         // empty list and 0 means one entry. The layer and lane line counters work the same way.
         EXPECT_EQ(SkinClipCount, 0);
         EXPECT_EQ(SkinClipList[0], 0x0A);
       }},
      {"CLI down (direction 2)", "#CLIP01 1,2,3,10,8,2,1,2,0,0", 0,
       [] { EXPECT_EQ(SkinClips[1].FrameRects[1], (Rect{2, 12, 12, 20})); }},
      {"CLI frame count 0 and negative give one frame", "#CLIP01 1,0,0,4,4,1,0,0,0\n#CLIP02 1,0,0,4,4,1,0,-3,0", 0,
       [] { EXPECT_EQ(SkinClips[1].Frames, 1); EXPECT_EQ(SkinClips[2].Frames, 1); }},
      {"CLI negative speed: chart-position frames", "#CLIP01 1,0,0,4,4,1,0,4,-12", 0,
       [] { EXPECT_EQ(SkinClips[1].Mode, 2); EXPECT_EQ(SkinClips[1].Speed, 12.0f); }},
      {"CLI strict width: \"1 0\" keeps the old width", "#CLIP01 1,0,0,6,4\n#CLIP01 1,0,0,1 0,4", 0,
       [] { EXPECT_EQ(SkinClips[1].Width, 6); EXPECT_EQ(SkinUnreadFields.size(), 1u); }},
      {"CLI fractional x is rounded after the step, halves to even", "#CLIP01 1,2.5,0,3,4,1,0,3", 0,
       [] {
         // With x 2.5, width 3 and gap 0 the exact lefts are 2.5, 5.5 and 8.5, which round to 2, 6
         // and 8. Rounding x first and then stepping by 3 would give 2, 5 and 8.
         EXPECT_EQ(SkinClips[1].FrameRects[0].left, 2);
         EXPECT_EQ(SkinClips[1].FrameRects[1].left, 6);
         EXPECT_EQ(SkinClips[1].FrameRects[2].left, 8);
       }},
      {"CLI slot defined twice is listed twice", "#CLIP05 1,0,0,4,4\n#CLIP05 1,0,0,8,4", 0,
       [] { EXPECT_EQ(SkinClipCount, 1); EXPECT_EQ(SkinClips[5].Width, 8); }},
      {"NUM: 14 glyphs side by side, spacing", "#NUM01 3,0,10,7,10,1,2", 0,
       [] {
         // Here the fields are surface 3, x 0, y 10, width 7, height 10, gap 1 and spacing 2.
         // Glyph 13 starts at 13 * (7 + 1) = 104; the gap belongs to the image, while the spacing
         // is kept apart in its own field.
         const SkinNumFont& f = SkinNumFonts[1];
         EXPECT_EQ(f.Surface, 3);
         EXPECT_EQ(f.Glyphs[0], (Rect{0, 10, 7, 20}));
         EXPECT_EQ(f.Glyphs[13], (Rect{104, 10, 111, 20}));
         EXPECT_EQ(f.Glyphs[14], Rect{});
         EXPECT_EQ(f.Spacing, 2);
       }},
      {"NUM with a 4-character key: arguments start one column early", "#NUM1 3,0,10,7,10,1,2", 0,
       [] {
         // The arguments read ",0,10,7,10,1,2": an empty surface, the rest in place.
         EXPECT_EQ(SkinNumFonts[1].Surface, 0);
         // Glyph 1 starts at 7 + 1 = 8, as it would with a full-length key, because the comma that
         // was read too early stands for the first field alone.
         EXPECT_EQ(SkinNumFonts[1].Glyphs[1], (Rect{8, 10, 15, 20}));
       }},
  });
}

TEST_F(SkinLines, LanesLongNotesLayersLaneLinesBgaAndSys) {
  // Fixed columns decide here too: "#LONGNOTE011" yields channel 01, which is below 10, so the
  // line is ignored. In NOT lines the channel is decimal but the clip ids are hexadecimal, so 0A
  // names the clip defined by CLIP0A.
  Rows({
      {"NOT after its clip: offset minus the clip's height",
       "#CLIP0A 1,0,0,20,8\n#NOTE11 0A,0B,0C,40,100,5,6", 0,
       [] {
         const SkinLane& l = SkinLanes[11];
         EXPECT_EQ(l.NoteClip, 0x0A);
         EXPECT_EQ(l.BeamClip, 0x0B);
         EXPECT_EQ(l.AutoClip, 0x0C);
         // X is the position in use. It equals the left value here and switches to XScratchRight
         // when the player's ScratchRight setting is on.
         EXPECT_EQ(l.X, 40);
         EXPECT_EQ(l.XScratchLeft, 40);
         EXPECT_EQ(l.XScratchRight, 100);
         EXPECT_EQ(l.Spare1, 5);
         EXPECT_EQ(l.Spare2, 6);
         // Clip 0A is 8 high, hence -8. The height is taken while the NOT line is read, so the
         // next row, with the clip defined afterwards, stays at 0.
         EXPECT_EQ(l.NoteYOffset, -8);
       }},
      {"NOT before its clip: offset 0", "#NOTE11 0A,0B,0C,40,100\n#CLIP0A 1,0,0,20,8", 0,
       [] { EXPECT_EQ(SkinLanes[11].NoteYOffset, 0); }},
      {"NOT channels outside 10..60 and hexadecimal channels are ignored",
       "#NOTE09 1\n#NOTE61 1\n#NOTE1A 1", 3, nullptr},
      {"NOT clip outside a byte keeps the field", "#NOTE12 1FF,02", 0,
       [] {
         // 1FF does not fit a byte, so the field keeps its cleared 0, and reading goes on with the
         // second field.
         EXPECT_EQ(SkinLanes[12].NoteClip, 0);
         EXPECT_EQ(SkinLanes[12].BeamClip, 2);
       }},
      {"LON: six clips from column 13", "#LONGNOTE16 01,02,03,04,05,06", 0,
       [] {
         // The order in the line is end, body, start, followed by the same three for the active
         // state.
         const SkinLane& l = SkinLanes[16];
         EXPECT_EQ(l.LnEndClip, 1);
         EXPECT_EQ(l.LnBodyClip, 2);
         EXPECT_EQ(l.LnStartClip, 3);
         EXPECT_EQ(l.LnEndClipActive, 4);
         EXPECT_EQ(l.LnBodyClipActive, 5);
         EXPECT_EQ(l.LnStartClipActive, 6);
       }},
      {"LON with other key lengths reads the channel elsewhere", "#LONGNOTE011 1\n#LONGNT11 1", 2,
       nullptr},
      {"LAY: 7-character key, clip hex, x and y strict", "#LAYER03 1A,10,-20,1", 0,
       [] {
         EXPECT_EQ(SkinLayerClip[3], 0x1A);
         EXPECT_EQ(SkinLayerX[3], 10);
         EXPECT_EQ(SkinLayerY[3], -20);
         EXPECT_TRUE(SkinLayerTwoPlayers[3]);
         EXPECT_EQ(SkinLayerCount, 0);
         EXPECT_EQ(SkinLayerList[0], 3);
       }},
      {"LAY with an 8-character key: slot 00, arguments one column late", "#LAYER003 1A,10,20,0", 0,
       [] {
         // The arguments begin at the blank before 1A because the key is one character longer;
         // reading the hexadecimal id skips that blank, so the values still come out right.
         EXPECT_EQ(SkinLayerClip[0], 0x1A);
         EXPECT_EQ(SkinLayerX[0], 10);
       }},
      {"LAY slot that is no number, flag that is no number", "#LAYERX3 1\n#LAYER04 1,2,3,yes", 1,
       [] {
         // "yes" leaves the flag at false without rejecting the line. The one ignored line is
         // LAYERX3, whose slot is not a number.
         EXPECT_FALSE(SkinLayerTwoPlayers[4]);
         EXPECT_EQ(SkinLayerX[4], 2);
       }},
      {"LIN: player, side and line from the key parts; lists built after reading",
       "#LINE_1P_L03 1A,5,6,7,8\n#LINE_2P_R15 1B,1,2", 0,
       [] {
         // The indices are player, side and line, with side 1 for a capital R. The first value is
         // a hexadecimal clip id, the others are decimal.
         EXPECT_EQ(LaneLinePos[0][0][3], (SkinPos{0x1A, 5, 6, 7, 8}));
         EXPECT_EQ(LaneLinePos[1][1][15].Id, 0x1B);
         EXPECT_EQ(LaneLineCount[0], 0);
         // The list stores line numbers, not clip ids, and has one row per player.
         EXPECT_EQ(LaneLineList[0][0], 3);
         EXPECT_EQ(LaneLineCount[1], -1);  // right side only: not listed
       }},
      {"LIN: \"r\" in lower case is the left side", "#LINE_1P_r02 1A,5,6", 0,
       [] { EXPECT_EQ(LaneLinePos[0][0][2].Id, 0x1A); }},
      {"LIN: bad player, line 16, missing part", "#LINE_3P_L00 1\n#LINE_1P_L16 1\n#LINE_1P 1", 3,
       nullptr},
      {"BGA: layout 1 sets the geometry of one player", "#BGA_1P 10,20,300,200", 0,
       [] {
         EXPECT_EQ(SkinBgaRects[0], (SkinBgaRect{10, 20, 300, 200}));
         EXPECT_EQ(BgaX, 10);
         EXPECT_EQ(media::Screen.BgaWidth, 300);
       }},
      {"BGA: layout 3 ignored, unreadable field kept", "#BGA_3P 1,2,3,4\n#BGA_2P 1,y,3,4", 1,
       [] {
         // The "y" leaves that field at its earlier 0 while 3 and 4 are still stored. The ignored
         // line is the one for layout 3.
         EXPECT_EQ(SkinBgaRects[1], (SkinBgaRect{1, 0, 3, 4}));
       }},
      {"SYS and the title width give the marquee padding", "#SONGNAME 0,0,100,0\n#SYSFONT 0,0,8,12",
       0,
       [] {
         EXPECT_EQ(media::Screen.SysCharW, 8);
         EXPECT_EQ(media::Screen.SysCharH, 12);
         // Title width divided by character width, fraction dropped: 100 / 8 = 12.5 gives 12.
         EXPECT_EQ(ScrollerPad, 12);
       }},
      {"unknown group, empty key; header lines are not ignored lines",
       "#XYZ 1\n# 1\n#SKINSTYLE 1P\n#TITLE Mine", 2, nullptr},
  });
}

TEST_F(SkinLines, Positions) {
  // Groups differ in how strictly they match their keys: PLA and KEY want exact upper-case words,
  // COU, STA and FPS take any key, and SC_ accepts either letter case. The ignored count proves
  // the refusals, so it must change along with the text of a row.
  Rows({
      {"BPM: decimal id; each unreadable field keeps its value",
       "#BPMPOS 12,1,2,3,4\n#BPMPOS 0A,5,x,,4", 0,
       [] { EXPECT_EQ(Positions.BpmPos, (SkinPos{12, 5, 2, 3, 4})); }},
      {"SON from column 11, MSG from the value", "#SONGNAME 1,2,3,4\n#MSGPOS 10,20,30,40", 0,
       [] {
         EXPECT_EQ(Positions.TitleRect, (SkinTextRect{1, 2, 3, 4}));
         EXPECT_EQ(Positions.MessageRect, (SkinTextRect{10, 20, 30, 40}));
       }},
      {"PLA: exact keys only", "#PLAYPOS 1,2,3\n#PLAY_FULLPOS 2,4,6\n#playpos 9\n#PLAYTIME 9", 2,
       [] { EXPECT_EQ(Positions.PlayPos, (SkinPos{1, 2, 3})); EXPECT_EQ(Positions.PlayFullPos, (SkinPos{2, 4, 6})); }},
      {"KEY: exact KEY1P/KEY2P, key character 7 \"R\" for side 1",
       "#KEY1P_R 1A,3,4\n#KEY2P_L 1B,5,6\n#KEY1P_r 1C\n#key1p_R 1D", 1,
       [] {
         // The index is twice the player (from 0) plus the side: KEY1P_R is 1 and KEY2P_L is 2. A
         // lower-case "r" counts as side 0, so KEY1P_r lands in entry 0.
         EXPECT_EQ(Positions.KeyboardPos[1].Id, 0x1A);
         EXPECT_EQ(Positions.KeyboardPos[2], (SkinPos{0x1B, 5, 6}));
         EXPECT_EQ(Positions.KeyboardPos[0].Id, 0x1C);
       }},
      {"BLI: two positions, lanes 11..29 only", "#BLINK_16 1A,1,2,3,4\n#BLINK_30 1\n#BLINK_10 1", 2,
       [] {
         // One line fills two positions that share the id: the first index picks the pair, 1,2 or
         // 3,4, and the second is the lane.
         EXPECT_EQ(Positions.BlinkPos[0][16], (SkinPos{0x1A, 1, 2}));
         EXPECT_EQ(Positions.BlinkPos[1][16], (SkinPos{0x1A, 3, 4}));
       }},
      {"COU, STA, FPS: any key", "#COURSE 1,2\n#STAGEPOS 3,4\n#FPS 5,6", 0,
       [] {
         EXPECT_EQ(Positions.CoursePos, (SkinPos{1, 2}));
         EXPECT_EQ(Positions.StagePos, (SkinPos{3, 4}));
         EXPECT_EQ(Positions.FpsPos, (SkinPos{5, 6}));
       }},
      {"CLA: seven ids from one; past FF the id is 0", "#CLASS_2P 30,5,6\n#CLASS_1P FB,1,1", 0,
       [] {
         // The line gives the first id and the rest count up from it: 30 + 6 = 36 in hexadecimal.
         // From FB, the entry at index 4 is FF and the next would be 100, which no longer fits a
         // byte and becomes 0.
         EXPECT_EQ(Positions.ClassPos[1][6], (SkinPos{0x36, 5, 6}));
         EXPECT_EQ(Positions.ClassPos[0][4].Id, 0xFF);
         EXPECT_EQ(Positions.ClassPos[0][5].Id, 0);
       }},
      {"LEN: bar 1..4 from the key's last character", "#LENBAR2 25,1,2,3\n#LENBAR5 1\n#LENBARX 1", 2,
       [] { EXPECT_TRUE(Positions.LenDefined[1]); EXPECT_EQ(Positions.LenPos[1], (SkinPos{0x25, 1, 2, 3})); }},
      {"SC_: word and player, any letter case; other words ignored",
       "#sc_great_2p 1,2,3\n#SC_MISS_1P 1\n#SC_GOOD_3P 1", 2,
       [] { EXPECT_EQ(Positions.JudgeCountPos[1][3], (SkinPos{1, 2, 3})); }},
      {"JUD: judge area by side; judgement by word, unknown words are POOR",
       "#JUDGEPOS_1P_R 24,1,2\n#JUDGE_GOOD_2P 2C,3,4\n#JUDGE_MISS_1P 2E,5,6\n#JUDGEPOS_3P 1\n#JUDGEX_1P 1", 2,
       [] {
         EXPECT_EQ(Positions.JudgeAreaPos[0][1], (SkinPos{0x24, 1, 2}));
         EXPECT_EQ(Positions.JudgePos[1][2], (SkinPos{0x2C, 3, 4}));
         // MISS is not a word the JUD group knows, so it falls to entry 0, POOR. SC_ lines treat
         // the same word differently and ignore it.
         EXPECT_EQ(Positions.JudgePos[0][0], (SkinPos{0x2E, 5, 6}));
       }},
      {"BOM: LONG, PERFECT, GREAT, GOOD", "#BOMB_LONG 29\n#BOMB_GOOD 26\n#BOMB_BAD 1", 1,
       [] { EXPECT_EQ(Positions.BombPos[3].Id, 0x29); EXPECT_EQ(Positions.BombPos[0].Id, 0x26); }},
      {"SCO, J-P, MAX: short split key, player 1 or 2",
       "#SCORE_1P 3,4,5,7\n#J-PTS_2P 1,2,3\n#MAXCOMBO_2P 2,3,4\n#SCORE_3P 1\n#SCORE_1 1", 2,
       [] {
         EXPECT_EQ(Positions.ScorePos[0], (SkinPos{3, 4, 5, 7}));
         EXPECT_EQ(Positions.JPtsPos[1], (SkinPos{1, 2, 3}));
         EXPECT_EQ(Positions.MaxComboPos[1], (SkinPos{2, 3, 4}));
       }},
      {"COM: a strict decimal number", "#COMBOFONT 4\n#COMBOFONT 0A", 0,
       [] { EXPECT_EQ(Positions.ComboFont, 4); }},
      {"ST_: badge clips in hexadecimal", "#ST_NOMISS 2F\n#ST_COMBOGRAPHBG 33\n#ST_OTHER 1", 1,
       [] { EXPECT_EQ(Positions.NoMissClip, 0x2F); EXPECT_EQ(Positions.ComboGraphBgClip, 0x33); }},
      {"FAN: levels 0, 20, 80, 99 only", "#FAN80_1P 43,1,2\n#FAN50_1P 1", 1,
       [] { EXPECT_EQ(Positions.FanPos[0][2], (SkinPos{0x43, 1, 2})); }},
      {"EXG and GAU lines are upper-cased whole",
       "#exgaugeposbg_2p 5e,1,2\n#EXGAUGEPOS_1P 3f,1,2\n#gaugestep 2.5\n#GAUGEPOSBG_1P 3D,1,2\n"
       "#GAUGEPOS_2P 3C,1,2,0\n#GAUGE_1P 1,2,3\n#GAUGEX_1P 1",
       1,
       [] {
         EXPECT_EQ(Positions.ExGaugePosBG[1].Id, 0x5E);
         EXPECT_EQ(Positions.ExGaugePos[0].Id, 0x3F);
         EXPECT_EQ(Positions.GaugeStep, 2.5f);
         EXPECT_EQ(Positions.GaugePosBG[0].Id, 0x3D);
         EXPECT_EQ(Positions.GaugePos[1], (SkinPos{0x3C, 1, 2}));
         // GAUGE_1P and GAUGEPOS_1P differ by the POS part alone and fill separate tables.
         EXPECT_EQ(Positions.GaugeNumPos[0], (SkinPos{1, 2, 3}));
       }},
      {"OP_: one icon, two players; the words as the format spells them",
       "#OP_HIDSUD 47,1,2,3,4\n#op_preesure 55,5,6,7,8\n#OP_PRESSURE 1", 1,
       [] {
         EXPECT_EQ(Positions.OptionIconPos[0][3], (SkinPos{0x47, 1, 2}));
         EXPECT_EQ(Positions.OptionIconPos[1][3], (SkinPos{0x47, 3, 4}));
         // The key must stay spelled PREESURE, as skins write it; the line with PRESSURE is the
         // one counted as ignored.
         EXPECT_EQ(Positions.OptionIconPos[1][17], (SkinPos{0x55, 7, 8}));
       }},
  });
}

// Runs without the fixture, since ParseSkinPos returns its result and needs no loaded skin.
TEST(ParseSkinPos, FieldsFromTheValue) {
  struct Row {
    const char* line;
    SkinPos want;
  };
  // A field that cannot be read stays 0 and does not stop the ones after it: "1A,ten,5" still
  // gives 5 as the third value. Values past the fifth are dropped.
  const Row rows[] = {
      {"#X 1A,10,-4", {0x1A, 10, -4, 0, 0}},
      {"#X 1A,ten,5", {0x1A, 0, 5, 0, 0}},
      {"#X 1A,1,2,3,4,5", {0x1A, 1, 2, 3, 4}},
      {"#X 1FF,1", {0, 1, 0, 0, 0}},        // id past a byte
      {"#X zz,40000,2.5", {0, 0, 2, 0, 0}},  // x past 16 bits; 2.5 rounds to 2
      {"#X", {}},
      {"#X  1 a , 3 ", {0x1A, 3, 0, 0, 0}},  // lenient id skips blanks; strict x allows them around
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    EXPECT_EQ(ParseSkinPos(r.line), r.want);
  }
}

TEST_F(SkinTest, MissingFileLeavesTheTablesClearedAndThePathAlone) {
  // Sets values that differ from the defaults, so the checks below show that the failed load
  // cleared them.
  Load("#YPOSLINE 400\n#CLIP01 1,0,0,4,4\n#KEY1P_L 1");
  core::Config.brd = "kept.brd";
  // Calls loadSkin directly because Load takes a skin text, and this case needs a path with no
  // file behind it.
  loadSkin(Data("none.brd"), 0);
  EXPECT_TRUE(LogHas("SKIN NOT EXIST!"));
  EXPECT_TRUE(LogHas("[loadSkin] : none.brd"));
  EXPECT_EQ(JudgeLineY, 480);
  EXPECT_EQ(SkinClipCount, -1);
  EXPECT_EQ(Positions.KeyboardPos[0], SkinPos{});
  EXPECT_EQ(core::Config.brd, "kept.brd");
}

// If a lone \r did not end a line, both commands would run together and COMBOFONT would not be
// read as a command of its own.
TEST_F(SkinTest, ReadsLfCrLfAndCrLineEnds) {
  for (const char* end : {"\n", "\r\n", "\r"}) {
    SCOPED_TRACE(testing::PrintToString(end));
    Load(std::string("#YPOSLINE 400") + end + "#COMBOFONT 7" + end);
    EXPECT_EQ(JudgeLineY, 400);
    EXPECT_EQ(Positions.ComboFont, 7);
    EXPECT_TRUE(SkinIgnoredLines.empty());
  }
}

// All 300 pairs name slot 1, and a repeated slot is listed again, so the lists fill up although
// one slot is in use. The last index stops at 255, which is 256 entries.
TEST_F(SkinTest, ListsHoldAtMost256Lines) {
  std::string text;
  for (int i = 0; i < 300; ++i) text += "#CLIP01 1,0,0,4,4\n#LAYER01 1,0,0,0\n";
  Load(text);
  EXPECT_EQ(SkinClipCount, 255);
  EXPECT_EQ(SkinLayerCount, 255);
}

TEST_F(SkinTest, EndStepsLaneListsPathSideAndBga) {
  // Before any chart: the BGA geometry stays at the start-up values and a BGA surface of that
  // size is made once.
  chart::Prepared.PlayerCount = 0;
  // Player 1's turntable is on the right and player 2's on the left, so lane 11 must take its
  // fifth value (100) and lane 21 its fourth (300).
  core::Config.ScratchRight = {true, false};
  Load("#LINE_1P_L05 1A\n#LINE_2P_L02 1B\n#LINE_1P_L02 1C\n#NOTE11 01,0,0,40,100\n"
       "#NOTE21 01,0,0,300,400\n#BGA_1P 1,2,300,200");
  EXPECT_EQ(LaneLineList[0][0], 2);
  EXPECT_EQ(LaneLineList[0][1], 5);
  EXPECT_EQ(LaneLineCount[1], 0);
  EXPECT_TRUE(LogHas("linesadd:2,0"));
  EXPECT_TRUE(LogHas("linesadd:5,0"));
  // A load that succeeds records its path in the brd setting; the reload after a lost display
  // depends on it.
  EXPECT_EQ(core::Config.brd, Data("t.brd"));
  EXPECT_EQ(SkinLanes[11].X, 100);  // player 1's turntable on the right
  EXPECT_EQ(SkinLanes[21].X, 300);
  EXPECT_EQ(BgaX, 192);
  EXPECT_EQ(BgaY, 128);
  ASSERT_TRUE(media::ddsBGA);
  EXPECT_EQ(media::ddsBGA->Width(), 256);
  EXPECT_EQ(media::Screen.rcBGA, (Rect{0, 0, 256, 256}));
  EXPECT_TRUE(LogHas("BGA Surface Created as 256x256"));
  // With a chart of one player the skin's area is used; the surface made before stays.
  chart::Prepared.PlayerCount = 1;
  Load("#BGA_1P 1,2,300,200");
  EXPECT_EQ(BgaX, 1);
  EXPECT_EQ(media::Screen.BgaWidth, 300);
  // From here the area's width (300) and the surface's width (256) differ, and rcBGA follows the
  // surface.
  EXPECT_EQ(media::ddsBGA->Width(), 256);
  EXPECT_EQ(media::Screen.rcBGA, (Rect{0, 0, 256, 256}));
}

TEST_F(SkinTest, NoBgaSurfaceForAnEmptyArea) {
  media::Screen.BgaWidth = 0;
  // With no chart prepared the loader leaves the BGA size alone, so the zero width set above is
  // still there when the surface would be made.
  chart::Prepared.PlayerCount = 0;
  Load("#YPOSLINE 1");
  EXPECT_FALSE(media::ddsBGA);
  EXPECT_TRUE(LogHas("Error : can't create BGA surface"));
}

// A second skin over the first: what the format keeps and what it clears.
TEST_F(SkinTest, SecondSkinKeepsSomeTablesAndClearsTheRest) {
  // Gives a value to every table checked below, so that a cleared entry can be told from one that
  // was never set.
  Load("#FILE01 img.bmp\n#BACKBG img.bmp\n#CLIP01 1,0,0,4,4\n#NUM02 1,0,0,2,2,0,0\n#NOTE11 01\n"
       "#LAYER01 01,0,0,0\n#LINE_1P_L00 01\n#YPOSLINE 300\n#BGA_2P 1,2,3,4\n#SYSFONT 0,0,8,12\n"
       "#SONGNAME 0,0,96,0\n#BPMPOS 2,1,1\n#SCORE_1P 2,3,4\n#MAXCOMBO_1P 2,5,6\n#KEY1P_L 01\n"
       "#OP_RANDOM 01,1,1,2,2\n#GAUGESTEP 4\n#ST_NOMISS 01\n#GAUGEPOS_1P 01\n#GAUGEPOSBG_1P 01\n"
       "#JUDGEPOS_1P_L 01,1,2\n#CLASS_1P 01,3,4");
  Load("#FILE02 img.bmp", "second.brd");
  // Cleared.
  EXPECT_FALSE(SkinSurfaces[1]);
  EXPECT_FALSE(SkinBackSurface);
  EXPECT_EQ(SkinClips[1].Width, 0);
  EXPECT_EQ(SkinClipCount, -1);
  EXPECT_EQ(SkinLanes[11].NoteClip, 0);
  EXPECT_EQ(SkinLayerCount, -1);
  EXPECT_EQ(LaneLineCount[0], -1);
  EXPECT_EQ(JudgeLineY, 480);
  // Cleared, although ScorePos, read from a key of the same form, is kept. The split does not
  // follow the key groups: GaugePos and GaugePosBG part in the same way.
  EXPECT_EQ(Positions.MaxComboPos[0], SkinPos{});
  EXPECT_EQ(Positions.KeyboardPos[0], SkinPos{});
  EXPECT_EQ(Positions.OptionIconPos[0][5], SkinPos{});
  EXPECT_EQ(Positions.GaugePos[0], SkinPos{});
  EXPECT_EQ(Positions.JudgeAreaPos[0][0], SkinPos{});
  // Kept.
  EXPECT_EQ(SkinNumFonts[2].Width, 2);
  EXPECT_EQ(SkinBgaRects[1], (SkinBgaRect{1, 2, 3, 4}));
  EXPECT_EQ(media::Screen.SysCharW, 8);
  // 96 / 8 = 12 from the first skin; the second one has neither a SONGNAME nor a SYSFONT line.
  EXPECT_EQ(ScrollerPad, 12);
  EXPECT_EQ(Positions.BpmPos.Id, 2);
  EXPECT_EQ(Positions.ScorePos[0], (SkinPos{2, 3, 4}));
  EXPECT_EQ(Positions.GaugeStep, 4.0f);
  EXPECT_EQ(Positions.NoMissClip, 1);
  EXPECT_EQ(Positions.GaugePosBG[0].Id, 1);
  EXPECT_EQ(Positions.ClassPos[0][0], (SkinPos{1, 3, 4}));
}

// A number font the second skin does not define cuts its glyphs from the second skin's image.
TEST_F(SkinTest, KeptNumberFontDrawsFromTheNewImage) {
  temp.Write("_kvrfiles/green.bmp", skintest::PlainBmp(64, 32, {0, 200, 0}));
  // Drawing asks this hook for the surface each time, so a font holds a slot number and never a
  // pointer to an image that a later load releases.
  SkinSurfaceOfSlot = [](uint8_t slot) { return SkinSurfaces[slot].get(); };
  Load("#FILE01 img.bmp\n#NUM02 1,0,0,4,4,0,0");
  Load("#FILE01 green.bmp", "second.brd");
  platform::Surface* none = nullptr;
  DrawNumberText(SkinNumFonts[2], 10, 10, "8", 0, none, 0);
  // The glyph is 4 x 4 and drawn at 10,10, so pixel 11,11 lies inside it.
  const platform::Rgb drawn =
      platform::RawToRgb(media::Screen.ScreenDepth, media::ddsBack->GetPixel(11, 11));
  // A threshold instead of the exact 200, because the screen's pixel format may round the colour.
  EXPECT_GT(drawn.g, 150);
  EXPECT_EQ(drawn.r, 0);
  // A third skin without that image slot: the font draws nothing.
  media::ddsBack->BltColorFill(Rect{0, 0, 640, 480}, 0);
  Load("#FILE03 green.bmp", "third.brd");
  none = nullptr;
  DrawNumberText(SkinNumFonts[2], 10, 10, "8", 0, none, 0);
  EXPECT_EQ(media::ddsBack->GetPixel(11, 11), 0u);
}

// Clip 5 is 4 pixels wide, so at x 638 it would end at 642, past the 640 pixel screen.
TEST_F(SkinTest, EmptyClipRectangleDrawsNothing) {
  // Surface 0 holds an image, clip 0 was never defined: its all-zero rectangle is empty, not the
  // whole surface.
  Load("#FILE00 img.bmp\n#CLIP05 0,0,0,4,4");
  EXPECT_FALSE(DrawSkinClip(0, 0, 0));
  EXPECT_EQ(media::ddsBack->GetPixel(0, 0), 0u);
  EXPECT_TRUE(DrawSkinClip(5, 0, 0));
  EXPECT_NE(media::ddsBack->GetPixel(0, 0), 0u);
  // A fast copy leaving the screen draws nothing.
  EXPECT_FALSE(DrawSkinClip(5, 638, 0));
}

TEST_F(SkinTest, ImagesOfOneSkinShareAPixelBudget) {
  // img.bmp is 2048 pixels: with a budget of 5000 the third image passes it and neither it nor
  // any later one is kept.
  SkinPixelBudget = 5000;
  // Two images take 4096 pixels and a third would make 6144. The background counts against the
  // same budget as the numbered slots.
  Load("#FILE01 img.bmp\n#FILE02 img.bmp\n#FILE03 img.bmp\n#BACKBG img.bmp\n#FILE04 img.bmp");
  EXPECT_TRUE(SkinSurfaces[1]);
  EXPECT_TRUE(SkinSurfaces[2]);
  EXPECT_FALSE(SkinSurfaces[3]);
  EXPECT_FALSE(SkinBackSurface);
  EXPECT_FALSE(SkinSurfaces[4]);
  EXPECT_EQ(SkinMissingImages.size(), 3u);
  // The budget is per load.
  Load("#FILE01 img.bmp\n#FILE02 img.bmp");
  // The two images fit again only because the count restarts; carried over, the first 4096 pixels
  // would leave no room for them.
  EXPECT_TRUE(SkinSurfaces[2]);
}

TEST_F(SkinTest, WiredHooksReachTheSkin) {
  WireHooks();
  // Writes the file itself and loads it through the play hook, so the path goes the same way as in
  // the game.
  const std::string path = temp.Write("_kvrfiles/w.brd",
                                      "#FILE01 img.bmp\n#CLIP05 1,0,0,120,8\n#JUDGEPOS_1P_L 05,30,370\n"
                                      "#SYSFONT 0,0,8,12\n#SONGNAME 0,0,80,0\n#NOTE11 01,0,0,10,20");
  play::Hooks.LoadSkin(path);
  // The layout is put together from several tables: JUDGEPOS_1P_L gives the position and clip id
  // 05, that clip gives the width 120, and SYSFONT gives the character size.
  const play::IntroLayout layout = play::Hooks.GetIntroLayout();
  EXPECT_EQ(layout.X, 30);
  EXPECT_EQ(layout.Y, 370);
  EXPECT_EQ(layout.ClipWidth, 120);
  EXPECT_EQ(layout.CharW, 8);
  EXPECT_EQ(layout.CharH, 12);
  EXPECT_EQ(chart::Hooks.ScrollerPad(), 10);
  EXPECT_EQ(SkinSurfaceOfSlot(1), SkinSurfaces[1].get());
  // Changing the setting does not move the lanes by itself; ApplyScratchSide then switches X to
  // the right-hand value without reading the skin again.
  core::Config.ScratchRight[0] = true;
  play::Hooks.ApplyScratchSide();
  EXPECT_EQ(SkinLanes[11].X, 20);
  // Releasing first makes the check after ReloadSkin meaningful: slot 1 can be filled again only
  // by a fresh read of the file.
  media::Hooks.ReleaseSkinSurfaces();
  EXPECT_FALSE(SkinSurfaces[1]);
  // The lost-display reload reads the skin loaded last (the brd setting) again.
  media::Hooks.ReloadSkin();
  EXPECT_TRUE(SkinSurfaces[1]);
}

}  // namespace
}  // namespace draw
