/*
 * Reports an error on standard output and ends the process through exit, so exit handlers and
 * static destructors still run.
 */
#include "clib/error_exit.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace clib {

void print_error_header(const char* domain, const char* source, int line) {
  // Text waiting in cout goes out before the header, which is printed through stdio.
  std::cout.flush();
  std::printf("\nERROR  %s : %s : line %i : \n", domain, source, line);
}

void error_exit(int status, const char* domain, const char* source, int line, const char* fmt,
                ...) {
  print_error_header(domain, source, line);
  va_list ap;
  va_start(ap, fmt);
  std::vprintf(fmt, ap);
  va_end(ap);
  std::fflush(stdout);
  std::exit(status);
}

}  // namespace clib
