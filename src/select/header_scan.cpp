#include "select/header_scan.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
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
  // The count pairs, pairAt(k) giving the k-th.
  auto addPairs = [&](size_t count, auto&& pairAt) {
    if (count == 0) return;
    const float step = 192.0f / static_cast<float>(count);
    for (size_t k = 0; k < count; ++k) {
      const std::string_view pair = pairAt(k);
      if (pair == "00") continue;
      const int32_t value = HexPairValue(pair);
      if (value == 0) continue;
      TempoChange change;
      change.Measure = measure;
      change.Offset = std::min(
          static_cast<int32_t>(std::nearbyint(static_cast<double>(step) * static_cast<double>(k))), 191);
      change.Value = value;
      scan.tempos.push_back(change);
    }
  };
  if (IsAscii(data)) {
    addPairs(data.size() / 2, [data](size_t k) { return data.substr(2 * k, 2); });
    return;
  }
  std::vector<size_t> starts;
  for (size_t i = 0; i < data.size(); i += CharLength(data, i)) starts.push_back(i);
  starts.push_back(data.size());
  addPairs((starts.size() - 1) / 2,
           [&](size_t k) { return data.substr(starts[2 * k], starts[2 * k + 2] - starts[2 * k]); });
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

// A command line the first bytes did not settle. Kept out of the walk, which runs for every line.
[[gnu::noinline]] void HandleCommand(std::string_view line, ScanState& scan) {
  if (line.empty()) return;
  if (!IsDigit(line[0])) {
    HandleHeaderLine(line, scan);
    return;
  }
  if (line.size() >= 5 && IsDigit(line[1]) && IsDigit(line[2]) && IsDigit(line[3]) && IsDigit(line[4]) &&
      !(line[3] == '0' && (line[4] == '2' || line[4] == '3'))) {
    const int32_t measure = (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
    scan.largestMeasure = std::max(scan.largestMeasure, measure);
    return;
  }
  HandleChannelLine(line, scan);
}

// Whether the eight bytes w from a line's start (the first one lowest) begin a channel line
// whose data the scan does not need: "#", five digits, a channel other than 02 and 03. As
// HandleCommand decides it, on the bytes at once.
constexpr bool IsNoteChannelLine(uint64_t w) {
  // "#" and the high halves of five digits, then the low halves at most 9 (adding 6 carries
  // into the high half from 10 on).
  constexpr uint64_t kHigh = 0x0000F0F0F0F0F0FF, kHighWanted = 0x0000303030303023;
  constexpr uint64_t kLow = 0x00000F0F0F0F0F00, kSix = 0x0000060606060600;
  const bool digits = (w & kHigh) == kHighWanted && (((w & kLow) + kSix) & kHigh) == 0;
  // The channel's two digits, "2" and "3" alike after dropping the lowest bit.
  const uint64_t channel = (w >> 32) & 0xFEFF;
  return digits && channel != 0x3230;
}
// Eight bytes of text as one number, the first byte lowest.
constexpr uint64_t EightBytes(const char* p) {
  uint64_t w = 0;
  for (int i = 7; i >= 0; --i) w = w << 8 | static_cast<uint8_t>(p[i]);
  return w;
}
static_assert(IsNoteChannelLine(EightBytes("#00111:0")) && IsNoteChannelLine(EightBytes("#99908:0")));
static_assert(!IsNoteChannelLine(EightBytes("#00102:0")) && !IsNoteChannelLine(EightBytes("#00103:0")));
static_assert(!IsNoteChannelLine(EightBytes("#00A11:0")) && !IsNoteChannelLine(EightBytes("#00/11:0")));
static_assert(!IsNoteChannelLine(EightBytes(" #00111:")) && !IsNoteChannelLine(EightBytes("#0011:01")));

// "WAV" and "BMP" as three bytes, the first one lowest.
constexpr uint64_t kWavWord = 'W' | ('A' << 8) | ('V' << 16);
constexpr uint64_t kBmpWord = 'B' | ('M' << 8) | ('P' << 16);

// The walk over every line of the text, most lines known by their first eight bytes. The
// line ends come a block of 64 bytes at a time (see chart::LineEndBits); a line starts after
// each, and may fall on the LF of a CR LF, which begins no command.
template <uint64_t (*kLineEndBits)(const char*, const char*)>
[[gnu::always_inline]] inline void WalkLines(std::string_view text, ScanState& scan) {
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  // The largest measure of the note lines as its three digits, the first one highest: ordered
  // as the numbers are, and cheaper to keep than the number.
  uint32_t largestDigits = 0;
  // The line from start; eightBytes: the text holds eight bytes from there.
  auto line = [&scan, &largestDigits, end](const char* start, bool eightBytes) __attribute__((always_inline)) {
    if (eightBytes || end - start >= 8) {
      uint64_t w;
      std::memcpy(&w, start, sizeof w);
      if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
      if (IsNoteChannelLine(w)) {
        // Most lines of a chart are note channels: their measure counts, their data does not.
        largestDigits = std::max(largestDigits, static_cast<uint32_t>(__builtin_bswap64(w) >> 32) & 0xFFFFFF);
        return;
      }
      // The definitions are only counted.
      const uint64_t word = (w >> 8) & 0xDFDFDF;  // letters in upper case
      if ((w & 0xFF) == '#' && word == kWavWord) {
        ++scan.wavLines;
        return;
      }
      if ((w & 0xFF) == '#' && word == kBmpWord) {
        ++scan.bmpLines;
        return;
      }
    }
    if (const std::optional<std::string_view> command = chart::CommandAt(start, end)) HandleCommand(*command, scan);
  };
  if (begin == end) return;
  line(begin, false);
  const char* block = begin;
  // While every line start of a block (at most 64 bytes on) has eight bytes after it.
  for (; end - block >= 72; block += 64)
    for (uint64_t bits = kLineEndBits(block, end); bits != 0; bits &= bits - 1)
      line(block + __builtin_ctzll(bits) + 1, true);
  for (; block < end; block += 64) {
    for (uint64_t bits = kLineEndBits(block, end); bits != 0; bits &= bits - 1) {
      const char* start = block + __builtin_ctzll(bits) + 1;
      if (start < end) line(start, false);
    }
  }
  if (largestDigits != 0) {
    const int32_t measure = static_cast<int32_t>((largestDigits >> 16) - '0') * 100 +
                            static_cast<int32_t>(((largestDigits >> 8) & 0xFF) - '0') * 10 +
                            static_cast<int32_t>((largestDigits & 0xFF) - '0');
    scan.largestMeasure = std::max(scan.largestMeasure, measure);
  }
}

void ScanLinesSse2(std::string_view text, ScanState& scan) { WalkLines<chart::LineEndBits>(text, scan); }
#if defined(KVR_LINE_END_BITS_AVX2)
__attribute__((target("avx2"))) void ScanLinesAvx2(std::string_view text, ScanState& scan) {
  WalkLines<chart::LineEndBitsAvx2>(text, scan);
}
#endif

// The lines of the text into scan, with the widest line-end search the processor has.
void ScanLines(std::string_view text, ScanState& scan) {
#if defined(KVR_LINE_END_BITS_AVX2)
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) return ScanLinesAvx2(text, scan);
#endif
  ScanLinesSse2(text, scan);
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
  ScanLines(text, scan);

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
