// The library's way of refusing: an error header naming the reporting source
// and line, one message, then the end of the process with a given status.
// Both go to standard output, which is flushed before the process ends.
#pragma once

namespace clib {

// Header domains used across the system.
inline constexpr const char* kTransportDomain = "transport";  // driver and utility source
inline constexpr const char* kClibDomain = "clib";            // clib writers

// Prints "\nERROR  <domain> : <source> : line <line> : \n".
void print_error_header(const char* domain, const char* source, int line);

// Prints the header, then the printf-formatted message as given (the caller
// supplies any line end), and exits with `status`.
[[noreturn]] void error_exit(int status, const char* domain, const char* source, int line,
                             const char* fmt, ...) __attribute__((format(printf, 5, 6)));

}  // namespace clib
