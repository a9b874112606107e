// bmstool scan FOLDER... [--data DIR]: the folder scan of the named folders, each one line of the
// search-path list, into the juke lists of the data folder DIR (a new temporary one by default,
// kept afterwards so its lists can be looked at). DIR's search-path list is replaced by the
// named folders. Prints "key: value" lines: data, charts, lists, ms.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "../bmstool/commands.h"
#include "core/clock.h"
#include "core/log.h"
#include "core/utils.h"
#include "platform/message_box.h"
#include "platform/records.h"
#include "platform/text.h"
#include "select/folder_scan.h"
#include "select/list_discovery.h"
#include "select/song_list.h"

namespace {

namespace fs = std::filesystem;

// Message boxes go to stderr: a tool has no window and must never wait for a click.
class StderrBoxes final : public platform::MessageBoxSink {
 public:
  platform::MessageBoxResult Show(const platform::MessageBoxRequest& request) override {
    std::fprintf(stderr, "%s: %s\n", request.title.c_str(), request.text.c_str());
    return platform::MessageBoxResult::kOk;
  }
};

std::string MakeTempFolder(const char* prefix) {
  std::string tmpl = (fs::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  return mkdtemp(name.data()) ? std::string(name.data()) : std::string();
}

int Scan(const std::vector<std::string>& args) {
  std::vector<std::string> folders;
  std::string dataDir;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--data" && i + 1 < args.size()) {
      dataDir = args[++i];
    } else if (args[i].starts_with("--")) {
      folders.clear();
      break;
    } else {
      folders.push_back(args[i]);
    }
  }
  if (folders.empty()) {
    std::fprintf(stderr, "usage: bmstool scan FOLDER... [--data DIR]\n");
    return 2;
  }

  // The data folder is the program folder's "_kvrfiles": a temporary program folder holds the
  // new data folder, or a link to DIR.
  std::error_code ec;
  const std::string program = MakeTempFolder("bmstool-scan-");
  if (program.empty()) {
    std::fprintf(stderr, "cannot make a temporary folder\n");
    return 1;
  }
  core::ResetLog();
  core::ResetFileSearch();
  songselect::ResetSongList();
  songselect::ResetListDiscovery();
  core::AppPath = program;
  if (dataDir.empty()) {
    fs::create_directory(core::DataPath(), ec);
    dataDir = core::DataPath();
  } else {
    fs::create_directories(dataDir, ec);
    fs::create_directory_symlink(fs::absolute(dataDir), core::DataPath(), ec);
  }
  fs::create_directories(dataDir + "/jukelist", ec);
  if (!fs::is_directory(core::DataPath())) {
    std::fprintf(stderr, "cannot use the data folder: %s\n", dataDir.c_str());
    return 1;
  }

  std::string lines;
  for (const std::string& folder : folders) lines += fs::absolute(folder).string() + "\r\n";
  if (!platform::WriteFileAtomic(core::DataPath() + "/" + songselect::kSearchDirFile,
                                 platform::EncodeFileLines(lines))) {
    std::fprintf(stderr, "cannot write the search-path list in %s\n", dataDir.c_str());
    return 1;
  }

  StderrBoxes boxes;
  platform::SetMessageBoxSink(&boxes);
  songselect::ScanTotals totals;
  const auto start = std::chrono::steady_clock::now();
  const bool found = songselect::MakeBMSListFile(false, &totals);
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  platform::SetMessageBoxSink(nullptr);

  // The link (or nothing) is all that is left of the program folder when DIR was named.
  if (dataDir != core::DataPath()) fs::remove_all(program, ec);
  std::printf("data: %s\n", dataDir.c_str());
  std::printf("charts: %d\n", totals.Charts);
  std::printf("lists: %d\n", totals.Lists);
  std::printf("ms: %lld\n", static_cast<long long>(ms));
  return found ? 0 : 1;
}

const bmstool::CommandRegistrar kScan("scan", Scan);

}  // namespace
