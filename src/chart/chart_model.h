// The in-memory form of the one loaded chart (or course): header, objects, per-identifier tables,
// and the two-character object identifiers that charts use to name sounds and images.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class RecordReader;
class RecordWriter;
}  // namespace platform

namespace chart {

// One chart's header. The same record describes the loaded chart, every song-list entry, every
// juke list and every course; in files it is stored field by field in this order.
struct ChartHeader {
  std::string Title;
  std::string Artist;
  std::string Genre;
  float Bpm = 120;
  int32_t Player = 1;  // a PlayerMode
  int32_t PlayLevel = 3;
  std::string MidiFile;  // always empty
  int32_t Rank = 2;      // judge-window row 0..3
  int32_t VolWav = 0;
  int32_t Total = 0;
  int32_t LengthMs = 0;
  std::string StageFile;  // relative to the chart's folder
  int32_t WavCount = 0;
  int32_t BmpCount = 0;
  std::string FilePath;
};

// The stored form (counted texts, little-endian numbers). Reading fails, and leaves the rest of
// the record untouched, as soon as the bytes run out.
void WriteChartHeader(platform::RecordWriter& writer, const ChartHeader& header);
bool ReadChartHeader(platform::RecordReader& reader, ChartHeader& header);

// ChartHeader.Player values; 0 counts as 1 wherever a player count is derived.
inline constexpr int32_t kPlayerSingle = 1;
inline constexpr int32_t kPlayerTwo = 2;
inline constexpr int32_t kPlayerDouble = 3;
inline constexpr int32_t kPlayerBattle = 4;

// ChartObject.Channel values besides the lanes 11-29, the invisible channels 31-49 and the
// long-note channels 51-69.
inline constexpr int32_t kChannelBgm = 1;
inline constexpr int32_t kChannelMeasureLength = 2;  // sets MeasureLength, makes no object
inline constexpr int32_t kChannelTempo = 3;
inline constexpr int32_t kChannelBga = 4;
inline constexpr int32_t kChannelBgaPoor = 6;
inline constexpr int32_t kChannelBgaLayer = 7;
inline constexpr int32_t kChannelTempoTable = 8;  // becomes kChannelTempo once resolved
inline constexpr int32_t kChannelStop = 9;
inline constexpr int32_t kChannelMeasureLine = -1;
inline constexpr int32_t kChannelSongChange = -2;
inline constexpr int32_t kChannelRemoved = -500;  // stays in the array, matches no consumer

struct ChartObject {
  int32_t Measure = 0;
  int32_t Pos = 0;     // 1/192-measure units (48 per beat)
  int32_t Offset = 0;  // 0..191 inside the measure, before measure lengths apply
  int32_t Channel = 0;
  // An object identifier 0..1295, a tempo (channel 3, rounded), a tempo-table or stop identifier
  // (channels 8, 9), a course song index (channel -2); 0 on measure lines.
  int32_t Value = 0;
  bool Judged = false;
  float SpeedFactor = 0;
  int32_t NextInLane = 0;  // index of the next object on the same channel, -1 none
  int32_t LnLength = 0;    // long-note start: length in position units
  // Tempo changes (channel 3): the exact tempo. Value holds it rounded, which drifts against
  // the music for tempos such as 133.33, so the play clock runs on this one.
  float Bpm = 0;
};

inline constexpr int kIdCount = 1296;  // identifiers 00..ZZ
inline constexpr int kMeasureLengthCount = 2049;
inline constexpr int kLaneSoundCapacity = 5001;
inline constexpr int kCourseSongRows = 256;
// Measure numbers a channel line can write (three decimal digits).
inline constexpr int32_t kMaxMeasureRead = 999;

// Digit tables, indexed by CP932 byte: -1 for a character that is no digit.
inline std::array<int16_t, 256> HexDigitValue{};
inline std::array<int16_t, 256> Base36DigitValue{};
void InitDigitTables();

// Value of a one- or two-character identifier, two base-36 digits: first x 36 + second.
// "0Z" -> 35, "10" -> 36, "FZ" -> 575, "ZZ" -> 1295; invalid texts give 0, "1?" gives 35
// (36 - 1). Charts with many key sounds use the whole range up to ZZ, so both digits are base 36.
int16_t ParseObjectId(std::string_view text);

struct LnObjEntry {
  bool On = false;
  int32_t Id = 0;
};

struct LaneSoundChange {
  int32_t Channel = 0;
  int32_t Pos = 0;
  int32_t WavId = 0;
};

// --- The chart model group -------------------------------------------------------------------
inline ChartHeader CurrentChart{};
// Objects in use are ChartObjects[0 .. ObjectCount-1]; the array never holds more than
// ObjectCapacity (numObjs + 1) objects during a load.
inline std::vector<ChartObject> ChartObjects;
inline int32_t ObjectCount = 0;
inline int32_t ObjectCapacity = 0;
// Objects a load wanted but could not store; a load with any is refused.
inline int32_t DroppedObjects = 0;
inline int32_t LastMeasure = 0;
inline std::array<float, kMeasureLengthCount> MeasureLength{};
inline int32_t MeasureBase = 0;
inline bool SevenKeyChart = false;
inline std::array<int32_t, 2> NoteCount{};
inline std::vector<LnObjEntry> LnObj{LnObjEntry{}};
inline std::array<LaneSoundChange, kLaneSoundCapacity> LaneSoundSchedule{};
inline int32_t LaneSoundCount = 0;
inline std::array<uint8_t, 100> ChannelRemap{};

// --- Media slots (the chart-model side; surfaces and course images belong to the loader) ------
inline std::array<uint8_t, kIdCount> WavDefined{};
inline std::array<std::string, kIdCount> BmpFile{};
inline std::array<std::string, kIdCount> BmpLoadedFile{};
inline std::array<uint8_t, kIdCount> BmpLoaded{};
// #BPMxx tempos by identifier.
inline std::array<float, kIdCount> BpmTable{};
// #STOPxx lengths in position units, by course song index and stop identifier.
inline std::array<std::array<int16_t, kIdCount>, kCourseSongRows> StopTable{};

// The length factor of measure m: 1.0 (4/4) outside the table or while unset.
inline float MeasureLengthOf(int32_t measure) {
  if (measure < 0 || measure >= kMeasureLengthCount) return 1.0f;
  const float length = MeasureLength[measure];
  return length == 0 ? 1.0f : length;
}
// The StopTable row of a song. A course has at most 255 songs, so its rows never wrap; an endless
// run counts its songs on, but each of its charts is read alone into a cleared table, so song 300
// may use row 44. -1 for a negative index.
inline int32_t StopRow(int32_t songIndex) {
  return songIndex < 0 ? -1 : songIndex % kCourseSongRows;
}
// StopTable entry, 0 for any index outside the table.
int16_t StopLength(int32_t songIndex, int32_t stopId);

// A load refused for want of room: the text says how many objects it needed. Set once per
// load; the chart must not be played.
inline bool LoadRefused = false;
inline std::string RefusedText;
// The load wanted more objects than numObjs allows.
bool OverCapacity();
// Refuses the load (once): sets LoadRefused and RefusedText and calls the ChartRefused hook.
void RefuseChart();

// Appends one object unless the array is full (then DroppedObjects counts it). Returns the new
// object or nullptr.
[[gnu::always_inline]] inline ChartObject* AppendObject(const ChartObject& object) {
  if (ObjectCount >= ObjectCapacity) [[unlikely]] {
    ++DroppedObjects;
    return nullptr;
  }
  ++ObjectCount;
  return &ChartObjects.emplace_back(object);
}

// Empties the model before every load.
void BMSLoaderInit();
// BMSLoaderInit plus the per-play display and replay counters.
void BMSInit();

// Everything of this header back to its start-up value (tests).
void ResetChartModel();

}  // namespace chart
