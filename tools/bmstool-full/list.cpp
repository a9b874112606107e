// bmstool list FILE.kvl: the entries of a juke list (or ".KPL" play list), one line each, their
// header fields as "key: value" separated by tabs. A damaged list prints the entries before the
// fault and fails.
#include <cstdio>
#include <string>
#include <vector>

#include "../bmstool/commands.h"
#include "platform/numbers.h"
#include "platform/records.h"
#include "select/song_list.h"

namespace {

int List(const std::vector<std::string>& args) {
  if (args.size() != 1) {
    std::fprintf(stderr, "usage: bmstool list FILE.kvl\n");
    return 2;
  }
  std::vector<uint8_t> bytes;
  if (!platform::ReadWholeFile(args[0], bytes, songselect::kMaxJukeListBytes)) {
    std::fprintf(stderr, "cannot read list: %s\n", args[0].c_str());
    return 1;
  }
  std::vector<chart::ChartHeader> entries;
  const bool sound = songselect::DecodeJukeList(bytes, entries);
  for (const chart::ChartHeader& e : entries) {
    std::printf(
        "title: %s\tartist: %s\tgenre: %s\tbpm: %s\tplayer: %d\tplaylevel: %d\trank: %d\tvolwav: %d\t"
        "total: %d\tlength_ms: %d\tstagefile: %s\twav_count: %d\tbmp_count: %d\tpath: %s\n",
        e.Title.c_str(), e.Artist.c_str(), e.Genre.c_str(), platform::FormatFloat(e.Bpm).c_str(), e.Player,
        e.PlayLevel, e.Rank, e.VolWav, e.Total, e.LengthMs, e.StageFile.c_str(), e.WavCount, e.BmpCount,
        e.FilePath.c_str());
  }
  if (!sound) {
    std::fprintf(stderr, "list damaged after %zu entries: %s\n", entries.size(), args[0].c_str());
    return 1;
  }
  return 0;
}

const bmstool::CommandRegistrar kList("list", List);

}  // namespace
