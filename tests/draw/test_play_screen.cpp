// Frames of the play screen drawn with the colour-coded test skin and probed by pixels: which
// element lies where, and which covers which.
#include <cstdint>
#include <string>

#include "draw/play_screen_fixture.h"
#include "media/bitmap_font.h"
#include "media/screen_fixture.h"
#include "support/temp_dir.h"

namespace drawtest {
namespace {

namespace c = colour;
using play::Lanes;
using play::Stats;

class PlayScreenFrame : public PlayScreenTest {
 protected:
  // One-player chart: notes that overlap the layers they must cover, a long note, a measure line.
  void OnePlayerScene() {
    playtest::ChartBuilder()
        .Note(217, 11)       // y 203: over the layer stripe (200..205)
        .Note(20, 13)        // y 400: over the judge line
        .Note(20, 14)        // y 400: under the bomb
        .Note(110, 15)       // y 310: under the judgement image
        .LongNote(100, 18, 96)  // from y 320 up to y 224
        .Add(192, -1, 0)     // measure line at y 228
        .Finish();
    PlayAt(20, 500);
    Lanes[12].LaneHeld = true;  // the full beam
    Lanes[12].BeamTarget = play::kBeamIdle;
    Lanes[14].BombKind = play::kBombPerfect;
    Lanes[14].BombStartMs = core::NowMs;
    auto& s = Stats[0];
    s.LastJudge = play::kJudgePerfect;
    s.LastJudgeMs = core::NowMs - 500;
    s.Combo = s.MaxCombo = 12;
    s.ComboDigitCount = 1;
    s.ComboDigits[0] = 1;
    s.ComboDigits[1] = 2;
    s.Gauge = s.ShownGauge = 50;
    s.ShownScore = 12345;
    ChartImage(1, 200, 100, c::kBgaBase);
    ChartImage(2, 100, 100, c::kBgaLayer, true);
    play::Frame.BgaBaseId = 1;
    play::Frame.BgaLayerId = 2;
    play::Frame.BgaDirty = true;
  }

  void ExpectAt(int32_t x, int32_t y, Rgb want, const char* what) {
    EXPECT_EQ(Pixel(x, y), Kept(want)) << what << " at (" << x << ", " << y << ")";
  }
};

TEST_F(PlayScreenFrame, LayersCoverEachOtherInFrameOrder) {
  OnePlayerScene();
  draw::DrawPlayScreen();
  SaveFrame("layers.png");
  struct Probe {
    int32_t x, y;
    Rgb want;
    const char* what;
  };
  const Probe probes[] = {
      {630, 5, c::kBack, "background image"},
      {305, 15, c::kBack, "a two-player layer is left out with one player"},
      {25, 100, c::kLaneLine, "lane line"},
      {25, 430, c::kKeyboard, "keyboard"},
      {68, 100, c::kBeam, "the held key's beam over its lane line"},
      {68, 202, c::kLayer, "a layer over the beam"},
      {30, 202, c::kLayer, "the layer stripe"},
      {50, 201, c::kNote, "a note over the layer"},
      {50, 400, c::kJudgeLine, "judge line"},
      {86, 398, c::kNote, "a note over the judge line"},
      {100, 395, c::Bomb(2, 0), "the PERFECT bomb over the note"},
      {120, 305, c::Judge(4), "the judgement image over the note"},
      {142, 305, c::ComboGlyph(2), "the combo's first digit right of the judgement image"},
      {154, 305, c::ComboGlyph(3), "its second digit"},
      {137, 326, c::kNoMiss, "the NO MISS badge below the digits"},
      {138, 322, c::kLnBody, "long-note body below its start cap"},
      {138, 315, c::kLnStart, "long-note start cap at the note's y"},
      {138, 220, c::kLnEnd, "long-note end cap 96 units up"},
      {30, 227, c::kMeasure, "measure line"},
      {172, 50, c::kBack, "the progress bar has emptied from its top"},
      {172, 200, c::kProgress, "progress bar"},
      {192 + 40, 128 + 50, c::kBgaBase, "BGA base image"},
      {192 + 100, 128 + 50, c::kBgaBase, "the base through the layer's key colour"},
      {192 + 150, 128 + 50, c::kBgaLayer, "BGA layer image"},
      {192 + 240, 128 + 50, Rgb{}, "the canvas beside the base image"},
      {30, 465, c::kGauge, "gauge bar"},
      {115, 465, c::kGaugeBg, "gauge background beyond the bar"},
      {127, 465, c::Fan(1), "fan at a gauge of 50"},
      {34, 473, c::HudGlyph(2), "score: '1' in cell 2 of 7"},
      {145, 442, c::Class(6), "class E before any judgement, risen by 1"},
  };
  for (const Probe& p : probes) ExpectAt(p.x, p.y, p.want, p.what);
}

// The golden frame: the scene above, pixel for pixel (the probes above say what is in it). On a
// change the frame is written to the test's temporary folder to be looked at.
TEST_F(PlayScreenFrame, GoldenFrame32) {
  OnePlayerScene();
  draw::DrawPlayScreen();
  const uint64_t hash = FrameHash();
  if (hash != 0x1ab588ea5060b1b3ull) platform::SavePng(*media::ddsBack, testing::TempDir() + "golden32.png");
  EXPECT_EQ(hash, 0x1ab588ea5060b1b3ull) << "frame written to " << testing::TempDir() << "golden32.png";
}

class PlayScreenFrame16 : public PlayScreenFrame {
 protected:
  int ScreenColors() const override { return 1; }
};

TEST_F(PlayScreenFrame16, GoldenFrame16) {
  OnePlayerScene();
  draw::DrawPlayScreen();
  const uint64_t hash = FrameHash();
  if (hash != 0x6e73b4bf7581ed23ull) platform::SavePng(*media::ddsBack, testing::TempDir() + "golden16.png");
  EXPECT_EQ(hash, 0x6e73b4bf7581ed23ull) << "frame written to " << testing::TempDir() << "golden16.png";
  ExpectAt(142, 305, c::ComboGlyph(2), "the 565 colours keep their order of layers");
  ExpectAt(68, 202, c::kLayer, "");
}

TEST_F(PlayScreenFrame, DrawLimitLeavesOutTheDetail) {
  struct Probe {
    int32_t x, y;
    Rgb want;   // when drawn
    int level;  // drawn below this DRAWLIMIT (4: always)
    const char* what;
  };
  const Probe probes[] = {
      {630, 5, c::kBack, 2, "background image"},
      {172, 200, c::kProgress, 2, "progress bar"},
      {115, 465, c::kGaugeBg, 2, "gauge background"},
      {127, 465, c::Fan(1), 2, "fan"},
      {192 + 40, 128 + 50, c::kBgaBase, 3, "BGA"},
      {25, 100, c::kLaneLine, 3, "lane line"},
      {30, 202, c::kLayer, 3, "layer"},
      {145, 442, c::Class(6), 3, "class image"},
      {25, 430, c::kKeyboard, 4, "keyboard"},
      {68, 100, c::kBeam, 4, "beam"},
      {50, 201, c::kNote, 4, "note"},
      {100, 395, c::Bomb(2, 0), 4, "bomb"},
      {120, 305, c::Judge(4), 4, "judgement"},
      {142, 305, c::ComboGlyph(2), 4, "combo"},
      {30, 465, c::kGauge, 4, "gauge bar"},
      {34, 473, c::HudGlyph(2), 4, "score"},
  };
  // 0 behaves like 1, values above 3 like 3.
  for (int limit : {0, 1, 2, 3, 7}) {
    SCOPED_TRACE(limit);
    play::ResetAll();
    OnePlayerScene();
    core::Config.DRAWLIMIT = static_cast<uint8_t>(limit);
    draw::DrawPlayScreen();
    const int effective = limit == 0 ? 1 : limit > 3 ? 3 : limit;
    for (const Probe& p : probes) {
      if (effective < p.level) {
        ExpectAt(p.x, p.y, p.want, p.what);
      } else {
        EXPECT_NE(Pixel(p.x, p.y), Kept(p.want)) << p.what << " left out";
      }
    }
  }
}

TEST_F(PlayScreenFrame, LaneBlinkBeamAndAutoplayCover) {
  playtest::ChartBuilder().Note(22, 11).Note(300, 13).Finish();
  PlayAt(20, 500);
  media::Screen.FPS = 60;
  Lanes[11].LaneNextNote = 0;  // 2 units away: inside the PERFECT window
  Lanes[13].LaneNextNote = 1;  // 280 away: no blink
  Lanes[15].LongNoteHold.Active = true;  // a running long note blinks without a next note
  Lanes[14].BeamTarget = 1;  // pressed: 0.8 of the height in the first frame at 60 fps
  Lanes[19].AutoLane = true;
  draw::DrawPlayScreen();
  SaveFrame("lanes.png");
  ExpectAt(50, 408, c::kBlink, "blink of an armed note within the PERFECT window");
  ExpectAt(86, 408, c::kBack, "no blink for a far note");
  ExpectAt(122, 408, c::kBlink, "blink of a running long note");
  ExpectAt(104, 79, c::kLaneLine, "the beam's top at 0.2 of its height");
  ExpectAt(104, 81, c::kBeam, "the rising beam");
  ExpectAt(158, 49, c::kAuto, "autoplay cover at the top of the lane");
  ExpectAt(158, 51, c::kLaneLine, "below the cover");
}

TEST_F(PlayScreenFrame, NotePlacementOptionsAndTwoHiSpeeds) {
  // Two players: a measure line 100 ahead at hi-speeds 1 and 2 lies at 300 and 200 above the
  // judge line of 400 (drawn 1 pixel above, its clip's height).
  playtest::ChartBuilder().Add(100, -1, 0).Note(124, 11).Note(125, 12).Note(119, 13).Note(120, 14).Finish();
  chart::Prepared.PlayerCount = 2;
  core::Config.ActHiSpeed = {1.0f, 2.0f};
  PlayAt(0, 500);
  draw::DrawPlayScreen();
  ExpectAt(20, 299, c::kMeasure, "player 0's measure line");
  ExpectAt(340, 199, c::kMeasure, "player 1's measure line at twice the speed");

  struct Row {
    bool sudden, hidden;
    bool shown[4];  // notes 124, 125, 119, 120 above the judge line
  };
  const Row rows[] = {{true, false, {true, false, true, true}},
                      {false, true, {true, true, false, true}},
                      {true, true, {true, false, false, true}}};
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "sudden " << r.sudden << " hidden " << r.hidden);
    core::Config.Sudden = r.sudden;
    core::Config.Hidden = r.hidden;
    draw::DrawPlayScreen();
    const int32_t lanes[4] = {11, 12, 13, 14};
    const int32_t ahead[4] = {124, 125, 119, 120};
    for (int i = 0; i < 4; ++i) {
      const Rgb at = Pixel(LaneX(lanes[i]) + 8, kJudgeY - ahead[i] - 2);
      EXPECT_EQ(at == Kept(c::kNote), r.shown[i]) << ahead[i] << " above";
    }
  }
}

TEST_F(PlayScreenFrame, HalfJudgeLineRaisesNotesFromBelow) {
  playtest::ChartBuilder().Note(100, 11).Finish();
  PlayAt(0, 500);
  play::Options.OptHalfJudgeLine = true;
  draw::DrawPlayScreen();
  ExpectAt(50, 200, c::kJudgeLine, "the judge line image at half its y");
  ExpectAt(50, 300, c::kNote, "a note 100 ahead at 400 \\ 2 + 100, without offset");
  ExpectAt(50, 299, c::kLaneLine, "nothing above it");
}

TEST_F(PlayScreenFrame, HeldLongNotesAndTheirBomb) {
  playtest::ChartBuilder().LongNote(0, 11, 1000).LongNote(0, 12, 100).Finish();
  PlayAt(50, 500);
  auto hold = [](int32_t lane, bool holding, int32_t endPos) {
    auto& h = Lanes[static_cast<size_t>(lane)].LongNoteHold;
    h.Active = true;
    h.Holding = holding;
    h.EndPos = endPos;
    h.NoteIndex = lane == 11 ? 0 : 1;
  };
  hold(11, true, 1000);  // its end far above the screen
  hold(12, false, 100);  // released early: the active look
  chart::ChartObjects[1].Judged = true;
  Lanes[11].BombStartMs = core::NowMs;
  play::PlayClock.NextObject = 2;  // both heads passed
  draw::DrawPlayScreen();
  SaveFrame("held.png");
  ExpectAt(50, 2, c::kLnBody, "a held body from the top of the screen");
  ExpectAt(50, 370, c::kLnBody, "down to the judge line");
  ExpectAt(68, 360, c::kLnBodyActive, "a released long note's body");
  ExpectAt(68, 345, c::kLnEndActive, "and its end cap 50 units up (y 350, drawn 8 above)");
  ExpectAt(68, 340, c::kLaneLine, "nothing above the end cap");
  ExpectAt(46, kJudgeY - 2, c::Bomb(3, 0), "the LONG bomb while held");
  ExpectAt(68, kJudgeY - 5, c::kLnBodyActive, "no bomb on a lane not held");
  ExpectAt(68, kJudgeY + 6, c::kBlink, "a running long note's lane blinks");
}

TEST_F(PlayScreenFrame, BombFramesAndEnd) {
  playtest::ChartBuilder().Note(500, 11).Finish();
  PlayAt(20, 500);
  Lanes[11].BombKind = play::kBombGreat;
  Lanes[11].BombStartMs = core::NowMs - 65;  // frame 65 \ 30 = 2
  draw::DrawPlayScreen();
  ExpectAt(50, kJudgeY, c::Bomb(1, 2), "GREAT bomb, third frame");
  Lanes[11].BombStartMs = core::NowMs - 121;  // 4 frames of 30 ms are over
  draw::DrawPlayScreen();
  ExpectAt(50, kJudgeY, c::kJudgeLine, "the bomb is over");
  EXPECT_EQ(Lanes[11].BombKind, 0);
}

TEST_F(PlayScreenFrame, JudgementBlinksAndTheComboGraph) {
  playtest::ChartBuilder().Note(500, 11).Finish();
  PlayAt(20, 500);
  auto& s = Stats[0];
  s.LastJudge = play::kJudgeGreat;
  s.LastJudgeMs = core::NowMs - 500;
  s.Combo = 30;
  s.MaxCombo = 120;
  s.ComboDigitCount = 1;
  s.ComboDigits[0] = 3;
  s.ComboDigits[1] = 0;
  play::Flags.FlashPhase = false;
  draw::DrawPlayScreen();  // the phase turns on
  ExpectAt(60, 310, c::Judge(3), "GREAT in a flash frame");
  ExpectAt(140, 326, c::kGraph, "the combo graph: 30 of 120 is 10 of 40 pixels");
  ExpectAt(147, 326, c::kGraphBg, "its background beyond");
  draw::DrawPlayScreen();  // and off
  EXPECT_NE(Pixel(60, 310), Kept(c::Judge(3))) << "GREAT blinks";
  EXPECT_NE(Pixel(142, 305), Kept(c::ComboGlyph(4))) << "and its combo with it";
  s.LastJudge = play::kJudgePerfect;
  draw::DrawPlayScreen();
  draw::DrawPlayScreen();
  ExpectAt(60, 310, c::Judge(4), "PERFECT in every frame");
  ExpectAt(142, 305, c::ComboGlyph(4), "the combo too");
  EXPECT_NE(Pixel(140, 326), Kept(c::kGraph)) << "badges only in flash frames";
}

// A judgement image near the left edge swells past it right after the judgement: the part on
// the screen is drawn, and the combo after it.
TEST_F(PlayScreenFrame, JudgementAtTheScreensEdgeIsCut) {
  playtest::ChartBuilder().Note(500, 11).Finish();
  PlayAt(20, 500);
  for (auto& j : draw::Positions.JudgePos[0]) j.X = 5;
  auto& s = Stats[0];
  s.LastJudge = play::kJudgePerfect;
  s.LastJudgeMs = core::NowMs;  // 20 pixels wider on the left: from x -15
  s.Combo = s.MaxCombo = 7;
  s.ComboDigitCount = 0;
  s.ComboDigits[0] = 7;
  draw::DrawPlayScreen();
  ExpectAt(0, 310, c::Judge(4), "the judgement from the screen's edge");
  ExpectAt(100, 310, c::Judge(4), "to its right edge");
  ExpectAt(104, 300, c::ComboGlyph(8), "and the combo after it");
}

TEST_F(PlayScreenFrame, TwoPlayersAndDoublePlay) {
  playtest::ChartBuilder().Note(500, 11).Note(500, 21).Finish();
  PlayAt(20, 500);
  for (auto& s : Stats) {
    s.LastJudge = play::kJudgePerfect;
    s.LastJudgeMs = core::NowMs - 500;
  }
  chart::Prepared.PlayerCount = 2;
  draw::DrawPlayScreen();
  ExpectAt(305, 15, c::kLayer2P, "the two-player layer");
  ExpectAt(60, 310, c::Judge(4), "player 1's judgement");
  ExpectAt(380, 310, c::Judge(4), "player 2's judgement");
  ExpectAt(345, 430, c::kKeyboard, "player 2's keyboard");
  chart::CurrentChart.Player = chart::kPlayerDouble;
  draw::DrawPlayScreen();
  ExpectAt(60, 310, c::Judge(4), "double play: one set");
  EXPECT_NE(Pixel(380, 310), Kept(c::Judge(4)));
  ExpectAt(345, 430, c::kKeyboard, "both keyboards");
}

TEST_F(PlayScreenFrame, PoorImageAndLargeImages) {
  playtest::ChartBuilder().Note(500, 11).Finish();
  PlayAt(20, 500);
  ChartImage(1, 400, 300, c::kBgaBase);  // larger than the canvas: cut to it
  ChartImage(0, 200, 200, c::kBgaPoor);
  play::Frame.BgaBaseId = 1;
  play::Frame.BgaDirty = true;
  draw::DrawPlayScreen();
  ExpectAt(192, 128, c::kBgaBase, "a large image fills the canvas from its middle");
  ExpectAt(192 + 255, 128 + 255, c::kBgaBase, "to the canvas's corner");
  ExpectAt(192 + 256, 128 + 10, c::kBack, "and not beyond the area");
  play::Flags.MissShown = true;
  play::Flags.MissPos = 20;
  play::Frame.PoorBgaId = 0;
  draw::DrawPlayScreen();
  ExpectAt(192 + 10, 128 + 10, c::kBgaPoor, "the POOR image, whole at the area's corner");
  ExpectAt(192 + 210, 128 + 10, c::kBack, "the rest of the area as the frame left it");
  PlayAt(213, 600);  // one measure and a unit later
  draw::DrawPlayScreen();
  EXPECT_FALSE(play::Flags.MissShown);
  draw::DrawPlayScreen();
  ExpectAt(192 + 10, 128 + 10, c::kBgaBase, "the composition again");
}

// A BGA area other than 256 x 256 shows the canvas stretched to it: stretched once per
// composition, or with RealtimeStretch anew every frame (a canvas changed behind the
// composition's back shows only then).
TEST_F(PlayScreenFrame, BgaStretchedToAnAreaOfAnotherSize) {
  for (const bool realtime : {false, true}) {
    SCOPED_TRACE(realtime ? "RealtimeStretch" : "stretched once");
    playtest::ChartBuilder().Note(500, 11).Finish();
    PlayAt(20, 500);
    core::Config.RealtimeStretch = realtime;
    media::Screen.BgaWidth = media::Screen.BgaHeight = 128;
    ChartImage(1, 200, 100, c::kBgaBase);  // canvas 28..228 x 0..100, on the area 14..114 x 0..50
    play::Frame.BgaBaseId = 1;
    play::Frame.BgaLayerId = -1;
    play::Frame.BgaDirty = true;
    draw::DrawPlayScreen();
    ExpectAt(192 + 20, 128 + 40, c::kBgaBase, "the base image, halved");
    ExpectAt(192 + 20, 128 + 60, Rgb{0, 0, 0}, "the black canvas below it");
    ExpectAt(192 + 130, 128 + 10, c::kBack, "beyond the area");
    media::ddsBGA->BltColorFill(Rect{0, 0, 256, 256}, Raw(c::kBgaPoor));
    draw::DrawPlayScreen();
    ExpectAt(192 + 20, 128 + 40, realtime ? c::kBgaPoor : c::kBgaBase, "the canvas as last seen");
  }
}

TEST_F(PlayScreenFrame, OptionIconsInTheirSlots) {
  playtest::ChartBuilder().Note(500, 11).Finish();
  PlayAt(20, 500);
  core::Config.Hidden = true;
  core::Config.Sudden = true;
  core::Config.DEMOMode = true;
  draw::UpdateOptionIcons();
  // Three icons share one place in this skin: the last drawn of the note option (HIDSUD), the
  // random slot (none) and the autoplay slot (AUTOPLAY) shows.
  draw::Positions.OptionIconPos[0][3] = Pos(73, 200, 470);
  draw::Positions.OptionIconPos[0][15] = Pos(85, 230, 470);
  draw::DrawPlayScreen();
  ExpectAt(205, 472, c::Icon(3), "HIDSUD");
  ExpectAt(235, 472, c::Icon(15), "AUTOPLAY");
}

TEST_F(PlayScreenFrame, TransitionsOverTheFrameAndTheMessageOverThem) {
  testsupport::TempDir fonts;
  fonts.Write("graphic/glyphs.bmp", screentest::GlyphImage());
  ASSERT_TRUE(media::FontBMP.LoadFontConfig(fonts.Write("graphic/font.dat", screentest::SysFontDat())));
  playtest::ChartBuilder().Note(500, 11).Finish();
  PlayAt(20, 500);
  play::ShowMessage("HI");

  // Closing wipe at 100 ms: half of every row pair, from the left and from the right.
  play::Flags.TransitionEffect = play::kTransitionFadeOut;
  play::Flags.TransitionStartMs = core::NowMs - 100;
  draw::DrawPlayScreen();
  SaveFrame("wipe.png");
  ExpectAt(319, 0, Rgb{}, "rows 0 and 1 close from the left");
  ExpectAt(320, 0, c::kBack, "to the middle");
  ExpectAt(320, 2, Rgb{}, "rows 2 and 3 from the right");
  ExpectAt(319, 2, c::kBack, "");
  EXPECT_EQ(Pixel(200, 421), Kept(Rgb{255, 0, 0})) << "the message line's first glyph column, over the wipe";

  // Tile shatter at 250 ms: every tile of the captured picture has fallen TileDelay / 16.
  media::ddsCapture->BltColorFill(Rect{}, Raw(c::kStage));
  draw::PlayScreen.TileDelay.fill(480);
  for (int i = 0; i < draw::kTiles; ++i) {
    const int32_t x = (i % 20) * 32, y = (i / 20) * 32;
    draw::PlayScreen.TileRects[static_cast<size_t>(i)] = Rect{x, y, x + 32, y + 32};
  }
  play::Flags.TransitionEffect = play::kTransitionTileShatter;
  play::Flags.TransitionStartMs = core::NowMs - 250;
  draw::DrawPlayScreen();
  ExpectAt(630, 29, c::kBack, "the frame beneath, uncovered above the first row");
  ExpectAt(630, 30, c::kStage, "the tiles, 30 pixels down");
  EXPECT_EQ(play::Flags.TransitionEffect, play::kTransitionTileShatter);
  play::Flags.TransitionStartMs = core::NowMs - 500;
  draw::DrawPlayScreen();
  EXPECT_EQ(play::Flags.TransitionEffect, play::kTransitionNone)
      << "drawn one last time, then over";

  // Stage zoom at 250 ms: the centre part of the picture fills the screen.
  draw::ddsStagePicture = platform::Surface::Create(640, 480, depth);
  draw::ddsStagePicture->BltColorFill(Rect{}, Raw(c::kBgaBase));
  draw::ddsStagePicture->BltColorFill(Rect{0, 0, 79, 480}, Raw(c::kBgaPoor));  // outside the source
  play::Flags.TransitionEffect = play::kTransitionStageZoom;
  play::Flags.TransitionStartMs = core::NowMs - 250;
  draw::DrawPlayScreen();
  ExpectAt(0, 100, c::kBgaBase, "only the source rectangle (79, 60, 561, 420) is shown");
  play::Flags.TransitionStartMs = core::NowMs - 501;
  draw::DrawPlayScreen();
  EXPECT_EQ(play::Flags.TransitionEffect, play::kTransitionTileShatter);
  EXPECT_EQ(platform::RawToRgb(depth, media::ddsCapture->GetPixel(0, 100)), Kept(c::kBgaPoor))
      << "the whole picture captured for the shatter";
}

// The late miss takes effect in the frame that RenderPlayFrame draws next: 47.9 units behind is
// not yet missed, 48 is.
TEST_F(PlayScreenFrame, RenderPlayFrameJudgesLateNotesAndPresents) {
  playtest::ChartBuilder().Note(100, 11).Note(300, 11).Finish();
  PlayAt(147.9, 500);
  Lanes[11].LaneNextNote = 0;
  const int presented = display.presentCount();
  draw::RenderPlayFrame(0);
  EXPECT_FALSE(chart::ChartObjects[0].Judged);
  EXPECT_EQ(display.presentCount(), presented + 1);
  PlayAt(148, 520);
  draw::RenderPlayFrame(0);
  EXPECT_TRUE(chart::ChartObjects[0].Judged);
  EXPECT_EQ(Stats[0].JudgeCounts[4], 1);
  EXPECT_EQ(Lanes[11].LaneNextNote, -1) << "the next note lies ahead";
  draw::RenderPlayFrame(chart::ObjectCount + 1);
  EXPECT_EQ(display.presentCount(), presented + 2) << "nothing past the last object";
}

}  // namespace
}  // namespace drawtest
