// A real X server for the forms' window tests: $DISPLAY when set, else an Xvfb of our own; the few
// Xlib and XTest calls the tests need, loaded at run time so the test binary links neither; a
// window's picture read back from the server; pointer and key events sent through XTest.
#pragma once

#if __has_include(<X11/Xlib.h>) && __has_include(<X11/Xutil.h>)
#define KVR_HAVE_XLIB_HEADERS 1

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

#include "platform/surface.h"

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
  FakeMotionFn FakeMotion = nullptr;
  FakeButtonFn FakeButton = nullptr;
  FakeKeyFn FakeKey = nullptr;

  bool Load() {
    lib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    tst = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!lib || !tst) return false;
    auto get = [](void* from, auto& fn, const char* name) {
      fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(from, name));
      return fn != nullptr;
    };
    return get(lib, OpenDisplay, "XOpenDisplay") && get(lib, CloseDisplay, "XCloseDisplay") &&
           get(lib, RootOf, "XDefaultRootWindow") && get(lib, QueryTree, "XQueryTree") &&
           get(lib, FetchName, "XFetchName") && get(lib, Free, "XFree") &&
           get(lib, GetImage, "XGetImage") && get(lib, Sync, "XSync") &&
           get(lib, KeysymToKeycode, "XKeysymToKeycode") &&
           get(lib, SetInputFocus, "XSetInputFocus") &&
           get(lib, TranslateCoordinates, "XTranslateCoordinates") &&
           get(tst, FakeMotion, "XTestFakeMotionEvent") &&
           get(tst, FakeButton, "XTestFakeButtonEvent") && get(tst, FakeKey, "XTestFakeKeyEvent");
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
    Sync(d, False);
    XImage* image = GetImage(d, w, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                             AllPlanes, ZPixmap);
    if (!image) return nullptr;
    auto out = platform::Surface::Create(width, height, platform::PixelDepth::k32);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) out->SetPixel(x, y, static_cast<uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF));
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
};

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

}  // namespace x11test

#endif
