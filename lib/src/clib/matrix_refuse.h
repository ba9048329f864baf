// How the matrix code ends the process on a refused request: one message
// (the caller's text plus a line end) on the named stream, then status 1.
#pragma once

#include <string>

namespace clib::matrix_detail {

[[noreturn]] void refuse_stdout(const std::string& message);
[[noreturn]] void refuse_stderr(const std::string& message);

}  // namespace clib::matrix_detail
