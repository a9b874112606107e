// bmstool: the command-line tool for testing and benchmarking. Each command lives in its own
// file and registers itself here. `info` is in bmstool itself, which links nothing above the
// chart reader and so starts in a few milliseconds; the commands that need the other layers
// (sound, play, skins, lists) are in bmstool-full beside it, which bmstool starts for them.
#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bmstool {

// args excludes the tool and command names. Returns the process exit code. A failure prints
// one line to stderr and returns non-zero.
using CommandFn = int (*)(const std::vector<std::string>& args);

struct Command {
  std::string usage;
  CommandFn fn = nullptr;
};

inline std::map<std::string, Command>& Registry() {
  static std::map<std::string, Command> commands;
  return commands;
}

// The commands of bmstool-full, for bmstool's usage text and to know what to hand over.
inline const std::map<std::string, std::string>& FullToolCommands() {
  static const std::map<std::string, std::string> commands = {
      {"autoplay", "autoplay CHART OUT.wav [--frame-ms N]"},
      {"decode", "decode SOUND OUT.wav"},
      {"frame", "frame CHART MS OUT.bmp [--skin FILE] [--dp] [--depth 16|32]"},
      {"list", "list FILE.kvl"},
      {"scan", "scan FOLDER... [--data DIR]"},
      {"skin", "skin SKIN [OUT.png [1p|2p|dp [left|right [16|32]]]]"},
  };
  return commands;
}

struct CommandRegistrar {
  CommandRegistrar(const char* name, const char* usage, CommandFn fn) {
    Registry()[name] = Command{usage, fn};
  }
  // A command of bmstool-full: its usage is the one bmstool shows for it (a name missing from
  // FullToolCommands stops bmstool-full at start, as bmstool would never hand it over).
  CommandRegistrar(const char* name, CommandFn fn)
      : CommandRegistrar(name, FullToolCommands().at(name).c_str(), fn) {}
};

// Runs the registered command argv[1]; the usage text when there is none.
inline int RunCommand(int argc, char** argv, const std::map<std::string, std::string>& others) {
  auto& commands = Registry();
  if (argc >= 2) {
    auto it = commands.find(argv[1]);
    if (it != commands.end()) return it->second.fn(std::vector<std::string>(argv + 2, argv + argc));
  }
  std::map<std::string, std::string> usages = others;
  for (const auto& [name, command] : commands) usages[name] = command.usage;
  std::fprintf(stderr, "usage: bmstool COMMAND ARGS...\n");
  for (const auto& [name, usage] : usages) std::fprintf(stderr, "  bmstool %s\n", usage.c_str());
  return 2;
}

}  // namespace bmstool
