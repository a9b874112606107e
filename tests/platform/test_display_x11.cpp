// The real SDL display in a real X window: present a frame with known content and read the
// window back from the X server. Runs on $DISPLAY when set, else on an Xvfb it starts itself;
// skipped when neither exists.
#include <gtest/gtest.h>

#include <string>

#include "platform/display.h"
#include "support/x11_session.h"

namespace platform {
namespace {

#ifdef KVR_HAVE_XLIB_HEADERS

TEST(SdlDisplayOnX11, PresentedFrameIsWhatTheServerShows) {
  x11test::Xlib x;
  if (!x.LoadXlib()) GTEST_SKIP() << "no libX11";
  x11test::XServer server;
  if (!server.Available()) GTEST_SKIP() << "no DISPLAY and no Xvfb";
  ASSERT_TRUE(server.Open()) << "Xvfb did not start";
  [[maybe_unused]] x11test::LeakChecksOff leaksOff;
  x11test::UseX11Video();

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
  const Window window = x.Find(xd, x.RootOf(xd), title);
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
