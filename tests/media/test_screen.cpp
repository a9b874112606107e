/*
 * Drives the screen through start-up, presenting, overlay text, a lost display and shutdown, and
 * reads the results back as pixels, counters and log lines. Most tests start the screen through
 * the fixture, change core::Config, a hook or the back buffer, call PresentFrame, and inspect the
 * last frame of an in-memory display. Time comes from a test clock that moves when a test advances
 * it or the code under test sleeps, so timing results are exact. Screen, core::Config, the hooks
 * and the dds surfaces are globals, so a test that runs its scenario more than once resets the
 * screen before starting again. The trimming rule and GrayBlt are checked directly, without the
 * fixture.
 */
#include "media/screen.h"

#include <gtest/gtest.h>

#include "core/core_hooks.h"
#include "core/game_state.h"
#include "media/gray_blt.h"
#include "media/media_hooks.h"
#include "media/sound_device.h"
#include "platform/audio_device.h"
#include "media/screen_fixture.h"

namespace media {
namespace {

using platform::PixelDepth;
using platform::Rect;
using namespace screentest;

// True when a glyph of the test font starts at (x, y) of the last frame shown.
bool GlyphAt(const platform::MemoryDisplay& d, int32_t x, int32_t y) {
  const platform::Surface* f = d.LastFrame();
  // Red with white to its right marks a glyph's top left corner. Before the first present there is
  // no frame, and the result is false.
  return f && f->GetPixel(x, y) == 0xFF0000u && f->GetPixel(x + 1, y) == 0xFFFFFFu;
}

// Searches the full 640 pixel width for red, from row top up to but not including row bottom. It
// reads the last frame without a null check, so a frame must have been presented first.
bool AnyGlyphInRows(const platform::MemoryDisplay& d, int32_t top, int32_t bottom) {
  const platform::Surface* f = d.LastFrame();
  for (int32_t y = top; y < bottom; ++y)
    for (int32_t x = 0; x < 640; ++x)
      if (f->GetPixel(x, y) == 0xFF0000u) return true;
  return false;
}

TEST_F(ScreenTest, StartUpMakesTheSurfacesInTheDisplayDepth) {
  // A value of 1 means 16 bits per pixel and 3 means 32, which is the (colors + 1) * 8 in the log
  // line below: 2 * 8 = 16 and 4 * 8 = 32.
  for (int colors : {1, 3}) {
    SCOPED_TRACE(colors);
    ResetScreen();
    StartScreen(colors);
    const PixelDepth depth = colors == 3 ? PixelDepth::k32 : PixelDepth::k16;
    EXPECT_TRUE(Screen.DXReady);
    EXPECT_TRUE(display.IsOpen());
    EXPECT_EQ(display.Mode().depth, depth);
    EXPECT_EQ(ddsBack->Depth(), depth);
    EXPECT_EQ(ddsBack->Bounds(), Rect({0, 0, 640, 480}));
    EXPECT_EQ(ddsBack->ColorKey(), 0u);
    EXPECT_EQ(ddsCapture->Bounds(), Rect({0, 0, 640, 480}));
    EXPECT_EQ(ddsCapture->ColorKey(), 0u);
    EXPECT_EQ(ddsPreview->Bounds(), Rect({0, 0, 192, 144}));
    EXPECT_EQ(ddsBGA, nullptr) << "the BGA size is 0 x 0 until a skin is read";
    EXPECT_EQ(Screen.rcBGAClear, Rect({0, 0, 256, 256}));
    EXPECT_EQ(Screen.WindowRect, Rect({0, 0, 640, 480}));
    EXPECT_TRUE(LogHas("Display mode changed to 640x480x" + std::to_string((colors + 1) * 8) + " : error = 0"));
    EXPECT_TRUE(LogHas("Error : can't create BGA surface"));
  }
  // With a size set by hand, a second CreateSurfaces makes the BGA surface that start-up could not
  // make, and rcBGA takes the same size.
  Screen.BgaWidth = 256;
  Screen.BgaHeight = 192;
  CreateSurfaces();
  ASSERT_NE(ddsBGA, nullptr);
  EXPECT_EQ(Screen.rcBGA, Rect({0, 0, 256, 192}));
}

TEST_F(ScreenTest, HalfWindowAndFullScreenModes) {
  core::Config.ddmode_Windowed = true;
  core::Config.ddmode_Windowed_Half = true;
  core::Config.NOVSync = true;
  SetupWindow();
  EXPECT_TRUE(Screen.ScreenMode.windowed);
  EXPECT_TRUE(Screen.ScreenMode.halfSize);
  EXPECT_FALSE(Screen.ScreenMode.vsync);
  // The half-size option stays true here, so the check shows that SetupWindow combines both
  // options instead of copying one.
  core::Config.ddmode_Windowed = false;
  SetupWindow();
  EXPECT_FALSE(Screen.ScreenMode.halfSize) << "half size is a window's";
}

TEST_F(ScreenTest, PresentShowsTheBackBufferAndRestoresTheWindowRect) {
  StartScreen();
  ddsBack->BltColorFill(Rect{0, 0, 10, 10}, platform::RgbToRaw(PixelDepth::k16, {0, 255, 0}));
  // The arguments are forceNoVSync and noOverlay. Without the overlay the frame holds only what
  // the test drew.
  PresentFrame(false, true);
  // Stops the test if nothing was shown, because the next line reads the last frame through its
  // pointer.
  ASSERT_EQ(display.presentCount(), 1);
  EXPECT_EQ(display.LastFrame()->GetPixel(5, 5), 0x00FF00u);
  EXPECT_EQ(display.vblankWaits(), 1);
  EXPECT_EQ(Screen.WindowRect, Screen.rcScreenSrc);

  core::Config.NOVSync = true;
  PresentFrame(false, true);
  // The count stays at 1 while frames go on being shown, so turning vsync off skips the wait and
  // not the present.
  EXPECT_EQ(display.vblankWaits(), 1);
  core::Config.NOVSync = false;
  PresentFrame(true, true);
  EXPECT_EQ(display.vblankWaits(), 1) << "forceNoVSync";

  // A window has no flip chain: without the blit path nothing is shown, the game goes on.
  core::Config.DirectBlt = false;
  PresentFrame(false, true);
  // The first three calls were shown; the fourth, with DirectBlt off, added nothing.
  EXPECT_EQ(display.presentCount(), 3);
}

TEST_F(ScreenTest, SleepAfterTheYield) {
  StartScreen();
  struct Row {
    int32_t sleep;
    uint32_t advance;
  };
  // The clock moves by exactly the configured sleep, so Sleep = 0 must cost no time at all.
  for (const Row& r : {Row{0, 0}, Row{15, 15}, Row{7, 7}}) {
    core::Config.Sleep = r.sleep;
    const uint32_t before = clock.NowMs();
    PresentFrame(false, true);
    EXPECT_EQ(clock.NowMs() - before, r.advance) << r.sleep;
  }
}

TEST_F(ScreenTest, FramesPerSecondOverWindowsOf200Ms) {
  StartScreen();
  core::InitTimer();  // time 0 from here
  // 10 ms frames: the 20th frame closes the first window of 200 ms: 20 frames / 0.2 s.
  for (int i = 1; i <= 19; ++i) {
    clock.Advance(10);
    PresentFrame(false, true);
  }
  // After 19 frames only 190 ms have passed, so no window has closed and the rate is still its
  // starting 0.
  EXPECT_EQ(Screen.FPS, 0);
  clock.Advance(10);
  PresentFrame(false, true);
  EXPECT_DOUBLE_EQ(Screen.FPS, 100);
  // Then 25 ms frames: a window closes at the first frame 200 ms or more after the last one.
  for (int i = 0; i < 7; ++i) {
    // Seven frames make 175 ms, so the old rate of 100 stands. The eighth reaches 200 ms and gives
    // 8 / 0.2 s = 40.
    clock.Advance(25);
    PresentFrame(false, true);
  }
  EXPECT_DOUBLE_EQ(Screen.FPS, 100);
  clock.Advance(25);
  PresentFrame(false, true);
  EXPECT_DOUBLE_EQ(Screen.FPS, 40);
  // A long stall counts as one slow window.
  clock.Advance(1000);
  PresentFrame(false, true);
  // One frame in 1000 ms gives 1 / 1.0 s = 1.
  EXPECT_DOUBLE_EQ(Screen.FPS, 1);
}

// The rows fit this rule: with n the full hundreds of ms beyond 1000, the first n - 1 characters
// go. At 1199 ms n is 1 and nothing goes; at 1350 ms n is 3 and two go; at 1600 ms n is 6 and all
// five go.
TEST(OverlayMessage, TrimmingRule) {
  struct Row {
    int32_t elapsed;
    const char* before;
    const char* after;
  };
  const Row rows[] = {
      {0, "HELLO", "HELLO"},     {1000, "HELLO", "HELLO"}, {1099, "HELLO", "HELLO"},
      {1199, "HELLO", "HELLO"},  {1200, "HELLO", "ELLO"},  {1350, "HELLO", "LLO"},
      {1500, "HELLO", "O"},      {1600, "HELLO", ""},      {90000, "HELLO", ""},
      {1300, "\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86", "\xE3\x81\x86"},  // characters, not bytes
  };
  for (const Row& r : rows) EXPECT_EQ(TrimOverlayMessage(r.before, r.elapsed), r.after) << r.elapsed;
}

TEST_F(ScreenTest, OverlayMessageAndFpsOverTime) {
  StartScreen();
  LoadSysFont();
  Screen.SysCharH = 6;
  core::InitTimer();
  // The message starts at time 0, the value InitTimer has just given the clock, so its age equals
  // the time advanced from here.
  OnScreenMessage = {true, "HELLO", 0};

  // Whole for the first 1.2 s, drawn at (0, 465) outside play, the FPS at (310, 473).
  clock.Advance(1150);
  PresentFrame(false, false);
  EXPECT_TRUE(GlyphAt(display, 0, 465));
  EXPECT_TRUE(GlyphAt(display, 310, 473));
  EXPECT_EQ(OnScreenMessage.MessageText, "HELLO");

  // During play it stands at (220, 385); from 1.2 s it loses characters from its front.
  core::GameState = core::kStatePlaying;
  // Wipes the back buffer, so that glyphs left from the earlier frame can't spoil the next checks.
  ddsBack->BltColorFill(Rect{}, 0);
  clock.Advance(50);
  PresentFrame(false, false);
  EXPECT_TRUE(GlyphAt(display, 220, 385));
  // With a character height of 6 the old message line covered rows 465 to 470. The range stops
  // before the FPS line at 473, which is still drawn.
  EXPECT_FALSE(AnyGlyphInRows(display, 465, 471));
  EXPECT_EQ(OnScreenMessage.MessageText, "ELLO");

  // The trimming repeats on the shortened text every frame, faster the longer it stands.
  clock.Advance(150);  // 1350 ms: n = 3, two characters per frame
  PresentFrame(false, false);
  // Two characters go from the stored "ELLO", not from the first text, so this differs from the
  // table above, where "HELLO" at 1350 ms gives "LLO".
  EXPECT_EQ(OnScreenMessage.MessageText, "LO");
  PresentFrame(false, false);
  EXPECT_EQ(OnScreenMessage.MessageText, "");
  // Trimming away the last character also switches the message off.
  EXPECT_FALSE(OnScreenMessage.MessageShown);

  // noOverlay draws neither and leaves the message alone.
  OnScreenMessage = {true, "HELLO", 0};
  ddsBack->BltColorFill(Rect{}, 0);
  PresentFrame(false, true);
  EXPECT_FALSE(AnyGlyphInRows(display, 0, 480));
  EXPECT_EQ(OnScreenMessage.MessageText, "HELLO");
}

TEST_F(ScreenTest, DebugAddsTheMemoryLines) {
  StartScreen();
  LoadSysFont();
  core::Config.Debug = true;
  // noOverlay is true, yet the lines appear: they depend on Config.Debug and not on that argument.
  PresentFrame(false, true);
  EXPECT_TRUE(AnyGlyphInRows(display, 400, 406));
  EXPECT_TRUE(AnyGlyphInRows(display, 410, 416));
}

// One situation in which the display is lost. Play is resumed only if the loss itself paused it,
// and the song select images are reloaded only in state 0.
struct LostCase {
  const char* name;
  int32_t state;
  bool pausedPlay;  // the lost display found a running, unpaused play
  bool expectResume;
  bool expectSelectImages;
};

TEST_F(ScreenTest, LostDisplayPausesAndRecovers) {
  const LostCase cases[] = {
      {"play running", 3, true, true, false},
      {"play already paused by the player", 3, false, false, false},
      {"result screen", 5, false, false, false},
      {"song select", 0, false, false, true},
  };
  for (const LostCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Screen and font state outlive a pass of the loop, so both are cleared before the next case
    // starts.
    ResetScreen();
    ResetBitmapFont();
    StartScreen();
    LoadSysFont();
    int pauses = 0, resumes = 0, skins = 0, selects = 0;
    core::GameState = c.state;
    // Returns whether a running play was paused, which decides about the resume later. The hooks
    // capture this pass's counters by reference, so each pass has to set them anew.
    Hooks.PauseForLostDisplay = [&] {
      ++pauses;
      return c.pausedPlay;
    };
    Hooks.ResumeAfterLostDisplay = [&] { ++resumes; };
    Hooks.ReloadSkin = [&] { ++skins; };
    Hooks.ReloadSelectImages = [&] { ++selects; };

    EXPECT_TRUE(CheckLostSurfaces());
    display.SetLost(true);
    const uint32_t before = clock.NowMs();
    EXPECT_FALSE(CheckLostSurfaces());
    EXPECT_FALSE(CheckLostSurfaces());
    EXPECT_EQ(clock.NowMs() - before, 100u) << "50 ms per lost frame";
    EXPECT_EQ(pauses, 1) << "paused on the first lost frame only";
    EXPECT_TRUE(Screen.SurfacesLost);

    // A colour other than 0, so that reading 0 after the recovery proves the surface is new and
    // not the old one kept.
    ddsBack->BltColorFill(Rect{}, 0x1234);
    display.SetLost(false);
    EXPECT_TRUE(CheckLostSurfaces());
    EXPECT_FALSE(Screen.SurfacesLost);
    EXPECT_EQ(ddsBack->GetPixel(0, 0), 0u) << "surfaces made again";
    EXPECT_EQ(skins, 1);
    EXPECT_NE(FontBMP.Font("sys"), nullptr);
    EXPECT_EQ(resumes, c.expectResume ? 1 : 0);
    EXPECT_EQ(selects, c.expectSelectImages ? 1 : 0);
    EXPECT_FALSE(Screen.PausedForLostDisplay);
    // Another call on a working display must not repeat the recovery, so the skin count stays at
    // 1.
    EXPECT_TRUE(CheckLostSurfaces());
    EXPECT_EQ(skins, 1);
  }
}

TEST_F(ScreenTest, ShutDownReleasesWhatItOwns) {
  StartScreen();
  // Pulled audio needs no sound card, so DSInit succeeds and there is a device for ReleaseDirectX
  // to release.
  OpenAudioOutput = [](std::string*) { return platform::OpenPulledAudio(); };
  ASSERT_TRUE(DSInit(0));
  int skins = 0, charts = 0;
  Hooks.ReleaseSkinSurfaces = [&] { ++skins; };
  Hooks.ReleaseChartImages = [&] { ++charts; };
  ReleaseDirectX();
  EXPECT_EQ(ddsBack, nullptr);
  EXPECT_NE(ddsCapture, nullptr) << "capture and preview go with the process";
  EXPECT_NE(ddsPreview, nullptr);
  EXPECT_FALSE(display.IsOpen());
  EXPECT_FALSE(display.visible());
  EXPECT_EQ(skins + charts, 2);
  EXPECT_FALSE(DSObject) << "the sound device goes too";
  CreateSurfaces();  // without a display: nothing
  EXPECT_EQ(ddsBack, nullptr);
  PresentFrame(false, false);  // no back buffer: nothing shown, nothing breaks
}

TEST_F(ScreenTest, MessageLogLinesOnTheBackBuffer) {
  // Uses 32 bits per pixel, so the raw back buffer pixels below can be compared with 0xRRGGBB
  // values directly.
  StartScreen(3);
  WireHooks();
  ASSERT_TRUE(core::Hooks.DrawBootLog);
  core::Config.Debug = true;
  // The line is the text, its colour 0, 255, 255 and its top row 12. That is why cyan must appear
  // and rows 0 to 11 must stay black.
  core::Hooks.DrawBootLog({{"LOG", 0, 255, 255, 12}}, nullptr);
  bool cyan = false, above = false;
  for (int32_t y = 0; y < 480; ++y)
    for (int32_t x = 0; x < 640; ++x) {
      const uint32_t p = ddsBack->GetPixel(x, y);
      if (p != 0 && y < 12) above = true;
      if (p == 0x00FFFFu) cyan = true;
    }
  EXPECT_TRUE(cyan);
  EXPECT_FALSE(above);
}

TEST(GrayBlt, GreysInPlaceAndAcrossDepths) {
  auto s = platform::Surface::Create(3, 1, PixelDepth::k32);
  s->SetPixel(0, 0, 0xFF0000);
  s->SetPixel(1, 0, 0x102030);
  s->SetPixel(2, 0, 0xFFFFFF);
  GrayBlt(*s, 3, 1, *s);
  EXPECT_EQ(s->GetPixel(0, 0), 0x555555u);  // (255 + 0 + 0) / 3 = 85
  // (16 + 32 + 48) / 3 = 32, which is 0x20.
  EXPECT_EQ(s->GetPixel(1, 0), 0x202020u);
  EXPECT_EQ(s->GetPixel(2, 0), 0xFFFFFFu);

  auto d = platform::Surface::Create(2, 2, PixelDepth::k16);
  // The source is 3 x 1 and the target 2 x 2, so only 2 x 1 pixels are written and row 1 keeps its
  // 0. The source is grey already, and greying 85, 85, 85 again gives 85.
  GrayBlt(*s, 640, 480, *d);  // cut to both surfaces
  EXPECT_EQ(d->GetPixel(0, 0), platform::RgbToRaw(PixelDepth::k16, {85, 85, 85}));
  EXPECT_EQ(d->GetPixel(0, 1), 0u);
}

}  // namespace
}  // namespace media
