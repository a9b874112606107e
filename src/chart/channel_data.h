// Channel lines (#mmmcc:data) into chart objects: which channels make objects, how pairs spread
// over the measure, the lane each note goes to, and the player modes forced on a chart.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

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

// The load's random source: seeded once per read, uniform in [0, 1).
void SeedChartRandom(uint32_t seed);
double ChartRandom();

// Rebuilds ChannelRemap for this read: identity, single-play folding, the RANDOM shuffle.
void BuildChannelRemap();

// One channel line, the text after "#" (CP932 bytes). False when the line can make nothing: no
// measure number, a channel that is not ours or that makes no object.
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
