#include "select/header_scan.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "chart/bms_reader.h"
#include "core/utils.h"
#include "platform/numbers.h"
#include "platform/records.h"
#include "platform/text.h"
#include "select/song_list.h"

namespace songselect {

namespace {

// Measures whose #xxx02 length the scan keeps; channel lines name at most measure 999.
constexpr int32_t kScanMeasureCount = 1025;
// The chart reader's limit on a measure-length factor.
constexpr double kMaxMeasureLengthFactor = 1000.0;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

bool IsAscii(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

bool StartsWithWord(std::string_view line, std::string_view word) {
  if (line.size() < word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i)
    if (UpperAscii(line[i]) != word[i]) return false;
  return true;
}

// Byte length of the UTF-8 character at s[i] (a malformed byte counts as one character).
size_t CharLength(std::string_view s, size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  const size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
  return i + len > s.size() ? 1 : len;
}

// The text from character position pos (1-based, counted from the first character after "#").
std::string_view Tail(std::string_view line, size_t pos) {
  size_t i = 0;
  for (size_t skipped = 1; skipped < pos && i < line.size(); ++skipped) i += CharLength(line, i);
  return i < line.size() ? line.substr(i) : std::string_view{};
}

std::string TrimmedTail(std::string_view line, size_t pos) {
  return std::string(platform::TrimBlanks(Tail(line, pos)));
}

template <typename T, typename Parse>
void SetIfConverts(T& field, std::string_view text, Parse parse) {
  if (auto value = parse(platform::TrimBlanks(text))) field = *value;
}

// The reader's tempo rule: finite and above 0, or the field keeps its value.
std::optional<float> ParseTempo(std::string_view text) {
  auto value = platform::ParseFloatStrict(text);
  if (!value || !std::isfinite(*value) || *value <= 0) return std::nullopt;
  return value;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Two hexadecimal digits; reading stops at the first other character ("1G" -> 1, "G1" -> 0).
int32_t HexPairValue(std::string_view pair) {
  int32_t value = 0;
  for (char c : pair) {
    const int d = HexDigit(c);
    if (d < 0) break;
    value = value * 16 + d;
  }
  return value;
}

// The measure of a channel line, as the reader takes it: three digits, or the leading number
// of the first three characters when that is 0..999.
bool ReadMeasure(std::string_view line, int32_t& measure) {
  if (line.size() >= 3 && IsDigit(line[0]) && IsDigit(line[1]) && IsDigit(line[2])) {
    measure = (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
    return true;
  }
  const double v = platform::ReadLeadingNumber(platform::Utf8Left(line, 3));
  if (!std::isfinite(v) || v < 0 || v > chart::kMaxMeasureRead) return false;
  measure = platform::RoundHalfEven32(v);
  return measure <= chart::kMaxMeasureRead;
}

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
    decoded = platform::Cp932ToUtf8(raw);
    line = decoded;
  }
  int32_t measure = 0;
  if (!ReadMeasure(line, measure)) return;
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
    if (std::isfinite(length) && length > 0 && length <= kMaxMeasureLengthFactor)
      scan.measureLength[static_cast<size_t>(measure)] = static_cast<float>(length);
    return;
  }

  // Tempo pairs, counted in characters as the reader counts them.
  std::string decodedData;
  if (!IsAscii(data) && !utf8) {
    decodedData = platform::Cp932ToUtf8(data);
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
  std::string decoded;
  std::string_view line = raw;
  if (!IsAscii(raw)) {
    decoded = platform::Cp932ToUtf8(raw);
    line = decoded;
  }
  chart::ChartHeader& entry = scan.entry;
  if (StartsWithWord(line, "WAV")) {
    ++scan.wavLines;
  } else if (StartsWithWord(line, "BMP")) {
    ++scan.bmpLines;
  } else if (StartsWithWord(line, "STA")) {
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
  std::string_view text = bytes;
  if (const size_t nul = text.find('\0'); nul != std::string_view::npos) text = text.substr(0, nul);
  if (text.size() >= 3 && std::memcmp(text.data(), "\xEF\xBB\xBF", 3) == 0) text.remove_prefix(3);
  entry.FilePath = path;
  entry.Player = chart::kPlayerSingle;
  entry.PlayLevel = 3;
  entry.Rank = 2;
  // The reader's defaults, so a chart without #BPM is listed and timed as it plays.
  entry.Bpm = 120.0f;
  entry.Total = 0;

  ScanState scan(entry);
  // Lines as the reader finds them: ended by CR LF, LF or a lone CR; blanks before "#" allowed.
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end) {
    const char* e = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
    if (!e) e = end;
    if (const void* cr = std::memchr(p, '\r', static_cast<size_t>(e - p))) e = static_cast<const char*>(cr);
    const char* lineStart = p;
    while (lineStart < e && IsBlank(*lineStart)) ++lineStart;
    if (lineStart + 1 < e && *lineStart == '#') {
      const std::string_view line(lineStart + 1, static_cast<size_t>(e - lineStart - 1));
      if (IsDigit(line[0])) {
        HandleChannelLine(line, scan);
      } else {
        HandleHeaderLine(line, scan);
      }
    }
    p = e;
    if (p < end && *p == '\r') ++p;
    if (p < end && *p == '\n' && (p == e || p[-1] == '\r')) ++p;
  }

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
