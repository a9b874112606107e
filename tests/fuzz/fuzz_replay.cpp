// Replay files come from other players: decoding any bytes must neither crash nor keep an event
// that playback cannot handle.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "play/replay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::optional<play::DecodedReplay> d = play::DecodeReplayFile(std::span(data, size));
  if (!d) return 0;
  for (const play::ReplayKeyRecord& e : d->Data.Events) {
    bool control = e.Code >= play::kReplayEnd && e.Code <= play::kReplayHiSpeed2P;
    if (!control && !play::IsReplayLaneCode(e.Code)) std::abort();
    if (!std::isfinite(e.Value)) std::abort();
  }
  std::vector<uint8_t> again = play::EncodeReplayFile(d->Data);
  if (again.size() != play::kReplayEventsOffset + 18 * (d->Data.Events.size() + 1)) std::abort();
  return 0;
}
