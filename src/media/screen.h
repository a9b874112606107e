// The 640 x 480 game screen: start-up of the display, the surfaces every screen composes on,
// frame presentation (the one place the game yields to the message queue), recovery after a
// lost display, and shut-down.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/log.h"
#include "platform/display.h"
#include "platform/surface.h"
#include "platform/ttf.h"

namespace media {

// --- Screen state -----------------------------------------------------------------------------

struct ScreenState {
  bool DXReady = false;
  bool DisplayReady = false;           // the display device exists (InitDD succeeded)
  platform::DisplayMode ScreenMode{};  // chosen by SetupWindow, opened by InitDD
  platform::PixelDepth ScreenDepth = platform::PixelDepth::k16;

  platform::Rect WindowRect{};
  platform::Rect rcScreenSrc{0, 0, 640, 480};
  platform::Rect rcBGA{};
  platform::Rect rcBGAClear{};

  // The BGA area and the "sys" font cell, written by the skin reader.
  int32_t BgaWidth = 0;
  int32_t BgaHeight = 0;
  uint8_t SysCharW = 0;
  uint8_t SysCharH = 0;

  bool SurfacesLost = false;
  // Set when the lost display paused a running play, so that recovery resumes only that pause
  // (never a pause of the player's own or a chart stop).
  bool PausedForLostDisplay = false;

  double FPS = 0;
  int32_t FpsFrames = 0;
  int32_t FpsLastMs = 0;

  // Fonts of the game window: the back buffer's text font and the message-log font. Filled by
  // the game window when it makes its fonts; until then a default face is used.
  const platform::TextFont* GameWindowFont = nullptr;
  const platform::TextFont* MessageLogFont = nullptr;
};
inline ScreenState Screen{};

// The surfaces every screen composes on.
inline platform::SurfacePtr ddsBack;     // 640 x 480, every frame is composed here
inline platform::SurfacePtr ddsCapture;  // 640 x 480 copy of the screen for transitions
inline platform::SurfacePtr ddsPreview;  // 192 x 144 song-select preview
inline platform::SurfacePtr ddsBGA;      // BgaWidth x BgaHeight BGA composition

// The one-line status message shown over presented frames.
struct OnScreenMessageState {
  bool MessageShown = false;
  std::string MessageText;
  int32_t MessageStartMs = 0;
};
inline OnScreenMessageState OnScreenMessage{};

// The steps of the layers above (lost-display pause and reloads, releases at shut-down, the end
// of the program) are the hooks of media/media_hooks.h.

// --- Operations ------------------------------------------------------------------------------

bool DXInit();
void SaveWindowRect(bool unused);
void SetupWindow();
void InitDD();
void CreateSurfaces();
void PresentFrame(bool forceNoVSync, bool noOverlay);
bool CheckLostSurfaces();
void TermDD();
void ReleaseDirectX();

// The overlay message after elapsedMs since it was set, one frame's trimming applied: past one
// second it loses its first n - 1 characters, n = (elapsed - 1000) \ 100; so at 1250 ms a
// message loses one character per frame, at 1350 ms two.
std::string TrimOverlayMessage(std::string_view text, int32_t elapsedMs);

// Draws laid-out message-log lines on target (the back buffer when nullptr) in the message-log
// font.
void DrawMessageLogLines(const std::vector<core::BootLogDrawLine>& lines, platform::Surface* target);

// Back to the start-up state (tests); drops every surface.
void ResetScreen();

}  // namespace media
