// A real X server for the tests of real windows: $DISPLAY when set, else an Xvfb of our own; the
// few Xlib and XTest calls the tests need, loaded at run time so the test binaries link neither;
// a window's picture read back from the server; pointer and key events sent through XTest.
#pragma once

#if __has_include(<X11/Xlib.h>) && __has_include(<X11/Xutil.h>)
#define KVR_HAVE_XLIB_HEADERS 1

// Ours before Xlib's: its macros (None, Status, Bool...) would rewrite our names.
#include "platform/display.h"
#include "platform/surface.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <type_traits>

#if defined(__SANITIZE_ADDRESS__)
#define KVR_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KVR_LSAN 1
#endif
#endif
#ifdef KVR_LSAN
#include <sanitizer/lsan_interface.h>
#endif

namespace x11test {

using FakeMotionFn = int (*)(::Display*, int screen, int x, int y, unsigned long delay);
using FakeButtonFn = int (*)(::Display*, unsigned int button, Bool press, unsigned long delay);
using FakeKeyFn = int (*)(::Display*, unsigned int keycode, Bool press, unsigned long delay);

struct Xlib {
  void* lib = nullptr;
  void* tst = nullptr;
  decltype(&XOpenDisplay) OpenDisplay = nullptr;
  decltype(&XCloseDisplay) CloseDisplay = nullptr;
  decltype(&XDefaultRootWindow) RootOf = nullptr;
  decltype(&XQueryTree) QueryTree = nullptr;
  decltype(&XFetchName) FetchName = nullptr;
  decltype(&XFree) Free = nullptr;
  decltype(&XGetImage) GetImage = nullptr;
  decltype(&XSync) Sync = nullptr;
  decltype(&XKeysymToKeycode) KeysymToKeycode = nullptr;
  decltype(&XSetInputFocus) SetInputFocus = nullptr;
  decltype(&XTranslateCoordinates) TranslateCoordinates = nullptr;
  // From libXtst.
  FakeMotionFn FakeMotion = nullptr;
  FakeButtonFn FakeButton = nullptr;
  FakeKeyFn FakeKey = nullptr;

  // Both libraries: a player's clicks and keys can be sent.
  bool Load() { return LoadXlib() && LoadXTest(); }

  // The Xlib calls alone: finding windows and reading them back.
  bool LoadXlib() {
    lib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return false;
    return Get(lib, OpenDisplay, "XOpenDisplay") && Get(lib, CloseDisplay, "XCloseDisplay") &&
           Get(lib, RootOf, "XDefaultRootWindow") && Get(lib, QueryTree, "XQueryTree") &&
           Get(lib, FetchName, "XFetchName") && Get(lib, Free, "XFree") &&
           Get(lib, GetImage, "XGetImage") && Get(lib, Sync, "XSync") &&
           Get(lib, KeysymToKeycode, "XKeysymToKeycode") &&
           Get(lib, SetInputFocus, "XSetInputFocus") &&
           Get(lib, TranslateCoordinates, "XTranslateCoordinates");
  }
  // The XTest calls, for a player's clicks and keys.
  bool LoadXTest() {
    tst = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!tst) return false;
    return Get(tst, FakeMotion, "XTestFakeMotionEvent") && Get(tst, FakeButton, "XTestFakeButtonEvent") &&
           Get(tst, FakeKey, "XTestFakeKeyEvent");
  }
  ~Xlib() {
    if (tst) dlclose(tst);
    if (lib) dlclose(lib);
  }

  // The window whose name is title, searched below w.
  Window Find(::Display* d, Window w, const std::string& title) const {
    char* name = nullptr;
    if (FetchName(d, w, &name) && name) {
      const bool match = title == name;
      Free(name);
      if (match) return w;
    }
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!QueryTree(d, w, &root, &parent, &children, &count)) return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && !found; ++i) found = Find(d, children[i], title);
    if (children) Free(children);
    return found;
  }

  // The window's client area as the server shows it, as an XRGB surface.
  platform::SurfacePtr Capture(::Display* d, Window w, int width, int height) const {
    return CaptureRect(d, w, 0, 0, width, height);
  }
  // A part of it: (x, y, width, height) of the client area.
  platform::SurfacePtr CaptureRect(::Display* d, Window w, int x, int y, int width, int height) const {
    Sync(d, False);
    XImage* image = GetImage(d, w, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height),
                             AllPlanes, ZPixmap);
    if (!image) return nullptr;
    auto out = platform::Surface::Create(width, height, platform::PixelDepth::k32);
    for (int j = 0; j < height; ++j) {
      for (int i = 0; i < width; ++i) out->SetPixel(i, j, static_cast<uint32_t>(XGetPixel(image, i, j) & 0xFFFFFF));
    }
    XDestroyImage(image);
    return out;
  }

  // A left click at (x, y) of the window.
  void Click(::Display* d, Window w, int x, int y) const {
    int rx = 0, ry = 0;
    Window child = 0;
    TranslateCoordinates(d, w, RootOf(d), x, y, &rx, &ry, &child);
    FakeMotion(d, -1, rx, ry, 0);
    FakeButton(d, 1, True, 0);
    FakeButton(d, 1, False, 0);
    Sync(d, False);
  }

  void MoveTo(::Display* d, Window w, int x, int y) const {
    int rx = 0, ry = 0;
    Window child = 0;
    TranslateCoordinates(d, w, RootOf(d), x, y, &rx, &ry, &child);
    FakeMotion(d, -1, rx, ry, 0);
    Sync(d, False);
  }

  void PressKey(::Display* d, KeySym key, bool press) const {
    FakeKey(d, KeysymToKeycode(d, key), press ? True : False, 0);
    Sync(d, False);
  }

 private:
  template <typename Fn>
  static bool Get(void* from, Fn& fn, const char* name) {
    fn = reinterpret_cast<Fn>(dlsym(from, name));
    return fn != nullptr;
  }
};

inline bool OnPath(const char* program) {
  const char* path = std::getenv("PATH");
  std::string rest = path ? path : "";
  while (!rest.empty()) {
    const size_t colon = rest.find(':');
    const std::string dir = rest.substr(0, colon);
    if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    if (colon == std::string::npos) break;
    rest = rest.substr(colon + 1);
  }
  return false;
}

// An Xvfb of our own, on a display it picks and reports through -displayfd when it is ready.
class OwnXvfb {
 public:
  bool Start() {
    int fds[2];
    if (pipe(fds) != 0) return false;
    pid_ = fork();
    if (pid_ < 0) return false;
    if (pid_ == 0) {
      close(fds[0]);
      // The server outlives a test killed by its timeout: it must not hold the test's output open.
      const int devnull = open("/dev/null", O_WRONLY);
      if (devnull >= 0) {
        dup2(devnull, 1);
        dup2(devnull, 2);
      }
      const std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x600x24", "-nolisten",
             "tcp", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number.push_back(c);  // blocks until ready
    close(fds[0]);
    if (number.empty()) return false;
    display_ = ":" + number;
    return true;
  }
  ~OwnXvfb() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// The server a test runs on: the one $DISPLAY names, else our own Xvfb for as long as this lives
// ($DISPLAY names it meanwhile, and nothing after it: a later test in the process looks again).
class XServer {
 public:
  XServer() = default;
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;
  ~XServer() {
    if (ownDisplay_) unsetenv("DISPLAY");
  }

  static bool DisplaySet() {
    const char* current = std::getenv("DISPLAY");
    return current && *current;
  }
  // Whether there is a server to run on, or one to start.
  bool Available() const { return DisplaySet() || OnPath("Xvfb"); }
  // Starts our Xvfb when $DISPLAY names none and points $DISPLAY at it; false when it did not start.
  bool Open() {
    if (DisplaySet()) return true;
    if (!xvfb_.Start()) return false;
    setenv("DISPLAY", xvfb_.display().c_str(), 1);
    ownDisplay_ = true;
    return true;
  }
  // The server is our own Xvfb (which takes every local client).
  bool Own() const { return ownDisplay_; }

 private:
  OwnXvfb xvfb_;
  bool ownDisplay_ = false;
};

// SDL's X11 back end keeps D-Bus and Xlib state until the process ends; not ours to free.
struct LeakChecksOff {
#ifdef KVR_LSAN
  LeakChecksOff() { __lsan_disable(); }
  ~LeakChecksOff() { __lsan_enable(); }
#endif
};

// The test main chose SDL's dummy video driver: the next window opens on the X server, drawn by
// the software renderer. The test puts SDL_VIDEODRIVER back to "dummy" once its window is open.
inline void UseX11Video() {
  platform::ShutdownVideo();
  setenv("SDL_VIDEODRIVER", "x11", 1);
  setenv("SDL_RENDER_DRIVER", "software", 1);
}

}  // namespace x11test

#endif
