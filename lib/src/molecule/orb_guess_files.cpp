// Orbital guess files in the punch layout: "(5E15.8)" and per orbital a
// header "<n> Alpha" and its coefficients five to a line (read back by
// read_orb_gauss), and the alpha and beta file of a dimer.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>

#include "molecule/orb.h"

namespace {

struct file_closer {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
typedef std::unique_ptr<std::FILE, file_closer> file_ptr;

file_ptr open_for_writing(const std::string& file, const std::string& mode) {
  file_ptr f(std::fopen(file.c_str(), mode.c_str()));
  if (!f) throw std::runtime_error("Cannot open file for writing: " + file);
  return f;
}

// "% 15.8E" of a value below 1e-99 needs a three-digit exponent and a 16th
// column, which would shift every later field of a fixed-width line; such
// values are written as the zero they are for any orbital.
double field_value(double c) { return std::fabs(c) < 1e-99 ? 0.0 : c; }

void finish(file_ptr f, const std::string& file) {
  const bool written = std::ferror(f.get()) == 0;
  if (std::fclose(f.release()) != 0 || !written) throw std::runtime_error("Failed to write file " + file);
}

}  // namespace

void Orb::print_g03(std::string& file, std::string mode) const {
  if (rows < NBasis) throw std::invalid_argument("a guess file needs a full orbital set: " + file);
  file_ptr f = open_for_writing(file, mode);
  std::fprintf(f.get(), "(5E15.8)\n");
  for (unsigned j = 0; j < NBasis; ++j) {
    std::fprintf(f.get(), "\t%d Alpha\n", static_cast<int>(j + 1));
    const double* c = getorb(static_cast<int>(j));
    for (unsigned m = 0; m < NBasis; ++m) {
      std::fprintf(f.get(), "% 15.8E", field_value(c[m]));
      if ((m + 1) % 5 == 0 || m + 1 == NBasis) std::fprintf(f.get(), "\n");
    }
  }
  std::fprintf(f.get(), "\n");
  finish(std::move(f), file);
}

void Orb::print_uhf_g03(const int& nelA, const int& nelB, const unsigned& nbasisA, unsigned nbasisB) const {
  if (nelA % 2 != 0 || nelB % 2 != 0 || nbasisA + nbasisB != NBasis)
    std::cerr << "ERROR in input to print_uhf_g03" << std::endl;
  const std::string file = "guess_card.g03";
  file_ptr f = open_for_writing(file, "w");
  std::fprintf(f.get(), "(1E15.8)\n");
  int counter = 0;
  // Rows outside the set (inconsistent arguments) are left out.
  const auto rows_from_to = [&](const char* spin, long first, long last) {
    for (long r = std::max(first, 0L); r <= last && r < static_cast<long>(rows); ++r) {
      std::fprintf(f.get(), "\t%d %s", ++counter, spin);
      const double* c = getorb(static_cast<int>(r));
      for (unsigned m = 0; m < NBasis; ++m) std::fprintf(f.get(), "% 15.8E\n", field_value(c[m]));
    }
  };
  const long hA = nelA / 2, hB = nelB / 2, nA = nbasisA, n = NBasis;
  const long beta_homo = nA + nelB - 1;
  for (const char* spin : {"Alpha", "Beta"}) {
    const bool alpha = spin[0] == 'A';
    rows_from_to(spin, 0, hA - 3);
    rows_from_to(spin, nA, nA + hB - 3);
    const long third = alpha ? hA - 1 : beta_homo;
    rows_from_to(spin, third, third);
    rows_from_to(spin, nelA, nA - 1);
    rows_from_to(spin, nelB + nA, n - 1);
    if (alpha) std::fprintf(f.get(), "\t0\n");
  }
  finish(std::move(f), file);
}
