// The RIFF walk of sound loading on arbitrary bytes: it must end, and whatever it reports must
// lie inside the bytes it was given.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "media/sound_load.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const media::RiffInfo info = media::WalkRiff(std::span<const uint8_t>(data, size));
  if (info.dataFound && static_cast<uint64_t>(info.dataOffset) + info.dataSize > size) std::abort();
  if (info.chunkIds.size() > size / 8 + 1) std::abort();
  return 0;
}
