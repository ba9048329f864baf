/*
 * Turns a RunFailure into printed output and an exit status. The C++ streams are flushed first
 * because the rest goes through C stdio, and flushing between steps keeps header, message and
 * context in order.
 */
#include "run_failure.h"

#include <cstdio>
#include <iostream>

#include "clib/error_exit.h"

namespace vv {

int report_failure(const RunFailure& failure) {
  std::cout.flush();
  std::cerr.flush();
  if (failure.has_header()) {
    clib::print_error_header(clib::kTransportDomain, "tavro_virerudezudevava", failure.line());
    std::fflush(stdout);
  }
  std::FILE* stream = failure.channel() == Channel::kStderr ? stderr : stdout;
  std::fputs(failure.message().c_str(), stream);
  std::fflush(stream);
  if (!failure.context().empty()) {
    std::fputs(failure.context().c_str(), stdout);
    std::fflush(stdout);
  }
  return failure.status();
}

}  // namespace vv
