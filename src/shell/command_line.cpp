#include "shell/command_line.h"

#include <filesystem>
#include <system_error>

#include "chart/chart_hooks.h"
#include "chart/chart_loader.h"
#include "chart/chart_model.h"
#include "chart/chart_resources.h"
#include "core/game_state.h"
#include "draw/result_screen.h"
#include "core/log.h"
#include "core/settings.h"
#include "core/utils.h"
#include "platform/message_box.h"
#include "platform/pump.h"
#include "platform/text.h"
#include "play/last_play_log.h"
#include "play/play_clock.h"
#include "play/play_state.h"
#include "play/ranking.h"
#include "play/score_file.h"
#include "select/select_hooks.h"
#include "select/song_list.h"
#include "select/song_select_state.h"
#include "select/start_play.h"
#include "shell/exit_app.h"
#include "shell/game_window.h"

namespace shell {

namespace {

constexpr char kNul = '\0';

// A path named on the command line, made absolute against the folder the program was started
// in: the list, the score file and the play log then name the file wherever it is read from.
std::string AbsolutePath(const std::string& token) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(token, error);
  if (error) return token;
  return absolute.lexically_normal().string();
}

void NothingToPlay() {
  std::string text = "The chart named on the command line was not found";
  if (!CommandLine.MissingCommandLineCharts.empty()) text += ":\r\n" + CommandLine.MissingCommandLineCharts.front();
  core::WriteLog("- " + text, 0);
  platform::ShowMessageBox(text, "error", platform::MessageBoxKind::kError);
}

}  // namespace

void ResetCommandLine() { CommandLine = {}; }

std::string CommandLineText(const std::vector<std::string>& args) {
  std::string text;
  for (const std::string& arg : args) {
    if (!text.empty()) text += ' ';
    const bool quote = arg.find(' ') != std::string::npos && arg.find('"') == std::string::npos;
    text += quote ? "\"" + arg + "\"" : arg;
  }
  return text;
}

std::vector<std::string> TokenizeCommandLine(std::string_view text) {
  // 1. Blanks inside quotes become NULs and the quotes go: in "a "b c" d" the pieces are
  // 'a ', 'b c', ' d', and the second is the quoted one.
  std::string joined;
  joined.reserve(text.size());
  bool quoted = false;
  for (const char c : text) {
    if (c == '"') {
      quoted = !quoted;
    } else {
      joined += quoted && c == ' ' ? kNul : c;
    }
  }
  // 2. Split at every blank (two blanks give an empty token); 3. the NULs become blanks again.
  std::vector<std::string> tokens(1);
  for (const char c : joined) {
    if (c == ' ') {
      tokens.emplace_back();
    } else {
      tokens.back() += c == kNul ? ' ' : c;
    }
  }
  return tokens;
}

TokenKind ClassifyToken(std::string_view token) {
  if (token.empty()) return TokenKind::kEmpty;
  const std::string upper = platform::ToUpperAscii(token);
  if (upper.size() >= 2 && upper[0] == '-') {
    switch (upper[1]) {
      case 'P': return TokenKind::kPassOver;
      case 'S': return TokenKind::kStop;
      case 'Q': return TokenKind::kPassOver;
      case 'B':
        if (upper == "-B" || upper == "-B+") return TokenKind::kNoBgaOff;
        if (upper == "-B-") return TokenKind::kNoBgaOn;
        return TokenKind::kUnknownSwitch;
      case 'W':
        if (upper == "-W" || upper == "-W+") return TokenKind::kNoWavOff;
        if (upper == "-W-") return TokenKind::kNoWavOn;
        return TokenKind::kUnknownSwitch;
      default: break;
    }
  }
  if (upper.size() >= 4 && upper.ends_with(".KPL")) return TokenKind::kListFile;
  return TokenKind::kChart;
}

void ParseCommandLine(std::string_view text) {
  bool chartSeen = false;
  bool listLoaded = false;
  CommandLine.MissingCommandLineCharts.clear();
  CommandLine.CommandLineListShown = false;
  for (const std::string& token : TokenizeCommandLine(text)) {
    switch (ClassifyToken(token)) {
      case TokenKind::kEmpty:
      case TokenKind::kPassOver: break;
      case TokenKind::kStop: play::Flags.StopRequest = true; break;
      case TokenKind::kNoBgaOff: core::Config.NoBGA = false; break;
      case TokenKind::kNoBgaOn: core::Config.NoBGA = true; break;
      case TokenKind::kNoWavOff: core::Config.NoWAV = false; break;
      case TokenKind::kNoWavOn: core::Config.NoWAV = true; break;
      case TokenKind::kUnknownSwitch:
        core::WriteLog("# switch " + token + " is not known; passed over.", 0);
        break;
      case TokenKind::kListFile: {
        const std::string path = AbsolutePath(token);
        songselect::LoadListFile(path, false);
        // A file that was there is the list now (also when it was damaged: what was sound).
        if (songselect::ListFilePath == path) listLoaded = true;
        break;
      }
      case TokenKind::kChart: {
        if (!chartSeen) songselect::ClearList();
        chartSeen = true;
        const std::string path = AbsolutePath(token);
        // A chart that is not there would be an empty entry that plays nothing and scores
        // nothing: it is said instead, and not listed.
        if (!core::FileExists(path)) {
          CommandLine.MissingCommandLineCharts.push_back(path);
          core::WriteLog("- chart not found: " + path, 0);
          break;
        }
        songselect::AddListEntry(path);
        break;
      }
    }
  }
  if (!chartSeen) {
    CommandLine.CommandLineListShown = listLoaded;
    return;
  }
  if (songselect::SongListLast < 0) {
    NothingToPlay();
    Exit.PendingExitStatus = 1;
    CloseGameWindow();
    return;
  }
  CommandLine.PlayCommandLineEntry(0);
}

bool PlayListEntry(int32_t index) {
  if (index < 0 || index > songselect::SongListLast ||
      static_cast<size_t>(index) >= songselect::SongList.size()) {
    NothingToPlay();
    return false;
  }
  auto& c = core::Config;
  // The score table and the play log follow the selected entry: the played one.
  songselect::ListCursor = index;
  const std::string path = songselect::SongList[static_cast<size_t>(index)].FilePath;
  // 1.-2.
  c.PlayKeySound = false;
  c.UserPlay = true;
  chart::Options.LoadCancel = false;
  if (chart::BMSLoad(path) < 1 || chart::Options.LoadCancel) {
    chart::UnloadBMS(false);
    const std::string text = "can't load " + path;
    core::WriteLog("- " + text, 0);
    platform::ShowMessageBox(text, "error", platform::MessageBoxKind::kError);
    return false;
  }
  // 3.
  play::InitPlayState();
  play::SeekPlayPosition(0, false);
  play::PlayLoop();
  if (Exit.ProcessEnded) return true;
  // 4.
  play::AppendLastPlay(songselect::ListCursor, chart::CurrentChart);
  chart::UnloadBMS(true);
  draw::ShowResult();
  if (Exit.ProcessEnded) return true;
  play::LoadScoreFile();
  // 5.
  songselect::RememberPlaySkin();
  // 6.
  if (!c.DEMOMode) {
    if (!c.ShowRec && (play::Flags.ChartCompleted || chart::Options.CourseMode))
      play::UpdateRanking();
    if (!c.ShowRec) play::SaveScoreFile();
  }
  // 7.
  play::ClearKeyState();
  chart::UnloadBMS(false);
  play::Options.ExGauge = false;
  return true;
}

void PlayListEntryAndClose(int32_t index) {
  if (!PlayListEntry(index)) Exit.PendingExitStatus = 1;
  if (Exit.ProcessEnded) return;
  // 8.
  CloseGameWindow();
}

}  // namespace shell
