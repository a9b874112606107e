#include "shell/start.h"

#include "chart/chart_model.h"
#include "core/clock.h"
#include "core/game_state.h"
#include "core/log.h"
#include "core/romaji.h"
#include "core/settings.h"
#include "core/utils.h"
#include "draw/skin.h"
#include "media/bitmap_font.h"
#include "media/screen.h"
#include "media/sound.h"
#include "media/sound_device.h"
#include "media/sound_load.h"
#include "media/sound_volume.h"
#include "platform/display.h"
#include "platform/message_box.h"
#include "platform/pump.h"
#include "play/play_state.h"
#include "play/ranking.h"
#include "play/replay.h"
#include "select/folder_scan.h"
#include "select/interface_sounds.h"
#include "select/list_discovery.h"
#include "select/list_keys.h"
#include "select/select_hooks.h"
#include "select/song_list.h"
#include "select/song_select.h"
#include "select/song_select_state.h"
#include "shell/command_line.h"
#include "shell/exit_app.h"
#include "shell/game_window.h"
#include "shell/menu_form.h"

namespace shell {

namespace {

void EmptyLine() { core::AddBootLogLine("", true); }

void Log(const std::string& text, int32_t indentChange = 0) { core::WriteLog(text, indentChange); }

// Step 7: the sixteen interface sounds; a missing or unreadable file leaves its sound empty.
void LoadInterfaceSounds() {
  const std::string folder = core::DataPath() + "/wav/";
  for (const media::SystemSoundFile& row : media::kSystemSoundFiles) {
    media::SoundPtr sound = media::SystemSounds.Add(row.key);
    if (!sound) continue;
    std::string file = folder + row.file;
    sound->Loadfile(file);
  }
}

// Step 11: the mixer and its speakers volume control.
void OpenMixer() {
  if (media::MixerOpen() == 0) {
    if (media::DSObject) {
      platform::ShowMessageBox("ミキサーが開けません!", "can't open mixer", platform::MessageBoxKind::kError);
    } else {
      // Without a sound device there is nothing to set the volume of, and running silent was
      // said once already: a box at every start would only stop the start.
      Log("- no mixer: running silent.");
    }
  }
  if (!media::FindMasterVolumeControl(media::hMixer, media::MixerControls[0], media::kComponentTypeSpeakers)) {
    Log("Can't Detect MixerHandle! Volume control can't be used.");
    BootFrame();
    core::SetLogLine("");
  }
}

}  // namespace

void ResetStart() { StartSequence = {}; }

std::string BootLineText() { return std::string("quelvatori ") + KVR_VERSION + " booting... "; }

void BootFrame() {
  core::DrawBootLog(false, nullptr);
  media::PresentFrame(false, true);
}

void Start() {
  // The menu's start button or its timer while the sequence runs (a boot frame yields to the
  // window): one start only.
  if (StartSequence.StartRunning) return;
  StartSequence.StartRunning = true;
  StartSequence.StartEndedEarly = false;
  // The one window is the game's from here on: the menu goes, and its controls with it. Until
  // the game is set up, input notifications go to the menu's poll (only the key dialog reads
  // it), never to the song select's keys.
  HideMenu();
  frmMenu.GameStarted = false;

  // 1.
  media::InitMP3Table();
  media::SaveWindowRect(true);
  media::SetupWindow();
  GameWindowLoad();
  platform::ShowMouseCursor(false);
  // 2.
  media::DSInit(platform::kGameWindow);
  media::SetOutputFormat(44100, 16, 2);
  // 3. The window opens in the game's mode and is shown.
  media::InitDD();
  media::CreateSurfaces();
  Form_Resize();
  // 4.
  if (!media::FontBMP.LoadFontConfig(core::DataPath() + "/graphic/font.dat")) {
    platform::ShowMessageBox("Fontdat failed", "quelvatori");
  }
  if (Exit.ProcessEnded) return;
  // 5.
  EmptyLine();
  EmptyLine();
  core::SetLogLine(BootLineText());
  EmptyLine();
  BootFrame();
  // 6.
  core::SetLogLine("");
  Log("[Start] preparing...");
  BootFrame();
  core::SetLogLine("");
  Log("loading SEs...");
  // 7.
  LoadInterfaceSounds();
  Log("complete");
  // 8. The wait box in seconds; 0 gives 1 ms.
  core::Config.PreviewDelay = PreviewDelayFromWaitBox(StateOf(MenuControl::txtWait).text);
  songselect::timPlayCurSong.SetInterval(static_cast<uint32_t>(core::Config.PreviewDelay));
  // 9.
  Log("Updating list contents", 1);
  songselect::UpdateCourseList();
  BootFrame();
  EmptyLine();
  songselect::UpdateSkinList();
  BootFrame();
  EmptyLine();
  songselect::UpdateJukeList();
  BootFrame();
  Log("Done");
  core::SetLogLine("");
  BootFrame();
  EmptyLine();
  if (Exit.ProcessEnded) return;
  // 10.
  if (songselect::SongListLast < 0) {
    Log("# BMS-list(s) not found. Make now.");
    BootFrame();
    EmptyLine();
    if (!songselect::MakeBMSListFile(core::NoDepthLimit)) {
      StartSequence.StartEndedEarly = true;
      return;
    }
  }
  // 11.
  Log("Opening MixerHandle...");
  BootFrame();
  EmptyLine();
  OpenMixer();
  // 12. The skin replaces the BGA place.
  media::Screen.WindowRect.right = 640;
  media::Screen.WindowRect.bottom = 480;
  media::Screen.BgaWidth = 256;
  media::Screen.BgaHeight = 256;
  draw::BgaY = 128;
  draw::BgaX = 192;
  // 13.
  Log("Loading ConvDict...");
  if (const int32_t n = core::LoadConvDict(core::DataPath() + "/cnvdict.txt"); n != 0) {
    Log("ConvDict: " + std::to_string(n) + " sets of definition.");
  }
  // 14.
  play::ReplayBuffer.assign(play::kReplayBufferRecords, play::ReplayKeyRecord{});
  play::Frame.LaneSoundCursor = 0;
  play::ReplayCursor = 0;
  play::PlayClock.NextObject = 0;
  // 15. (The menu went at the start.)
  Log("Values initialized.");
  core::SetLogLine("");
  BootFrame();
  EmptyLine();
  if (Exit.ProcessEnded) return;
  // 16.
  if (songselect::Hooks.LoadSS) songselect::Hooks.LoadSS();
  // 17.
  core::Config.ShowGauge = true;
  core::Config.UserPlay = true;
  EmptyLine();
  songselect::ListCursor = 0;
  play::ClearKeyState();
  // 18.
  Log("Loading default skin...");
  BootFrame();
  draw::loadSkin(core::Config.brd, 0);
  // The game is set up: the song select's keys take the input from here on.
  frmMenu.GameStarted = true;
  // 19. A chart named there is played now, and its play ends the program.
  if (!CommandLine.CommandLineSwitches.empty()) {
    songselect::Loop.Running = true;
    ParseCommandLine(CommandLine.CommandLineSwitches);
    if (Exit.ProcessEnded) return;
  }
  // 20. A play list of the command line stays the list shown.
  Log("Read JukeBoxes...");
  BootFrame();
  if (!CommandLine.CommandLineListShown) songselect::LoadJukeList();
  EmptyLine();
  if (Exit.ProcessEnded) return;
  // 22.
  core::SetLogLine("initialize complete. songlist mode.");
  play::ClearKeyState();
  StartSequence.MainLoopRunning = true;
  if (CommandLine.CommandLineListShown) {
    SongSelectMainOnSongList();
  } else {
    songselect::SongSelectMain();
  }
  StartSequence.MainLoopRunning = false;
}

void SongSelectMainOnSongList() {
  // SongSelectMain's opening, in the songs' state (0) rather than the juke lists'.
  songselect::RestartWheelIntro();
  songselect::Loop.Running = true;
  play::ClearKeyState();
  core::GameState = core::kStateSongList;
  songselect::ListCursor = 0;
  songselect::PlayInterfaceSound("SELECTBGM", true);
  songselect::PlayInterfaceSound("SELSTART");
  play::PlayerName = core::Config.MyName;
  while (songselect::Loop.Running) songselect::SongSelectPass();
}

}  // namespace shell
