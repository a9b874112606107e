// mkdata DATADIR SOURCEDIR [GENERATOR...]: builds the default data folder (all generators when
// none is named).
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "mkdata.h"
#include "platform/records.h"

namespace mkdata {
namespace {
// The map is a function-local static, built on first call, because the Generator objects of other
// source files register during static initialization, whose order across files is unspecified.
std::map<std::string, GenerateFn>& Registry() {
  static std::map<std::string, GenerateFn> generators;
  return generators;
}

// The text sources under data/_kvrfiles are copied as they are (skins, configuration).
void CopySources(Output& out) {
  namespace fs = std::filesystem;
  const fs::path root = fs::path(out.SourceDir()) / "_kvrfiles";
  std::error_code ec;
  if (!fs::is_directory(root, ec)) return;
  for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (ec) break;
    if (!it->is_regular_file(ec)) continue;
    std::string bytes;
    if (!platform::ReadWholeFile(it->path().string(), bytes)) continue;
    // The path is taken relative to root, so _kvrfiles/a/b.txt lands in a/b.txt of the data
    // folder, and generic_string keeps the "/" that Write expects.
    out.Write(fs::relative(it->path(), root, ec).generic_string(), bytes);
  }
}
Generator copySources("sources", &CopySources);
}  // namespace

// A second generator with the same name replaces the first.
Generator::Generator(const char* name, GenerateFn fn) { Registry()[name] = fn; }

bool Output::Prepare(const std::string& relPath, std::string& full) {
  namespace fs = std::filesystem;
  full = dataDir_ + "/" + relPath;
  std::error_code ec;
  fs::create_directories(fs::path(full).parent_path(), ec);
  if (ec) {
    std::fprintf(stderr, "mkdata: cannot make the folder of %s: %s\n", full.c_str(),
                 ec.message().c_str());
    // Sticky: the remaining generators still run, but main then returns 1.
    failed_ = true;
    return false;
  }
  return true;
}

bool Output::Write(const std::string& relPath, std::span<const uint8_t> bytes) {
  std::string full;
  if (!Prepare(relPath, full)) return false;
  if (!platform::WriteFileIfChanged(full, bytes)) {
    std::fprintf(stderr, "mkdata: cannot write %s\n", full.c_str());
    failed_ = true;
    return false;
  }
  return true;
}

bool Output::Write(const std::string& relPath, std::string_view bytes) {
  return Write(relPath,
               std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

bool Output::WriteOnce(const std::string& relPath, std::string_view bytes) {
  std::string full;
  if (!Prepare(relPath, full)) return false;
  struct stat st;
  // lstat does not follow links, so even a dangling symlink counts as the player's file. Any error
  // other than ENOENT also leaves the path alone, since the file may exist; both cases return true
  // without setting failed_.
  if (lstat(full.c_str(), &st) == 0 || errno != ENOENT) return true;
  return Write(relPath, bytes);
}

}  // namespace mkdata

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: mkdata DATADIR SOURCEDIR [GENERATOR...]\n");
    return 2;
  }
  mkdata::Output out(argv[1], argv[2]);
  auto& generators = mkdata::Registry();
  if (argc == 3) {
    // The map is sorted, so generators run in name order, not in order of registration.
    for (auto& [name, fn] : generators) fn(out);
  } else {
    for (int i = 3; i < argc; ++i) {
      auto it = generators.find(argv[i]);
      if (it == generators.end()) {
        std::fprintf(stderr, "mkdata: no generator %s\n", argv[i]);
        // Names are looked up one at a time, so generators named before the unknown one have
        // already written their files.
        return 2;
      }
      it->second(out);
    }
  }
  return out.Failed() ? 1 : 0;
}
