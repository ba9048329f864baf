// Vantor: no arguments, fixed files in the working directory.
#include <new>

#include "clib/program_start.h"
#include "vantor/main_sequence.h"
#include "vantor/report.h"

int main() {
  clib::start_program();
  // The large blocks have their own messages; a small allocation that fails
  // anywhere else (a tight address-space limit) stops the run the same way,
  // its scratch files and results removed, rather than ending it unwound.
  try {
    vantor::main_sequence();
  } catch (const std::bad_alloc&) {
    vantor::fail_free("VANTOR: NOT ENOUGH MEMORY");
  }
  return 0;
}
