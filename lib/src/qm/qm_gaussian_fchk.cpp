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
#include "clib/number_rules.h"
#include "qm/qm_gaussian.h"
#include "qm/qm_text_lines.h"
#include "qm/qm_real_arrays.h"

namespace qm {
namespace {

using detail::contains;

// The message has been printed when one of these is thrown; ParseChkFile
// answers false.
struct FchkError {};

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
      read_integers(key, count_of(key), &g_._atomic_numbers);
      g_._has_atomic_numbers = true;
    }
    if (contains(line_, "Current cartesian coordinates")) {
      const char* key = "Current cartesian coordinates";
      std::vector<double> bohr;
      read_reals(key, count_of(key), false, detail::VectorSink{&bohr});
      for (const double v : bohr) g_._atomic_coordinates.push_back(v * g_._bohr_to_angstrom);
      g_._has_atomic_coordinates = true;
    }
    if (contains(line_, "Real atomic weights")) {
      const char* key = "Real atomic weights";
      read_reals(key, count_of(key), false, detail::VectorSink{&g_._atomic_weights});
      g_._has_atomic_weights = true;
    }
    if (contains(line_, "alpha electrons")) {
      g_._alpha_electrons = count_of("alpha electrons");
      g_._has_alpha_electrons = true;
      if (g_._verbose) std::cout << "  Alpha electrons: " << g_._alpha_electrons << '\n';
    }
    if (contains(line_, "Number of basis functions")) {
      g_._basis_set_size = count_of("Number of basis functions");
      if (g_._basis_set_size > detail::kLargestSquareSide)
        fail(std::to_string(g_._basis_set_size) + " basis functions are more than a matrix can hold");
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

  // The last word of the current line: a count, so never negative (the
  // level counts are differences of two of them).
  int count_of(const char* key) {
    clib::split_to_words(line_, " \t", &words_);
    int value = 0;
    if (words_.empty() || !clib::leading_int(words_.back(), &value) || value < 0)
      fail(std::string("expected a count after \"") + key + "\", found \"" +
           (words_.empty() ? std::string() : words_.back()) + "\"");
    return value;
  }

  // An integer array: every word of its ceil(count / 6) value lines is
  // appended to `values`; the last value line becomes the current line.
  void read_integers(const char* key, int count, std::vector<int>* values) {
    if (count <= 0) return;
    if (!detail::room_or_report(in_, key, count)) throw FchkError{};
    const std::size_t before = values->size();
    const std::int64_t lines = (static_cast<std::int64_t>(count) + 5) / 6;
    for (std::int64_t i = 0; i < lines; ++i) {
      if (!next_line(line_)) fail(std::string("the file ends inside \"") + key + "\"");
      clib::trim(line_);
      detail::WordScanner words(line_);
      for (std::string_view word; words.next(&word);) {
        int value = 0;
        if (!clib::leading_int(word, &value)) bad_value(key, word);
        values->push_back(value);
      }
    }
    if (!detail::as_stated_or_report(in_, key, count, static_cast<std::int64_t>(values->size() - before)))
      throw FchkError{};
  }

  // A real array of `count` values, five a line, handed to `sink`; with
  // `d_exponents` (the orbital arrays) every D reads as e. The last value
  // line becomes the current line. The number of values read.
  template <class Sink>
  std::int64_t read_reals(const char* key, int count, bool d_exponents, Sink sink) {
    std::int64_t total = 0;
    bool file_ended = false;
    if (!detail::read_counted_reals(in_, key, count, d_exponents, sink, &total, &line_, &file_ended)) {
      if (file_ended) {
        line_.clear();
        ended_ = true;
      }
      throw FchkError{};
    }
    if (d_exponents) line_ = detail::with_e_exponents(std::move(line_));  // the current line, as converted
    return total;
  }

  void orbital_energies() {
    if (g_._verbose) std::cout << "Reading Alpha Orbital Energies..." << '\n';
    const char* key = "Alpha Orbital Energies";
    const int count = count_of(key);
    std::vector<double> energies;
    read_reals(key, count, true, detail::VectorSink{&energies});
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
    const char* key = "Alpha MO coefficients";
    const int count = count_of(key);
    const int n = g_._basis_set_size;
    const std::int64_t square = static_cast<std::int64_t>(n) * n;
    std::int64_t total = 0;
    detail::read_square<detail::TransposedSink>(
        g_._mo_coefficients, n, count, square, in_,
        [&](auto sink, std::int64_t* read) {
          *read = read_reals(key, count, true, sink);
          return true;
        },
        &total);
    if (total != square) {
      std::cout << "ERROR: data readin is incomplete" << '\n'
                << "       data N = " << total << '\n'
                << "       SQR(_basis_set_size) = " << square << std::endl;
      throw FchkError{};
    }
    if (n < 1) fail("\"Alpha MO coefficients\" before a positive number of basis functions");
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
  begin_chk_file(name);
  detail::LineReader in(name);
  if (!detail::opened_or_failed(in, "file")) return false;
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
