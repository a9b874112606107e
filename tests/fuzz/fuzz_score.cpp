// Score files may be damaged or foreign: any bytes decode to a table whose class indexes are
// safe, and a decoded table writes back as 446 bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "play/score_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::optional<play::ScoreFileData> d = play::DecodeScoreFile(std::span(data, size));
  if (!d) return 0;
  play::NormaliseLoadedTable(d->Table);
  for (const play::RankingEntry& e : d->Table) {
    if (e.ClassIndex > play::kLowestClass) std::abort();
  }
  if (play::EncodeScoreFile(*d).size() != play::kScoreFileBytes) std::abort();
  return 0;
}
