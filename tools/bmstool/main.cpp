// bmstool: reads and prepares charts without any layer above the chart reader, so that it
// starts in a few milliseconds; every other command runs in bmstool-full beside it (see
// commands.h), which bmstool starts for it.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "commands.h"
#include "platform/paths.h"

int main(int argc, char** argv) {
  if (argc >= 2 && bmstool::Registry().count(argv[1]) == 0 &&
      bmstool::FullToolCommands().count(argv[1]) != 0) {
    const std::string tool = platform::ExecutableDir() + "/bmstool-full";
    std::vector<char*> args(argv, argv + argc);
    args[0] = const_cast<char*>(tool.c_str());
    args.push_back(nullptr);
    execv(tool.c_str(), args.data());
    std::fprintf(stderr, "bmstool: cannot start %s: %s\n", tool.c_str(), std::strerror(errno));
    return 2;
  }
  return bmstool::RunCommand(argc, argv, bmstool::FullToolCommands());
}
