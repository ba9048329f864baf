// Shared set-up of the two-state tests: a basis of shells on one atom with
// every table the readers and densities use, the report and scratch store
// in the working directory, and writers of the MO file layouts.
#pragma once

#include <string>
#include <vector>

#include "twostate/mo_matrix.h"

namespace twostate_test {

// Shells of the given angular momenta on atom 1, in order; fills the shell,
// AO and spherical ranges, labels, component numbering, moment labels and
// the spherical transformation through the program's own table builders.
void set_basis(const std::vector<int>& shells);

// Opens the report "vantor.out" in the working directory and names the
// scratch files.
void open_report();

// The whole report written so far.
std::string report_text();

// An MO matrix from a generator f(i, j) over rows and columns 1..rows, 1..cols.
template <class F>
twostate::MoMatrix matrix_of(int n, int rows, int cols, F f) {
  twostate::MoMatrix m(n);
  for (int j = 1; j <= cols; ++j)
    for (int i = 1; i <= rows; ++i) m(i, j) = f(i, j);
  return m;
}

// Formatted-checkpoint text of one block: the key record with "N=" and the
// values five per record in E16.8 layout.
std::string fchk_block(const std::string& key, const std::vector<double>& values, long count_in_key = -1);

// Values in the Turbomole (4D20.14) layout: fields of 20 characters glued
// together, mantissa 0.dddd with 14 decimals and a D exponent.
std::string turbomole_field(double v);

// One framed binary record (4-byte little-endian lengths around it).
std::string binary_record(const std::vector<double>& values);

// Column-major values of columns 1..cols, rows 1..rows of m.
std::vector<double> values_of(const twostate::MoMatrix& m, int rows, int cols);

}  // namespace twostate_test
