// The build-time generator of the data folder `_kvrfiles`: every image is drawn, every sound
// synthesized and every demo chart written by code, so the repository holds no opaque binary.
//
// Each generator registers itself with a static `mkdata::Generator` in its own source file.
// They only ever write the files they generate, and only when the bytes changed; what the
// player made or changed in the data folder (settings, key map, lists, courses, scores,
// replays, the search-path list, lastplay.txt) is never written here. A file that is the
// player's once it exists is written with WriteOnce.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace mkdata {

class Output {
 public:
  Output(std::string dataDir, std::string sourceDir)
      : dataDir_(std::move(dataDir)), sourceDir_(std::move(sourceDir)) {}

  // The data folder being built, and the repository's data/ folder.
  const std::string& DataDir() const { return dataDir_; }
  const std::string& SourceDir() const { return sourceDir_; }

  // relPath is relative to the data folder, with "/"; folders are made as needed. Writes only
  // when the file is missing or differs. False (and a line on stderr) on failure.
  bool Write(const std::string& relPath, std::span<const uint8_t> bytes);
  bool Write(const std::string& relPath, std::string_view bytes);
  // Writes only when the file does not exist yet: after that it belongs to the player.
  bool WriteOnce(const std::string& relPath, std::string_view bytes);

  bool Failed() const { return failed_; }

 private:
  bool Prepare(const std::string& relPath, std::string& full);
  std::string dataDir_;
  std::string sourceDir_;
  bool failed_ = false;
};

using GenerateFn = void (*)(Output& out);

struct Generator {
  Generator(const char* name, GenerateFn fn);
};

// make(i) for every i below count, each on a thread of its own (the synthesis is most of
// mkdata's time); the results in the order of i. make must touch nothing the others touch.
template <typename T, typename Make>
std::vector<T> MakeSideBySide(size_t count, const Make& make) {
  std::vector<T> results(count);
  std::vector<std::thread> threads;
  threads.reserve(count);
  for (size_t i = 0; i < count; ++i) threads.emplace_back([&results, &make, i] { results[i] = make(i); });
  for (std::thread& t : threads) t.join();
  return results;
}

}  // namespace mkdata
