// A value the reader cannot do without is not a number (or does not fit its
// type), and the reader cannot answer with false: the run has to end. The
// readers throw it instead of ending the process, so that it may be met in a
// worker thread of a parallel loop; the program catches it and ends the run.
//
// what() is the whole line for the user, without a line end, for example
// "Invalid argument: 'abc' with stoi at 174 in file qm_gaussian".
#pragma once

#include <stdexcept>
#include <string>

namespace qm {

class InvalidNumber : public std::runtime_error {
 public:
  explicit InvalidNumber(const std::string& line) : std::runtime_error(line) {}
};

}  // namespace qm
