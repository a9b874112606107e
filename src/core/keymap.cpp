#include "core/keymap.h"

#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "core/clock.h"
#include "core/log.h"
#include "core/utils.h"
#include "platform/message_box.h"
#include "platform/records.h"

namespace core {

bool IsKeyFunction(int32_t value) {
  return (value >= 0 && value <= 9) || (value >= 11 && value <= 19) ||
         (value >= 21 && value <= 29);
}

std::array<int16_t, kKeyMapSize> DefaultKeyMap() {
  std::array<int16_t, kKeyMapSize> map{};
  for (const auto& b : kDefaultKeyMap) map[static_cast<size_t>(b.InputCode)] = b.Function;
  return map;
}

void SetDefaultKeyMap() { KeyMap = DefaultKeyMap(); }

std::string KeyConfigFilePath() { return DataPath() + "/kvr_keycnf.dat"; }

void LoadKeyConfig(const std::string& path) {
  KeyMap.fill(0);
  if (!FileExists(path)) {
    WriteLog("# Key-config file wasn't detected. Load default setting.", 0);
    SetDefaultKeyMap();
    return;
  }
  // Only the first 802 bytes count; a longer file's tail is never read. A read error (not a
  // short file) resets the map.
  std::vector<uint8_t> bytes(kKeyMapFileBytes);
  size_t got = 0;
  bool ok = false;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    ok = true;
    while (got < bytes.size()) {
      ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) ok = false;
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    ::close(fd);
  }
  if (!ok) {
    platform::ShowMessageBox("キーコンフィグをリセットしました。", "information",
                             platform::MessageBoxKind::kInformation);
    SetDefaultKeyMap();
    return;
  }
  bytes.resize(got);
  platform::RecordReader reader(bytes);
  for (auto& entry : KeyMap) {
    int16_t v = 0;
    if (!reader.ReadI16(v)) break;  // a short file leaves the rest 0
    // A value that is no function (a damaged file) would index lane tables out of range.
    entry = IsKeyFunction(v) ? v : 0;
  }
  WriteLog("Key-config loaded.", 0);
}

bool SaveKeyConfig(const std::string& path) {
  platform::RecordWriter writer;
  for (int16_t v : KeyMap) writer.WriteI16(v);
  return platform::WriteFileAtomic(path, writer.Bytes(), platform::OldTail::kKeep);
}

void ResetKeyMap() { KeyMap.fill(0); }

}  // namespace core
