#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "commands.h"
#include "shell/wiring.h"

namespace bmstool {
namespace {
struct Command {
  std::string usage;
  CommandFn fn;
};
std::map<std::string, Command>& Registry() {
  static std::map<std::string, Command> commands;
  return commands;
}
}  // namespace

CommandRegistrar::CommandRegistrar(const char* name, const char* usage, CommandFn fn) {
  Registry()[name] = Command{usage, fn};
}
}  // namespace bmstool

int main(int argc, char** argv) {
  auto& commands = bmstool::Registry();
  if (argc < 2 || commands.find(argv[1]) == commands.end()) {
    std::fprintf(stderr, "usage: bmstool COMMAND ARGS...\n");
    for (auto& [name, cmd] : commands) std::fprintf(stderr, "  bmstool %s\n", cmd.usage.c_str());
    return 2;
  }
  // The layers connected as the player connects them; each command replaces only the devices.
  shell::WireAll();
  std::vector<std::string> args(argv + 2, argv + argc);
  return commands[argv[1]].fn(args);
}
