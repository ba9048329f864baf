// The usage text of the program.
#pragma once

#include <string>

namespace vv {

// Prints the title box and the usage text on standard output.
void print_usage(const std::string& program_name);

}  // namespace vv
