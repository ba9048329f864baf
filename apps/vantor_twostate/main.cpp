// vantor_twostate: Vantor's run followed by the two-state spin-orbit steps
// on two MO files; see command_line.h and the README.
#include <cstdio>
#include <string>
#include <vector>

#include "command_line.h"
#include "run_sequence.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  TwoStateSettings settings;
  std::string message;
  if (!parse_command_line(args, settings, message)) {
    std::fprintf(stderr, "vantor_twostate: %s\n%s", message.c_str(), kTwoStateUsage);
    return 1;
  }
  run_two_state(settings);
  return 0;
}
