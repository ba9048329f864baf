/*
 * Writes numeric matrices and vectors to text files. Each writer gets its stream from a shared
 * helper that ends the program when the file cannot be created, so the stream is not tested for
 * null here, and closes it itself. The matrix layout comes from a second helper; the two vector
 * writers format their own lines.
 */
#include "clib/tvutil_writers.h"

#include <cstdio>
#include <iostream>

#include "clib/error_exit.h"
#include "clib/text_blocks.h"

namespace {
constexpr const char* kSource = "tvutil";
}

void output_matrix(double** m, int n, int k, const char* path) {
  std::FILE* f =
      clib::detail::create_text_file_or_exit(path, clib::kTransportDomain, kSource, __LINE__);
  clib::detail::write_matrix_blocks(f, m, n, k);
  std::fclose(f);
}

void output_vector(double* v, int n, int k, const char* path) {
  std::FILE* f =
      clib::detail::create_text_file_or_exit(path, clib::kTransportDomain, kSource, __LINE__);
  for (int i = 1; i <= n; ++i) {
    std::fprintf(f, "%14.7e", v[i - 1]);
    // k >= 1 is tested first because i % 0 is undefined. With n = 5 and k = 2 lines end after
    // values 2, 4 and 5.
    if ((k >= 1 && i % k == 0) || i == n) std::fprintf(f, "\n");
  }
  std::fclose(f);
}

void output_vvector(std::vector<std::vector<double>> columns, const char* path) {
  const std::size_t nrows = columns.empty() ? 0 : columns.front().size();
  // The row loop below indexes each column up to nrows, so a short one must be refused; surplus
  // rows of a longer column are not written.
  for (std::size_t c = 1; c < columns.size(); ++c) {
    if (columns[c].size() < nrows) {
      clib::error_exit(1, clib::kTransportDomain, kSource, __LINE__,
                       "Column %zu of %s has %zu rows, fewer than the %zu of the first\n", c + 1,
                       path, columns[c].size(), nrows);
    }
  }
  std::FILE* f =
      clib::detail::create_text_file_or_exit(path, clib::kTransportDomain, kSource, __LINE__);
  std::cout << "ncols = " << columns.size() << std::endl;
  std::cout << "nrows = " << nrows << std::endl;
  for (std::size_t r = 0; r < nrows; ++r) {
    for (const auto& column : columns) std::fprintf(f, " %14.7e", column[r]);
    std::fprintf(f, "\n");
  }
  std::fclose(f);
}
