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
  // A start-up that cannot go on ends as ExitApp ends the process: at once.
  if (const int status = shell::Main(args); status != 0) shell::EndProcessNow(status);
  shell::RunUntilEnd();
  // Reached only when the program could not end through ExitApp.
  return shell::Exit.EndedStatus < 0 ? 0 : shell::Exit.EndedStatus;
}
