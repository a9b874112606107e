// Reader of the "#key value" configuration files (skins, the bitmap font's font.dat).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace core {

struct CfgEntry {
  std::string Key;    // as written, letter case kept
  std::string Value;  // trimmed
};

// Line rules: only lines beginning with "#" are entries; a TAB counts as a blank; "//" starts
// a comment; the key runs to the first blank and the value is the trimmed rest. Lines end with
// CR LF, LF or CR.
class TCfgParser {
 public:
  static constexpr int32_t kMaxEntries = 65536;
  static constexpr uint64_t kMaxFileBytes = 64ull << 20;

  // False (nothing changed) when tFile is no readable regular file; otherwise true, also for
  // an empty file or one that could not be read whole.
  bool OpenFile(const std::string& tFile);
  // Parses text that was already read (UTF-8).
  void ParseText(std::string_view text);
  int32_t GetNumConfig() const { return mCount; }
  // The next entry, false after the last one (the parameters are left as they were).
  bool GetNextConfig(std::string& sKey, std::string& sVal);

 private:
  static bool FileExists(const std::string& path);
  void Clear();

  int32_t mCount = 0;
  std::vector<CfgEntry> mEntries;
  int32_t mPos = 0;
};

}  // namespace core
