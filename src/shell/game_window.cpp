#include "shell/game_window.h"

#include "core/game_state.h"
#include "core/log.h"
#include "core/settings.h"
#include "draw/play_screen.h"
#include "media/screen.h"
#include "media/subclass.h"
#include "media/window_fonts.h"
#include "platform/display.h"
#include "platform/pump.h"
#include "play/play_state.h"
#include "select/folder_scan.h"
#include "select/song_list.h"
#include "select/song_select_state.h"
#include "shell/exit_app.h"
#include "shell/start.h"

namespace shell {

namespace {

// The window's watcher: every message takes its normal course after it was seen.
class GameWindowWatcher final : public media::clsSubclassing {
 public:
  void WindowProc(platform::WindowHandle&, uint32_t& uMsg, int32_t& wParam, int32_t&, bool&,
                  int32_t&) override {
    GameWindowMessage(uMsg, wParam);
  }
};
GameWindowWatcher gWatcher;

void DeleteFonts() {
  media::Screen.GameWindowFont = nullptr;
  media::DeleteWindowFonts();
}

bool DropAccepted() {
  // Before the song select runs, the start sequence is still making its lists.
  if (!StartSequence.MainLoopRunning) return false;
  switch (core::GameState) {
    case core::kStateSongList:
    case core::kStateJukeLists:
    case core::kStateCourseList:
      // A decision waits for its timer: the list it decided on must stay.
      return play::Flags.ExitAfterTransition != 1 && !songselect::timPostFadeEnd.Enabled();
    default:
      return false;
  }
}

// ExitApp came back (a recorder of EndProcess): the main loop, the play and an endless run stop.
void StopWhatRuns() {
  songselect::Loop.Running = false;
  play::Flags.StopRequest = true;
  play::Options.EndlessPlay = false;
}

}  // namespace

void ResetGameWindow() {
  if (GameWindowLoaded) media::UnsubclassWindow(platform::kGameWindow, &gWatcher);
  GameWindowLoaded = false;
  DeleteFonts();
}

void GameWindowLoad() {
  if (GameWindowLoaded) return;
  GameWindowLoaded = true;
  // 1.-2.
  songselect::GameWindow.SelectBgmVolume = -6000;
  draw::InitTileTable();
  // 3. The face of the Font setting; an empty one leaves it to the system's Japanese face. The
  // back buffer's own text takes the window's 12-pixel font, as the message log does.
  media::CreateWindowFonts();
  media::Screen.GameWindowFont = media::WindowFonts.Font12.get();
  // 4. The window stays hidden until the start sequence shows it (the display opens it then).
  // 5.
  media::SubclassWindow(platform::kGameWindow, &gWatcher);
}

void GameWindowMessage(uint32_t message, int32_t wParam) {
  if (message == platform::kWmActivate) songselect::GameWindow.WindowInactive = wParam == 0;
}

bool GameWindowDropFiles(const std::vector<std::string>& paths) {
  if (paths.empty()) return false;
  if (!DropAccepted()) {
    core::WriteLog("# drop ignored while state " + std::to_string(core::GameState) + " runs.", 0);
    return false;
  }
  core::GameState = core::kStateSongList;
  songselect::ClearList();
  // The first item is taken as a folder: a dropped file yields no charts.
  songselect::AddFolderToList(paths.front());
  return true;
}

void GameWindowQueryUnload() {
  // 1.-2. (their failures do not matter)
  if (GameWindowLoaded) media::UnsubclassWindow(platform::kGameWindow, &gWatcher);
  GameWindowLoaded = false;
  DeleteFonts();
  // 3.
  ExitApp();
  // 4.
  StopWhatRuns();
}

void Form_Resize() {
  if (!media::Screen.DXReady) return;
  media::Screen.WindowRect = platform::CurrentDisplay().WindowScreenRect();
}

void CloseGameWindow() {
  platform::SendWindowMessage(platform::kGameWindow, platform::kWmClose, 0, 0);
  // The close handler ends the process; should the message not reach it, nothing goes on either.
  StopWhatRuns();
}

core::WindowGeometry GameWindowGeometry() {
  constexpr int32_t kTwipsPerPixel = 15;
  core::WindowGeometry g;
  platform::Display& display = platform::CurrentDisplay();
  if (!display.IsOpen()) return g;
  const platform::Rect r = display.WindowScreenRect();
  if (r.Width() <= 0 || r.Height() <= 0) return g;
  g.Left = r.left * kTwipsPerPixel;
  g.Top = r.top * kTwipsPerPixel;
  g.Width = r.Width() * kTwipsPerPixel;
  g.Height = r.Height() * kTwipsPerPixel;
  g.WindowState = display.Mode().windowed ? 0 : 2;
  return g;
}

}  // namespace shell
