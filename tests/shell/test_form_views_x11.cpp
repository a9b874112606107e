// The forms drawn for real: the start-up menu in an X window (its own Xvfb when DISPLAY is unset),
// a screenshot of each page and of the key dialog kept in the build folder, the Japanese labels
// checked as glyphs, and a player's clicks and keys sent through XTest: a setting changed, the key
// dialog opened, a key bound from the game's input poll, and the start button pressed.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <type_traits>

#include "platform/display.h"
#include "platform/encode.h"
#include "platform/paths.h"
#include "shell/app_main.h"
#include "shell/form_views.h"
#include "shell/search_paths.h"
#include "shell_fixture.h"
#include "support/x11_session.h"

namespace {

#ifdef KVR_HAVE_XLIB_HEADERS

using enum shell::MenuControl;

// A crop of a screenshot: how many pixels are dark (text ink on the light form), and the crop's
// pixels as text ink (1) or not (0), to compare two labels.
struct Ink {
  int dark = 0;
  std::string mask;
};

Ink InkOf(const platform::Surface& shot, const platform::Rect& r) {
  Ink ink;
  for (int32_t y = std::max(r.top, 0); y < std::min(r.bottom, shot.Height()); ++y) {
    for (int32_t x = std::max(r.left, 0); x < std::min(r.right, shot.Width()); ++x) {
      const uint32_t v = shot.GetPixel(x, y);
      const int lum = static_cast<int>(((v >> 16) & 0xFF) + ((v >> 8) & 0xFF) + (v & 0xFF)) / 3;
      const bool dark = lum < 110;
      ink.dark += dark;
      ink.mask.push_back(dark ? '1' : '0');
    }
  }
  return ink;
}

class FormViewsOnX11 : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    platform::SetSystemClock(nullptr);  // the real window runs on the real clock
    platform::SetInputBackend(nullptr);  // and the real keyboard (SDL's key events)
    platform::SetMessageBoxSink(nullptr);
    // SDL's video on the X server: $DISPLAY, else an Xvfb of our own.
    if (!x.Load()) GTEST_SKIP() << "no libX11 or libXtst";
    if (!server.Available()) GTEST_SKIP() << "no DISPLAY and no Xvfb";
    ASSERT_TRUE(server.Open()) << "Xvfb did not start";
    StartVideo();
  }
  void TearDown() override {
    CloseMenuWindow();
    ShellTest::TearDown();
  }

  // Runs the menu's loop until done() or 20 seconds of real time: a loaded machine may take
  // seconds to hand a click on; only a failure waits that long.
  bool StepUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      shell::StepStartupMenu();
      if (done()) return true;
      platform::WaitForEvents(5);
    }
    return done();
  }
  // A player answers the boxes that open now with Enter: at a box's fourth frame atFourthFrame
  // runs (a screenshot) and Enter goes down; it comes up at least two frames and 100 ms later, so
  // that press and release reach the forms in different frames also on a loaded machine (ImGui
  // sees a key only so); a box still open 30 frames after a press gets Enter again. frames
  // counts the boxes' frames.
  void AnswerBoxesWithEnter(int& frames, std::function<void()> atFourthFrame = nullptr) {
    using std::chrono::steady_clock;
    frames = 0;
    shell::OnModalFrame = [this, &frames, atFourthFrame, down = false, downFrame = 0,
                           downAt = steady_clock::time_point{}]() mutable {
      ++frames;
      if (frames == 4 && atFourthFrame) atFourthFrame();
      if (!down && frames >= 4 && (downFrame == 0 || frames - downFrame >= 30)) {
        x.PressKey(xd, XK_Return, true);
        down = true;
        downFrame = frames;
        downAt = steady_clock::now();
      } else if (down && frames - downFrame >= 2 && steady_clock::now() - downAt >= std::chrono::milliseconds(100)) {
        x.PressKey(xd, XK_Return, false);
        down = false;
      }
      if (frames == 3000) ADD_FAILURE() << "the box was not answered";
    };
  }
  // The boxes are left alone again; Enter is up, should a box have closed before its release.
  void StopAnsweringBoxes() {
    shell::OnModalFrame = nullptr;
    x.PressKey(xd, XK_Return, false);
  }
  // A few frames so that the server shows the latest one.
  void Settle() {
    for (int i = 0; i < 4; ++i) {
      shell::StepStartupMenu();
      platform::WaitForEvents(2);
    }
  }
  platform::SurfacePtr Shot(const std::string& name) {
    Settle();
    auto shot = x.Capture(xd, window, 640, 480);
    if (shot) platform::SavePng(*shot, shotDir + "/" + name + ".png");
    return shot;
  }
  void ClickItem(std::string_view name) {
    const auto r = shell::ViewItemRect(name);
    ASSERT_TRUE(r.has_value()) << name;
    x.Click(xd, window, (r->left + r->right) / 2, (r->top + r->bottom) / 2);
  }

  void StartVideo() {
    x11test::UseX11Video();
    std::string error;
    const bool video = platform::InitVideo(&error);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_TRUE(video) << error;
    shotDir = platform::ExecutableDir() + "/screenshots";
    std::filesystem::create_directories(shotDir);
  }
  // The game's window on the server, the menu shown in it.
  void OpenMenuWindow() {
    display = platform::CreateSdlDisplay("quelvatori");
    platform::SetDisplay(display.get());
    ASSERT_TRUE(display->Open(platform::DisplayMode{.windowed = true, .vsync = false})) << display->LastError();
    shell::ShowMenu();
    display->Show(true);
    Settle();
    xd = x.OpenDisplay(nullptr);
    ASSERT_NE(xd, nullptr);
    window = x.Find(xd, x.RootOf(xd), "quelvatori startup menu");
    ASSERT_NE(window, 0u) << "the menu's window is not on the server";
    x.SetInputFocus(xd, window, RevertToParent, CurrentTime);
    x.MoveTo(xd, window, 320, 470);
  }
  // Types c as a keyboard whose layout has it would: a key code without symbols gets c's keysym
  // (0x1000000 + its code point) for the moment, is pressed and released, and is emptied again.
  // The release follows the press at once (the text comes from the press alone): a key held
  // while a loaded machine draws a few frames would repeat.
  bool TypeCharacter(char32_t c) {
    auto get = [&](auto& fn, const char* name) {
      fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(x.lib, name));
      return fn != nullptr;
    };
    decltype(&XDisplayKeycodes) displayKeycodes = nullptr;
    decltype(&XGetKeyboardMapping) getMapping = nullptr;
    decltype(&XChangeKeyboardMapping) changeMapping = nullptr;
    if (!get(displayKeycodes, "XDisplayKeycodes") || !get(getMapping, "XGetKeyboardMapping") ||
        !get(changeMapping, "XChangeKeyboardMapping")) {
      return false;
    }
    int low = 0, high = 0;
    displayKeycodes(xd, &low, &high);
    int code = 0;
    for (int k = high; k >= low && code == 0; --k) {
      int perCode = 0;
      KeySym* syms = getMapping(xd, static_cast<KeyCode>(k), 1, &perCode);
      bool empty = true;
      for (int i = 0; syms && i < perCode; ++i) empty &= syms[i] == NoSymbol;
      if (syms) x.Free(syms);
      if (empty) code = k;
    }
    if (code == 0) return false;
    KeySym sym[2] = {static_cast<KeySym>(0x1000000 | c), static_cast<KeySym>(0x1000000 | c)};
    changeMapping(xd, code, 2, sym, 1);
    x.Sync(xd, False);
    Settle();  // SDL reads the new mapping
    x.FakeKey(xd, static_cast<unsigned>(code), True, 0);
    x.FakeKey(xd, static_cast<unsigned>(code), False, 0);
    x.Sync(xd, False);
    Settle();  // SDL reads the key while the mapping still holds c
    sym[0] = sym[1] = NoSymbol;
    changeMapping(xd, code, 2, sym, 1);
    x.Sync(xd, False);
    return true;
  }

  void CloseMenuWindow() {
    if (xd) x.CloseDisplay(xd);
    xd = nullptr;
    shell::ShutdownFormViews();
    if (display) display->Close();
    display.reset();
    platform::SetDisplay(nullptr);
    platform::ShutdownVideo();
  }

  [[maybe_unused]] x11test::LeakChecksOff leaksOff;
  x11test::XServer server;
  std::unique_ptr<platform::Display> display;
  x11test::Xlib x;
  ::Display* xd = nullptr;
  Window window = 0;
  std::string shotDir;
};

TEST_F(FormViewsOnX11, MenuPagesAndKeyDialogDrawAndAnswerAPlayer) {

  // A first start with a few skins, one juke list, and a search-path list to show.
  shell::Select.UpdateSkinList = [] {
    return std::vector<shell::SkinChoice>{{core::DataPath() + "/kvr_scr.brd", "KVR STANDARD"},
                                          {core::DataPath() + "/default.brd", "DEFAULT 7KEYS"},
                                          {core::DataPath() + "/default_dp.brd", "DEFAULT DOUBLE PLAY"}};
  };
  shell::Select.UpdateJukeList = [] { return 0; };
  temp.Write("_kvrfiles/kvr_searchdir.txt",
             platform::Utf8ToCp932("// 検索フォルダ\r\n<CURRENTDIR>/demo\r\n#/home/player/譜面/古い曲\r\n/home/player/BMS/新曲\r\n"));
  core::LoadConfig();
  shell::MenuLoad();
  shell::WireMenuHooks();
  shell::WireFormViews();
  media::InitDI_Keyboard(platform::kGameWindow);

  ASSERT_NO_FATAL_FAILURE(OpenMenuWindow());

  // Every fixed text of the forms has its glyph in the face the views loaded.
  EXPECT_TRUE(shell::MissingGlyphs().empty()) << shell::FormFontFile();

  // Each page: a click on its button, then its screenshot.
  std::vector<platform::SurfacePtr> pages;
  for (int page = 0; page < 4; ++page) {
    SCOPED_TRACE("page " + std::to_string(page));
    ClickItem("optFrChg(" + std::to_string(page) + ")");
    ASSERT_TRUE(StepUntil([&] { return shell::frmMenu.page == page; }));
    x.MoveTo(xd, window, 320, 470);  // off every tooltip
    pages.push_back(Shot("menu_page" + std::to_string(page)));
    ASSERT_NE(pages.back(), nullptr);
  }

  // The Japanese labels are drawn as glyphs: the page buttons' three-character captions carry
  // ink, and each carries different ink (boxes or one fallback glyph would look alike).
  std::set<std::string> masks;
  for (int i : {0, 2, 3}) {  // メイン, スキン, その他
    const auto r = shell::ViewItemRect("optFrChg(" + std::to_string(i) + ")");
    ASSERT_TRUE(r.has_value());
    const Ink ink = InkOf(*pages[0], platform::Rect{r->left + 4, r->top + 3, r->right - 4, r->bottom - 3});
    EXPECT_GT(ink.dark, 25) << "page button " << i;
    masks.insert(ink.mask);
  }
  EXPECT_EQ(masks.size(), 3u);
  // A Japanese check box caption on page 0 and the folder names of page 1 show ink too.
  for (auto [page, item] : {std::pair{0, "chkNoSmooth"}, std::pair{1, "lstSPath(1)"}, std::pair{2, "cmbSkinMap(1)"}}) {
    SCOPED_TRACE(item);
    ClickItem("optFrChg(" + std::to_string(page) + ")");
    ASSERT_TRUE(StepUntil([&] { return shell::frmMenu.page == page; }));
    Settle();
    const auto r = shell::ViewItemRect(item);
    ASSERT_TRUE(r.has_value());
    EXPECT_GT(InkOf(*x.Capture(xd, window, 640, 480), *r).dark, 40);
  }

  // A tooltip, as a player resting the pointer on a box sees it.
  ClickItem("optFrChg(0)");
  ASSERT_TRUE(StepUntil([] { return shell::frmMenu.page == 0; }));
  {
    const auto r = shell::ViewItemRect("chkNoWait");
    ASSERT_TRUE(r.has_value());
    x.MoveTo(xd, window, r->left + 8, (r->top + r->bottom) / 2);
    for (int i = 0; i < 60; ++i) {  // ImGui shows a tooltip after the pointer rests a moment
      shell::StepStartupMenu();
      platform::WaitForEvents(10);
    }
    Shot("menu_tooltip");
    x.MoveTo(xd, window, 320, 470);
  }

  // Removing a search path asks first, in the window: the question is answered with Enter.
  temp.Write("_kvrfiles/jukelist/新曲.kvl", "kvr_juke");
  ClickItem("optFrChg(1)");
  ASSERT_TRUE(StepUntil([] { return shell::frmMenu.page == 1; }));
  ClickItem("lstSPath(2)");
  ASSERT_TRUE(StepUntil([] { return shell::frmMenu.lstSPathIndex == 2; }));
  int modalFrames = 0;
  AnswerBoxesWithEnter(modalFrames, [&] {
    auto shot = x.Capture(xd, window, 640, 480);
    if (shot) platform::SavePng(*shot, shotDir + "/message_box.png");
  });
  ClickItem("cmdAdd(1)");
  EXPECT_TRUE(StepUntil([] { return shell::frmMenu.lstSPath.size() == 2; }));
  StopAnsweringBoxes();
  EXPECT_GE(modalFrames, 4);
  EXPECT_FALSE(std::filesystem::exists(core::DataPath() + "/jukelist/新曲.kvl"));
  EXPECT_EQ(shell::DefaultStartGameCalls, 0);  // the Enter was the box's, not the start button's
  Settle();

  // The scan with no chart in the search paths: the song select's "No BMSs" box over the menu,
  // which waits with its controls disabled until the box is answered.
  bool sawBusyMenu = false;
  AnswerBoxesWithEnter(modalFrames, [&] {
    sawBusyMenu = shell::frmMenu.busy && !shell::StateOf(cmdNorm).enabled &&
                  shell::ViewItemRect("msgbox.ok").has_value();
    auto shot = x.Capture(xd, window, 640, 480);
    if (shot) platform::SavePng(*shot, shotDir + "/scan_no_charts.png");
  });
  shell::Select.UpdateJukeList = shell::UpdateJukeLists;  // the song select's own, for the scan
  ClickItem("cmdSStart");
  EXPECT_TRUE(StepUntil([&] { return modalFrames >= 4 && !shell::frmMenu.busy; }));
  StopAnsweringBoxes();
  EXPECT_TRUE(sawBusyMenu);
  EXPECT_TRUE(shell::StateOf(cmdNorm).enabled);
  EXPECT_EQ(temp.Read("_kvrfiles/kvr_searchdir.txt"),
            platform::Utf8ToCp932("// 検索フォルダ\r\n\r\n<CURRENTDIR>/demo\r\n#/home/player/譜面/古い曲\r\n"));
  shell::Select.UpdateJukeList = [] { return 0; };
  Settle();

  // A setting changed by a click: windowed mode, which turns DirectBlt on with it.
  ClickItem("optFrChg(3)");
  ASSERT_TRUE(StepUntil([] { return shell::frmMenu.page == 3; }));
  ClickItem("chkWindowed");
  EXPECT_TRUE(StepUntil([] { return core::Config.ddmode_Windowed; }));
  EXPECT_TRUE(core::Config.DirectBlt);
  EXPECT_TRUE(shell::StateOf(chkDirectBlt).checked);

  // The key dialog: opened by its button, a function picked on its picture, a key bound.
  ClickItem("cmdKeyCfg");
  ASSERT_TRUE(StepUntil([] { return shell::frmKeyCnf.visible; }));
  Settle();
  const auto dialog = shell::ViewItemRect("frmKeyCnf");
  ASSERT_TRUE(dialog.has_value());
  const shell::KeyPicture& p2key1 = *shell::KeyPictureOf(21);
  x.Click(xd, window, dialog->left + (p2key1.rect.left + p2key1.rect.right) / 2,
          dialog->top + (p2key1.rect.top + p2key1.rect.bottom) / 2);
  EXPECT_TRUE(StepUntil([] { return shell::frmKeyCnf.CurrentKeyFunction == 21; }));
  x.MoveTo(xd, window, 630, 475);
  Shot("key_dialog");
  // "A" is scan code 30: it reaches the dialog through the game's poll, not ImGui.
  x.PressKey(xd, XK_a, true);
  x.PressKey(xd, XK_a, false);
  EXPECT_TRUE(StepUntil([] { return shell::frmKeyCnf.EditKeyMap[30] == 21; }));
  EXPECT_EQ(shell::frmKeyCnf.lstKeyList[9], "21\t[30][49]");
  Shot("key_dialog_bound");
  ClickItem("cmdOK");
  ASSERT_TRUE(StepUntil([] { return !shell::frmKeyCnf.visible; }));
  EXPECT_EQ(core::KeyMap[30], 21);
  EXPECT_EQ(std::filesystem::file_size(core::KeyConfigFilePath()), 802u);

  // Start: the start sequence runs (here the default one, which returns at once).
  Settle();  // the dialog's window leaves the screen
  ClickItem("cmdNorm");
  EXPECT_TRUE(StepUntil([] { return shell::DefaultStartGameCalls == 1; }));
  EXPECT_TRUE(shell::frmMenu.GameStarted);

  CloseMenuWindow();
}

// Texts beyond ImGui's Japanese glyph set (its common kanji): a folder name in the search-path
// list and the missing-data-folder box with its "同梱" show their glyphs, not the fallback mark.
TEST_F(FormViewsOnX11, TextsBeyondTheCommonKanjiShowTheirGlyphs) {
  const std::string folder = "/home/player/BMS/鰯と鮃の梱包";
  temp.Write("_kvrfiles/kvr_searchdir.txt", platform::Utf8ToCp932(folder + "\r\n"));
  shell::Select.UpdateSkinList = [] { return std::vector<shell::SkinChoice>{}; };
  core::LoadConfig();
  shell::MenuLoad();
  shell::WireMenuHooks();
  shell::WireFormViews();
  for (std::string_view text : {std::string_view(folder), std::string_view(shell::kNoDataFolderText), std::string_view("鰹")}) {
    ASSERT_FALSE(shell::MissingGlyphsOf({text}).empty()) << text << ": only common kanji";
  }
  ASSERT_NO_FATAL_FAILURE(OpenMenuWindow());

  ClickItem("optFrChg(1)");
  ASSERT_TRUE(StepUntil([] { return shell::frmMenu.page == 1; }));
  const auto shot = Shot("menu_rare_kanji");
  EXPECT_TRUE(shell::MissingGlyphsOf({folder}).empty());
  const auto r = shell::ViewItemRect("lstSPath(0)");
  ASSERT_TRUE(r.has_value() && shot);
  EXPECT_GT(InkOf(*shot, *r).dark, 100);

  // A kanji typed into a text box (the player's name here, a folder's path in the browser) gets
  // its glyph in the frame that shows it.
  ClickItem("optFrChg(0)");
  ASSERT_TRUE(StepUntil([] { return shell::frmMenu.page == 0; }));
  ClickItem("txtUserName");
  Settle();
  ASSERT_TRUE(TypeCharacter(U'鰹')) << "the X server has no free key code";
  EXPECT_TRUE(StepUntil([] { return shell::StateOf(txtUserName).text == "Default鰹"; }))
      << shell::StateOf(txtUserName).text;
  EXPECT_TRUE(shell::MissingGlyphsOf({"鰹"}).empty());
  Shot("menu_typed_kanji");

  // The box, in the window as every box once the window is there; Enter answers it.
  int modalFrames = 0;
  bool glyphsThere = false;
  AnswerBoxesWithEnter(modalFrames, [&] {
    glyphsThere = shell::MissingGlyphsOf({shell::kNoDataFolderText}).empty();
    auto box = x.Capture(xd, window, 640, 480);
    if (box) platform::SavePng(*box, shotDir + "/message_box_rare_kanji.png");
  });
  platform::SetMessageBoxSink(nullptr);
  platform::ShowMessageBox(shell::kNoDataFolderText, "critical error", platform::MessageBoxKind::kError);
  StopAnsweringBoxes();
  EXPECT_GE(modalFrames, 4);
  EXPECT_TRUE(glyphsThere);
  CloseMenuWindow();
}

#else

TEST(FormViewsOnX11, MenuPagesAndKeyDialogDrawAndAnswerAPlayer) { GTEST_SKIP() << "no Xlib headers"; }

#endif

}  // namespace
