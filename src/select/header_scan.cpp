#include "select/header_scan.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The line ends of the 64 bytes from p (fewer when the text ends sooner), a bit per byte: a
// whole block at once, so the loop over lines does not branch per byte. In a block without a
// lone CR only its LFs are given: each line then ends at its LF, less the CR before it.
uint64_t LineEndBits(const char* p, const char* end) {
  uint64_t lf = 0, cr = 0;
  size_t k = 0;
#if defined(__SSE2__)
  if (end - p >= 64) {
    const __m128i lfs = _mm_set1_epi8('\n');
    const __m128i crs = _mm_set1_epi8('\r');
    for (; k < 64; k += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
      lf |= uint64_t{static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lfs)))} << k;
      cr |= uint64_t{static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, crs)))} << k;
    }
  }
#endif
  for (; k < 64 && p + k < end; ++k) {
    if (p[k] == '\n') lf |= uint64_t{1} << k;
    if (p[k] == '\r') cr |= uint64_t{1} << k;
  }
  // A CR followed by an LF (also across the block's end) is one line end.
  uint64_t followedByLf = lf >> 1;
  if (end - p > 64 && p[64] == '\n') followedByLf |= uint64_t{1} << 63;
  return (cr & ~followedByLf) == 0 ? lf : lf | cr;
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
    decoded = platform::DecodeFileText(raw);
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
  std::string_view line = raw;
  if (!IsAscii(raw)) {
    decoded = platform::DecodeFileText(raw);
    line = decoded;
  }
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
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  auto handleLine = [&scan](const char* lineStart, const char* e) {
    while (lineStart < e && IsBlank(*lineStart)) ++lineStart;
    if (e - lineStart < 2 || *lineStart != '#') return;
    const std::string_view line(lineStart + 1, static_cast<size_t>(e - lineStart - 1));
    if (!IsDigit(line[0])) {
      HandleHeaderLine(line, scan);
      return;
    }
    // Most lines of a chart are note channels: their measure counts, their data does not.
    if (line.size() >= 5 && IsDigit(line[1]) && IsDigit(line[2]) && IsDigit(line[3]) && IsDigit(line[4]) &&
        !(line[3] == '0' && (line[4] == '2' || line[4] == '3'))) {
      const int32_t measure = (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
      if (measure > scan.largestMeasure) scan.largestMeasure = measure;
      return;
    }
    HandleChannelLine(line, scan);
  };
  const char* lineStart = begin;
  for (const char* block = begin; block < end; block += 64) {
    for (uint64_t bits = LineEndBits(block, end); bits != 0; bits &= bits - 1) {
      const char* e = block + __builtin_ctzll(bits);
      if (e < lineStart) continue;  // the LF of a CR LF already taken
      // An LF right after a CR ends the line at the CR, also when that CR lay in a block that
      // gave only its LFs.
      handleLine(lineStart, *e == '\n' && e > lineStart && e[-1] == '\r' ? e - 1 : e);
      lineStart = e + 1;
      if (*e == '\r' && lineStart < end && *lineStart == '\n') ++lineStart;
    }
  }
  if (lineStart < end) handleLine(lineStart, end);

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
