// Directory listing: the names and kinds of a folder's entries.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct DirEntry {
  std::string name;
  bool isDirectory = false;  // after following a link
  bool isRegular = false;    // after following a link
  bool isHidden = false;     // name begins with "."
  uint64_t size = 0;
  uint64_t device = 0;       // with inode, identifies a folder to detect link loops
  uint64_t inode = 0;
};

// How much a listing looks up. kKinds: what each entry is, and the identity of each folder;
// size stays 0, and an entry the folder's own listing already names as a regular file or a
// folder is not looked up one by one (a search of thousands of files would stat each).
enum class DirDetail { kFull, kKinds };

// Lists a folder (not "." and ".."), sorted case-insensitively by name, ties by exact name,
// so listings are deterministic. False when the folder cannot be listed.
bool ListDirectory(const std::string& folder, std::vector<DirEntry>& out, DirDetail detail = DirDetail::kFull);

}  // namespace platform
