// The files of tests/fixtures/scores and the play result they hold.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "play/score_file.h"

namespace play::testing {

inline std::vector<uint8_t> ReadFixture(const std::string& name) {
  std::ifstream in(std::string(KVR_FIXTURES_DIR) + "/scores/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The result first_play.ksd and two_events.kpd hold: a cleared play by "ABC".
inline RankingEntry FixturePlay() {
  RankingEntry e;
  e.Cleared = true;
  e.Name = "ABC     ";
  e.Score = 123456.5f;
  e.JPts = 1234.5f;
  e.HiSpeed = 2.5f;
  e.PlaySpeed = 1.0f;
  e.MaxCombo = 321;
  e.ClassIndex = 1;
  e.NoteOptionBits = 3;
  e.RandomOptionBits = 1;
  e.ScrollOptionBits = 2;
  e.Counts = {100, 20, 3, 2, 1};
  return e;
}

}  // namespace play::testing
