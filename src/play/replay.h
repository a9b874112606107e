// Replays: the events of a play (lane presses and releases, setting changes, the end) recorded
// at their chart positions, the replay file, and the checks that make shared replay files safe
// to play back.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "play/score_file.h"

namespace play {

struct ReplayKeyRecord {
  int32_t Pos = 0;   // ChartPos rounded
  int32_t Code = 0;  // ReplayEventCode
  float Value = 0;   // press: the used timing difference; setting: the setting x 100
  int32_t Colour = 0;  // JudgeColour after a press, else 0
  int16_t Spare = 0;

  bool operator==(const ReplayKeyRecord&) const = default;
};

// Event codes: 11..29 lane pressed (17/27 recorded as 16/26), -11..-29 released.
inline constexpr int32_t kReplayEnd = 1024;
inline constexpr int32_t kReplayHiSpeed1P = 1025;
inline constexpr int32_t kReplayPlaySpeed = 1026;
inline constexpr int32_t kReplayHiSpeed2P = 1027;

// A recording holds at most 100000 events, so the empty record after the last one always fits
// in the 100001 records the buffer is made with.
inline constexpr int32_t kReplayBufferRecords = 100001;
inline constexpr int32_t kReplayMaxEvents = kReplayBufferRecords - 1;

inline std::vector<ReplayKeyRecord> ReplayBuffer(kReplayBufferRecords);
inline int32_t ReplayEventCount = 0;
inline int32_t ReplayCursor = 0;  // playback position
void ResetReplay();               // start-up state (tests)

// Recording is on: UserRec, and no replay is being shown (watching a replay must not record
// over the replay it plays).
bool ReplayRecording();

// The replay part of the play set-up: a fresh buffer when recording, the cursor at 0. A loaded
// replay that is about to be shown is kept.
void PrepareReplayForPlay();

// Appends one event; nothing when the buffer has no room or a replay is being shown. value is
// stored as a 32-bit float. True when the event was recorded.
bool AddReplayKeyRecord(int32_t code, int32_t pos, float value, int32_t colour);

// Lane codes a replay may carry: 11-19 and 21-29, negated for a release.
bool IsReplayLaneCode(int32_t code);

// File layout offsets.
inline constexpr size_t kReplayHeaderOffset = 4;
inline constexpr size_t kReplayResultOffset = 1023;
inline constexpr size_t kReplayCountOffset = 1439;
inline constexpr size_t kReplayEventsOffset = 1443;
inline constexpr size_t kReplayRecordBytes = 18;

struct ReplayFileData {
  int32_t ChartId = 0;
  std::vector<uint8_t> HeaderBytes;  // the chart header as packed record (for reference only)
  RankingEntry Result;
  std::vector<ReplayKeyRecord> Events;  // without the empty last record
};

// 1443 + 18 x (N + 1) bytes. A header longer than its slot (1019 bytes) is cut there: nothing
// reads it back, and the result record at 1023 must stay where readers look for it.
std::vector<uint8_t> EncodeReplayFile(const ReplayFileData& data);

enum class ReplayDecodeError { kNone, kTooShort, kBadCount };

struct DecodedReplay {
  ReplayFileData Data;
  int32_t DroppedEvents = 0;  // events with a code that plays no lane or a non-finite value
};

// Checks the count against the file length (the empty last record may be missing) and keeps
// only events that can be played back: lane codes of real lanes and the four control codes,
// finite values. Hi-speed values that are 0, negative or not finite become 0 (random hi-speed);
// play speeds are clamped to the range the play-speed keys allow. Header bytes are not kept.
std::optional<DecodedReplay> DecodeReplayFile(std::span<const uint8_t> bytes,
                                              ReplayDecodeError* error = nullptr);

// Play speeds the play-speed keys can set: 0.25 .. 3.
inline constexpr float kMinPlaySpeed = 0.25f;
inline constexpr float kMaxPlaySpeed = 3.0f;
// A play speed from a replay: clamped to 0.25..3; nullopt for a value that is not finite.
std::optional<float> SanePlaySpeed(float playSpeed);

// "/songs/a.b/song.bms" -> "/songs/a.b/song.kpd" (the file-name part's extension only).
std::string ReplayFileName(std::string_view chartPath);
// The name SaveUserRec and LoadUserRec both use for a given path: a file-name part without "."
// gets ".bpd" appended. "/r/take" -> "/r/take.bpd", "/r/take.kpd" unchanged.
std::string ReplaySavePath(std::string_view path);

// Writes the replay of the play just ended. False when nothing was written.
bool SaveUserRec(const std::string& path);
// Reads a replay into ReplayBuffer and restores the options it was recorded with. False when
// no playback events were loaded (missing, damaged or another chart's file).
bool LoadUserRec(const std::string& path);

// Playback of the setting events, safe for any value a file holds. value is the event's Value
// (the setting x 100). Hi-speed 0 (a recorded random hi-speed) turns the player's random
// hi-speed on instead of setting a hi-speed of 0.
void PlayBackHiSpeed(int32_t player, float value);
void PlayBackPlaySpeed(float value);

}  // namespace play
