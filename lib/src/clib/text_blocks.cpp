/*
 * Creates text files, ending the program when that fails, and prints a square matrix as successive
 * blocks of columns, each with its own header line.
 */
#include "clib/text_blocks.h"

#include "clib/error_exit.h"

namespace clib::detail {

std::FILE* create_text_file_or_exit(const char* path, const char* domain, const char* source,
                                    int line) {
  std::FILE* f = std::fopen(path, "w");
  if (f == nullptr) error_exit(1, domain, source, line, "Failed to create file %s\n", path);
  return f;
}

namespace {

void write_block(std::FILE* f, double** m, int n, int first, int count) {
  std::fprintf(f, "%8s", "");
  for (int c = first; c < first + count; ++c) std::fprintf(f, "%13d", c);
  std::fprintf(f, "\n");
  for (int i = 0; i < n; ++i) {
    std::fprintf(f, "%7d    ", i);
    for (int c = first; c < first + count; ++c) std::fprintf(f, "%13.8f", m[i][c]);
    std::fprintf(f, "\n");
  }
}

}  // namespace

void write_matrix_blocks(std::FILE* f, double** m, int n, int k) {
  if (n < 1) return;
  if (k < 1 || k > n) k = n;
  const int full_blocks = n / k;
  for (int b = 0; b < full_blocks; ++b) write_block(f, m, n, b * k, k);
  // The columns left over form a last, narrower block: n = 10 with k = 4 gives columns 0-3 and
  // 4-7, then 8-9.
  if (n % k != 0) write_block(f, m, n, full_blocks * k, n % k);
}

}  // namespace clib::detail
