// vantor_twostate: Vantor's run followed by the two-state spin-orbit steps
// on two MO files; see command_line.h, exit_status.h and the README.
#include <cstdio>
#include <string>
#include <vector>

#include "clib/blas_start.h"
#include "command_line.h"
#include "exit_status.h"

int main(int argc, char** argv) {
  // Only the main thread calls the BLAS (which runs its threads on the team).
  clib::start_blas_program(false);
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::fputs(kTwoStateUsage, stdout);
    return 0;
  }
  TwoStateSettings settings;
  std::string message;
  if (!parse_command_line(args, settings, message)) {
    std::fprintf(stderr, "vantor_twostate: %s\n%s", message.c_str(), kTwoStateUsage);
    return 1;
  }
  return run_to_status(settings);
}
