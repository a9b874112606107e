// Configuration files come from downloaded skins: any bytes must parse without fault.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/cfg_parser.h"
#include "platform/text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  core::TCfgParser parser;
  parser.ParseText(platform::Cp932ToUtf8(bytes));
  std::string key, value;
  int32_t n = 0;
  while (parser.GetNextConfig(key, value)) {
    // A key never holds a blank; a value never starts or ends with one and holds no comment.
    if (key.find(' ') != std::string::npos || key.find('\t') != std::string::npos) __builtin_trap();
    if (!value.empty() && (value.front() == ' ' || value.back() == ' ')) __builtin_trap();
    if (value.find("//") != std::string::npos) __builtin_trap();
    ++n;
  }
  if (n != parser.GetNumConfig()) __builtin_trap();
  return 0;
}
