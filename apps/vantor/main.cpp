// Vantor: no arguments, fixed files in the working directory.
#include "vantor/main_sequence.h"

int main() {
  vantor::main_sequence();
  return 0;
}
