// Pieces shared by the library's plain-text writers: creating the output
// file (or ending the process with the caller's error header), and the
// column-block layout of a square matrix.
#pragma once

#include <cstdio>

namespace clib::detail {

// Opens `path` for text output (created or truncated). When that fails,
// prints the error header of `domain`/`source` at `line`, then
// "Failed to create file <path>\n" on standard output, and exits with status 1.
std::FILE* create_text_file_or_exit(const char* path, const char* domain, const char* source,
                                    int line);

// The n x n matrix m (n row pointers) in blocks of k columns, numbered from 0
// across the matrix: per block a header line ("%8s" empty, then "%13d" per
// column) and one line per row ("%7d    ", then "%13.8f" per value). k < 1 or
// k > n gives a single block of all n columns; n < 1 writes nothing.
void write_matrix_blocks(std::FILE* f, double** m, int n, int k);

}  // namespace clib::detail
