#include "platform/dirlist.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

namespace platform {
namespace {

int LowerAscii(unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

// Case-insensitive order, exact name as the tie-break, so "a" "B" "b" "c" always come out alike.
bool NameLess(const DirEntry& a, const DirEntry& b) {
  size_t n = std::min(a.name.size(), b.name.size());
  for (size_t i = 0; i < n; ++i) {
    int x = LowerAscii(static_cast<unsigned char>(a.name[i]));
    int y = LowerAscii(static_cast<unsigned char>(b.name[i]));
    if (x != y) return x < y;
  }
  if (a.name.size() != b.name.size()) return a.name.size() < b.name.size();
  return a.name < b.name;
}

}  // namespace

bool ListDirectory(const std::string& folder, std::vector<DirEntry>& out, DirDetail detail) {
  out.clear();
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return false;
  int dfd = dirfd(dir);
  while (dirent* e = readdir(dir)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    DirEntry entry;
    entry.name = e->d_name;
    entry.isHidden = e->d_name[0] == '.';
    if (detail == DirDetail::kKinds && e->d_type == DT_REG) {
      entry.isRegular = true;
    } else if (detail == DirDetail::kKinds && e->d_type != DT_DIR && e->d_type != DT_LNK && e->d_type != DT_UNKNOWN) {
      // A FIFO, socket or device: neither file nor folder.
    } else {
      struct stat st;
      // Follows links; a broken link is listed as neither file nor folder.
      if (fstatat(dfd, e->d_name, &st, 0) == 0) {
        entry.isDirectory = S_ISDIR(st.st_mode);
        entry.isRegular = S_ISREG(st.st_mode);
        entry.size = entry.isRegular && detail == DirDetail::kFull ? static_cast<uint64_t>(st.st_size) : 0;
        entry.device = static_cast<uint64_t>(st.st_dev);
        entry.inode = static_cast<uint64_t>(st.st_ino);
      }
    }
    out.push_back(std::move(entry));
  }
  closedir(dir);
  std::sort(out.begin(), out.end(), NameLess);
  return true;
}

}  // namespace platform
