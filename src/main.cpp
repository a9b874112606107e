// The program entry: the layers are connected, the start-up runs (Main), and the window is served
// until the program ends through ExitApp.
#include <string>
#include <vector>

#include "shell/app_main.h"
#include "shell/exit_app.h"
#include "shell/wiring.h"

int main(int argc, char** argv) {
  shell::WireAll();
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (const int status = shell::Main(args); status != 0) return status;
  shell::RunUntilEnd();
  // Reached only when the program could not end through ExitApp.
  return shell::EndedStatus < 0 ? 0 : shell::EndedStatus;
}
