// Arbitrary bytes as a juke list or play list: the reader never crashes or allocates for a count
// the bytes cannot hold, a failed load leaves the file as it was, the list and its marks stay one
// size, and a list saved again reads back to the same entries.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "platform/message_box.h"
#include "platform/records.h"
#include "select/song_list.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

const std::string& ListPath() {
  static const std::string path = [] {
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/fuzz_juke_" + std::to_string(getpid()) + ".KPL";
  }();
  return path;
}

bool SameEntries(const std::vector<chart::ChartHeader>& a, const std::vector<chart::ChartHeader>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].Title != b[i].Title || a[i].FilePath != b[i].FilePath || a[i].LengthMs != b[i].LengthMs ||
        a[i].PlayLevel != b[i].PlayLevel)
      return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static platform::MessageBoxRecorder boxes;
  platform::SetMessageBoxSink(&boxes);
  boxes.shown.clear();

  const std::vector<uint8_t> bytes(data, data + size);
  std::vector<chart::ChartHeader> entries;
  const bool sound = songselect::DecodeJukeList(bytes, entries);
  Check(entries.size() <= size / songselect::kMinChartHeaderRecordBytes);

  const std::string& path = ListPath();
  if (!platform::WriteFileAtomic(path, std::span<const uint8_t>(data, size))) return 0;
  Check(songselect::LoadListFile(path, false) == sound);
  Check(songselect::SongList.size() == static_cast<size_t>(songselect::SongListLast + 1));
  Check(songselect::ListCleared.size() == songselect::SongList.size());
  Check(boxes.shown.size() == (sound ? 0u : 1u));
  std::vector<uint8_t> after;
  Check(platform::ReadWholeFile(path, after) && after == bytes);

  // Texts that do not decode come back as "?" after one save; from then on they stay the same.
  if (!songselect::SaveListFile(path, true) || !songselect::LoadListFile(path, true)) std::abort();
  const std::vector<chart::ChartHeader> once = songselect::SongList;
  Check(songselect::SaveListFile(path, true) && songselect::LoadListFile(path, true));
  Check(SameEntries(once, songselect::SongList));
  return 0;
}
