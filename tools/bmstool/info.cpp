// bmstool info CHART: reads and prepares one chart with the default settings and prints what
// the loader made of it, one "key: value" per line.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "chart/bms_reader.h"
#include "chart/chart_model.h"
#include "chart/chart_prepare.h"
#include "commands.h"
#include "core/clock.h"
#include "core/settings.h"
#include "platform/numbers.h"
#include "platform/records.h"

namespace {

// Returns 2 for a wrong argument count, 1 when the chart can't be read or is refused, and 0 once
// the lines are printed. Errors go to stderr, so stdout holds nothing but the key lines.
int Info(const std::vector<std::string>& args) {
  if (args.size() != 1) {
    std::fprintf(stderr, "usage: bmstool info CHART\n");
    return 2;
  }
  const std::string& path = args[0];
  std::string bytes;
  if (!platform::ReadWholeFile(path, bytes, chart::kMaxChartBytes)) {
    std::fprintf(stderr, "cannot read chart: %s\n", path.c_str());
    return 1;
  }
  core::Config.numObjs = 65535;
  core::Config.RealHiSpeed = 1.0f;
  core::InitJudgeWindowTable();
  chart::InitDigitTables();

  chart::BMSInit();
  const chart::ReadResult read = chart::BMSReadText(bytes, path);
  // Any result other than kRefused goes on to preparation; the && keeps BMSPrepare from running
  // after a refused read. Both failures end in the message below.
  const bool prepared = read != chart::ReadResult::kRefused && chart::BMSPrepare();
  if (!prepared) {
    std::string text = chart::RefusedText;
    // Line breaks become spaces so that the message stays on one line.
    for (auto& c : text)
      if (c == '\r' || c == '\n') c = ' ';
    std::fprintf(stderr, "chart refused: %s\n", text.c_str());
    return 1;
  }

  const chart::ChartHeader& h = chart::CurrentChart;
  // An ordered map, so the channel lines come out in ascending order; a channel without objects
  // gets no line.
  std::map<int32_t, int64_t> channels;
  for (int32_t i = 0; i < chart::ObjectCount; ++i) {
    const int32_t c = chart::ChartObjects[i].Channel;
    // Removed objects still sit in the array and count in ObjectCount, so the channel counts can
    // add up to less than the "objects" line.
    if (c != chart::kChannelRemoved) ++channels[c];
  }
  std::printf("title: %s\n", h.Title.c_str());
  std::printf("artist: %s\n", h.Artist.c_str());
  std::printf("genre: %s\n", h.Genre.c_str());
  std::printf("bpm: %s\n", platform::FormatFloat(h.Bpm).c_str());
  std::printf("player: %d\n", h.Player);
  std::printf("playlevel: %d\n", h.PlayLevel);
  std::printf("rank: %d\n", h.Rank);
  std::printf("total: %d\n", h.Total);
  std::printf("objects: %d\n", chart::ObjectCount);
  std::printf("notes_p1: %d\n", chart::NoteCount[0]);
  std::printf("notes_p2: %d\n", chart::NoteCount[1]);
  std::printf("length_ms: %d\n", chart::Prepared.SongLengthMs);
  std::printf("chart_id: %d\n", chart::Prepared.ChartId);
  std::printf("last_measure: %d\n", chart::LastMeasure);
  std::printf("ignored_lines: %d\n", chart::IgnoredLineCount);
  for (auto [channel, count] : channels)
    std::printf("channel_%02d: %lld\n", channel, static_cast<long long>(count));
  return 0;
}

const bmstool::CommandRegistrar kInfo("info", "info CHART", Info);

}  // namespace
