// bmstool: the command-line tool for testing and benchmarking. Each command lives in its own
// file and registers itself here.
#pragma once

#include <string>
#include <vector>

namespace bmstool {

// args excludes the tool and command names. Returns the process exit code. A failure prints
// one line to stderr and returns non-zero.
using CommandFn = int (*)(const std::vector<std::string>& args);

struct CommandRegistrar {
  CommandRegistrar(const char* name, const char* usage, CommandFn fn);
};

}  // namespace bmstool
