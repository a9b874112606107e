// bmstool-media: the commands of bmstool that play or decode sound (bmstool starts it for them).
#include "../bmstool/commands.h"

int main(int argc, char** argv) { return bmstool::RunCommand(argc, argv, {}); }
