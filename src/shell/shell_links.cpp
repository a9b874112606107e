#include "shell/shell_links.h"

#include <string_view>

#include "core/clock.h"
#include "core/log.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace shell {

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

}  // namespace

std::vector<SkinChoice> NoSkins() { return {}; }
int32_t NoJukeLists() { return -1; }
bool NothingScanned(bool) { return false; }

void DefaultStartGame() {
  ++DefaultStartGameCalls;
  core::WriteLog("Start: the game's start sequence is not linked.", 0);
}

std::string JukeListFileOfSearchLine(const std::string& folderLine) {
  std::string line = folderLine;
  // 1. "<CURRENTDIR>" in any letter case stands for the program folder.
  static constexpr std::string_view kCurrentDir = "<CURRENTDIR>";
  for (size_t at = 0; (at = platform::ToUpperAscii(line).find(kCurrentDir, at)) != std::string::npos;) {
    line.replace(at, kCurrentDir.size(), core::AppPath);
    at += core::AppPath.size();
  }
  // 2. "//" starts a comment.
  if (const size_t comment = line.find("//"); comment != std::string::npos) line.erase(comment);
  // 3. A line holding "#" is trimmed and cut before it (an unticked folder becomes empty).
  if (line.find('#') != std::string::npos) {
    line = std::string(platform::TrimSpaces(line));
    line.erase(line.find('#'));
  }
  // 4.-9. One trailing separator, then one more.
  for (int i = 0; i < 2 && !line.empty() && IsSeparator(line.back()); ++i) line.pop_back();
  const size_t slash = line.find_last_of("/\\");
  const std::string name = slash == std::string::npos ? line : line.substr(slash + 1);
  // The name comes from outside text: it must stay one file of the jukelist folder.
  if (!platform::IsSafeComponent(name)) return {};
  return core::DataPath() + "/jukelist/" + name + ".kvl";
}

void ResetShellLinks() {
  StartGame = DefaultStartGame;
  DefaultStartGameCalls = 0;
  Select = SelectLinks{};
  GameWindowClose = nullptr;
  GameWindowDrop = nullptr;
  RepaintForms = nullptr;
}

}  // namespace shell
