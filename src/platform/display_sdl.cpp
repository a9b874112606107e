// The real display: one SDL window, one renderer, one streaming texture the size of the
// picture. Full screen is the desktop's full screen with the 4:3 picture letterboxed.
#include <SDL.h>

#include <atomic>
#include <string>

#include "platform/display.h"
#include "platform/platform_hooks.h"

namespace platform {
namespace {

// Owns the window, renderer and texture. Present uploads the picture to the texture, which Repaint
// can then draw again without the back buffer. Once lost_ is set, both refuse to draw until
// RestoreAllSurfaces or a new Open clears it.
class SdlDisplay final : public Display {
 public:
  explicit SdlDisplay(std::string_view title) : title_(title) {}
  ~SdlDisplay() override { Close(); }

  bool Open(const DisplayMode& mode) override {
    // Makes reopening in another mode start from nothing; after a failure the display simply stays
    // closed.
    Close();
    mode_ = mode;
    std::string error;
    if (!InitVideo(&error)) {
      error_ = error;
      return false;
    }
    const int w = mode.windowed && mode.halfSize ? 320 : 640;
    const int h = mode.windowed && mode.halfSize ? 240 : 480;
    // The window starts hidden, so after each Open it takes a call to Show to make it visible.
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (!mode.windowed) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, w,
                               h, flags);
    if (!window_) {
      error_ = SDL_GetError();
      return false;
    }
    Uint32 rflags = SDL_RENDERER_ACCELERATED | (mode.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    renderer_ = SDL_CreateRenderer(window_, -1, rflags);
    // Falls back to software drawing when no accelerated renderer can be made.
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
      error_ = SDL_GetError();
      Close();
      return false;
    }
    vsync_ = mode.vsync;
    // The half-size window shrinks the picture: smooth it rather than drop every other line.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // SDL keeps this pointer, so Close must remove the watch before the object goes away.
    SDL_AddEventWatch(&SdlDisplay::WatchResets, this);
    watching_ = true;
    lost_ = false;
    return true;
  }

  // May be called repeatedly, since each handle is tested and then cleared. The hook runs first,
  // while window and renderer still exist for whoever draws into them. Then the texture goes
  // before its renderer, and the renderer before its window.
  void Close() override {
    if (window_ && Hooks.OnNativeWindowClosing) Hooks.OnNativeWindowClosing();
    if (watching_) SDL_DelEventWatch(&SdlDisplay::WatchResets, this);
    watching_ = false;
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
  }

  bool IsOpen() const override { return renderer_ != nullptr; }
  const DisplayMode& Mode() const override { return mode_; }

  bool Present(const Surface& back, const Rect& srcIn, const PresentOptions& options) override {
    if (!renderer_ || lost_) return false;
    Rect src = srcIn;
    if (src.IsZero()) src = back.Bounds();
    // ConvertToXrgb trusts its rectangle, so one reaching outside the buffer must be turned away
    // here.
    if (src.left < 0 || src.top < 0 || src.left >= src.right || src.top >= src.bottom ||
        src.right > back.Width() || src.bottom > back.Height()) {
      return false;
    }
    if (mode_.windowed && !options.blit) return false;  // no flip chain in a window
    // The texture matches the source size, not the window's, and is made again only when that size
    // changes. It is created after Open set the scaling hint, which SDL reads at texture creation.
    if (!texture_ || textureW_ != src.Width() || textureH_ != src.Height()) {
      if (texture_) SDL_DestroyTexture(texture_);
      texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                   src.Width(), src.Height());
      if (!texture_) return false;
      textureW_ = src.Width();
      textureH_ = src.Height();
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) {
      lost_ = true;  // the renderer lost its textures
      return false;
    }
    // SDL gives the pitch in bytes while the converter counts pixels: 2560 bytes are 640 pixels.
    ConvertToXrgb(back, src, static_cast<uint32_t*>(pixels), pitch / 4);
    SDL_UnlockTexture(texture_);
    // The renderer's setting is touched only when the wish differs from the last one, not on every
    // frame.
    if (options.waitVBlank != vsync_) {
      SDL_RenderSetVSync(renderer_, options.waitVBlank ? 1 : 0);
      vsync_ = options.waitVBlank;
    }
    if (!DrawPicture()) return false;
    SDL_RenderPresent(renderer_);
    return true;
  }

  bool Repaint(const std::function<void()>& overlay) override {
    if (!renderer_ || lost_) return false;
    if (!DrawPicture()) return false;
    // Drawn after the picture and before the present, so the overlay lies on top in the same
    // frame.
    if (overlay) overlay();
    SDL_RenderPresent(renderer_);
    return true;
  }

  NativeWindow Native() const override {
    const bool shown = window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_SHOWN) != 0;
    return NativeWindow{window_, renderer_, shown};
  }

  bool TestCooperativeLevel() override { return renderer_ != nullptr && !lost_; }

  bool RestoreAllSurfaces() override {
    if (!renderer_) return false;
    // Textures do not survive a device reset: make it again on the next present.
    if (texture_) SDL_DestroyTexture(texture_);
    // Until the next Present uploads a picture, Repaint shows plain black.
    texture_ = nullptr;
    lost_ = false;
    return true;
  }

  Rect WindowScreenRect() override {
    if (!window_) return Rect{};
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    SDL_GetWindowSize(window_, &w, &h);
    return Rect{x, y, x + w, y + h};
  }

  void SetTitle(std::string_view title) override {
    // Kept even without a window, so the next Open creates its window with this title.
    title_ = title;
    if (window_) SDL_SetWindowTitle(window_, title_.c_str());
  }

  void Show(bool visible) override {
    if (!window_) return;
    visible ? SDL_ShowWindow(window_) : SDL_HideWindow(window_);
  }

  std::string LastError() const override { return error_; }

 private:
  // Black, then the last uploaded picture letterboxed into the window.
  bool DrawPicture() {
    // Clearing every time keeps the bars beside the picture black, as SDL does not promise the old
    // contents after a present.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    // Having no picture yet counts as success, so an overlay can still appear over black.
    if (!texture_) return true;
    int ow = 0, oh = 0;
    // Measured in the renderer's pixels, which can differ from the window size on high-density
    // screens.
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    const Rect d = LetterboxRect(textureW_, textureH_, ow, oh);
    const SDL_Rect dst{d.left, d.top, d.Width(), d.Height()};
    return SDL_RenderCopy(renderer_, texture_, nullptr, &dst) == 0;
  }

  // SDL may call a watch from whichever thread adds the event, so this only raises the atomic flag
  // and leaves texture work to RestoreAllSurfaces. SDL ignores a watch's return value.
  static int WatchResets(void* self, SDL_Event* e) {
    if (e->type == SDL_RENDER_DEVICE_RESET || e->type == SDL_RENDER_TARGETS_RESET) {
      static_cast<SdlDisplay*>(self)->lost_ = true;
    }
    return 0;
  }

  std::string title_;
  std::string error_;
  DisplayMode mode_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int32_t textureW_ = 0;
  int32_t textureH_ = 0;
  bool vsync_ = true;
  bool watching_ = false;
  std::atomic<bool> lost_{false};
};

}  // namespace

bool InitVideo(std::string* error) {
  // A running subsystem gains no second reference, which is why one quit in ShutdownVideo matches
  // the start made here.
  if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (error) *error = SDL_GetError();
    return false;
  }
  // Without a desktop SDL falls back to drivers whose windows nobody sees; a player's program
  // would then run unseen. Those count only when asked for by name (tests, headless tools).
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  const bool unseen = driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0);
  // With SDL_VIDEODRIVER set to dummy the start succeeds; with it unset or empty, ending up on
  // dummy is a failure.
  if (unseen && (!asked || !*asked)) {
    // Undoes the start, so a later call tries afresh instead of finding video already running.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (error) {
      const char* x = SDL_getenv("DISPLAY");
      *error = x && *x ? std::string("the display ") + x + " cannot be opened"
                       : std::string("no desktop to show a window on (DISPLAY and WAYLAND_DISPLAY are not set)");
    }
    return false;
  }
  return true;
}

void ShutdownVideo() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void ShowMouseCursor(bool visible) {
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void SetWaitCursor(bool wait) {
  // The busy pointer exists only while it is shown, so none outlives the video subsystem.
  static SDL_Cursor* busy = nullptr;
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
    // SDL frees its cursors when video stops, so the old pointer is dropped without being freed
    // again.
    busy = nullptr;
    return;
  }
  if (wait) {
    // Repeated waits reuse the one cursor; if it cannot be made, the pointer stays as it was.
    if (!busy) busy = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_WAIT);
    if (busy) SDL_SetCursor(busy);
    return;
  }
  // The default pointer is set first, so the busy one is no longer in use when freed.
  SDL_SetCursor(SDL_GetDefaultCursor());
  if (busy) SDL_FreeCursor(busy);
  busy = nullptr;
}

std::unique_ptr<Display> CreateSdlDisplay(std::string_view title) {
  return std::make_unique<SdlDisplay>(title);
}

}  // namespace platform
