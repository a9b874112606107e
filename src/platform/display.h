// The visible screen: where the finished back buffer is shown. The real display is an SDL
// window with a renderer and one streaming texture; the in-memory display keeps the last
// frame for tests and headless runs and can simulate a lost display.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/surface.h"

namespace platform {

struct DisplayMode {
  bool windowed = false;
  bool halfSize = false;  // windowed only: a 320 x 240 window showing the 640 x 480 picture
  bool vsync = true;      // the renderer waits for the vertical blank on every present
  PixelDepth depth = PixelDepth::k16;
};

// The window's native objects (SDL_Window*, SDL_Renderer*) as opaque pointers, for the form views
// that draw into the same window; both null while no window is open (and for the memory display).
struct NativeWindow {
  void* window = nullptr;
  void* renderer = nullptr;
  bool shown = false;  // the window is on the screen (a dialog in a hidden one would never end)
};

struct PresentOptions {
  // True: the picture is blitted to the window. False: it is flipped, which only a full
  // screen has; a windowed display without the blit path shows nothing.
  bool blit = true;
  bool waitVBlank = true;
};

class Display {
 public:
  virtual ~Display() = default;

  // Opens (or reopens in a new mode) the window or the memory screen. False on failure.
  virtual bool Open(const DisplayMode& mode) = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  virtual const DisplayMode& Mode() const = 0;

  // Shows src of the back buffer, scaled into the window with its aspect kept.
  // False when nothing was shown (closed, lost, a rectangle outside the buffer, no flip chain).
  virtual bool Present(const Surface& back, const Rect& src, const PresentOptions& options) = 0;

  // Shows the last presented picture again (black before the first), with overlay drawn over it
  // just before the frame is shown: the form views draw a dialog over the game or the menu.
  // False when nothing was shown (closed, lost).
  virtual bool Repaint(const std::function<void()>& overlay) = 0;
  virtual NativeWindow Native() const { return {}; }

  // The cooperative-level test: false while the display is lost.
  virtual bool TestCooperativeLevel() = 0;
  // Brings the display back after a loss; false while it cannot be restored yet.
  virtual bool RestoreAllSurfaces() = 0;

  // The window's client area in screen coordinates (the destination of the picture).
  virtual Rect WindowScreenRect() = 0;
  virtual void SetTitle(std::string_view title) = 0;
  virtual void Show(bool visible) = 0;
  // Why the last Open failed.
  virtual std::string LastError() const = 0;
};

// Keeps the last presented frame as XRGB8888 pixels (whatever the back buffer's depth).
class MemoryDisplay final : public Display {
 public:
  bool Open(const DisplayMode& mode) override;
  void Close() override;
  bool IsOpen() const override { return open_; }
  const DisplayMode& Mode() const override { return mode_; }
  bool Present(const Surface& back, const Rect& src, const PresentOptions& options) override;
  bool Repaint(const std::function<void()>& overlay) override;
  bool TestCooperativeLevel() override { return !lost_; }
  bool RestoreAllSurfaces() override { return !lost_; }
  Rect WindowScreenRect() override;
  void SetTitle(std::string_view title) override { title_ = title; }
  void Show(bool visible) override { visible_ = visible; }
  std::string LastError() const override { return {}; }

  // Simulates losing the display (true) and getting it back (false).
  void SetLost(bool lost) { lost_ = lost; }

  // The last frame shown, as XRGB8888; nullptr before the first present.
  const Surface* LastFrame() const { return frame_.get(); }
  int presentCount() const { return presents_; }
  int repaintCount() const { return repaints_; }
  int vblankWaits() const { return vblankWaits_; }
  const std::string& title() const { return title_; }
  // Called with every frame shown (tests that follow an animation frame by frame).
  std::function<void(const Surface& frame)> onPresent;
  bool visible() const { return visible_; }

 private:
  DisplayMode mode_;
  bool open_ = false;
  bool lost_ = false;
  bool visible_ = false;
  int presents_ = 0;
  int repaints_ = 0;
  int vblankWaits_ = 0;
  std::string title_;
  SurfacePtr frame_;
};

// The SDL window and renderer. The window is made by Open and belongs to the display.
std::unique_ptr<Display> CreateSdlDisplay(std::string_view title);

// The busy (hourglass) mouse pointer over the window, or the normal one.
void SetWaitCursor(bool wait);
// Shows or hides the mouse pointer over the window (the game window hides it; the menu shows it).
void ShowMouseCursor(bool visible);

// Starts SDL's video subsystem (the real display needs it); false with SDL's reason.
bool InitVideo(std::string* error);
// Stops it again (at exit; every SDL display must be closed first).
void ShutdownVideo();

// The display the game presents to. Until one is set, a process-wide MemoryDisplay.
Display& CurrentDisplay();
void SetDisplay(Display* display);  // nullptr restores the process-wide MemoryDisplay
bool DisplayInstalled();            // a display was set

// Converts src of a surface to XRGB8888 rows (the streaming texture's format on every depth).
// dst has room for src.Width() pixels per row at dstPitchPixels.
void ConvertToXrgb(const Surface& back, const Rect& src, uint32_t* dst, int32_t dstPitchPixels);

// The largest rectangle of the picture's aspect centred in a client area of w x h.
Rect LetterboxRect(int32_t pictureW, int32_t pictureH, int32_t clientW, int32_t clientH);

}  // namespace platform
