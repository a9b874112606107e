#include "select/header_scan.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "chart/bms_reader.h"
#include "chart/bms_text.h"
#include "core/utils.h"
#include "platform/numbers.h"
#include "platform/records.h"
#include "platform/text.h"
#include "select/song_list.h"

namespace songselect {

namespace {

using chart::CharLength;
using chart::DecodedLine;
using chart::HexPairValue;
using chart::IsAscii;
using chart::IsBlank;
using chart::IsDigit;
using chart::ParseTempo;
using chart::SetIfConverts;
using chart::StartsWithWord;
using chart::Tail;
using chart::TrimmedTail;

// Measures whose #xxx02 length the scan keeps; channel lines name at most measure 999.
constexpr int32_t kScanMeasureCount = 1025;

struct TempoChange {
  int32_t Measure = 0;
  int32_t Offset = 0;  // 0..191 inside the measure
  int32_t Value = 0;   // a whole tempo, 1..255
};

struct ScanState {
  explicit ScanState(chart::ChartHeader& target) : entry(target) {}
  chart::ChartHeader& entry;
  int32_t wavLines = 0;
  int32_t bmpLines = 0;
  int32_t largestMeasure = 0;
  std::vector<float> measureLength = std::vector<float>(kScanMeasureCount, 0.0f);
  // Grows with the chart: a chart with any number of tempo changes is timed whole.
  std::vector<TempoChange> tempos;
};

void HandleChannelLine(std::string_view raw, ScanState& scan) {
  std::string decoded;
  std::string_view line = raw;
  const bool utf8 = !IsAscii(raw.substr(0, std::min<size_t>(raw.size(), 6)));
  if (utf8) {
    decoded = platform::DecodeFileText(raw);
    line = decoded;
  }
  int32_t measure = 0;
  if (!chart::ReadMeasure(line, measure)) return;
  scan.largestMeasure = std::max(scan.largestMeasure, measure);
  if (line.size() < 5 || !IsDigit(line[3]) || !IsDigit(line[4])) return;
  const int channel = (line[3] - '0') * 10 + (line[4] - '0');
  if (channel != chart::kChannelMeasureLength && channel != chart::kChannelTempo) return;

  std::string_view data = utf8 ? line.substr(std::min(line.size(), platform::Utf8Left(line, 6).size()))
                          : line.size() > 6 ? line.substr(6)
                                            : std::string_view{};
  data = platform::TrimBlanks(data);

  if (channel == chart::kChannelMeasureLength) {
    if (measure >= kScanMeasureCount) return;
    const double length = platform::ReadLeadingNumber(data);
    if (std::isfinite(length) && length > 0 && length <= chart::kMaxMeasureLengthFactor)
      scan.measureLength[static_cast<size_t>(measure)] = static_cast<float>(length);
    return;
  }

  // Tempo pairs, counted in characters as the reader counts them.
  std::string decodedData;
  if (!IsAscii(data) && !utf8) {
    decodedData = platform::DecodeFileText(data);
    data = decodedData;
  }
  std::vector<std::string_view> pairs;
  if (IsAscii(data)) {
    for (size_t k = 0; k + 1 < data.size(); k += 2) pairs.push_back(data.substr(k, 2));
  } else {
    std::vector<size_t> starts;
    for (size_t i = 0; i < data.size(); i += CharLength(data, i)) starts.push_back(i);
    starts.push_back(data.size());
    for (size_t k = 0; k + 2 < starts.size(); k += 2)
      pairs.push_back(data.substr(starts[k], starts[k + 2] - starts[k]));
  }
  if (pairs.empty()) return;
  const float step = 192.0f / static_cast<float>(pairs.size());
  for (size_t k = 0; k < pairs.size(); ++k) {
    if (pairs[k] == "00") continue;
    const int32_t value = HexPairValue(pairs[k]);
    if (value == 0) continue;
    TempoChange change;
    change.Measure = measure;
    change.Offset = std::min(
        static_cast<int32_t>(std::nearbyint(static_cast<double>(step) * static_cast<double>(k))), 191);
    change.Value = value;
    scan.tempos.push_back(change);
  }
}

void HandleHeaderLine(std::string_view raw, ScanState& scan) {
  // The definitions are only counted; their prefix is ASCII at the start of the line, so the
  // raw bytes tell as well as the decoded text.
  if (StartsWithWord(raw, "WAV")) {
    ++scan.wavLines;
    return;
  }
  if (StartsWithWord(raw, "BMP")) {
    ++scan.bmpLines;
    return;
  }
  std::string decoded;
  const std::string_view line = DecodedLine(raw, decoded);
  chart::ChartHeader& entry = scan.entry;
  if (StartsWithWord(line, "STA")) {
    entry.StageFile = TrimmedTail(line, 11);
  } else if (StartsWithWord(line, "TIT")) {
    entry.Title = TrimmedTail(line, 7);
  } else if (StartsWithWord(line, "ART")) {
    entry.Artist = TrimmedTail(line, 8);
  } else if (StartsWithWord(line, "GEN")) {
    entry.Genre = TrimmedTail(line, 7);
  } else if (StartsWithWord(line, "BPM")) {
    // Only "#BPM n": a #BPMxx table line is no header tempo.
    if (line.size() >= 4 && IsBlank(line[3])) SetIfConverts(entry.Bpm, Tail(line, 5), ParseTempo);
  } else if (StartsWithWord(line, "RAN")) {
    // #RANDOM gives "OM n", which does not convert.
    SetIfConverts(entry.Rank, Tail(line, 6), platform::ParseInt32Strict);
  } else if (StartsWithWord(line, "TOT")) {
    SetIfConverts(entry.Total, Tail(line, 7), platform::ParseInt32Strict);
  } else if (StartsWithWord(line, "VOL")) {
    SetIfConverts(entry.VolWav, Tail(line, 8), platform::ParseInt32Strict);
  } else if (StartsWithWord(line, "PLAYER")) {
    SetIfConverts(entry.Player, Tail(line, 8), platform::ParseInt32Strict);
  } else if (StartsWithWord(line, "PLAYLE")) {
    SetIfConverts(entry.PlayLevel, Tail(line, 11), platform::ParseInt32Strict);
  }
}

// The playing time up to the start of the last measure, at whole tempos. Example: #BPM 120 and
// 33 measures (0..32) with no change: 32 x 192 x 1250 / 120 = 64000 ms.
std::optional<int32_t> ScannedLengthMs(ScanState& scan) {
  // A tempo below 0.5 rounds to 0 and gives no finite time.
  const double startBpm = std::nearbyint(static_cast<double>(scan.entry.Bpm));
  if (!(startBpm >= 1)) return std::nullopt;

  // Measure starts with the length of every measure before, each rounded as preparation does.
  const int32_t last = scan.largestMeasure;
  auto lengthOf = [&](int32_t m) {
    const float length = m < kScanMeasureCount ? scan.measureLength[static_cast<size_t>(m)] : 0.0f;
    return length == 0 ? 1.0 : static_cast<double>(length);
  };
  std::vector<int64_t> measureStart(static_cast<size_t>(last) + 1, 0);
  for (int32_t m = 1; m <= last; ++m)
    measureStart[static_cast<size_t>(m)] =
        measureStart[static_cast<size_t>(m) - 1] + static_cast<int64_t>(std::nearbyint(192.0 * lengthOf(m - 1)));

  // The reader's sort is stable: tempo changes at one position keep their order in the file.
  std::stable_sort(scan.tempos.begin(), scan.tempos.end(), [](const TempoChange& a, const TempoChange& b) {
    return a.Measure != b.Measure ? a.Measure < b.Measure : a.Offset < b.Offset;
  });
  auto positionOf = [&](const TempoChange& change) {
    return measureStart[static_cast<size_t>(change.Measure)] +
           static_cast<int64_t>(std::nearbyint(change.Offset * lengthOf(change.Measure)));
  };

  double bpm = startBpm;
  double shift = 0;
  for (const TempoChange& change : scan.tempos) {
    const double pos = static_cast<double>(positionOf(change));
    // 120 -> 240 at 3840: shift = -(120 / 1250) x (3840 / 0.096) = -3840.
    shift -= ((change.Value - bpm) / 1250) * ((pos - shift) / (bpm / 1250));
    bpm = change.Value;
  }
  // The last object is the last measure's line, or a tempo change inside that measure.
  int64_t lastPos = measureStart[static_cast<size_t>(last)];
  if (!scan.tempos.empty()) lastPos = std::max(lastPos, positionOf(scan.tempos.back()));
  const double ms = static_cast<double>(lastPos) * 1250 / bpm - shift * 1250 / bpm;
  if (!std::isfinite(ms)) return std::nullopt;
  return platform::RoundHalfEven32(ms);
}

}  // namespace

void ScanChartHeader(std::string_view bytes, const std::string& path, chart::ChartHeader& entry) {
  const std::string_view text = chart::CommandText(bytes);
  entry.FilePath = path;
  entry.Player = chart::kPlayerSingle;
  entry.PlayLevel = 3;
  entry.Rank = 2;
  // The reader's defaults, so a chart without #BPM is listed and timed as it plays.
  entry.Bpm = 120.0f;
  entry.Total = 0;

  ScanState scan(entry);
  // The lines as the reader finds them.
  chart::ForEachCommandLine(text, [&scan](std::string_view line) {
    if (line.empty()) return true;
    if (!IsDigit(line[0])) {
      HandleHeaderLine(line, scan);
      return true;
    }
    // Most lines of a chart are note channels: their measure counts, their data does not.
    if (line.size() >= 5 && IsDigit(line[1]) && IsDigit(line[2]) && IsDigit(line[3]) && IsDigit(line[4]) &&
        !(line[3] == '0' && (line[4] == '2' || line[4] == '3'))) {
      const int32_t measure = (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
      if (measure > scan.largestMeasure) scan.largestMeasure = measure;
      return true;
    }
    HandleChannelLine(line, scan);
    return true;
  });

  entry.WavCount = scan.wavLines;
  entry.BmpCount = scan.bmpLines;
  if (auto lengthMs = ScannedLengthMs(scan)) entry.LengthMs = *lengthMs;
}

void ScanBMSHeader(const std::string& path, int32_t index) {
  if (index < 0 || index > SongListLast || static_cast<size_t>(index) >= SongList.size()) return;
  if (!core::FileExists(path)) return;
  std::vector<uint8_t> bytes;
  // A file that cannot be read scans as an empty text, as the reader reads it.
  if (!platform::ReadWholeFile(path, bytes, chart::kMaxChartBytes)) bytes.clear();
  ScanChartHeader(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), path,
                  SongList[static_cast<size_t>(index)]);
}

}  // namespace songselect
