// Vantor: no arguments, fixed files in the working directory.
#include "clib/program_start.h"
#include "vantor/main_sequence.h"

int main() {
  clib::start_program();
  vantor::main_sequence();
  return 0;
}
