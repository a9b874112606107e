// Arbitrary bytes as a settings file: parsing, lookups, updates and writing must not crash.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ini.h"
#include "platform/text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  platform::IniFile ini;
  ini.Parse(platform::Cp932ToUtf8(bytes));
  // Names taken from the input itself, so the fuzzer can reach existing keys.
  size_t cut = size / 3;
  std::string_view section = bytes.substr(0, cut > 16 ? 16 : cut);
  std::string_view key = bytes.substr(cut, cut > 16 ? 16 : cut);
  (void)ini.Get(section, key);
  (void)ini.Get("Setting", "Sleep");
  ini.Set(section, key, bytes.substr(2 * cut));
  ini.Set("Setting", "Sleep", "1");
  std::string text = ini.Text();
  platform::IniFile again;
  again.Parse(text);
  (void)again.Get("Setting", "Sleep");
  (void)platform::Utf8ToCp932(text);
  return 0;
}
