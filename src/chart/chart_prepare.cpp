#include "chart/chart_prepare.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "chart/channel_data.h"
#include "chart/chart_hooks.h"
#include "chart/chart_model.h"
#include "chart/chart_resources.h"
#include "core/clock.h"
#include "core/game_state.h"
#include "core/log.h"
#include "core/romaji.h"
#include "core/utils.h"
#include "core/settings.h"
#include "platform/numbers.h"

namespace chart {

namespace {

// Channels that can hold objects, for the last-object-per-channel table.
constexpr int kChannelTableMin = -256;
constexpr int kChannelTableSize = 1024;

int32_t Clamp32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// Time of the last object under the tempo changes at the given indices, with each change at its
// exact tempo, or, for the chart identifier, at the whole-number tempo it always used (so
// identifiers in existing replays keep matching).
int32_t LengthMsOf(const std::vector<int32_t>& tempoChanges, bool wholeTempos, bool log) {
  double bpm = CurrentChart.Bpm;
  if (log) core::WriteLog("[GetBMSLength] BPM:" + platform::FormatFloat(CurrentChart.Bpm));
  if (!(bpm > 0) || ObjectCount == 0) return 0;
  double shift = 0;
  for (int32_t i : tempoChanges) {
    const ChartObject& object = ChartObjects[i];
    const double value = wholeTempos ? object.Value : object.Bpm;
    if (!(value > 0)) continue;
    if (log)
      core::WriteLog("(" + std::to_string(object.Pos) + ") BPM -> " + std::to_string(object.Value));
    // Keeps the time continuous at the change: shift is the position offset of the new tempo.
    // 120 -> 240 at 3840: shift = -(3840 / 0.096) x 0.096 = -3840.
    shift -= ((object.Pos - shift) / (bpm / 1250)) * ((value - bpm) / 1250);
    bpm = value;
  }
  const int32_t lastPos = ChartObjects[ObjectCount - 1].Pos;
  if (log) core::WriteLog("LastOBJPos=" + std::to_string(lastPos));
  return platform::RoundHalfEven32(lastPos / (bpm / 1250) - shift / (bpm / 1250));
}

std::vector<int32_t> TempoChanges() {
  std::vector<int32_t> changes;
  for (int32_t i = 0; i < ObjectCount; ++i)
    if (ChartObjects[i].Channel == kChannelTempo) changes.push_back(i);
  return changes;
}

std::string Flag(bool v) { return v ? "True" : "False"; }

// Where each measure starts: each start is the one before plus 192 x the length of the measure
// before, the sum rounded half to even. (Rounding each increment instead differs on ties after an
// odd start: 15 + 13.5 gives 28, not 15 + 14 = 29.)
class MeasureStarts {
 public:
  // Measures 0..last are looked up in a table; later ones are added as they are asked for.
  explicit MeasureStarts(int32_t last) {
    const size_t n = static_cast<size_t>(std::max(last, 0)) + 1;
    starts_.reserve(n);
    lengths_.reserve(n);
    starts_.push_back(0);
    lengths_.push_back(MeasureLengthOf(0));
    while (starts_.size() < n) Extend();
  }
  // A position inside a measure: the start plus offset x length, the sum rounded half to even
  // (start 15, offset 64 of a 0.0703125 measure: 15 + 4.5 gives 20).
  int32_t PosOf(int32_t measure, int32_t offset) {
    double start, length;
    Measure(measure, start, length);
    return Round(start + std::clamp(offset, 0, 192) * length);
  }
  void Measure(int32_t measure, double& start, double& length) {
    if (measure < 0) measure = 0;
    while (static_cast<size_t>(measure) >= starts_.size()) Extend();
    start = static_cast<double>(starts_[static_cast<size_t>(measure)]);
    length = lengths_[static_cast<size_t>(measure)];
  }
  static int32_t Round(double pos) { return platform::RoundHalfEven32(pos); }

 private:
  void Extend() {
    const int32_t next = static_cast<int32_t>(starts_.size());
    starts_.push_back(static_cast<int64_t>(
        std::nearbyint(static_cast<double>(starts_.back()) + 192.0 * lengths_.back())));
    lengths_.push_back(MeasureLengthOf(next));
  }
  std::vector<int64_t> starts_;
  std::vector<double> lengths_;
};

using IdObjects = std::array<std::vector<uint64_t>, kIdLaneGroups>;

// The objects the identifier's count has (see IdNoteCounting), per lane group in position
// order: the play's objects on lanes and long-note channels as read (ChartObjects sorted, before
// preparation changes them), less Missing, plus Extra.
IdObjects CollectIdObjects() {
  IdObjects objects;
  size_t songAt = 0;
  int32_t song = 0;
  const auto& songs = IdCount.SongStarts;
  for (int32_t i = 0; i < ObjectCount; ++i) {
    const ChartObject& o = ChartObjects[static_cast<size_t>(i)];
    const int c = o.Channel;
    const int group = c >= 11 && c <= 29 ? c - 11 : c >= 51 && c <= 69 ? c - 51 : -1;
    if (group < 0) continue;
    // Sorted objects come measure by measure, so the songs are found in turn.
    if (songAt < songs.size() && songs[songAt].first <= o.Measure) song = IdSongOf(o.Measure);
    while (songAt < songs.size() && songs[songAt].first <= o.Measure) ++songAt;
    objects[static_cast<size_t>(group)].push_back(
        PackIdObject(o.Measure, o.Offset, o.Value, song, c > 50));
  }
  for (size_t g = 0; g < objects.size(); ++g) {
    auto& have = objects[g];
    std::vector<uint64_t> missing = IdCount.Missing[g];
    std::vector<uint64_t> extra = IdCount.Extra[g];
    if (missing.empty() && extra.empty()) continue;
    std::sort(have.begin(), have.end());
    std::sort(missing.begin(), missing.end());
    std::sort(extra.begin(), extra.end());
    std::vector<uint64_t> kept;
    kept.reserve(have.size());
    std::set_difference(have.begin(), have.end(), missing.begin(), missing.end(),
                        std::back_inserter(kept));
    have.clear();
    std::merge(kept.begin(), kept.end(), extra.begin(), extra.end(), std::back_inserter(have));
  }
  return objects;
}

// The identifier's note term: the reader's count, plus a note for every long-note start, less
// one for every second note at one lane position, with the #LNOBJ end markers counted as notes.
// Lane by lane in position order; at one position the order does not change the count.
int64_t IdNoteTerm(IdObjects& objectsByGroup, MeasureStarts& starts) {
  int64_t total = IdCount.ReaderCount[0] + IdCount.ReaderCount[1];
  // The #LNOBJ identifier in force for each course song: its own, else the one before.
  std::vector<LnObjEntry> active(256);
  LnObjEntry current = LnObj.empty() ? LnObjEntry{} : LnObj[0];
  for (size_t s = 0; s < active.size(); ++s) {
    if (s < LnObj.size() && LnObj[s].On && !(Options.MinimumMode && Options.CourseMode))
      current = LnObj[s];
    active[s] = current;
  }
  for (auto& objects : objectsByGroup) {
    if (!std::is_sorted(objects.begin(), objects.end())) std::sort(objects.begin(), objects.end());
    int32_t lastNotePos = -1;
    bool open = false;
    int32_t measure = -1;
    double start = 0, length = 1;
    uint64_t song = ~uint64_t{0};
    LnObjEntry lnObj;
    for (uint64_t packed : objects) {
      if (static_cast<int32_t>(packed >> 40) != measure) {
        measure = static_cast<int32_t>(packed >> 40);
        starts.Measure(measure, start, length);
      }
      if (((packed >> 12) & 0xFF) != song) {
        song = (packed >> 12) & 0xFF;
        lnObj = active[song];
      }
      if (packed & 1) {  // a long-note object: starts and ends alternate
        open = !open;
        if (!open) continue;
        ++total;
      }
      if (lnObj.On && static_cast<int32_t>((packed >> 20) & 0x7FF) == lnObj.Id) continue;
      const int32_t pos =
          MeasureStarts::Round(start + static_cast<double>((packed >> 31) & 0x1FF) * length);
      // A second note at one position is dropped (without a branch: the two are equal then).
      total -= pos == lastNotePos;
      lastNotePos = pos;
    }
  }
  return total;
}

}  // namespace

void ResetPreparedValues() { Prepared = {}; }

void SortObjects() {
  const size_t n = static_cast<size_t>(std::max(ObjectCount, 0));
  if (n < 2) return;
  int32_t minPos = INT32_MAX, maxPos = INT32_MIN;
  bool inOrder = true;
  for (size_t i = 0; i < n; ++i) {
    const int32_t pos = ChartObjects[i].Pos;
    if (i > 0 && pos < ChartObjects[i - 1].Pos) inOrder = false;
    minPos = std::min(minPos, pos);
    maxPos = std::max(maxPos, pos);
  }
  if (inOrder) return;
  const uint64_t range = static_cast<uint64_t>(int64_t{maxPos} - minPos) + 1;

  // order[k]: the index of the object that goes to place k. Stable, and linear whatever order a
  // chart is written in. The buffers are kept from load to load.
  thread_local std::vector<uint32_t> order;
  order.resize(n);
  if (range <= 4 * uint64_t{n} + 65536) {
    // A counting sort on the position itself: a chart's positions lie close together.
    thread_local std::vector<uint32_t> counts;
    counts.assign(static_cast<size_t>(range) + 1, 0);
    for (size_t i = 0; i < n; ++i) ++counts[static_cast<size_t>(ChartObjects[i].Pos - minPos) + 1];
    for (size_t d = 1; d < counts.size(); ++d) counts[d] += counts[d - 1];
    for (size_t i = 0; i < n; ++i)
      order[counts[static_cast<size_t>(ChartObjects[i].Pos - minPos)]++] = static_cast<uint32_t>(i);
  } else {
    // Least-significant-digit radix sort of (position, index) pairs, digits as wide as the
    // range needs (a range of 33 bits: three passes of 11).
    thread_local std::vector<uint64_t> keys, next;
    keys.resize(n);
    next.resize(n);
    for (size_t i = 0; i < n; ++i)
      keys[i] = static_cast<uint64_t>(int64_t{ChartObjects[i].Pos} - minPos) << 32 | i;
    int bits = 0;
    while (bits < 33 && ((range - 1) >> bits) != 0) ++bits;
    const int passes = std::max(1, (bits + 10) / 11);
    const int width = (bits + passes - 1) / passes;
    const uint64_t mask = (uint64_t{1} << width) - 1;
    std::vector<uint32_t> counts(static_cast<size_t>(mask) + 2);
    for (int pass = 0; pass < passes; ++pass) {
      const int shift = 32 + pass * width;
      std::fill(counts.begin(), counts.end(), 0);
      for (uint64_t key : keys) ++counts[((key >> shift) & mask) + 1];
      for (size_t d = 1; d < counts.size(); ++d) counts[d] += counts[d - 1];
      for (uint64_t key : keys) next[counts[(key >> shift) & mask]++] = key;
      keys.swap(next);
    }
    for (size_t k = 0; k < n; ++k) order[k] = static_cast<uint32_t>(keys[k] & 0xFFFFFFFFu);
  }
  // The objects are copied in order into a second array, which then becomes the chart's; the
  // old one is kept for the next load, so no load allocates and touches a fresh array.
  thread_local std::vector<ChartObject> sorted;
  sorted.clear();
  sorted.reserve(ChartObjects.capacity());
  for (uint32_t i : order) sorted.push_back(ChartObjects[i]);
  ChartObjects.swap(sorted);
}

int32_t GetBMSLength() { return LengthMsOf(TempoChanges(), false, true); }

int32_t ChartIdOf(int64_t notes, int32_t playLevel, int32_t rank, float bpm, int32_t lengthMs) {
  // In doubles throughout: notes x level can pass 32 bits for a chart's #PLAYLEVEL.
  const double id = static_cast<double>(notes) * (static_cast<double>(playLevel) + 1) +
                    (static_cast<double>(rank) + 1) * static_cast<double>(bpm) + lengthMs;
  return platform::RoundHalfEven32(id);
}

void SetPlayValues() {
  if (CurrentChart.Total == 0) CurrentChart.Total = NoteCount[0] + 100;
  const bool exGauge = Hooks.ExGauge && Hooks.ExGauge();
  for (int p = 0; p < 2; ++p) {
    // A player without notes never judges one; 0 keeps the values finite.
    Prepared.GaugeGain[p] =
        exGauge ? 0.05f
        : NoteCount[p] != 0
            ? static_cast<float>(static_cast<double>(CurrentChart.Total) / NoteCount[p])
            : 0.0f;
    Prepared.ScorePerNote[p] = Options.CourseMode  ? 1.0
                               : NoteCount[p] != 0 ? 100000.0 / NoteCount[p]
                                                   : 0.0;
  }

  const int32_t player = CurrentChart.Player;
  if (player == 0 || player == 1) Prepared.PlayerCount = 1;
  if (player >= 2 && player <= 4) Prepared.PlayerCount = 2;

  // #RANK beyond the table's rows takes the nearest row (4 plays like 3, -1 like 0).
  const int32_t row = std::clamp(CurrentChart.Rank, 0, 3);
  for (int k = 0; k < 4; ++k) Prepared.JudgeWindows[k] = core::JudgeWindowTable[row * 4 + k];
}

bool BMSPrepare() {
  core::WriteLog("[BMSPrepare] minimum: " + Flag(Options.MinimumMode), 1);
  Prepared.PlayerOfSide = {0, 1};

  core::WriteLog("adding sepalator... (" + std::to_string(LastMeasure) + ")");
  for (int32_t m = 0; m <= LastMeasure + 1; ++m) {
    if (m < kMeasureLengthCount && MeasureLength[m] == 0) MeasureLength[m] = 1.0f;
    ChartObject line;
    line.Channel = kChannelMeasureLine;
    line.Pos = Clamp32(int64_t{m} * 192);
    line.Measure = m;
    line.SpeedFactor = 1.0f;
    line.NextInLane = -1;
    if (!AppendObject(line)) {
      // The rest would not fit either; count them for the message.
      DroppedObjects += LastMeasure + 1 - m;
      break;
    }
  }

  core::WriteLog("sorting objects...");
  SortObjects();

  core::WriteLog("recaliculating objects position...");
  // The identifier's count: where its objects differ from the play's, it is counted over its own
  // objects; otherwise it differs from the play's count only by the reader's count and the
  // #LNOBJ end markers (no notes, but counted).
  const int64_t notesRead = int64_t{NoteCount[0]} + NoteCount[1];
  const bool idDiffers = IdCount.Differs();
  IdObjects idObjects;
  if (idDiffers) idObjects = CollectIdObjects();
  int64_t lnObjMarkers = 0;

  std::vector<int32_t> lastObject(kChannelTableSize, -1);
  std::array<int32_t, 30> lastNotePos;
  lastNotePos.fill(-1);
  std::array<int32_t, 70> openLongNote;
  openLongNote.fill(-1);
  std::array<int32_t, 30> schedulePos{};
  std::array<int32_t, 30> scheduleSound{};
  bool lnObjOn = !LnObj.empty() && LnObj[0].On;
  int32_t lnObjId = LnObj.empty() ? 0 : LnObj[0].Id;

  auto lastObjectOf = [&](int32_t channel) -> int32_t& {
    static int32_t none;
    const int slot = channel - kChannelTableMin;
    if (slot < 0 || slot >= kChannelTableSize) return none = -1;
    return lastObject[slot];
  };

  std::vector<int32_t> tempoChanges;
  MeasureStarts starts(LastMeasure + 1);
  for (int32_t i = 0; i < ObjectCount; ++i) {
    ChartObject& object = ChartObjects[i];

    // b. Anything left on channel 8 (the reader resolves its own) becomes a tempo change; a
    // course song's #LNOBJ becomes active at its song change.
    if (object.Channel == kChannelTempoTable) ResolveTempoReferences(i, i + 1);
    if (object.Channel == kChannelTempo) {
      // A tempo object made without its exact tempo plays at its whole-number one; one that is
      // not positive would freeze the play.
      if (!(object.Bpm > 0)) object.Bpm = static_cast<float>(object.Value);
      if (object.Bpm > 0) {
        tempoChanges.push_back(i);
      } else {
        object.Channel = kChannelRemoved;
      }
    }
    if (object.Channel == kChannelSongChange && object.Value >= 0 &&
        static_cast<size_t>(object.Value) < LnObj.size() && LnObj[object.Value].On) {
      lnObjOn = true;
      lnObjId = LnObj[object.Value].Id;
    }

    // a, c. Position from the measure lengths (0.75 of a measure: offset 96 -> 72).
    object.Pos = starts.PosOf(object.Measure, object.Offset);

    // d. Long-note channels: objects alternate between start and end.
    if (object.Channel > 50 && object.Channel < 70) {
      int32_t& open = openLongNote[object.Channel];
      if (open < 0) {
        open = i;
        ++NoteCount[object.Channel / 10 - 5];
        object.Channel -= 40;
      } else {
        ChartObjects[open].LnLength = object.Pos - ChartObjects[open].Pos;
        open = -1;
        object.Channel = kChannelRemoved;
      }
    }

    // e. Lanes: #LNOBJ end markers, duplicates, the lane-sound schedule.
    if (object.Channel >= 11 && object.Channel <= 29) {
      const int32_t lane = object.Channel;
      const int side = lane / 10 - 1;
      if (lnObjOn && object.Value == lnObjId) {
        const int32_t previous = lastObjectOf(lane);
        if (previous >= 0) ChartObjects[previous].LnLength = object.Pos - ChartObjects[previous].Pos;
        object.Channel = kChannelRemoved;
        --NoteCount[side];
        ++lnObjMarkers;
        continue;
      }
      if (lastNotePos[lane] == object.Pos) {
        --NoteCount[side];
        if (openLongNote[lane + 40] >= 0) openLongNote[lane + 40] = lastObjectOf(lane);
        object.Channel = kChannelRemoved;
        continue;
      }
      lastNotePos[lane] = object.Pos;
      if (!Options.MinimumMode) {
        if (object.Value != scheduleSound[lane] && LaneSoundCount < kLaneSoundCapacity) {
          // From halfway between the lane's previous note and this one, an empty press plays
          // this note's sound.
          LaneSoundSchedule[LaneSoundCount++] =
              LaneSoundChange{lane, static_cast<int32_t>((int64_t{schedulePos[lane]} + object.Pos) / 2),
                              object.Value};
        }
        schedulePos[lane] = object.Pos;
        scheduleSound[lane] = object.Value;
      }
    }

    // f. Link to the next object on the same channel.
    if (object.Channel == kChannelRemoved) continue;
    int32_t& last = lastObjectOf(object.Channel);
    if (last >= 0) ChartObjects[last].NextInLane = i;
    last = i;
  }

  const int64_t idNotes =
      idDiffers ? IdNoteTerm(idObjects, starts)
                : IdCount.ReaderCount[0] + IdCount.ReaderCount[1] +
                      (int64_t{NoteCount[0]} + NoteCount[1] - notesRead) + lnObjMarkers;

  Prepared.SongLengthMs = LengthMsOf(tempoChanges, false, true);
  CurrentChart.LengthMs = Prepared.SongLengthMs;

  if (CurrentChart.Player == kPlayerDouble) {
    Prepared.PlayerOfSide[1] = 0;
    NoteCount[0] += NoteCount[1];
    NoteCount[1] = 0;
  }

  // The note term as charts have always been counted, so stored replays keep matching.
  Prepared.ChartId = ChartIdOf(idNotes, CurrentChart.PlayLevel, CurrentChart.Rank, CurrentChart.Bpm,
                               LengthMsOf(tempoChanges, true, false));

  core::WriteLog("BMSInfo --------", 1);
  core::WriteLog("* BMS-ID: " + std::to_string(Prepared.ChartId));
  core::WriteLog("* " + std::to_string(ObjectCount) + "objects, " + std::to_string(LastMeasure) +
                 "measures");
  core::WriteLog("* TotalNotes 1:" + std::to_string(NoteCount[0]) +
                 " 2:" + std::to_string(NoteCount[1]));
  core::WriteLog("* length " + std::to_string(Prepared.SongLengthMs) + "ms, " +
                     std::to_string(ObjectCount > 0 ? ChartObjects[ObjectCount - 1].Pos : 0) +
                     "pixels",
                 -1);

  SetPlayValues();

  core::SetWindowCaption("[" + CurrentChart.Genre + "] " + CurrentChart.Title + " / " +
                         CurrentChart.Artist + " - quelvatori");

  const int32_t pad = Hooks.ScrollerPad ? std::clamp(Hooks.ScrollerPad(), 0, 4096) : 0;
  Prepared.ScrollerText = (Options.CourseMode ? std::string("COURSE MODE!")
                                              : CurrentChart.Title + " / " + CurrentChart.Artist) +
                          std::string(static_cast<size_t>(pad), ' ');
  if (core::GameState == core::kStatePlaying)
    Prepared.ScrollerText = core::ConvertToRomaji(Prepared.ScrollerText);

  const float effectiveBpm = CurrentChart.Bpm * core::Config.RealHiSpeed;
  if (Hooks.SetPlayClockTempo)
    Hooks.SetPlayClockTempo(CurrentChart.Bpm, effectiveBpm, effectiveBpm / 1250.0);

  bool ok = true;
  if (OverCapacity()) {
    RefuseChart();
    ChartObjects.clear();
    ObjectCount = 0;
    NoteCount = {0, 0};
    LaneSoundCount = 0;
    ok = false;
  }

  if (!Options.MinimumMode && ResourcesLinked) RemoveUndefinedChartSounds();
  core::WriteLog("complete.", -1);
  return ok;
}

}  // namespace chart
