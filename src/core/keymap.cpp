#include "core/keymap.h"

#include <fstream>
#include <vector>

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

void SetDefaultKeyMap() {
  KeyMap.fill(0);
  for (const auto& b : kDefaultKeyMap) KeyMap[static_cast<size_t>(b.InputCode)] = b.Function;
}

std::string KeyConfigFilePath() { return DataPath() + "/kvr_keycnf.dat"; }

void LoadKeyConfig(const std::string& path) {
  KeyMap.fill(0);
  if (!FileExists(path)) {
    WriteLog("# Key-config file wasn't detected. Load default setting.", 0);
    SetDefaultKeyMap();
    return;
  }
  // Only the first 802 bytes count; a longer file's tail is never read.
  std::vector<char> bytes(kKeyMapFileBytes);
  std::ifstream in(path, std::ios::binary);
  bool ok = static_cast<bool>(in);
  if (ok) {
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ok = !in.bad();
    bytes.resize(ok ? static_cast<size_t>(in.gcount()) : 0);
  }
  if (!ok) {
    platform::ShowMessageBox("キーコンフィグをリセットしました。", "information",
                             platform::MessageBoxKind::kInformation);
    SetDefaultKeyMap();
    return;
  }
  platform::RecordReader reader(
      {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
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
