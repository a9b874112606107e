// The real SDL display in a real X window: present a frame with known content and read the
// window back from the X server. Runs on $DISPLAY when set, else on an Xvfb it starts itself;
// skipped when neither exists.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <dlfcn.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/display.h"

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

#if __has_include(<X11/Xlib.h>) && __has_include(<X11/Xutil.h>)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#define KVR_HAVE_XLIB_HEADERS 1
#endif

namespace platform {
namespace {

#ifdef KVR_HAVE_XLIB_HEADERS

// The few Xlib calls the check needs, loaded at run time so the test binary does not link X11.
struct Xlib {
  void* lib = nullptr;
  decltype(&XOpenDisplay) OpenDisplay = nullptr;
  decltype(&XCloseDisplay) CloseDisplay = nullptr;
  decltype(&XDefaultRootWindow) RootOf = nullptr;
  decltype(&XQueryTree) QueryTree = nullptr;
  decltype(&XFetchName) FetchName = nullptr;
  decltype(&XFree) Free = nullptr;
  decltype(&XGetImage) GetImage = nullptr;
  decltype(&XSync) Sync = nullptr;

  bool Load() {
    lib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return false;
    auto get = [&](auto& fn, const char* name) {
      fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
      return fn != nullptr;
    };
    return get(OpenDisplay, "XOpenDisplay") && get(CloseDisplay, "XCloseDisplay") &&
           get(RootOf, "XDefaultRootWindow") && get(QueryTree, "XQueryTree") &&
           get(FetchName, "XFetchName") && get(Free, "XFree") && get(GetImage, "XGetImage") &&
           get(Sync, "XSync");
  }
  ~Xlib() {
    if (lib) dlclose(lib);
  }
};

// The top-level window whose name is title, searched below root.
Window FindWindow(const Xlib& x, ::Display* d, Window w, const std::string& title) {
  char* name = nullptr;
  if (x.FetchName(d, w, &name) && name) {
    const bool match = title == name;
    x.Free(name);
    if (match) return w;
  }
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!x.QueryTree(d, w, &root, &parent, &children, &count)) return 0;
  Window found = 0;
  for (unsigned int i = 0; i < count && !found; ++i) found = FindWindow(x, d, children[i], title);
  if (children) x.Free(children);
  return found;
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

struct LeakChecksOff {
#ifdef KVR_LSAN
  LeakChecksOff() { __lsan_disable(); }
  ~LeakChecksOff() { __lsan_enable(); }
#endif
};

bool OnPath(const char* program) {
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

TEST(SdlDisplayOnX11, PresentedFrameIsWhatTheServerShows) {
  Xlib x;
  if (!x.Load()) GTEST_SKIP() << "no libX11";
  OwnXvfb xvfb;
  const char* current = std::getenv("DISPLAY");
  if (!current || !*current) {
    if (!OnPath("Xvfb")) GTEST_SKIP() << "no DISPLAY and no Xvfb";
    ASSERT_TRUE(xvfb.Start()) << "Xvfb did not start";
    setenv("DISPLAY", xvfb.display().c_str(), 1);
  }
  // SDL's X11 back end keeps D-Bus and Xlib state until the process ends; not ours to free.
  [[maybe_unused]] LeakChecksOff leaksOff;
  // The test main chose the dummy driver; this test wants the real one.
  ShutdownVideo();
  setenv("SDL_VIDEODRIVER", "x11", 1);
  setenv("SDL_RENDER_DRIVER", "software", 1);

  const std::string title = "kvr-x11-test-" + std::to_string(getpid());
  auto display = CreateSdlDisplay(title);
  const bool opened = display->Open(DisplayMode{.windowed = true, .vsync = false, .depth = PixelDepth::k16});
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  ASSERT_TRUE(opened) << display->LastError();
  display->Show(true);

  // Known content: red left half, blue right half, a green square at (100, 100)-(200, 200).
  auto back = Surface::Create(640, 480, PixelDepth::k16);
  back->BltColorFill(Rect{0, 0, 320, 480}, RgbToRaw(PixelDepth::k16, {255, 0, 0}));
  back->BltColorFill(Rect{320, 0, 640, 480}, RgbToRaw(PixelDepth::k16, {0, 0, 255}));
  back->BltColorFill(Rect{100, 100, 200, 200}, RgbToRaw(PixelDepth::k16, {0, 255, 0}));

  ::Display* xd = x.OpenDisplay(nullptr);
  ASSERT_NE(xd, nullptr);
  const Window window = FindWindow(x, xd, x.RootOf(xd), title);
  ASSERT_NE(window, 0u) << "the game window is not on the server";

  struct Probe {
    int x, y;
    unsigned long rgb;
  };
  const Probe probes[] = {{10, 10, 0xFF0000}, {630, 470, 0x0000FF}, {150, 150, 0x00FF00},
                          {319, 300, 0xFF0000}, {320, 300, 0x0000FF}};
  bool matched = false;
  std::string seen;
  // The server shows the frame once it has processed the upload: present again until it does.
  for (int attempt = 0; attempt < 50 && !matched; ++attempt) {
    ASSERT_TRUE(display->Present(*back, Rect{}, PresentOptions{.waitVBlank = false}));
    x.Sync(xd, False);
    XImage* image = x.GetImage(xd, window, 0, 0, 640, 480, AllPlanes, ZPixmap);
    if (!image) continue;
    matched = true;
    seen.clear();
    for (const Probe& p : probes) {
      const unsigned long v = XGetPixel(image, p.x, p.y) & 0xFFFFFF;
      seen += std::to_string(p.x) + "," + std::to_string(p.y) + "=" + std::to_string(v) + " ";
      matched &= v == p.rgb;
    }
    XDestroyImage(image);
  }
  EXPECT_TRUE(matched) << seen;
  x.CloseDisplay(xd);
  display->Close();
  ShutdownVideo();
}

#else

TEST(SdlDisplayOnX11, PresentedFrameIsWhatTheServerShows) { GTEST_SKIP() << "no Xlib headers"; }

#endif

}  // namespace
}  // namespace platform
