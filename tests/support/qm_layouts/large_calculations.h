// Helpers of the tests on blocks large enough to be converted in batches on
// several threads: calculations of any size with values as the files carry
// them, the value strtod gives for each as printed, and lines of a file's
// text found by content or number and spoiled.
#pragma once

#include <omp.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "calculation.h"

namespace tavro_test {

constexpr int kPrintedDigits = 9;  // as the files of the program are written

// Values of every size the files carry, some beyond the short form the
// readers convert directly (exponents below -22), the same for every run.
inline qm_layouts::Calculation random_calculation(int n) {
  qm_layouts::Calculation c;
  c.n = n;
  c.alpha_electrons = n / 3;
  const std::size_t m = static_cast<std::size_t>(n);
  c.coefficients.resize(m * m);
  c.overlap.assign(m * m, 0.0);
  std::uint64_t state = 7;
  const auto next = [&] {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(state >> 11) / 4503599627370496.0 - 1.0;
  };
  for (double& v : c.coefficients) v = next() * std::pow(10.0, static_cast<int>(next() * 30));
  for (std::size_t r = 0; r < m; ++r) {
    c.overlap[r * m + r] = 1.0;
    for (std::size_t k = 0; k < r; ++k) c.overlap[r * m + k] = c.overlap[k * m + r] = next() * 1e-3;
  }
  for (int i = 0; i < n; ++i) c.energies.push_back(-2.0 + 4.0 * i / n);
  return c;
}

// What strtod gives for a value as the files print it.
inline double printed(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*E", kPrintedDigits - 1, v);
  return std::strtod(text, nullptr);
}

inline bool same(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Stands for a thread count: the parse runs on one thread of a team of four,
// as a batch entry does, and so converts every batch on that thread.
constexpr int kInTeam = -4;

// Parses with `threads` OpenMP threads at most (1: no batch is split), or
// inside a team (kInTeam).
template <class Parse>
void with_threads(int threads, Parse parse) {
  if (threads == kInTeam) {
#pragma omp parallel num_threads(-kInTeam)
#pragma omp master
    parse();
    return;
  }
  const int before = omp_get_max_threads();
  omp_set_num_threads(threads);
  parse();
  omp_set_num_threads(before);
}

// The number of the line that holds byte `at` of `text`.
inline int line_at_byte(const std::string& text, std::size_t at) {
  int number = 1;
  for (std::size_t i = 0; i < at && i < text.size(); ++i) number += text[i] == '\n';
  return number;
}

// The number of the first line of `text` that contains `what`.
inline int line_of(const std::string& text, const std::string& what) { return line_at_byte(text, text.find(what)); }

// Where line `number` of `text` starts, and the line itself.
inline std::size_t start_of_line(const std::string& text, int number) {
  std::size_t at = 0;
  for (int i = 1; i < number; ++i) at = text.find('\n', at) + 1;
  return at;
}
inline std::string line_text(const std::string& text, int number) {
  const std::size_t at = start_of_line(text, number);
  return text.substr(at, text.find('\n', at) - at);
}

// Makes the first value of line `number` start with a letter.
inline void spoil_line(std::string& text, int number) {
  text[text.find('.', start_of_line(text, number)) - 1] = 'Q';
}

}  // namespace tavro_test
