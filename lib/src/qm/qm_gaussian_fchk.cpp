// Gaussian formatted-checkpoint reader: a title line, then keyed sections.
// A key matches anywhere in a trimmed line; a count is the line's last word;
// array values follow on the next lines, five reals or six integers a line.
#include <algorithm>
#include <cstdint>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "clib/clib_utils.h"
#include "qm/qm_gaussian.h"
#include "qm/qm_orca_qchem_lines.h"

namespace qm {
namespace {

// The message has been printed when one of these is thrown; ParseChkFile
// answers false.
struct FchkError {};

inline bool contains(const std::string& line, const char* key) {
  return line.find(key) != std::string::npos;
}

class FchkScanner {
 public:
  FchkScanner(Gaussian& g, detail::LineReader& in) : g_(g), in_(in) {}

  void run() {
    next_line(line_);
    clib::trim(line_);
    g_._title = line_;
    g_._has_title = true;
    while (!ended_) {
      next_line(line_);
      clib::trim(line_);
      test_keys();
    }
  }

 private:
  void test_keys() {
    if (contains(line_, "Full Title")) {
      if (count_of("Full Title") != 0) {
        next_line(line_);
        clib::trim(line_);
        g_._title = line_;
      }
    }
    if (contains(line_, "Number of atoms")) {
      g_._number_of_atoms = count_of("Number of atoms");
      g_._has_number_of_atoms = true;
    }
    if (contains(line_, "Atomic numbers")) {
      const char* key = "Atomic numbers";
      read_array(key, count_of(key), 6, false, [&](std::string_view word) {
        int value = 0;
        if (!detail::word_to_int(word, &value)) bad_value(key, word);
        g_._atomic_numbers.push_back(value);
      });
      g_._has_atomic_numbers = true;
    }
    if (contains(line_, "Current cartesian coordinates")) {
      const char* key = "Current cartesian coordinates";
      read_array(key, count_of(key), 5, false, [&](std::string_view word) {
        g_._atomic_coordinates.push_back(real_of(key, word) * g_._bohr_to_angstrom);
      });
      g_._has_atomic_coordinates = true;
    }
    if (contains(line_, "Real atomic weights")) {
      const char* key = "Real atomic weights";
      read_array(key, count_of(key), 5, false,
                 [&](std::string_view word) { g_._atomic_weights.push_back(real_of(key, word)); });
      g_._has_atomic_weights = true;
    }
    if (contains(line_, "alpha electrons")) {
      g_._alpha_electrons = count_of("alpha electrons");
      g_._has_alpha_electrons = true;
      if (g_._verbose) std::cout << "  Alpha electrons: " << g_._alpha_electrons << '\n';
    }
    if (contains(line_, "Number of basis functions")) {
      g_._basis_set_size = count_of("Number of basis functions");
      g_._has_basis_set_size = true;
      if (g_._verbose) std::cout << "  Basis functions: " << g_._basis_set_size << '\n';
      counting_levels_ = true;
    }
    // The occupied levels follow the counts read so far, up to the energies.
    if (counting_levels_ && g_._has_basis_set_size && g_._has_alpha_electrons) {
      g_._occupied_levels = g_._alpha_electrons;
      g_._unoccupied_levels = g_._basis_set_size - g_._alpha_electrons;
      g_._has_occupied_levels = true;
      g_._has_unoccupied_levels = true;
    }
    if (contains(line_, "Alpha Orbital Energies")) {
      counting_levels_ = false;
      orbital_energies();
    }
    if (contains(line_, "Alpha MO coefficients")) mo_coefficients();
  }

  // The next line as read; past the end of the file an empty line.
  bool next_line(std::string& line) {
    if (in_.next(line)) return true;
    line.clear();
    ended_ = true;
    return false;
  }

  [[noreturn]] void fail(const std::string& what) {
    in_.report(what);
    throw FchkError{};
  }

  [[noreturn]] void bad_value(const char* key, std::string_view word) {
    fail(std::string("expected a number in \"") + key + "\", found \"" + std::string(word) + "\"");
  }

  double real_of(const char* key, std::string_view word) {
    double value = 0.0;
    if (!detail::word_to_double(word, &value)) bad_value(key, word);
    return value;
  }

  // The last word of the current line.
  int count_of(const char* key) {
    clib::split_to_words(line_, " \t", &words_);
    int value = 0;
    if (words_.empty() || !detail::word_to_int(words_.back(), &value))
      fail(std::string("expected a count after \"") + key + "\", found \"" +
           (words_.empty() ? std::string() : words_.back()) + "\"");
    return value;
  }

  // Hands every word of the ceil(count / per_line) value lines to `take`;
  // the last value line becomes the current line. With `d_exponents` every D
  // is read as e.
  template <class Take>
  void read_array(const char* key, int count, int per_line, bool d_exponents, Take take) {
    if (count <= 0) return;
    const std::int64_t lines = (static_cast<std::int64_t>(count) + per_line - 1) / per_line;
    for (std::int64_t i = 0; i < lines; ++i) {
      if (!next_line(line_)) fail(std::string("the file ends inside \"") + key + "\"");
      clib::trim(line_);
      if (d_exponents) std::replace(line_.begin(), line_.end(), 'D', 'e');
      detail::WordScanner words(line_);
      for (std::string_view word; words.next(&word);) take(word);
    }
  }

  void read_reals(const char* key, std::vector<double>* values) {
    const int count = count_of(key);
    values->reserve(static_cast<std::size_t>(std::clamp(count, 0, 1 << 26)));
    read_array(key, count, 5, true, [&](std::string_view word) { values->push_back(real_of(key, word)); });
  }

  void orbital_energies() {
    if (g_._verbose) std::cout << "Reading Alpha Orbital Energies..." << '\n';
    std::vector<double> energies;
    read_reals("Alpha Orbital Energies", &energies);
    if (energies.empty()) fail("no value in \"Alpha Orbital Energies\"");
    g_._number_of_levels = energies.size();
    const int levels = static_cast<int>(energies.size());
    g_._mo_energies.resize(1, levels);
    std::copy(energies.begin(), energies.end(), g_._mo_energies.get_elem_ptr());
    g_._has_mo_energies = true;
    if (g_._verbose)
      std::cout << "  Energy levels: " << g_._number_of_levels << '\n'
                << "Reading Alpha Orbital Energies OK" << '\n';
  }

  // The file lists the coefficients MO by MO, the AO index running fastest;
  // the matrix holds (AO, MO).
  void mo_coefficients() {
    if (g_._verbose) std::cout << "Reading Alpha MO coefficients..." << '\n';
    std::vector<double> values;
    read_reals("Alpha MO coefficients", &values);
    const int n = g_._basis_set_size;
    const std::int64_t square = static_cast<std::int64_t>(n) * n;
    if (static_cast<std::int64_t>(values.size()) != square) {
      std::cout << "ERROR: data readin is incomplete" << '\n'
                << "       data N = " << values.size() << '\n'
                << "       SQR(_basis_set_size) = " << square << std::endl;
      throw FchkError{};
    }
    if (n < 1) fail("\"Alpha MO coefficients\" before a positive number of basis functions");
    g_._mo_coefficients.resize(n, n);
    double* c = g_._mo_coefficients.get_elem_ptr();
    const std::size_t m = static_cast<std::size_t>(n);
    for (std::size_t mo = 0; mo < m; ++mo)
      for (std::size_t ao = 0; ao < m; ++ao) c[ao * m + mo] = values[mo * m + ao];
    g_._has_mo_coefficients = true;
    if (g_._verbose) std::cout << "Reading Alpha MO coefficients OK" << '\n';
  }

  Gaussian& g_;
  detail::LineReader& in_;
  bool ended_ = false;
  bool counting_levels_ = false;
  std::string line_;
  std::vector<std::string> words_;
};

}  // namespace

bool Gaussian::ParseChkFile(const std::string& name) {
  zero_counts();
  _chk_file_name = name;
  detail::LineReader in(name);
  if (!in.is_open()) {
    std::cerr << "ERROR: Failed to open file " << name << std::endl;
    return false;
  }
  if (_verbose) std::cout << "Parsing Gaussian Chk file " << name << "..." << std::endl;
  try {
    FchkScanner(*this, in).run();
  } catch (const FchkError&) {
    std::cout.flush();
    return false;
  }
  if (_verbose) std::cout << "Parsing Gaussian Chk OK" << '\n' << std::endl;
  return true;
}

}  // namespace qm
