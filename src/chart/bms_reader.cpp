#include "chart/bms_reader.h"

#include <cmath>
#include <vector>

#include "chart/bms_text.h"
#include "chart/channel_data.h"
#include "chart/chart_hooks.h"
#include "chart/chart_model.h"
#include "chart/chart_resources.h"
#include "core/log.h"
#include "core/settings.h"
#include "platform/clock.h"
#include "platform/numbers.h"
#include "platform/paths.h"
#include "platform/records.h"
#include "platform/text.h"

namespace chart {

namespace {

// count characters from position pos.
std::string Chars(std::string_view line, size_t pos, size_t count) {
  return platform::Utf8Left(Tail(line, pos), count);
}

// #RANDOM / #IF / #ENDIF / #ENDRANDOM, with the semantics charts in the wild are written for:
// #ENDIF ends a branch, #ENDRANDOM (or the end of the enclosing branch, or of the file) closes
// a level, lines outside any #IF are read, and blocks inside a skipped branch are still tracked
// so that their #ENDIFs do not end the outer branch. A #RANDOM outside any #IF of the open
// level starts a new draw at that level (older charts never write #ENDRANDOM).
class RandomBlocks {
 public:
  bool Active() const {
    if (levels_.empty()) return true;
    const Level& top = levels_.back();
    return top.activeOnEntry && (!top.inIf || top.branchActive);
  }
  // Between the branches of a block (after an #ENDIF, before the next #IF): the lines there are
  // read, but an #IF there only opens the next branch.
  bool BetweenBranches() const { return !levels_.empty() && !levels_.back().inIf; }

  void OpenRandom(std::string_view line) {
    const bool active = Active();
    // "RANDOM n": n from position 8. A range that does not fit 16 bits draws as 0 (gives 1).
    double n = platform::ReadLeadingNumber(platform::TrimBlanks(Tail(line, 8)));
    if (!std::isfinite(n) || n < INT16_MIN || n > INT16_MAX) n = 0;
    const int32_t range = platform::RoundHalfEven32(n);
    Level level;
    level.range = range;
    // 1..n for n >= 1, and 1 for n = 0.
    level.chosen = static_cast<int32_t>(std::floor(ChartRandom() * range)) + 1;
    if (!levels_.empty() && !levels_.back().inIf) {
      level.activeOnEntry = levels_.back().activeOnEntry;
      levels_.back() = level;
    } else {
      if (levels_.size() >= static_cast<size_t>(kMaxRandomDepth)) {
        core::WriteLog("- RANDOM nested too deep, ignored");
        return;
      }
      level.activeOnEntry = active;
      levels_.push_back(level);
    }
    if (level.activeOnEntry)
      core::WriteLog("RANDOM: " + std::to_string(level.chosen) + "/" + std::to_string(range));
  }

  void If(std::string_view line) {
    if (levels_.empty()) return;  // an #IF outside any block guards nothing
    const double k = platform::ReadLeadingNumber(platform::TrimBlanks(Tail(line, 4)));
    Level& top = levels_.back();
    // An #IF right after a branch without its #ENDIF ends that branch.
    top.inIf = true;
    top.branchActive = k == top.chosen;
    ++top.ifCount;
  }

  void EndIf() {
    // Levels whose branches are all closed end with the branch around them.
    while (!levels_.empty() && !levels_.back().inIf) levels_.pop_back();
    if (!levels_.empty()) levels_.back().inIf = false;
  }

  void EndRandom() {
    if (!levels_.empty()) levels_.pop_back();
  }

 private:
  struct Level {
    int32_t range = 0;
    int32_t chosen = 0;
    int32_t ifCount = 0;
    bool inIf = false;
    bool branchActive = false;
    bool activeOnEntry = true;
  };
  std::vector<Level> levels_;
};

struct ReadContext {
  std::string folder;
  RandomBlocks randoms;
  bool cancelled = false;
};

std::string ChartFile(const ReadContext& ctx, std::string_view line, size_t pos) {
  return ctx.folder + platform::ToNativeSeparators(platform::TrimBlanks(Tail(line, pos)));
}

// The line (after "#") changed nothing; counted, and logged so that a chart's author sees it.
void Ignored(std::string_view line) {
  ++IgnoredLineCount;
  core::WriteLog("# ignored: #" + platform::Utf8Left(line, 60));
}

void DefineSound(int32_t id, const std::string& file) {
  if (ResourcesLinked) {
    DefineChartSound(id, file);
  } else {
    WavDefined[id] = 1;
  }
}

void DefineImage(int32_t id, const std::string& file) {
  if (ResourcesLinked) {
    DefineChartImage(id, file);
  } else {
    BmpFile[id] = file;
  }
}

int32_t LnObjRow() { return Options.CourseMode ? Options.CourseSongIndex : 0; }

// One header command (not a channel line, not a block line), the text after "#" in UTF-8.
// False when the line changed nothing.
bool ReadHeaderCommand(std::string_view line, ReadContext& ctx);

void HandleHeaderCommand(std::string_view line, ReadContext& ctx) {
  if (!ReadHeaderCommand(line, ctx)) Ignored(line);
}

bool ReadHeaderCommand(std::string_view line, ReadContext& ctx) {
  ChartHeader& header = CurrentChart;
  if (StartsWithWord(line, "WAV")) {
    if (!core::Config.NoWAV) DefineSound(ParseObjectId(Chars(line, 4, 2)), ChartFile(ctx, line, 7));
    return true;
  }
  if (StartsWithWord(line, "BMP")) {
    if (!core::Config.NoBGA) DefineImage(ParseObjectId(Chars(line, 4, 2)), ChartFile(ctx, line, 7));
    if (Options.LoadCancel) ctx.cancelled = true;
    return true;
  }
  if (StartsWithWord(line, "STA")) return true;  // #STAGEFILE is read by the header scanner.
  if (StartsWithWord(line, "LNO")) {
    const int32_t row = LnObjRow();
    if (row >= 0 && static_cast<size_t>(row) < LnObj.size())
      LnObj[row] = LnObjEntry{true, ParseObjectId(Chars(line, 7, 2))};
    return true;
  }
  if (StartsWithWord(line, "TIT")) {
    header.Title = TrimmedTail(line, 7);
    return true;
  }
  if (StartsWithWord(line, "ART")) {
    header.Artist = TrimmedTail(line, 8);
    return true;
  }
  if (StartsWithWord(line, "GEN")) {
    header.Genre = TrimmedTail(line, 7);
    return true;
  }
  if (StartsWithWord(line, "STO")) {
    // Stop identifiers are written like every other identifier (#STOP0Z).
    const int32_t id = ParseObjectId(Chars(line, 5, 2));
    const int32_t row = StopRow(Options.CourseSongIndex);
    if (row < 0) return true;
    return SetIfConverts(StopTable[row][id], Tail(line, 8), platform::ParseInt16Strict);
  }
  if (StartsWithWord(line, "BPM")) {
    if (line.size() < 4) return false;
    if (!IsBlank(line[3])) {
      const int32_t id = ParseObjectId(Chars(line, 4, 2));
      auto value = platform::ParseFloatStrict(platform::TrimBlanks(Tail(line, 7)));
      if (!value) return false;
      BpmTable[id] = *value;
      return true;
    }
    return SetIfConverts(header.Bpm, Tail(line, 5), ParseTempo);
  }
  if (StartsWithWord(line, "RANK")) return SetIfConverts(header.Rank, Tail(line, 6), platform::ParseInt32Strict);
  if (StartsWithWord(line, "TOT")) return SetIfConverts(header.Total, Tail(line, 7), platform::ParseInt32Strict);
  if (StartsWithWord(line, "VOL")) return SetIfConverts(header.VolWav, Tail(line, 8), platform::ParseInt32Strict);
  if (StartsWithWord(line, "PLAYER")) return SetIfConverts(header.Player, Tail(line, 8), platform::ParseInt32Strict);
  if (StartsWithWord(line, "PLAYLE")) {
    return SetIfConverts(header.PlayLevel, Tail(line, 11), platform::ParseInt32Strict);
  }
  // Long notes on channels 51-69 are the only kind there is: #LNTYPE 1 says so, any other type
  // is not read.
  if (StartsWithWord(line, "LNTYPE")) {
    auto type = platform::ParseInt32Strict(platform::TrimBlanks(Tail(line, 7)));
    return type && *type == 1;
  }
  return false;
}

// One line, the text after "#" (CP932 bytes, or UTF-8 where the line is UTF-8).
void HandleLine(std::string_view raw, ReadContext& ctx) {
  if (raw.empty()) return;
  const bool active = ctx.randoms.Active();
  if (IsDigit(raw[0])) {
    if (active && !ReadChannelLine(raw)) Ignored(platform::DecodeFileText(raw));
    return;
  }
  std::string decoded;
  const std::string_view line = DecodedLine(raw, decoded);
  // Block lines count whether or not the branch is read.
  if (StartsWithWord(line, "RAND")) {
    ctx.randoms.OpenRandom(line);
    return;
  }
  if (StartsWithWord(line, "IF") && line.size() > 2 && IsBlank(line[2])) {
    // Logged where it ends a branch being read, not where it only opens the next one.
    if (active && !ctx.randoms.BetweenBranches()) core::WriteLog("RANDOM END: " + std::string(line));
    ctx.randoms.If(line);
    return;
  }
  if (StartsWithWord(line, "END")) {
    if (active) core::WriteLog("RANDOM END: " + std::string(line));
    if (StartsWithWord(line, "ENDRAND")) {
      ctx.randoms.EndRandom();
    } else {
      ctx.randoms.EndIf();
    }
    return;
  }
  if (!active) return;
  HandleHeaderCommand(line, ctx);
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string FileNameOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

ReadResult BMSRead(const std::string& path) {
  std::string bytes;
  if (!platform::ReadWholeFile(path, bytes, kMaxChartBytes)) bytes.clear();
  return BMSReadText(bytes, path);
}

ReadResult BMSReadText(std::string_view bytes, const std::string& path) {
  ReadContext ctx;
  ctx.folder = FolderOf(path);
  IgnoredLineCount = 0;
  SevenKeyChart = false;
  core::WriteLog("[BMSRead] " + FileNameOf(path), 1);

  const std::string_view text = CommandText(bytes);
  if (text.find("\r\n") == std::string_view::npos && text.find('\r') != std::string_view::npos)
    core::WriteLog("Return-code converted");
  CurrentChart.FilePath = path;

  SeedChartRandom(platform::SystemClock().NowMs());
  BuildChannelRemap();

  // Every load starts from the defaults, so nothing is carried over from the chart before.
  CurrentChart.Rank = 2;
  CurrentChart.PlayLevel = 3;
  CurrentChart.Player = kPlayerSingle;
  CurrentChart.Bpm = 120.0f;
  CurrentChart.Total = 0;
  CurrentChart.Title.clear();
  CurrentChart.Artist.clear();
  CurrentChart.Genre.clear();
  CurrentChart.VolWav = 0;
  // Tempo references are resolved at the end of each read, so each course song sees only its
  // own #BPMxx definitions.
  BpmTable.fill(0);

  const int32_t firstNew = ObjectCount;
  bool foundFirst = false;
  const bool read = ForEachCommandLine(text, [&](std::string_view line) {
    if (!foundFirst) {
      foundFirst = true;
      core::WriteLog("Found First at " + std::to_string(line.data() - text.data() + 1));
    }
    HandleLine(line, ctx);
    return !ctx.cancelled;
  });
  if (!read) {
    core::WriteLog("load cancelled", -1);
    return ReadResult::kCancelled;
  }

  core::WriteLog("all lines compiled");
  core::WriteLog("last measure: " + std::to_string(LastMeasure));
  ResolveTempoReferences(firstNew);
  if (Options.CourseMode && !Options.MinimumMode) AddCourseObjects();
  ApplyForcedPlayer(firstNew);

  if (OverCapacity()) {
    RefuseChart();
    core::WriteLog("Read refused", -1);
    return ReadResult::kRefused;
  }
  core::WriteLog("Read complete", -1);
  return ReadResult::kRead;
}

}  // namespace chart
