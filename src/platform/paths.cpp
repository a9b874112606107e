#include "platform/paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>

#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/dirlist.h"
#include "platform/text.h"

namespace platform {
namespace {

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// Listings of the folders looked up recently. A chart names thousands of sounds in one folder;
// listing it once per sound would cost seconds. An entry is valid while the folder's identity
// and modification time are unchanged.
class FolderCache {
 public:
  // The first name in sorted order that equals name without regard to ASCII case.
  bool Find(const std::string& folder, std::string_view name, std::string& found) {
    struct stat st;
    if (stat(folder.empty() ? "." : folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = entries_.find(folder);
    if (it == entries_.end() || it->second.device != st.st_dev || it->second.inode != st.st_ino ||
        it->second.mtimeSec != st.st_mtim.tv_sec || it->second.mtimeNsec != st.st_mtim.tv_nsec) {
      if (entries_.size() >= kMaxFolders) entries_.clear();
      Listing listing;
      listing.device = st.st_dev;
      listing.inode = st.st_ino;
      listing.mtimeSec = st.st_mtim.tv_sec;
      listing.mtimeNsec = st.st_mtim.tv_nsec;
      std::vector<DirEntry> list;
      if (!ListDirectory(folder, list)) return false;
      for (auto& e : list) listing.byLowerName.try_emplace(ToLowerAscii(e.name), e.name);
      it = entries_.insert_or_assign(folder, std::move(listing)).first;
    }
    auto hit = it->second.byLowerName.find(ToLowerAscii(name));
    if (hit == it->second.byLowerName.end()) return false;
    found = hit->second;
    return true;
  }

 private:
  static constexpr size_t kMaxFolders = 256;
  struct Listing {
    dev_t device = 0;
    ino_t inode = 0;
    time_t mtimeSec = 0;
    long mtimeNsec = 0;
    // try_emplace in sorted order keeps the first match.
    std::unordered_map<std::string, std::string> byLowerName;
  };
  std::mutex mutex_;
  std::unordered_map<std::string, Listing> entries_;
};

FolderCache& Cache() {
  static FolderCache cache;
  return cache;
}

// Decodes UTF-8 into code points with ASCII letters folded to lower case; a stray byte stands
// for itself.
std::vector<char32_t> FoldedCodePoints(std::string_view s) {
  std::vector<char32_t> out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    char32_t cp = NextCodePoint(s, i);
    if (cp >= 'A' && cp <= 'Z') cp = cp - 'A' + 'a';
    out.push_back(cp);
  }
  return out;
}

// Greedy match with backtracking to the last "*": linear in practice, never exponential.
bool MatchFolded(const std::vector<char32_t>& p, const std::vector<char32_t>& n) {
  size_t pi = 0, ni = 0, starP = std::string::npos, starN = 0;
  while (ni < n.size()) {
    if (pi < p.size() && (p[pi] == U'?' || p[pi] == n[ni])) {
      ++pi;
      ++ni;
    } else if (pi < p.size() && p[pi] == U'*') {
      starP = pi++;
      starN = ni;
    } else if (starP != std::string::npos) {
      pi = starP + 1;
      ni = ++starN;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == U'*') ++pi;
  return pi == p.size();
}

}  // namespace

std::string ToNativeSeparators(std::string_view path) {
  std::string out(path);
  for (char& c : out) {
    if (c == '\\') c = '/';
  }
  return out;
}

std::string ResolvePath(std::string_view path) {
  std::string native = ToNativeSeparators(path);
  // A path the system would refuse anyway is not looked up (PATH_MAX counts the final NUL).
  if (native.empty() || native.size() >= PATH_MAX || Exists(native)) return native;

  // The resolved prefix grows in place, one component at a time, so the work is linear in the
  // length of the path however many components it has.
  std::string current = native[0] == '/' ? "/" : "";
  current.reserve(native.size() + 16);
  auto append = [&current](std::string_view name) {
    if (!current.empty() && current.back() != '/') current += '/';
    current += name;
  };
  size_t pos = native[0] == '/' ? 1 : 0;
  std::string found;
  while (pos <= native.size()) {
    size_t slash = native.find('/', pos);
    size_t end = slash == std::string::npos ? native.size() : slash;
    std::string_view component(native.data() + pos, end - pos);
    if (component.empty() || component == "." || component == "..") {
      // "." and ".." are kept as written; an empty component ("a//b") adds nothing.
      if (!component.empty()) append(component);
    } else {
      const size_t before = current.size();
      append(component);
      if (!Exists(current)) {
        current.resize(before);
        if (!Cache().Find(current, component, found)) return native;
        append(found);
      }
    }
    if (slash == std::string::npos) break;
    if (slash + 1 == native.size()) {  // a trailing separator stays
      current += '/';
      break;
    }
    pos = slash + 1;
  }
  return current;
}

bool WildcardMatch(std::string_view pattern, std::string_view name) {
  auto p = FoldedCodePoints(pattern);
  auto n = FoldedCodePoints(name);
  if (MatchFolded(p, n)) return true;
  // A final ".*" also matches a name without an extension, as on Windows: "*.*" matches
  // "README", "song.*" matches "song".
  if (p.size() >= 2 && p[p.size() - 1] == U'*' && p[p.size() - 2] == U'.') {
    p.resize(p.size() - 2);
    return MatchFolded(p, n);
  }
  return false;
}

bool PathExists(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0;
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsRegularFile(const std::string& path, uint64_t* size) {
  struct stat st;
  if (path.empty() || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (size) *size = static_cast<uint64_t>(st.st_size);
  return true;
}

bool MakeDirectory(const std::string& path) {
  if (path.empty()) return false;
  mkdir(path.c_str(), 0777);
  return IsDirectory(path);
}

bool RemoveFile(const std::string& path) { return !path.empty() && unlink(path.c_str()) == 0; }

bool RenameNoReplace(const std::string& from, const std::string& to) {
  if (from.empty() || to.empty()) return false;
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the no-replace rename: a hard link cannot replace either.
  if (link(from.c_str(), to.c_str()) != 0) return false;
  unlink(from.c_str());
  return true;
}

std::string ExecutableDir() {
  std::vector<char> buf(4096);
  for (;;) {
    ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) return ".";
    if (static_cast<size_t>(n) < buf.size()) {
      std::string exe(buf.data(), static_cast<size_t>(n));
      size_t slash = exe.rfind('/');
      if (slash == std::string::npos) return ".";
      if (slash == 0) return "/";
      return exe.substr(0, slash);
    }
    if (buf.size() > (1u << 20)) return ".";
    buf.resize(buf.size() * 2);
  }
}

bool IsSafeComponent(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name) {
    // A backslash is a separator in every path read from a file.
    if (c == '/' || c == '\\' || c == '\0') return false;
  }
  return true;
}

}  // namespace platform
