// The built program run as a player runs it: a copy of its folder (the executable and its data
// folder) in a temporary folder, started as its own process on an X server ($DISPLAY, else an
// Xvfb of our own), its window found by its title, its picture read back from the server, keys
// sent to it through XTest and its window closed as a window manager closes it.
#pragma once

#include "support/x11_session.h"

#ifdef KVR_HAVE_XLIB_HEADERS

#include <X11/Xatom.h>
#include <gtest/gtest.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/encode.h"
#include "platform/paths.h"
#include "platform/surface.h"
#include "support/temp_dir.h"

namespace programtest {

using Clock = std::chrono::steady_clock;

inline int64_t MsSince(Clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

inline void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The Xlib calls beyond the forms' session: window attributes, atoms and a client message.
struct XlibMore {
  decltype(&XInternAtom) InternAtom = nullptr;
  decltype(&XSendEvent) SendEvent = nullptr;
  decltype(&XGetWindowAttributes) GetWindowAttributes = nullptr;
  decltype(&XFlush) Flush = nullptr;
  decltype(&XSetErrorHandler) SetErrorHandler = nullptr;

  bool Load(void* lib) {
    auto get = [lib](auto& fn, const char* name) {
      fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
      return fn != nullptr;
    };
    return get(InternAtom, "XInternAtom") && get(SendEvent, "XSendEvent") &&
           get(GetWindowAttributes, "XGetWindowAttributes") && get(Flush, "XFlush") &&
           get(SetErrorHandler, "XSetErrorHandler");
  }
};

// A request on a window that went away (the program ended or made its window again) is an error
// the server reports; Xlib's default handler would end the test process.
inline int gXErrors = 0;
inline int CountXError(::Display*, XErrorEvent*) {
  ++gXErrors;
  return 0;
}

// A pixel of a capture as red, green, blue.
struct Rgb8 {
  int r = 0, g = 0, b = 0;
};
inline Rgb8 PixelAt(const platform::Surface& s, int x, int y) {
  const uint32_t v = s.GetPixel(x, y);
  return {static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>(v & 0xFF)};
}
inline int Luma(Rgb8 c) { return (c.r * 3 + c.g * 6 + c.b) / 10; }

// How many pixels of r are brighter than level.
inline int BrightPixels(const platform::Surface& s, const platform::Rect& r, int level) {
  int n = 0;
  for (int y = std::max(r.top, 0); y < std::min(r.bottom, s.Height()); ++y) {
    for (int x = std::max(r.left, 0); x < std::min(r.right, s.Width()); ++x) n += Luma(PixelAt(s, x, y)) > level;
  }
  return n;
}

// The X server, the program folder and the running program.
class ProgramSession {
 public:
  // False (with why) when no server can be had; the test is then skipped.
  bool Open(std::string* why) {
    if (!x_.Load() || !more_.Load(x_.lib)) {
      *why = "no libX11 or libXtst";
      return false;
    }
    if (!server_.Available()) {
      *why = "no DISPLAY and no Xvfb";
      return false;
    }
    if (!server_.Open()) {
      *why = "Xvfb did not start";
      return false;
    }
    display_ = std::getenv("DISPLAY");
    more_.SetErrorHandler(CountXError);
    xd_ = x_.OpenDisplay(display_.c_str());
    if (!xd_) {
      *why = "cannot connect to " + display_;
      return false;
    }
    return true;
  }

  ~ProgramSession() {
    Kill();
    if (xd_) x_.CloseDisplay(xd_);
  }

  // The program folder: a copy of the built executable and of the build's data folder, without
  // what a player's runs leave there (so every run starts as a first start).
  void MakeProgramFolder(bool withDataFolder = true) {
    namespace fs = std::filesystem;
    root_ = folder_.path();
    fs::copy_file(KVR_PROGRAM, root_ + "/quelvatori");
    if (!withDataFolder) return;
    fs::copy(KVR_DATA_DIR, Data(""), fs::copy_options::recursive);
    for (const char* player : {"kvr_conf.ini", "kvr_keycnf.dat", "debug.txt"}) fs::remove(Data(player));
    for (const char* sub : {"jukelist", "courselist"}) fs::remove_all(Data(sub));
    for (const auto& e : fs::recursive_directory_iterator(Data("demo"))) {
      const std::string ext = e.path().extension().string();
      if (ext == ".ksd" || ext == ".kpd") fs::remove(e.path());
    }
  }

  const std::string& Root() const { return root_; }
  std::string Data(const std::string& name) const { return root_ + "/_kvrfiles" + (name.empty() ? "" : "/" + name); }
  std::string Demo(const std::string& chart) const { return Data("demo/" + chart); }

  // A settings file with the given lines (CR LF ends), as a player's earlier run left it.
  void WriteSettings(const std::string& text) const {
    std::ofstream(Data("kvr_conf.ini"), std::ios::binary) << text;
  }

  // Runs the program as the unprivileged user "nobody" (when the test runs as root and the X
  // server is our own, which takes every local client): the program folder becomes theirs.
  // False when that cannot be done here.
  bool RunAsNobody() {
    if (geteuid() != 0) return true;  // already unprivileged
    if (!server_.Own()) return false;
    asNobody_ = true;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root_)) {
      if (lchown(e.path().c_str(), kNobody, kNobody) != 0) return false;
    }
    return chown(root_.c_str(), kNobody, kNobody) == 0;
  }

  // Starts the program with args; its output goes to files of the program folder.
  void Launch(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
    Start(args, env, root_, true);
  }
  // Starts the program as scripts/run does: no arguments, the working folder from (not the
  // program's own), the player's environment: the display, and none of the SDL drivers the test
  // runs on (a machine without a sound card plays silent, as the program says).
  void LaunchAsRunScript(const std::string& from) { Start({}, {}, from, false); }

 private:
  void Start(const std::vector<std::string>& args, const std::vector<std::string>& env, const std::string& cwd,
             bool testDevices) {
    started_ = Clock::now();
    pid_ = fork();
    if (pid_ == 0) {
      const int out = open((root_ + "/stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int err = open((root_ + "/stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(out, 1);
      dup2(err, 2);
      // By default the program runs from a folder of its own: a relative path on its command
      // line is relative to it.
      if (chdir(cwd.c_str()) != 0) _exit(126);
      if (asNobody_ && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(125);
      setenv("DISPLAY", display_.c_str(), 1);
      unsetenv("SDL_VIDEODRIVER");
      if (testDevices) {
        // A sound device that plays into nothing: the run has sound (so the mixer and the key
        // sounds work) on a machine without a sound card.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("SDL_RENDER_DRIVER", "software", 1);
      } else {
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_RENDER_DRIVER");
      }
      for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
      std::vector<char*> argv;
      const std::string program = root_ + "/quelvatori";
      argv.push_back(const_cast<char*>(program.c_str()));
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(program.c_str(), argv.data());
      _exit(127);
    }
  }

 public:

  // The exit status once the program ended within timeoutMs; nullopt when it is still running
  // (it is then killed).
  std::optional<int> WaitExit(int timeoutMs) {
    if (pid_ <= 0) return lastStatus_ >= 0 ? std::optional<int>(lastStatus_) : std::nullopt;
    const auto t0 = Clock::now();
    while (pid_ > 0 && MsSince(t0) < timeoutMs) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        lastStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return lastStatus_;
      }
      SleepMs(20);
    }
    Kill();
    return std::nullopt;
  }
  bool Running() {
    if (pid_ <= 0) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      lastStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return false;
    }
    return true;
  }
  int LastStatus() const { return lastStatus_; }
  void Kill() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
  }
  int64_t MsSinceLaunch() const { return MsSince(started_); }

  // The top-level window titled title, once it is mapped (within timeoutMs).
  Window WaitWindow(const std::string& title, int timeoutMs) {
    const auto t0 = Clock::now();
    while (MsSince(t0) < timeoutMs && Running()) {
      const Window w = x_.Find(xd_, x_.RootOf(xd_), title);
      if (w != 0) {
        XWindowAttributes a{};
        if (more_.GetWindowAttributes(xd_, w, &a) && a.map_state == IsViewable) return w;
      }
      SleepMs(10);
    }
    return 0;
  }
  // The window's size on the server.
  std::pair<int, int> SizeOf(Window w) {
    XWindowAttributes a{};
    more_.GetWindowAttributes(xd_, w, &a);
    return {a.width, a.height};
  }

  platform::SurfacePtr Capture(Window w, int width = 640, int height = 480) {
    return CaptureRect(w, 0, 0, width, height);
  }
  // A part of the window's picture: (x, y, width, height) of its client area.
  platform::SurfacePtr CaptureRect(Window w, int x, int y, int width, int height) {
    const int errors = gXErrors;
    auto shot = x_.CaptureRect(xd_, w, x, y, width, height);
    return gXErrors == errors ? std::move(shot) : nullptr;
  }

  // Captures until accept() takes one or timeoutMs passes; the last capture either way.
  platform::SurfacePtr CaptureUntil(Window w, const std::function<bool(const platform::Surface&)>& accept,
                                    int timeoutMs, int everyMs = 15) {
    const auto t0 = Clock::now();
    platform::SurfacePtr shot;
    while (MsSince(t0) < timeoutMs && Running()) {
      shot = Capture(w);
      if (shot && accept(*shot)) return shot;
      SleepMs(everyMs);
    }
    return shot;
  }

  void Focus(Window w) {
    x_.SetInputFocus(xd_, w, RevertToParent, CurrentTime);
    x_.Sync(xd_, False);
  }
  void Key(KeySym key, bool press) { x_.PressKey(xd_, key, press); }
  // A player's click at (x, y) of the window: the pointer moves there and rests a few frames
  // (the forms see what it hovers), then the button goes down and up.
  void Click(Window w, int x, int y) {
    x_.MoveTo(xd_, w, x, y);
    SleepMs(120);
    x_.FakeButton(xd_, 1, True, 0);
    x_.Sync(xd_, False);
    SleepMs(60);
    x_.FakeButton(xd_, 1, False, 0);
    x_.Sync(xd_, False);
  }
  void MovePointer(Window w, int x, int y) { x_.MoveTo(xd_, w, x, y); }
  void Tap(KeySym key, int holdMs = 40) {
    Key(key, true);
    SleepMs(holdMs);
    Key(key, false);
  }
  // What a window manager sends when the player clicks the close box.
  void CloseWindow(Window w) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = more_.InternAtom(xd_, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(more_.InternAtom(xd_, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    more_.SendEvent(xd_, w, False, NoEventMask, &e);
    more_.Flush(xd_);
  }

  std::string Read(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  std::string Stderr() const { return Read(root_ + "/stderr.txt"); }

  // Where the screenshots of the runs are kept for people to look at.
  static std::string ShotDir() {
    const std::string dir = platform::ExecutableDir() + "/screenshots";
    std::filesystem::create_directories(dir);
    return dir;
  }
  static void Keep(const platform::Surface* shot, const std::string& name) {
    if (shot) platform::SavePng(*shot, ShotDir() + "/" + name + ".png");
  }

 private:
  x11test::Xlib x_;
  XlibMore more_;
  x11test::XServer server_;
  std::string display_;
  ::Display* xd_ = nullptr;
  testsupport::TempDir folder_;
  std::string root_;
  static constexpr uid_t kNobody = 65534;
  bool asNobody_ = false;
  pid_t pid_ = -1;
  int lastStatus_ = -1;
  Clock::time_point started_ = Clock::now();
};

// The modification time of a file in nanoseconds (0 when it is not there).
inline int64_t MtimeNs(const std::string& path) {
  struct stat st{};
  if (stat(path.c_str(), &st) != 0) return 0;
  return static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

// When the play in window w began, seen from its time display (our skins' place for it), which
// shows zero through the READY intro until the play has run a second: the frame that first shows
// a second was drawn at a second of play and reached the server within a frame, so the start is
// a second and about half a frame before. nullopt when the display never moves. Only a display
// that holds still counts: the loading screen's tiles fall across it as the intro begins, and a
// slow machine may show one of their places for a while.
inline std::optional<Clock::time_point> PlayStartFromTimeDisplay(ProgramSession& session, Window w) {
  const platform::Rect timeDigits{300, 288, 322, 298};
  auto digits = [&] {
    return session.CaptureRect(w, timeDigits.left, timeDigits.top, timeDigits.Width(), timeDigits.Height());
  };
  auto same = [](const platform::Surface* a, const platform::Surface* b) {
    if (!a || !b) return false;
    for (int y = 0; y < a->Height(); ++y) {
      for (int x = 0; x < a->Width(); ++x) {
        if (a->GetPixel(x, y) != b->GetPixel(x, y)) return false;
      }
    }
    return true;
  };
  // Whether the display keeps the picture shot for ms.
  auto holds = [&](const platform::Surface* shot, int ms) {
    const auto t0 = Clock::now();
    while (MsSince(t0) < ms) {
      SleepMs(5);
      if (!same(shot, digits().get())) return false;
    }
    return true;
  };
  const auto t0 = Clock::now();
  platform::SurfacePtr zero;
  while (MsSince(t0) < 40000 && session.Running()) {
    auto now = digits();
    if (!now) {
      SleepMs(2);
      continue;
    }
    if (!zero) {  // zero holds for more than a second once the tiles have fallen
      if (holds(now.get(), 300)) zero = std::move(now);
      continue;
    }
    if (!same(now.get(), zero.get())) {
      const Clock::time_point seen = Clock::now();
      if (holds(now.get(), 100)) return seen - std::chrono::milliseconds(1008);
      continue;
    }
    SleepMs(2);
  }
  return std::nullopt;
}

}  // namespace programtest

#endif
