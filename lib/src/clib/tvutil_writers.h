// Plain-text writers of the utility source. Each creates (or truncates) its
// file; when that fails it prints the utility source's error header and
// "Failed to create file <path>" on standard output and exits with status 1.
#pragma once

#include <vector>

// The n x n matrix m (n row pointers) in column blocks of k, columns numbered
// from 0 across the matrix; all columns in one block when k < 1.
void output_matrix(double** m, int n, int k, const char* path);

// v[0..n-1] with "%14.7e", a line end after every k-th value and after the
// last (all on one line when k < 1); an empty file when n < 1.
void output_vector(double* v, int n, int k, const char* path);

// Prints "ncols = " and "nrows = " (the length of the first column) on
// standard output, then writes the columns side by side, " %14.7e" per value,
// one line per row. No columns give an empty file. A column shorter than the
// first is refused (error header, exit status 1) before the file is touched.
void output_vvector(std::vector<std::vector<double>> columns, const char* path);
