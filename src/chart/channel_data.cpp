#include "chart/channel_data.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

#include "chart/bms_text.h"
#include "chart/chart_hooks.h"
#include "chart/chart_model.h"
#include "core/log.h"
#include "core/settings.h"
#include "platform/numbers.h"
#include "platform/text.h"

namespace chart {

namespace {

std::mt19937 gRandom;

// Identifier of an ASCII pair, without the general character walk.
int32_t AsciiPairId(char first, char second) {
  const int value = Base36DigitValue[static_cast<unsigned char>(first)] * 36 +
                    Base36DigitValue[static_cast<unsigned char>(second)];
  return value < 0 ? 0 : value;
}


float SpeedFactorForNewObject() {
  return Options.Opt4DMode ? static_cast<float>(1.0 + ChartRandom() * 0.5) : 1.0f;
}

size_t CountCharacters(std::string_view s) {
  size_t count = 0;
  for (size_t i = 0; i < s.size(); i += CharLength(s, i)) ++count;
  return count;
}

// Channels whose objects the identifier's count takes: lanes, invisible objects of player 1
// (copied under forced double play) and every long-note channel.
bool CountsForIdentifier(int c) {
  return (c >= 11 && c <= 29 && c != 17 && c != 20 && c != 27) || (c >= 31 && c <= 39) ||
         (c >= 51 && c <= 69 && c != 60);
}

// The identifier's count of one channel line (see IdNoteCounting).
class IdLine {
 public:
  IdLine(int channel, int32_t measure) : measure_(measure) {
    if (!CountsForIdentifier(channel)) return;
    active_ = true;
    song_ = Options.CourseMode ? std::clamp(Options.CourseSongIndex, 0, 255) : 0;
    if (channel > 50) {  // long-note channels stay as written
      longNote_ = true;
      player1Copy_ = channel <= 59;
      extra_ = &IdCount.Extra[static_cast<size_t>(channel - 51)];
    } else if (channel >= 31) {
      invisible_ = true;
    } else {
      const int lane = ChannelRemap[channel];  // lanes go where the notes go
      if (lane >= 11 && lane <= 29) {
        extra_ = &IdCount.Extra[static_cast<size_t>(lane - 11)];
        side_ = lane <= 19 ? 0 : 1;
      }
    }
  }
  bool Active() const { return active_; }

  // One pair other than "00".
  [[gnu::always_inline]] void Count() {
    if (invisible_) {
      ++IdCount.ReadInvisible;
    } else if (side_ >= 0) {
      ++IdCount.ReaderCount[static_cast<size_t>(side_)];
      if (side_ == 0) ++IdCount.ReadLanes;
    } else if (player1Copy_) {
      ++IdCount.ReadLongNotes;
    }
  }
  // An object the count has and the play has not.
  void AddExtra(int32_t offset, int32_t value) {
    if (extra_) extra_->push_back(PackIdObject(measure_, offset, value, song_, longNote_));
  }

  // A whole line's data as written (UTF-8), without trimming: every pair other than "00" at the
  // offset its own pair count gives.
  void AddLine(std::string_view data) {
    const bool ascii = IsAscii(data);
    const size_t pairs = (ascii ? data.size() : CountCharacters(data)) / 2;
    if (pairs == 0) return;
    const float step = 192.0f / static_cast<float>(pairs);
    size_t at = 0;
    for (size_t k = 0; k < pairs; ++k) {
      std::string_view pair;
      if (ascii) {
        pair = data.substr(2 * k, 2);
      } else {
        const size_t a = CharLength(data, at);
        const size_t b = at + a < data.size() ? CharLength(data, at + a) : 0;
        pair = data.substr(at, a + b);
        at += a + b;
      }
      if (pair == "00") continue;
      Count();
      AddExtra(platform::RoundHalfEven32(static_cast<double>(step) * static_cast<double>(k)),
               ascii ? AsciiPairId(pair[0], pair[1]) : ParseObjectId(pair));
    }
  }

  // The play's objects from index first on, which the count has read on its own.
  void AddMissing(int32_t first) {
    for (int32_t i = std::max(first, 0); i < ObjectCount; ++i) {
      const ChartObject& o = ChartObjects[static_cast<size_t>(i)];
      const int c = o.Channel;
      const int group = c >= 11 && c <= 29 ? c - 11 : c >= 51 && c <= 69 ? c - 51 : -1;
      if (group < 0) continue;
      IdCount.Missing[static_cast<size_t>(group)].push_back(
          PackIdObject(o.Measure, o.Offset, o.Value, song_, c > 50));
    }
  }

 private:
  int32_t measure_;
  bool active_ = false;
  bool longNote_ = false;
  bool player1Copy_ = false;
  bool invisible_ = false;
  int side_ = -1;
  int32_t song_ = 0;
  std::vector<uint64_t>* extra_ = nullptr;
};

// The forced player modes as the identifier's count has them (see ApplyForcedPlayer).
void ForceIdCount(bool copy) {
  auto& c = IdCount;
  if (copy) {
    // The copies of player 1's objects: the differences of this read are copied with them.
    for (size_t g = 0; g <= 8; ++g) {
      for (auto* table : {&c.Extra, &c.Missing}) {
        auto& from = (*table)[g];
        auto& to = (*table)[g + 10];
        const size_t start = table == &c.Extra ? c.ExtraStart[g] : c.MissingStart[g];
        for (size_t i = start; i < from.size(); ++i) to.push_back(from[i]);
      }
    }
    if (Options.ForcedPlayer == 2) {
      c.ReaderCount[1] = c.ReaderCount[0];
    } else {
      // Every copy counts, invisible and long-note ones too.
      c.ReaderCount[1] += c.ReadLanes + c.ReadInvisible + c.ReadLongNotes;
    }
  }
  if (Options.ForcedPlayer == 3) {
    c.ReaderCount[0] += c.ReaderCount[1];
    c.ReaderCount[1] = 0;
  }
}

}  // namespace

bool IdNoteCounting::Differs() const {
  for (size_t g = 0; g < Extra.size(); ++g)
    if (!Extra[g].empty() || !Missing[g].empty()) return true;
  return false;
}

void ResetIdCount() {
  IdCount.ReaderCount = {0, 0};
  for (auto& objects : IdCount.Extra) objects.clear();
  for (auto& objects : IdCount.Missing) objects.clear();
  IdCount.ExtraStart = {};
  IdCount.MissingStart = {};
  IdCount.ReadLanes = IdCount.ReadInvisible = IdCount.ReadLongNotes = 0;
  IdCount.SongStarts.clear();
}

int32_t IdSongOf(int32_t measure) {
  int32_t song = 0;
  for (const auto& [start, index] : IdCount.SongStarts) {
    if (start > measure) break;
    song = index;
  }
  return std::clamp(song, 0, 255);
}

void SeedChartRandom(uint32_t seed) { gRandom.seed(seed); }

double ChartRandom() { return static_cast<double>(gRandom()) / 4294967296.0; }

void BuildChannelRemap() {
  for (size_t g = 0; g < IdCount.Extra.size(); ++g) {
    IdCount.ExtraStart[g] = IdCount.Extra[g].size();
    IdCount.MissingStart[g] = IdCount.Missing[g].size();
  }
  IdCount.ReadLanes = IdCount.ReadInvisible = IdCount.ReadLongNotes = 0;
  if (Options.CourseMode) IdCount.SongStarts.emplace_back(MeasureBase, Options.CourseSongIndex);
  ChannelRemap[0] = 0;
  for (int c = 1; c < 100; ++c) ChannelRemap[c] = static_cast<uint8_t>(c);
  if (Options.ForcedPlayer == 1) {
    // Long notes fold with the lanes they belong to.
    for (int d = 0; d <= 9; ++d) {
      ChannelRemap[20 + d] = static_cast<uint8_t>(10 + d);
      ChannelRemap[40 + d] = static_cast<uint8_t>(30 + d);
      ChannelRemap[60 + d] = static_cast<uint8_t>(50 + d);
    }
  }
  if (Options.OptRandom) {
    core::WriteLog("<RANDOM> Randomize keymap");
    for (int lane : {11, 12, 13, 14, 15, 18, 19}) {
      int r;
      do {
        r = static_cast<int>(ChartRandom() * 9) + 11;
      } while (r == 16 || r == 17);
      std::swap(ChannelRemap[lane], ChannelRemap[r]);
    }
    // A lane's invisible sounds and long notes move with its notes.
    for (int d = 1; d <= 9; ++d) {
      ChannelRemap[30 + d] = static_cast<uint8_t>(ChannelRemap[10 + d] + 20);
      ChannelRemap[50 + d] = static_cast<uint8_t>(ChannelRemap[10 + d] + 40);
    }
  }
}

namespace {
bool ReadChannelText(std::string_view line, bool utf8);
}  // namespace

bool ReadChannelLine(std::string_view line) {
  if (IsAscii(line.substr(0, 6))) return ReadChannelText(line, false);
  // Positions count characters: decode before looking for the data.
  return ReadChannelText(platform::DecodeFileText(line), true);
}

namespace {
bool ReadChannelText(std::string_view line, bool utf8) {
  int32_t rawMeasure = 0;
  if (!ReadMeasure(line, rawMeasure)) return false;
  const int32_t measure = rawMeasure + MeasureBase;
  if (measure > LastMeasure) LastMeasure = measure;

  // Two decimal digits name the channel; extension channels ("SC", "1A") are not ours.
  if (line.size() < 5 || !IsDigit(line[3]) || !IsDigit(line[4])) return false;
  const int channel = (line[3] - '0') * 10 + (line[4] - '0');
  // The data as written, and as the play reads it: blanks at its ends would make blank pairs
  // and shift every offset. The identifier's count takes it as written.
  const std::string_view written =
      utf8 ? line.substr(std::min(line.size(), platform::Utf8Left(line, 6).size()))
           : line.size() > 6 ? line.substr(6)
                             : std::string_view{};
  std::string_view data = platform::TrimBlanks(written);
  IdLine id(channel, measure);
  auto decodedWritten = [&] {
    return utf8 || IsAscii(written) ? std::string(written) : platform::DecodeFileText(written);
  };
  ChannelKind kind = kChannelKinds[channel];
  if (kind == ChannelKind::kIgnored) {
    // Long notes on 57 and 67 make nothing to play, but the identifier counts them.
    if (id.Active()) id.AddLine(decodedWritten());
    return false;
  }
  if (kind == ChannelKind::kImage) {
    if (core::Config.NoBGA) return true;  // the setting leaves it out, not the chart
    kind = ChannelKind::kIdentifier;
  }

  if (kind == ChannelKind::kMeasureLength) {
    if (measure >= kMeasureLengthCount) return false;
    const double length = platform::ReadLeadingNumber(data);
    if (!(std::isfinite(length) && length > 0 && length <= kMaxMeasureLengthFactor)) return false;
    MeasureLength[measure] = static_cast<float>(length);
    return true;
  }

  const std::string_view trimmed = data;
  std::string decodedData;
  const bool ascii = IsAscii(data);
  if (!ascii && !utf8) {
    decodedData = platform::DecodeFileText(data);
    data = decodedData;
  }
  const size_t charCount = ascii ? data.size() : CountCharacters(data);
  size_t at = 0;  // byte position of the next pair in non-ASCII data
  const size_t pairs = charCount / 2;  // a trailing odd character is ignored
  const int lane = ChannelRemap[channel];
  // The identifier's count reads the line on its own where the play's pairs differ from the
  // written ones (blanks trimmed at the start, or a blank pair at the end), where the last
  // offsets are held to 191 (384 pairs or more), or where the play moves a long-note channel
  // (the RANDOM option, single-play folding).
  const size_t leading = static_cast<size_t>(trimmed.data() - written.data());
  const size_t trailing = written.size() - leading - trimmed.size();
  const bool countApart = id.Active() && (leading > 0 || (charCount + trailing) / 2 != pairs ||
                                          pairs >= 384 || (channel > 50 && lane != channel));
  const bool countHere = id.Active() && !countApart;
  const int32_t firstNew = ObjectCount;
  if (countApart) id.AddLine(decodedWritten());
  if (pairs == 0) return true;  // an empty measure
  const float step = 192.0f / static_cast<float>(pairs);
  const int32_t measurePos = measure * 192;

  for (size_t k = 0; k < pairs; ++k) {
    int32_t value = 0;
    if (ascii) {
      const char a = data[2 * k], b = data[2 * k + 1];
      if (a == '0' && b == '0') continue;
      if (kind == ChannelKind::kHexTempo) {
        value = HexPairValue(data.substr(2 * k, 2));
      } else {
        value = AsciiPairId(a, b);
      }
    } else {
      const std::string_view a = data.substr(at, CharLength(data, at));
      at += a.size();
      const std::string_view b = data.substr(at, CharLength(data, at));
      at += b.size();
      if (a == "0" && b == "0") continue;
      std::string text(a);
      text += b;
      value = kind == ChannelKind::kHexTempo ? HexPairValue(text) : ParseObjectId(text);
    }
    const int32_t offset = platform::RoundHalfEven32(static_cast<double>(step) * static_cast<double>(k));
    if (countHere) id.Count();
    // Identifier 0 and tempo 0 mean nothing ("00", or a pair that evaluates to nothing); the
    // identifier's count still has the object.
    if (value == 0) {
      if (countHere) id.AddExtra(offset, value);
      continue;
    }

    ChartObject object;
    object.Channel = lane;
    object.Measure = measure;
    // 384 or more pairs would round the last one onto the next measure's start.
    object.Offset = std::min(offset, 191);
    object.Pos = measurePos + object.Offset;
    object.Value = value;
    object.NextInLane = -1;
    object.LnLength = 0;
    object.SpeedFactor = SpeedFactorForNewObject();
    if (kind == ChannelKind::kHexTempo) object.Bpm = static_cast<float>(value);
    if (!AppendObject(object)) continue;
    if (lane >= 11 && lane <= 19) {
      ++NoteCount[0];
      if (lane == 18 || lane == 19) SevenKeyChart = true;
    } else if (lane >= 20 && lane <= 29) {
      ++NoteCount[1];
    }
  }
  if (countApart) id.AddMissing(firstNew);
  return true;
}

}  // namespace

void AddCourseObjects() {
  core::WriteLog("<COURSE> Add SONGCHANGE note");
  ChartObject change;
  change.Channel = kChannelSongChange;
  change.Measure = MeasureBase - 1;
  change.Pos = change.Measure * 192;
  change.Value = Options.CourseSongIndex;
  change.NextInLane = -1;
  change.SpeedFactor = 1.0f;
  AppendObject(change);

  ChartObject tempo;
  tempo.Channel = kChannelTempo;
  tempo.Measure = MeasureBase;
  tempo.Pos = MeasureBase * 192;
  tempo.Value = platform::RoundHalfEven32(CurrentChart.Bpm);
  tempo.Bpm = CurrentChart.Bpm;
  tempo.NextInLane = -1;
  tempo.SpeedFactor = 1.0f;
  AppendObject(tempo);

  const int32_t gap = MeasureBase - 1;
  if (gap >= 0 && gap < kMeasureLengthCount) MeasureLength[gap] = 1.0f / 192.0f;
}

void ApplyForcedPlayer(int32_t firstNew) {
  if (Options.ForcedPlayer == 1) {
    CurrentChart.Player = kPlayerSingle;
    return;
  }
  if (Options.ForcedPlayer != 2 && Options.ForcedPlayer != 3) return;
  core::WriteLog("Player FORCED TO 2P/BP");
  ForceIdCount(CurrentChart.Player == kPlayerSingle);
  if (CurrentChart.Player == kPlayerSingle) {
    core::WriteLog("COPYING objects to 2P");
    const int32_t end = ObjectCount;
    for (int32_t i = std::max(firstNew, 0); i < end; ++i) {
      const ChartObject& source = ChartObjects[i];
      const int32_t c = source.Channel;
      const bool copied = (c >= 11 && c <= 19) || (c >= 31 && c <= 39) || (c >= 51 && c <= 59);
      if (!copied) continue;
      ChartObject copy = source;
      copy.Channel = c + 10;
      copy.NextInLane = -1;
      copy.Judged = false;
      copy.SpeedFactor = SpeedFactorForNewObject();
      AppendObject(copy);  // may move ChartObjects; source is not used after this
    }
    // The copies on lanes 21-29 are the new notes; invisible sounds are no notes, and long
    // notes are counted by preparation at their start.
    NoteCount[1] = NoteCount[0];
  }
  if (Options.ForcedPlayer == 2) {
    CurrentChart.Player = kPlayerTwo;
    return;
  }
  NoteCount[0] += NoteCount[1];
  NoteCount[1] = 0;
  CurrentChart.Player = kPlayerDouble;
}

void ResolveTempoReferences(int32_t firstNew, int32_t end) {
  for (int32_t i = std::max(firstNew, 0); i < std::min(end, ObjectCount); ++i) {
    ChartObject& object = ChartObjects[i];
    if (object.Channel != kChannelTempoTable) continue;
    const float bpm = object.Value >= 0 && object.Value < kIdCount ? BpmTable[object.Value] : 0.0f;
    if (std::isfinite(bpm) && bpm > 0) {
      object.Channel = kChannelTempo;
      object.Bpm = bpm;
      object.Value = platform::RoundHalfEven32(bpm);
    } else {
      object.Channel = kChannelRemoved;
    }
  }
}

}  // namespace chart
