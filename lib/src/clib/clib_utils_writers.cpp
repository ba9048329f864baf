// Plain-text files of a square matrix and of a vector.
#include <cstdio>

#include "clib/clib_utils.h"
#include "clib/error_exit.h"
#include "clib/text_blocks.h"

namespace clib {

namespace {
constexpr const char* kSource = "clib_utils";
}

void output_matrix(double** m, int n, int k, const char* path) {
  // A failed creation ends the process inside this call, so `f` is usable below.
  std::FILE* f = detail::create_text_file_or_exit(path, kClibDomain, kSource, __LINE__);
  detail::write_matrix_blocks(f, m, n, k);
  std::fclose(f);
}

void output_vector(double* v, int n, int k, const char* path) {
  std::FILE* f = detail::create_text_file_or_exit(path, kClibDomain, kSource, __LINE__);
  for (int i = 1; i <= n; ++i) {
    std::fprintf(f, "%14.7f", v[i - 1]);
    // Testing k first avoids a remainder by zero. With n = 5 and k = 2 lines end after values 2
    // and 4; with n = 4 the final line end leaves an empty line.
    if (k >= 1 && i % k == 0) std::fprintf(f, "\n");
  }
  std::fprintf(f, "\n");
  std::fclose(f);
}

}  // namespace clib
