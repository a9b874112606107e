// Channel lines (#mmmcc:data) into chart objects: which channels make objects, how pairs spread
// over the measure, the lane each note goes to, and the player modes forced on a chart.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace chart {

// What a channel line does, by its two-digit channel.
enum class ChannelKind : uint8_t {
  kIgnored,        // no object (5, 17, 27, 57, 67 and every unlisted channel)
  kIdentifier,     // pairs are object identifiers (sounds, images, notes)
  kHexTempo,       // channel 3: pairs are tempos in two hexadecimal digits
  kIdReference,    // channels 8 and 9: pairs name a #BPMxx / #STOPxx entry
  kMeasureLength,  // channel 2: the measure's length factor
  kImage,          // channels 4 and 7: identifiers, ignored when NoBGA is on
};

// Lanes 17/27 carry no notes (they are the turntables' second direction), so 57/67 long notes
// would be counted but never playable.
inline constexpr std::array<ChannelKind, 100> kChannelKinds = [] {
  std::array<ChannelKind, 100> kinds{};
  auto set = [&](int from, int to, ChannelKind kind) {
    for (int c = from; c <= to; ++c) kinds[c] = kind;
  };
  set(1, 1, ChannelKind::kIdentifier);
  set(2, 2, ChannelKind::kMeasureLength);
  set(3, 3, ChannelKind::kHexTempo);
  set(4, 4, ChannelKind::kImage);
  set(6, 6, ChannelKind::kIdentifier);
  set(7, 7, ChannelKind::kImage);
  set(8, 9, ChannelKind::kIdReference);
  set(11, 16, ChannelKind::kIdentifier);
  set(18, 19, ChannelKind::kIdentifier);
  set(21, 26, ChannelKind::kIdentifier);
  set(28, 29, ChannelKind::kIdentifier);
  set(31, 39, ChannelKind::kIdentifier);
  set(41, 49, ChannelKind::kIdentifier);
  set(51, 56, ChannelKind::kIdentifier);
  set(58, 59, ChannelKind::kIdentifier);
  set(61, 66, ChannelKind::kIdentifier);
  set(68, 69, ChannelKind::kIdentifier);
  return kinds;
}();

// --- The note term of the chart identifier -------------------------------------------------------
// Replays name their chart by an identifier (ChartId) whose note term charts have always been
// counted with: every pair other than "00" makes a note (blank pairs, pairs worth nothing and the
// blanks that end a line included), long notes on channels 57 and 67 count, and under forced
// double play every copied object counts, invisible ones too. The play itself counts only notes
// that can be played (NoteCount); this group counts the other way, for the identifier alone.
// Most lines give the play the same objects as the count, so only the differences are kept: the
// objects the count has and the play has not (Extra), and the play's objects of lines the count
// reads otherwise (Missing). Preparation runs the long-note and duplicate steps over the play's
// objects with these applied (IdNoteTerm in chart_prepare.cpp).
inline constexpr int kIdLaneGroups = 19;  // lanes 11..29, each with its long-note channel (+40)
struct IdNoteCounting {
  std::array<int64_t, 2> ReaderCount{};  // per side, as the reader counts
  std::array<std::vector<uint64_t>, kIdLaneGroups> Extra;    // packed objects (PackIdObject)
  std::array<std::vector<uint64_t>, kIdLaneGroups> Missing;  // packed objects
  // The current read: its first Extra and Missing entries, and its objects on player 1's lanes,
  // invisible channels 31..39 and long-note channels 51..59 (all copied under forced play).
  std::array<size_t, kIdLaneGroups> ExtraStart{}, MissingStart{};
  int64_t ReadLanes = 0, ReadInvisible = 0, ReadLongNotes = 0;
  // Course songs by the measure they start at (MeasureBase), in reading order.
  std::vector<std::pair<int32_t, int32_t>> SongStarts;
  bool Differs() const;
};
inline IdNoteCounting IdCount{};
void ResetIdCount();

// Entry packing: measure (24 bits), offset (9), value (11), course song (8), long-note flag.
inline uint64_t PackIdObject(int32_t measure, int32_t offset, int32_t value, int32_t song,
                             bool longNote) {
  return (static_cast<uint64_t>(measure & 0xFFFFFF) << 40) |
         (static_cast<uint64_t>(offset & 0x1FF) << 31) |
         (static_cast<uint64_t>(value & 0x7FF) << 20) |
         (static_cast<uint64_t>(song & 0xFF) << 12) | (longNote ? 1u : 0u);
}
// The course song a measure belongs to (0 outside a course).
int32_t IdSongOf(int32_t measure);

// The load's random source: seeded once per read, uniform in [0, 1).
void SeedChartRandom(uint32_t seed);
double ChartRandom();

// Rebuilds ChannelRemap for this read: identity, single-play folding, the RANDOM shuffle. Also
// starts the read's part of IdCount.
void BuildChannelRemap();

// One channel line, the text after "#" (CP932 bytes, or UTF-8 where the line is UTF-8). False
// when the line can make nothing: no measure number, a channel that is not ours or that makes
// no object.
bool ReadChannelLine(std::string_view line);

// A course song's song-change and tempo objects and its gap measure.
void AddCourseObjects();

// The forced player mode, applied to the objects this read appended (from firstNew on).
void ApplyForcedPlayer(int32_t firstNew);

// Channel 8 objects from firstNew on become tempo changes with their #BPMxx tempo, while this
// song's table is in place (a course song's definitions would otherwise be overwritten by the
// next song's). A reference to a tempo that is not positive is dropped: a tempo of 0 would
// freeze the play.
void ResolveTempoReferences(int32_t firstNew, int32_t end = INT32_MAX);

}  // namespace chart
