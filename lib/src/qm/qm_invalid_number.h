// A value the reader cannot do without is not a number (or does not fit its
// type), and the reader cannot answer with false: the run has to end. The
// readers throw it instead of ending the process, so that it may be met in a
// worker thread of a parallel loop; the program catches it and ends the run.
//
// what() is the whole line users of the reader know, without a line end,
// for example "Invalid argument: 'abc' with stoi at 174 in file
// qm_gaussian"; file() and line() say where in the input the word stands.
#pragma once

#include <stdexcept>
#include <string>

namespace qm {

class InvalidNumber : public std::runtime_error {
 public:
  InvalidNumber(const std::string& text, std::string file, int line)
      : std::runtime_error(text), file_(std::move(file)), line_(line) {}

  const std::string& file() const { return file_; }
  int line() const { return line_; }

 private:
  std::string file_;
  int line_;
};

}  // namespace qm
