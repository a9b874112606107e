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

// Lists a folder (not "." and ".."), sorted case-insensitively by name, ties by exact name,
// so listings are deterministic. False when the folder cannot be listed.
bool ListDirectory(const std::string& folder, std::vector<DirEntry>& out);

}  // namespace platform
