#include "run_failure.h"

#include <cstdarg>
#include <cstdio>
#include <iostream>
#include <vector>

#include "clib/error_exit.h"

namespace vv {

std::string format_message(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  va_list copy;
  va_copy(copy, ap);
  const int length = std::vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  std::string text;
  if (length > 0) {
    std::vector<char> buffer(static_cast<size_t>(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), fmt, ap);
    text.assign(buffer.data(), static_cast<size_t>(length));
  }
  va_end(ap);
  return text;
}

int report_failure(const RunFailure& failure) {
  std::cout.flush();
  std::cerr.flush();
  clib::print_error_header(clib::kTransportDomain, "tavro_virerudezudevava", failure.line());
  std::fflush(stdout);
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
