#include "shell/app_main.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "chart/chart_model.h"
#include "core/clock.h"
#include "core/core_hooks.h"
#include "core/keymap.h"
#include "core/log.h"
#include "core/settings.h"
#include "core/utils.h"
#include "media/input.h"
#include "media/screen.h"
#include "platform/display.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/platform_hooks.h"
#include "platform/pump.h"
#include "play/play_hooks.h"
#include "select/name_typing.h"
#include "shell/command_line.h"
#include "shell/exit_app.h"
#include "shell/form_views.h"
#include "shell/game_window.h"
#include "shell/menu_form.h"
#include "shell/shell_links.h"
#include "shell/start.h"

namespace shell {

const char kNoDataFolderText[] =
    "_kvrfiles フォルダが存在しません。フルセットをダウンロードして展開してください。\r\n"
    "エクスプローラで CAB ファイルを展開した場合は、フォルダが正常に展開されないためこのエラーが"
    "発生している場合があります。\r\n"
    "同梱されている make.bat を実行してください。";

namespace {

// The critical box of a start-up that cannot go on. stderr gets the text always; on a desktop the
// box is drawn in a window of the program's own, in its Japanese face (the system's own box may
// have no face for the text), and nothing else is done.
void CriticalBox(const std::string& text, const std::string& title) {
  std::unique_ptr<platform::Display> window;
  std::string ignored;
  if (!platform::DisplayInstalled() && platform::InitVideo(&ignored)) {
    window = platform::CreateSdlDisplay("quelvatori");
    if (window->Open(platform::DisplayMode{.windowed = true, .halfSize = false, .vsync = true})) {
      platform::SetDisplay(window.get());
      window->Show(true);
    } else {
      window.reset();
    }
  }
  platform::ShowMessageBox(text, title, platform::MessageBoxKind::kError);
  if (window) {
    window->Close();
    platform::SetDisplay(nullptr);
  }
}

bool AutoStartFinished() {
  return !CommandLine.CommandLineSwitches.empty() && !AutoStartEnabled() && !StartSequence.StartRunning;
}

}  // namespace

int Main(const std::vector<std::string>& args) {
  CommandLine.CommandLineSwitches = CommandLineText(args);
  // 1.
  core::InitAppPath();
  if (!ProgramFolder.empty()) core::AppPath = core::AppPathFromFolder(ProgramFolder);
  core::InitConstants();
  // 2. Nothing is made or written without the data folder.
  if (!platform::IsDirectory(core::DataPath())) {
    CriticalBox(kNoDataFolderText, "critical error");
    return 1;
  }
  // 3.
  for (const char* sub : {"", "/jukelist", "/courselist", "/wav"}) core::MakeDirTree(core::DataPath() + sub);
  // 4.
  core::InitDebugLog();
  // 5. The game window is made as the settings are read (hidden until the game starts).
  core::LoadConfig();
  GameWindowLoad();
  // 6.-7.
  core::LoadKeyConfig(core::KeyConfigFilePath());
  core::InitTimer();
  // 8. The display system: without it there is no window to play in.
  if (!platform::DisplayInstalled()) {
    std::string why;
    if (!platform::InitVideo(&why)) {
      std::fprintf(stderr, "quelvatori: cannot open a window: %s\n", why.c_str());
      platform::ShowMessageBox("DirectX Initialization failed!", "", platform::MessageBoxKind::kError);
      return 1;
    }
  }
  if (!media::DXInit()) {
    platform::ShowMessageBox("DirectX Initialization failed!", "", platform::MessageBoxKind::kError);
    return 1;
  }
  // 9. The menu is made; input notifications reach its callback (wired by WireMenuHooks).
  MenuLoad();
  // 10.-11.
  media::InitDI_Keyboard(platform::kGameWindow);
  media::InitDI_Joysticks(platform::kGameWindow);
  chart::InitDigitTables();
  // 12.
  if (!CommandLine.CommandLineSwitches.empty()) EnableAutoStart();
  return 0;
}

void StepHiddenStart() {
  platform::PumpMessages();
  // The auto-start ran and its scan found no chart: nothing can be played and no window is
  // shown, so the program ends (the scan's box said why).
  if (AutoStartFinished() && !Exit.ProcessEnded) {
    core::WriteLog("- nothing to play: the program ends.", 0);
    ExitApp(1);
  }
}

void RunUntilEnd() {
  if (CommandLine.CommandLineSwitches.empty()) {
    RunStartupMenu();
  } else {
    while (!Exit.ProcessEnded && !StartSequence.StartRunning) {
      StepHiddenStart();
      if (!Exit.ProcessEnded && !StartSequence.StartRunning) platform::WaitForEvents(10);
    }
  }
  if (!Exit.ProcessEnded) RunWithoutMainLoop();
}

void RunWithoutMainLoop() {
  platform::Display& display = platform::CurrentDisplay();
  while (!Exit.ProcessEnded) {
    platform::PumpMessages();
    if (Exit.ProcessEnded) break;
    display.Repaint({});
    platform::WaitForEvents(20);
  }
}

void WireStartUp() {
  StartGame = Start;
  GameWindowClose = GameWindowQueryUnload;
  GameWindowDrop = [](const std::vector<std::string>& paths) { GameWindowDropFiles(paths); };
  // The game window's KeyPress: the two name typings take the characters.
  platform::Hooks.OnTypedChar = [](uint8_t character) { songselect::GameWindowKeyPress(character); };
  core::Hooks.MainFormGeometry = GameWindowGeometry;
  play::Hooks.ExitApp = [] { ExitApp(1); };
  // The pointer is hidden over the game window, but a box drawn in it is answered with the
  // mouse too: it shows while the box is open.
  if (platform::Hooks.WindowModal) {
    platform::Hooks.WindowModal = [modal = platform::Hooks.WindowModal](const platform::MessageBoxRequest& request) {
      platform::ShowMouseCursor(true);
      std::optional<platform::MessageBoxResult> answer = modal(request);
      if (StartSequence.StartRunning) platform::ShowMouseCursor(false);
      return answer;
    };
  }
}

void ResetStartUp() {
  ProgramFolder.clear();
  ResetStart();
  ResetCommandLine();
  ResetExitApp();
  ResetGameWindow();
}

}  // namespace shell
