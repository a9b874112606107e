// Arbitrary bytes as the search-path list kvr_searchdir.txt: the menu's reader never crashes, and
// what the scan button writes reads back to the same list. Bytes with no CP932 meaning come back
// as "?" after one write; from then on the file stays the same.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/clock.h"
#include "platform/records.h"
#include "shell/menu_form.h"
#include "shell/search_paths.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

void LoadFrom(const std::string& bytes) {
  Check(platform::WriteFileAtomic(shell::SearchDirFilePath(), bytes));
  shell::LoadSearchDirList();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    const char* tmp = std::getenv("TMPDIR");
    core::AppPath = std::string(tmp && *tmp ? tmp : "/tmp") + "/fuzz_search_dir_" + std::to_string(getpid());
    std::filesystem::create_directories(core::DataPath());
    return true;
  }();
  (void)ready;

  LoadFrom(std::string(reinterpret_cast<const char*>(data), size));
  const size_t entries = shell::frmMenu.lstSPath.size();
  const std::string once = shell::SearchDirFileBytes();
  LoadFrom(once);
  Check(shell::frmMenu.lstSPath.size() == entries);  // no line is gained or lost
  const auto list = shell::frmMenu.lstSPath;
  const std::string kept = shell::frmMenu.KeptSearchDirLines;
  const std::string twice = shell::SearchDirFileBytes();
  LoadFrom(twice);
  Check(shell::frmMenu.lstSPath == list && shell::frmMenu.KeptSearchDirLines == kept);
  Check(shell::SearchDirFileBytes() == twice);
  return 0;
}
