/*
 * Writes a reader's progress lines and faults to the standard streams: both report forms build
 * their text and pass it to the same fault call, so neither the policy nor the verbose switch can
 * silence them.
 */
#include "qm/qm_voice.h"

#include <iostream>

namespace qm::detail {

void Voice::progress(const std::string& text) const {
  if (policy_ == Progress::kAlways)
    std::cout << text << std::endl;
  else if (verbose_)
    std::cout << text << '\n';
}

void Voice::progress_flushed(const std::string& text) const {
  if (speaks()) std::cout << text << std::endl;
}

void Voice::report_at(int line, const std::string& what) const {
  fault("ERROR: " + file_ + ", line " + std::to_string(line) + ": " + what);
}

void Voice::report_file(const std::string& what) const { fault("ERROR: " + file_ + ": " + what); }

void Voice::fault(const std::string& text) const { std::cout << text << std::endl; }

void Voice::fault_on_stderr(const std::string& text) const { std::cerr << text << std::endl; }

}  // namespace qm::detail
