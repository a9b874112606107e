#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "commands.h"
#include "platform/paths.h"

int main(int argc, char** argv) {
  const auto& media = bmstool::MediaCommands();
  if (argc >= 2 && media.count(argv[1]) != 0) {
    // Sound and play commands run in bmstool-media, which links the media libraries.
    const std::string tool = platform::ExecutableDir() + "/bmstool-media";
    std::vector<char*> args(argv, argv + argc);
    args[0] = const_cast<char*>(tool.c_str());
    args.push_back(nullptr);
    execv(tool.c_str(), args.data());
    std::fprintf(stderr, "bmstool: cannot start %s: %s\n", tool.c_str(), std::strerror(errno));
    return 2;
  }
  return bmstool::RunCommand(argc, argv, media);
}
