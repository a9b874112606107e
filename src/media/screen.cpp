/*
 * Takes the display from the settings to a shown 640x480 frame and down again. DXInit makes sure a
 * display is installed, InitDD opens it and fixes the depth, CreateSurfaces builds the drawing
 * surfaces, and PresentFrame adds the overlay and shows ddsBack. That order matters, because each
 * step relies on what the one before left in Screen or in the installed display. CheckLostSurfaces
 * repeats the surface and picture loading after a display loss, and TermDD and ReleaseDirectX undo
 * the set-up.
 */
#include "media/screen.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "core/clock.h"
#include "core/game_state.h"
#include "core/log.h"
#include "core/settings.h"
#include "core/utils.h"
#include "media/bitmap_font.h"
#include "media/input.h"
#include "media/media_hooks.h"
#include "media/sound_device.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/pump.h"
#include "platform/text.h"

namespace media {
namespace {

// Owns the display made by DXInit. SetDisplay receives only a raw pointer, so this must live as
// long as that display is in use; it stays empty when another display was installed beforehand.
std::unique_ptr<platform::Display> g_realDisplay;

// A ScreenColors of 1 gives 16 and 3 gives 32; the result is used only for the log.
int32_t BitsPerPixel() { return (core::Config.ScreenColors + 1) * 8; }

void DrawSysTextOnBack(int32_t x, int32_t y, std::string_view text) {
  FontBMP.DrawText(ddsBack.get(), x, y, text, "sys", 0, 0.0f);
}

// "0.0": one decimal.
std::string FormatOneDecimal(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

// The face of the Font setting at 12 pixels, for text drawn before the game window made its
// fonts.
const platform::TextFont* DefaultFont() {
  // Kept once created, so a later change of the Font setting does not reach it, and the returned
  // pointer stays valid until the program ends. A failed creation is tried again at the next call.
  static std::unique_ptr<platform::TextFont> fallback;
  if (!fallback) fallback = platform::TextFont::Create(platform::FontSpec{.face = core::Config.Font, .height = 12});
  return fallback.get();
}

const platform::TextFont* LogFont() {
  return Screen.MessageLogFont ? Screen.MessageLogFont : DefaultFont();
}

}  // namespace

void DrawMessageLogLines(const std::vector<core::BootLogDrawLine>& lines, platform::Surface* target) {
  platform::Surface* dst = target ? target : ddsBack.get();
  const platform::TextFont* font = LogFont();
  // Without a surface or a font the lines are dropped, as when the log is drawn before
  // CreateSurfaces has run.
  if (!dst || !font) return;
  // The back buffer's own context gets a black text background; a caller's context keeps its own mode.
  const platform::Rgb black{0, 0, 0};
  for (const core::BootLogDrawLine& line : lines) {
    platform::DrawSurfaceText(*dst, *font, platform::Rect{0, line.Top, 640, 480}, line.Text,
                              platform::Rgb{line.R, line.G, line.B},
                              platform::kTextSingleLine | platform::kTextExpandTabs |
                                  platform::kTextWordBreak | platform::kTextNoPrefix,
                              target ? nullptr : &black);
  }
}

// The first second shows the whole text. At 1350 ms n is 350 / 100 = 3 and drop is 2, so "HELLO"
// becomes "LLO". The first character goes at 1200 ms, since n = 1 drops nothing. An empty result
// is what PresentFrame takes as the end of the message.
std::string TrimOverlayMessage(std::string_view text, int32_t elapsedMs) {
  if (elapsedMs <= 1000) return std::string(text);
  const int32_t n = (elapsedMs - 1000) / 100;
  // Without this return, n - 1 would be -1, which as a size_t is huge and would empty the text at
  // once.
  if (n == 0) return std::string(text);
  // Keeps the text from its n-th character on (characters, not bytes).
  const size_t drop = static_cast<size_t>(n - 1);
  const size_t length = platform::Utf8Length(text);
  if (drop >= length) return {};
  // The byte size of the dropped head turns a character count into a byte offset, so the cut never
  // falls inside a multi-byte character.
  const std::string head = platform::Utf8Left(text, drop);
  return std::string(text.substr(head.size()));
}

bool DXInit() {
  core::DebugLog("begin", 1, "DXInit");
  // The display is the window of the real desktop unless a test or a headless run installed
  // its own before start-up.
  if (!platform::DisplayInstalled()) {
    std::string error;
    if (!platform::InitVideo(&error)) {
      core::DebugLog("- Can't create DirectX7 Object.");
      platform::ShowMessageBox("DirectX7 init failed.", "Error", platform::MessageBoxKind::kError);
      std::exit(1);
      return false;
    }
    g_realDisplay = platform::CreateSdlDisplay("quelvatori");
    platform::SetDisplay(g_realDisplay.get());
  }
  core::DebugLog("+ DirectX7 object created.");
  // The sound device's root is opened by the sound layer itself; nothing can fail here.
  core::DebugLog("+ DirectX8 object created.");
  core::DebugLog("+ Succeed.");
  Screen.DXReady = true;
  return true;
}

void SaveWindowRect(bool) {
  Screen.WindowRect.right = 640;
  Screen.WindowRect.bottom = 480;
}

// Only fills Screen.ScreenMode; the display sees it when InitDD passes it to Open. Half size
// counts only in windowed mode.
void SetupWindow() {
  Screen.ScreenMode.windowed = core::Config.ddmode_Windowed;
  Screen.ScreenMode.halfSize = core::Config.ddmode_Windowed && core::Config.ddmode_Windowed_Half;
  Screen.ScreenMode.vsync = !core::Config.NOVSync;
  Screen.ScreenMode.depth = platform::DepthForScreenColors(core::Config.ScreenColors);
}

void InitDD() {
  core::WriteLog("[InitDD]", 1);
  SetupWindow();  // the settings may have changed since the window was sized
  // Surfaces and loaded images take their depth from here, so a changed colour setting reaches
  // them only after another InitDD.
  Screen.ScreenDepth = Screen.ScreenMode.depth;
  platform::Display& display = platform::CurrentDisplay();
  if (!display.Open(Screen.ScreenMode)) {
    core::WriteLog("Error: Can't create DirectDraw object. : " + display.LastError(), -1);
    // Makes CreateSurfaces return without doing anything.
    Screen.DisplayReady = false;
    return;
  }
  Screen.DisplayReady = true;
  display.Show(true);
  core::WriteLog("Display mode changed to 640x480x" + std::to_string(BitsPerPixel()) +
                 " : error = 0");
  // Surfaces live in system memory: there is no video memory to report.
  core::WriteLog("Primary Surface created. VRAM FREE:0", -1);
  Screen.rcBGAClear.right = 256;
  Screen.rcBGAClear.bottom = 256;
}

// Also runs after a lost display, so it replaces existing surfaces. Raw pointers taken from the
// old ones are invalid afterwards.
void CreateSurfaces() {
  if (!Screen.DisplayReady) return;
  core::WriteLog("[CreateSurfaces]", 1);
  ddsBack.reset();
  ddsBGA.reset();
  core::WriteLog("VRAM 0bytes free");
  core::WriteLog("Creating surfaces...");

  ddsBack = platform::Surface::Create(640, 480, Screen.ScreenDepth);
  if (ddsBack) {
    ddsBack->foreColor = platform::Rgb{0, 0, 255};
    ddsBack->fillStyle = 1;
    ddsBack->fillColor = platform::Rgb{0, 0, 128};
    ddsBack->SetColorKey(0);
    // GameWindowFont is null until the game window has made its fonts; DefaultFont then stands in,
    // so that text on the back buffer has a face.
    ddsBack->font = Screen.GameWindowFont;
    if (!Screen.GameWindowFont) {
      core::WriteLog("FONT sets to:" + core::Config.Font);
      ddsBack->font = DefaultFont();
    }
  } else {
    core::WriteLog("Error : can't create back surface : 0");
  }

  ddsBGA = platform::Surface::Create(Screen.BgaWidth, Screen.BgaHeight, Screen.ScreenDepth);
  if (!ddsBGA) core::WriteLog("Error : can't create BGA surface : 0");
  Screen.rcBGA = platform::Rect{0, 0, Screen.BgaWidth, Screen.BgaHeight};
  if (ddsBGA) ddsBGA->BltColorFill(Screen.rcBGA, 0);

  ddsCapture = platform::Surface::Create(640, 480, Screen.ScreenDepth);
  if (ddsCapture) {
    ddsCapture->BltColorFill(Screen.WindowRect, 0);
    ddsCapture->SetColorKey(0);
  }
  ddsPreview = platform::Surface::Create(192, 144, Screen.ScreenDepth);
  core::WriteLog("", -1);
}

// noOverlay hides the message and the frame rate but not the Debug lines. A hidden message is not
// trimmed either, though its age keeps growing, so it may come back already shortened.
void PresentFrame(bool forceNoVSync, bool noOverlay) {
  // 1. the time; 2.-4. the overlay; 5. the yield; 6. the picture; 7. the rectangle back;
  // 8. the joysticks; 9. the frame rate.
  const int32_t now = core::GetTime();

  if (!noOverlay && OnScreenMessage.MessageShown) {
    if (core::GameState == core::kStatePlaying) {
      DrawSysTextOnBack(220, 385, OnScreenMessage.MessageText);
    } else {
      DrawSysTextOnBack(0, 465, OnScreenMessage.MessageText);
    }
    // Trimmed after drawing, so the shorter text first shows in the next frame.
    OnScreenMessage.MessageText = TrimOverlayMessage(OnScreenMessage.MessageText,
                                                     core::NowMs - OnScreenMessage.MessageStartMs);
    if (OnScreenMessage.MessageText.empty()) OnScreenMessage.MessageShown = false;
  }
  if (!noOverlay)
    DrawSysTextOnBack(310, 479 - Screen.SysCharH, "FPS:" + FormatOneDecimal(Screen.FPS));
  if (core::Config.Debug) {
    // Surfaces live in system memory, so both video-memory figures are 0 ("#.0" of 0 is ".0").
    DrawSysTextOnBack(320, 400, "VRAM: .0 / .0");
    DrawSysTextOnBack(320, 410, " MEM: " + core::GetMemoryText());
  }

  platform::PumpMessages();
  if (core::Config.Sleep > 0) {
    platform::SleepMs(static_cast<uint32_t>(core::Config.Sleep));
  }

  if (ddsBack) {
    platform::Display& display = platform::CurrentDisplay();
    // Either the argument or the setting is enough to switch off the wait.
    const bool vsync = !(forceNoVSync || core::Config.NOVSync);
    if (core::Config.DirectBlt) {
      Screen.WindowRect =
          Screen.ScreenMode.windowed ? display.WindowScreenRect() : platform::Rect{0, 0, 640, 480};
    }
    display.Present(*ddsBack, Screen.rcScreenSrc,
                    platform::PresentOptions{.blit = core::Config.DirectBlt, .waitVBlank = vsync});
  }
  // The direct blit may have put desktop coordinates here. CreateSurfaces uses WindowRect as an
  // area of ddsCapture, so it must not keep them.
  Screen.WindowRect = Screen.rcScreenSrc;

  PollJoysticks();

  ++Screen.FpsFrames;
  const int32_t elapsed = now - Screen.FpsLastMs;
  // The rate is averaged over at least 200 ms: 12 frames in 200 ms give 60.0. The threshold also
  // keeps the divisor above zero. The overlay is already drawn by now, so a new figure shows from
  // the next frame on.
  if (elapsed >= 200) {
    Screen.FPS = static_cast<double>(Screen.FpsFrames) * 1000.0 / elapsed;
    Screen.FpsLastMs = now;
    Screen.FpsFrames = 0;
  }
}

// There are three outcomes: true at once while all is well, false after a 50 ms pause for as long
// as the display is lost, and a full reload followed by true on the first call after it returns.
bool CheckLostSurfaces() {
  platform::Display& display = platform::CurrentDisplay();
  const bool ok = display.TestCooperativeLevel();
  if (ok && !Screen.SurfacesLost) return true;
  if (!ok) {
    if (!Screen.SurfacesLost) {
      Screen.SurfacesLost = true;
      // Asked only once per loss. The answer is kept so that only a play paused here is resumed
      // later; one the player had already paused stays paused.
      Screen.PausedForLostDisplay = Hooks.PauseForLostDisplay && Hooks.PauseForLostDisplay();
    }
    platform::PumpMessages();
    platform::SleepMs(50);
    return false;
  }
  Screen.SurfacesLost = false;
  display.RestoreAllSurfaces();
  // The surfaces come first, then the skin and the font that are drawn on them. Song-select images
  // are loaded again only outside play and result.
  CreateSurfaces();
  if (Hooks.ReloadSkin) Hooks.ReloadSkin();
  FontBMP.ReLoadFontConfig();
  if (core::GameState == core::kStatePlaying || core::GameState == core::kStateResult) {
    if (Screen.PausedForLostDisplay && Hooks.ResumeAfterLostDisplay) Hooks.ResumeAfterLostDisplay();
  } else {
    if (Hooks.ReloadSelectImages) Hooks.ReloadSelectImages();
  }
  Screen.PausedForLostDisplay = false;
  return true;
}

// Hides the window first and lets go of the surfaces before the display closes. With DisplayReady
// false, CreateSurfaces does nothing until InitDD succeeds again.
void TermDD() {
  platform::Display& display = platform::CurrentDisplay();
  display.Show(false);
  ddsBack.reset();
  ddsBGA.reset();
  if (Hooks.ReleaseSkinSurfaces) Hooks.ReleaseSkinSurfaces();
  if (Hooks.ReleaseChartImages) Hooks.ReleaseChartImages();
  display.Close();
  Screen.DisplayReady = false;
}

void ReleaseDirectX() {
  TermDD();
  DSQuit();
}

// The installed display is left alone, so a later DXInit finds it and creates no second one.
void ResetScreen() {
  Screen = {};
  ddsBack.reset();
  ddsCapture.reset();
  ddsPreview.reset();
  ddsBGA.reset();
  OnScreenMessage = {};
}

}  // namespace media
