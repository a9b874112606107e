// bmstool-full: the commands of bmstool that need the layers above the chart reader (sound,
// play, skins, lists); bmstool starts it for them.
#include "../bmstool/commands.h"
#include "shell/wiring.h"

int main(int argc, char** argv) {
  if (argc >= 2 && bmstool::Registry().count(argv[1]) != 0) {
    // The layers connected as the player connects them; each command replaces only the devices.
    shell::WireAll();
  }
  return bmstool::RunCommand(argc, argv, {});
}
