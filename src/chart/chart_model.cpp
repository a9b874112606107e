/*
 * Keeps the global chart state consistent between loads and converts its stored and textual forms.
 * A load starts with BMSInit, which empties the model through BMSLoaderInit and sets the object
 * capacity; AppendObject then fills the array or counts what did not fit. OverCapacity judges the
 * total of both, and RefuseChart records and reports a refusal once. Identifier parsing depends on
 * the digit tables, which are filled during static initialization and again by ResetChartModel.
 */
#include "chart/chart_model.h"

#include <algorithm>

#include "chart/bms_text.h"
#include "chart/channel_data.h"
#include "chart/chart_hooks.h"
#include "core/log.h"
#include "core/settings.h"
#include "platform/records.h"

namespace chart {

namespace {

// The tables are usable before InitDigitTables runs (tools, tests); it only refills them.
struct DigitTablesAtStartUp {
  DigitTablesAtStartUp() { InitDigitTables(); }
};
// The tables are constant-initialized to zero, so their own initialization cannot run later and
// undo this fill.
const DigitTablesAtStartUp kDigitTablesAtStartUp;

int16_t DigitOf(const std::array<int16_t, 256>& table, uint32_t codePoint) {
  // Bytes from 128 up count as no digit, which also covers the 0x80 that NextIdCharacter returns
  // for a multi-byte character.
  return codePoint < 128 ? table[codePoint] : int16_t{-1};
}

// One character of an identifier at s[i]; advances i. Any non-ASCII character is no digit.
uint32_t NextIdCharacter(std::string_view s, size_t& i) {
  const auto c = static_cast<unsigned char>(s[i]);
  const size_t len = CharLength(s, i);
  i += len;
  return len == 1 ? c : 0x80;
}

}  // namespace

// Fields carry no tags, so this order is the format: any change here must be mirrored in
// ReadChartHeader.
void WriteChartHeader(platform::RecordWriter& writer, const ChartHeader& header) {
  writer.WriteCountedText(header.Title);
  writer.WriteCountedText(header.Artist);
  writer.WriteCountedText(header.Genre);
  writer.WriteF32(header.Bpm);
  writer.WriteI32(header.Player);
  writer.WriteI32(header.PlayLevel);
  writer.WriteCountedText(header.MidiFile);
  writer.WriteI32(header.Rank);
  writer.WriteI32(header.VolWav);
  writer.WriteI32(header.Total);
  writer.WriteI32(header.LengthMs);
  writer.WriteCountedText(header.StageFile);
  writer.WriteI32(header.WavCount);
  writer.WriteI32(header.BmpCount);
  writer.WriteCountedText(header.FilePath);
}

bool ReadChartHeader(platform::RecordReader& reader, ChartHeader& header) {
  reader.ReadCountedText(header.Title);
  reader.ReadCountedText(header.Artist);
  reader.ReadCountedText(header.Genre);
  reader.ReadF32(header.Bpm);
  reader.ReadI32(header.Player);
  reader.ReadI32(header.PlayLevel);
  reader.ReadCountedText(header.MidiFile);
  reader.ReadI32(header.Rank);
  reader.ReadI32(header.VolWav);
  reader.ReadI32(header.Total);
  reader.ReadI32(header.LengthMs);
  reader.ReadCountedText(header.StageFile);
  reader.ReadI32(header.WavCount);
  reader.ReadI32(header.BmpCount);
  reader.ReadCountedText(header.FilePath);
  // Failure is tested once, after all fields, so on false the header may mix new and old values.
  return !reader.Failed();
}

void InitDigitTables() {
  // Zero is a valid digit value, so everything must start at -1 before the digits are entered.
  HexDigitValue.fill(-1);
  Base36DigitValue.fill(-1);
  for (int d = 0; d <= 9; ++d) {
    HexDigitValue['0' + d] = static_cast<int16_t>(d);
    Base36DigitValue['0' + d] = static_cast<int16_t>(d);
  }
  for (int d = 0; d < 26; ++d) {
    const auto v = static_cast<int16_t>(10 + d);
    if (d < 6) {
      HexDigitValue['A' + d] = v;
      HexDigitValue['a' + d] = v;
    }
    Base36DigitValue['A' + d] = v;
    Base36DigitValue['a' + d] = v;
  }
}

int16_t ParseObjectId(std::string_view text) {
  // Count characters, not bytes: a double-byte character is one (invalid) digit.
  uint32_t chars[3];
  size_t count = 0;
  for (size_t i = 0; i < text.size();) {
    const uint32_t cp = NextIdCharacter(text, i);
    // A fourth character returns before it could be written past chars[3]; a third is stored and
    // rejected below.
    if (count == 3) return 0;
    chars[count++] = cp;
  }
  if (count != 1 && count != 2) return 0;
  int value = 0;
  if (count == 2) value = DigitOf(Base36DigitValue, chars[0]) * 36;
  value += DigitOf(Base36DigitValue, chars[count - 1]);
  // A bad first digit contributes -36, which the second can never make positive: "?Z" gives -36 +
  // 35 = -1, clamped to 0.
  return static_cast<int16_t>(std::max(value, 0));
}

int16_t StopLength(int32_t songIndex, int32_t stopId) {
  const int32_t row = StopRow(songIndex);
  // Only a negative song index gives a negative row; larger ones wrap, so song 300 reads row 44.
  if (row < 0 || stopId < 0 || stopId >= kIdCount) return 0;
  return StopTable[static_cast<size_t>(row)][static_cast<size_t>(stopId)];
}

// The array has one slot more than numObjs, so filling it already counts as over: with numObjs
// 1000, 1001 stored objects and none dropped give true. The 64-bit sum cannot overflow.
bool OverCapacity() { return int64_t{ObjectCount} + DroppedObjects > core::Config.numObjs; }

void RefuseChart() {
  if (LoadRefused) return;
  LoadRefused = true;
  const int64_t needed = int64_t{ObjectCount} + DroppedObjects;
  RefusedText = "this time, I need at least " + std::to_string(needed) +
                " objs. but current numObjs value is " + std::to_string(core::Config.numObjs) +
                ".\r\nplease check \"numObjs\" value in \"kvr_conf.ini\" file.";
  const std::string title = "too few numObjs!";
  // Logs only the text before the first line break; the hook gets all of it.
  core::WriteLog("- " + title + " " + RefusedText.substr(0, RefusedText.find('\r')));
  if (Hooks.ChartRefused) Hooks.ChartRefused(title, RefusedText);
}

void BMSLoaderInit() {
  core::DebugLog("Initialize values", 1, "BMSLoaderInit");
  WavDefined.fill(0);
  // Must go with ObjectCount = 0 below, since AppendObject raises the count and the vector's size
  // together.
  ChartObjects.clear();  // keeps its memory: the next chart is usually as large
  LaneSoundSchedule.fill(LaneSoundChange{});
  BmpLoaded.fill(0);
  for (auto& file : BmpFile) file.clear();
  for (auto& row : StopTable) row.fill(0);
  LnObj.assign(1, LnObjEntry{});
  // numObjs + 1 slots (0..numObjs); a negative setting leaves room for one.
  const int64_t capacity = std::max<int64_t>(int64_t{core::Config.numObjs} + 1, 1);
  ObjectCapacity = static_cast<int32_t>(std::min<int64_t>(capacity, INT32_MAX));
  ObjectCount = 0;
  DroppedObjects = 0;
  LoadRefused = false;
  RefusedText.clear();
  LaneSoundCount = 0;
  LastMeasure = 0;
  if (Hooks.ResetPlayClockOffset) Hooks.ResetPlayClockOffset();
  NoteCount = {0, 0};
  ResetIdCount();
  MeasureLength.fill(0);
  // A chart that names no #BPMxx must not inherit the previous chart's tempos.
  BpmTable.fill(0);
  core::DebugLog("done", -1);
}

void BMSInit() {
  core::DebugLog("initializing", 1, "BMSInit");
  BMSLoaderInit();
  if (Hooks.ResetPlayCounters) Hooks.ResetPlayCounters();
  core::DebugLog("done", -1);
}

// Goes further than BMSLoaderInit: it also resets the header, MeasureBase, SevenKeyChart,
// ChannelRemap and BmpLoadedFile, and frees the object memory. Capacity becomes 0, so AppendObject
// drops every object until BMSLoaderInit sets it again.
void ResetChartModel() {
  CurrentChart = ChartHeader{};
  ChartObjects.clear();
  ChartObjects.shrink_to_fit();
  ObjectCount = 0;
  ObjectCapacity = 0;
  DroppedObjects = 0;
  LoadRefused = false;
  RefusedText.clear();
  LastMeasure = 0;
  MeasureLength.fill(0);
  MeasureBase = 0;
  SevenKeyChart = false;
  NoteCount = {0, 0};
  ResetIdCount();
  LnObj.assign(1, LnObjEntry{});
  LaneSoundSchedule.fill(LaneSoundChange{});
  LaneSoundCount = 0;
  ChannelRemap.fill(0);
  WavDefined.fill(0);
  for (auto& file : BmpFile) file.clear();
  for (auto& file : BmpLoadedFile) file.clear();
  BmpLoaded.fill(0);
  BpmTable.fill(0);
  for (auto& row : StopTable) row.fill(0);
  InitDigitTables();
}

void ResetLoadOptions() { Options = {}; }

}  // namespace chart
