// Gaussian punch orbital file: a format line, then per orbital a header line
// holding '=' (its number first, its energy last) and its coefficients in
// fields of 15 characters, as many to a line as the writer chose.
#include <map>
#include <string>
#include <vector>

#include "clib/clib_utils.h"
#include "clib/number_rules.h"
#include "qm/qm_gaussian.h"
#include "qm/qm_text_lines.h"
#include "qm/qm_voice.h"

namespace qm {

namespace {

using detail::LineReader;

constexpr std::size_t kFieldWidth = 15;

typedef std::map<int, double> EnergyTable;
typedef std::map<int, std::vector<double>> CoefficientTable;

// Reads a header into its number and energy; false (reported) when either
// does not convert.
bool read_header(const LineReader& in, std::string line, int* number, double* energy) {
  clib::trim(line);
  std::vector<std::string> words;
  clib::split_to_words(line, "\t =", &words);
  if (words.size() < 2) {
    in.report("orbital header without number and energy");
    return false;
  }
  if (!clib::int_word(words.front(), number)) {
    in.report("orbital number expected, found \"" + words.front() + "\"");
    return false;
  }
  const std::string energy_word = detail::with_e_exponents(words.back());
  if (!clib::real_word(energy_word, energy)) {
    in.report("orbital energy expected, found \"" + words.back() + "\"");
    return false;
  }
  return true;
}

// Appends the fixed-width fields of a coefficient line; false (reported)
// when a field is not a number. Trailing blanks and a carriage return after
// the last field are line padding, not a field.
bool read_coefficients(const LineReader& in, std::string line, std::vector<double>* values) {
  clib::trimr(line);
  for (std::size_t start = 0; line.size() - start >= 2; start += kFieldWidth) {
    std::string field = line.substr(start, kFieldWidth);
    clib::trim(field);
    const std::string number = detail::with_e_exponents(field);
    double value = 0.0;
    if (!clib::real_word(number, &value)) {
      in.report("coefficient expected in columns " + std::to_string(start + 1) + "-" +
                std::to_string(start + kFieldWidth) + ", found \"" + field + "\"");
      return false;
    }
    values->push_back(value);
    if (line.size() <= start + kFieldWidth) break;
  }
  return true;
}

}  // namespace

bool Gaussian::ParseOrbFile(const std::string& name) {
  _orb_file_name = name;
  LineReader in(name);
  if (!detail::opened_or_failed(in, "file")) return false;
  const detail::Voice voice = this->voice(name);
  voice.progress_flushed("Reading MOs from orbital file " + name + "...");

  EnergyTable energies;
  CoefficientTable coefficients;
  int current = 0;  // coefficients before the first header belong to orbital 0

  std::string line;
  in.next(line);  // the format line
  while (in.next(line)) {
    if (line.find('=') != std::string::npos) {
      int number = 0;
      double energy = 0.0;
      if (!read_header(in, line, &number, &energy)) return false;
      energies[number] = energy;
      current = number;
      ++_number_of_levels;
    } else if (line.size() >= 2) {
      if (!read_coefficients(in, line, &coefficients[current])) return false;
      if (coefficients[current].empty()) coefficients.erase(current);  // a blank line
    }
  }
  voice.progress_flushed("  Energy levels: " + std::to_string(_number_of_levels));

  if (coefficients.empty()) {
    in.report_file("no orbital coefficients");
    return false;
  }
  const std::size_t nb = coefficients.begin()->second.size();
  _orb_basis_set_size = nb;

  for (const auto& orbital : coefficients) {
    if (orbital.second.size() != nb) {
      // Said only when verbose, as this reader always has.
      voice.progress_flushed("ERROR: reading file " + name);
      voice.progress_flushed("       Basis set size change from level to level.");
      return false;
    }
  }
  // Column m of the coefficient matrix is orbital m, for m = 1 .. nb.
  for (std::size_t m = 1; m <= nb; ++m) {
    if (coefficients.find(static_cast<int>(m)) == coefficients.end()) {
      in.report_file("orbital " + std::to_string(m) + " has no coefficients, but " +
                     std::to_string(nb) + " orbitals are needed");
      return false;
    }
  }
  voice.progress_flushed("  Basis set size: " + std::to_string(_orb_basis_set_size));

  _has_mo_energies = true;
  _has_mo_coefficients = true;

  const int levels = static_cast<int>(_number_of_levels);
  _mo_energies.resize(1, levels);
  for (int i = 1; i <= levels; ++i) {
    const EnergyTable::const_iterator e = energies.find(i);
    _mo_energies.set_elem(e == energies.end() ? 0.0 : e->second, 1, i);
  }

  const int n = static_cast<int>(nb);
  _mo_coefficients.resize_uninitialised(n, n);
  for (int m = 1; m <= n; ++m) {
    const std::vector<double>& column = coefficients[m];
    for (int a = 1; a <= n; ++a) _mo_coefficients.set_elem(column[a - 1], a, m);
  }

  voice.progress_flushed("Reading MOs OK\n");
  return true;
}

}  // namespace qm
