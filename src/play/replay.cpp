/*
 * Keeps play events in a buffer, converts them to and from the bytes of a replay file, and applies
 * the speed settings among them. ReplayEventCount, not the size of the buffer, says how many
 * records are events. Encoding puts each part at a fixed offset, and decoding reads the parts at
 * those offsets and filters the events, so playback meets only known codes and finite values.
 */
#include "play/replay.h"

#include <algorithm>
#include <cmath>

#include "core/settings.h"
#include "platform/records.h"
#include "play/play_clock.h"
#include "play/play_state.h"

namespace play {

void ResetReplay() {
  ReplayBuffer.assign(kReplayBufferRecords, ReplayKeyRecord{});
  ReplayEventCount = 0;
  ReplayCursor = 0;
}

bool ReplayRecording() { return core::Config.UserRec && !core::Config.ShowRec; }

void PrepareReplayForPlay() {
  if (ReplayRecording()) {
    ReplayEventCount = 0;
    // Saving or loading a replay leaves the buffer just one record longer than its events. Without
    // the return to full size, a new recording would stop at that length.
    ReplayBuffer.assign(kReplayBufferRecords, ReplayKeyRecord{});
  }
  ReplayCursor = 0;
}

// The buffer's size is tested as well as the event limit: a buffer of 5 records takes 4 events,
// and the fifth is refused because 4 + 1 reaches the size.
bool AddReplayKeyRecord(int32_t code, int32_t pos, float value, int32_t colour) {
  if (core::Config.ShowRec) return false;
  // The slot after the last event stays free for the empty record that ends a saved file.
  if (ReplayEventCount < 0 || ReplayEventCount >= kReplayMaxEvents ||
      static_cast<size_t>(ReplayEventCount) + 1 >= ReplayBuffer.size()) {
    return false;
  }
  ReplayEventCount += 1;
  ReplayKeyRecord& r = ReplayBuffer[static_cast<size_t>(ReplayEventCount - 1)];
  r.Pos = pos;
  r.Code = code;
  r.Value = value;
  r.Colour = colour;
  r.Spare = 0;
  return true;
}

bool IsReplayLaneCode(int32_t code) {
  // In 64 bits: INT32_MIN has no 32-bit negation.
  const int64_t lane = code < 0 ? -int64_t{code} : int64_t{code};
  return lane >= kLaneFirst && lane <= kLaneLast && lane != 20;
}

namespace {

void WriteEvent(platform::RecordWriter& w, const ReplayKeyRecord& e) {
  w.WriteI32(e.Pos);
  w.WriteI32(e.Code);
  w.WriteF32(e.Value);
  w.WriteI32(e.Colour);
  w.WriteI16(e.Spare);
}

// Only grows the output with zeros, so the part before it must already end at or below the offset.
void PadTo(platform::RecordWriter& w, size_t offset) {
  if (w.Size() < offset) w.Bytes().resize(offset, 0);
}

}  // namespace

std::vector<uint8_t> EncodeReplayFile(const ReplayFileData& data) {
  platform::RecordWriter w;
  w.WriteI32(data.ChartId);
  size_t headerRoom = kReplayResultOffset - kReplayHeaderOffset;
  size_t headerBytes = std::min(data.HeaderBytes.size(), headerRoom);
  w.WriteBytes(std::span<const uint8_t>(data.HeaderBytes.data(), headerBytes));
  PadTo(w, kReplayResultOffset);
  WriteRankingEntry(w, data.Result);
  PadTo(w, kReplayCountOffset);
  w.WriteI32(static_cast<int32_t>(data.Events.size()));
  for (const ReplayKeyRecord& e : data.Events) WriteEvent(w, e);
  WriteEvent(w, ReplayKeyRecord{});
  return std::move(w.Bytes());
}

std::optional<float> SanePlaySpeed(float playSpeed) {
  // Tested before the clamp because std::clamp would hand NaN back unchanged; infinity is refused
  // too, not cut to the maximum.
  if (!std::isfinite(playSpeed)) return std::nullopt;
  return std::clamp(playSpeed, kMinPlaySpeed, kMaxPlaySpeed);
}

std::optional<DecodedReplay> DecodeReplayFile(std::span<const uint8_t> bytes,
                                              ReplayDecodeError* error) {
  auto fail = [&](ReplayDecodeError e) -> std::optional<DecodedReplay> {
    if (error) *error = e;
    return std::nullopt;
  };
  if (error) *error = ReplayDecodeError::kNone;
  // Past this check the subspans at the result, count and event offsets all lie within the file.
  if (bytes.size() < kReplayEventsOffset) return fail(ReplayDecodeError::kTooShort);
  DecodedReplay out;
  platform::RecordReader head(bytes);
  head.ReadI32(out.Data.ChartId);
  platform::RecordReader result(bytes.subspan(kReplayResultOffset));
  ReadRankingEntry(result, out.Data.Result);
  platform::RecordReader countReader(bytes.subspan(kReplayCountOffset));
  int32_t n = 0;
  countReader.ReadI32(n);
  // The count comes from outside: it must be one a recording can make and the events must be
  // in the file. The empty record after them is not needed to play them back.
  size_t room = (bytes.size() - kReplayEventsOffset) / kReplayRecordBytes;
  // With 1479 bytes the room is (1479 - 1443) / 18 = 2, so a count of 2 passes and 3 fails.
  // Checking here also keeps a damaged count from sizing the reserve below.
  if (n < 0 || n > kReplayMaxEvents || static_cast<size_t>(n) > room) {
    return fail(ReplayDecodeError::kBadCount);
  }
  platform::RecordReader r(bytes.subspan(kReplayEventsOffset));
  out.Data.Events.reserve(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    ReplayKeyRecord e;
    r.ReadI32(e.Pos);
    r.ReadI32(e.Code);
    r.ReadF32(e.Value);
    r.ReadI32(e.Colour);
    r.ReadI16(e.Spare);
    bool keep = std::isfinite(e.Value);
    if (e.Code == kReplayHiSpeed1P || e.Code == kReplayHiSpeed2P) {
      // The negated comparison catches NaN along with 0 and negatives; infinity passes it and
      // needs the second test.
      if (!(e.Value > 0) || !keep) e.Value = 0;  // random hi-speed
      keep = true;
    } else if (e.Code == kReplayPlaySpeed) {
      // The event holds the speed x 100: 500 becomes 5, is clamped to 3 and is stored as 300.
      std::optional<float> speed = keep ? SanePlaySpeed(e.Value / 100) : std::nullopt;
      if (speed) e.Value = *speed * 100;
    } else if (e.Code != kReplayEnd && !IsReplayLaneCode(e.Code)) {
      keep = false;
    }
    if (keep) {
      out.Data.Events.push_back(e);
    } else {
      out.DroppedEvents += 1;
    }
  }
  return out;
}

std::string ReplayFileName(std::string_view chartPath) {
  return ReplaceExtension(chartPath, "kpd");
}

std::string ReplaySavePath(std::string_view path) {
  // Only the part after the last separator is searched for a dot, so "/r.x/take" still gets the
  // extension.
  size_t cut = path.find_last_of("/\\");
  std::string_view name = cut == std::string_view::npos ? path : path.substr(cut + 1);
  std::string out(path);
  if (name.find('.') == std::string_view::npos) out += ".bpd";
  return out;
}

void PlayBackHiSpeed(int32_t player, float value) {
  if (player < 0 || player > 1) return;
  float hiSpeed = value / 100;
  if (std::isfinite(hiSpeed) && hiSpeed > 0) {
    core::Config.ActHiSpeed[static_cast<size_t>(player)] = hiSpeed;
    core::Config.RandomHiSpeed[static_cast<size_t>(player)] = false;
  } else {
    // A recorded random hi-speed: draw per measure again, keeping the hi-speed in use until
    // the next measure line sets a target.
    core::Config.RandomHiSpeed[static_cast<size_t>(player)] = true;
  }
  Stats[static_cast<size_t>(player)].ComboHiSpeed = false;
}

void PlayBackPlaySpeed(float value) {
  std::optional<float> speed = SanePlaySpeed(value / 100);
  if (!speed) return;
  core::Config.RealHiSpeed = *speed;
  // EffectiveBpm is the chart BPM x play speed, so the unchanged BPM is set again to bring the new
  // speed into the clock: 150 at speed 0.5 runs as 75.
  SetBPM(PlayClock.CurrentBpm);
}

}  // namespace play
