#include "qm/qm_orca.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "clib/number_rules.h"
#include "qm/qm_fresh_squares.h"
#include "qm/qm_text_lines.h"
#include "qm/qm_voice.h"

namespace qm {

using detail::contains;
using detail::LineReader;
using detail::words_of;

namespace {

constexpr const char* kBasisLineMarker = "# of contracted basis functions";

// A row of the orbital-energy table: orbital number, occupation, energy in
// hartree (then the energy in eV and, in newer outputs, a symmetry label).
// Blank lines and banners that may follow the table are not rows.
bool is_energy_row(const std::vector<std::string>& words) {
  return words.size() >= 3 && clib::int_word(words[0]) && clib::real_word(words[1]) &&
         clib::real_word(words[2]);
}

// A column header of the overlap matrix: column indices only.
bool is_column_header(const std::vector<std::string>& words) {
  if (words.empty()) return false;
  for (const std::string& w : words)
    if (!clib::int_word(w)) return false;
  return true;
}

// A positive occupation counts as occupied, any other as unoccupied.
void count_occupations(const std::vector<double>& occupations, int* occupied, int* unoccupied) {
  for (double v : occupations) ++*(v > 0 ? occupied : unoccupied);
}

}  // namespace

Orca::Orca() : Orca(false) {}

Orca::Orca(bool verbose) : QMBase(), _verbose(verbose) { setPackageName("orca"); }

detail::Voice Orca::voice(const std::string& file) const {
  return detail::Voice(file, detail::Progress::kAlways, _verbose);
}

bool Orca::CheckLogFile(const std::string& name) {
  bool opened = false;
  if (detail::has_line_containing(name, "ORCA TERMINATED NORMALLY", "ORCA", &opened)) return true;
  // The caller's message names no reason; a cut output is the usual one.
  if (opened) voice(name).fault("ORCA: " + name + " is incomplete (no \"ORCA TERMINATED NORMALLY\" line)");
  return false;
}

bool Orca::ParseLogFile(const std::string& name) {
  begin_log_file(name);
  const detail::Voice voice = this->voice(name);
  voice.progress("Parsing ORCA log file " + name + "...");

  if (!CheckLogFile(_log_file_name)) return false;

  LineReader in(_log_file_name);
  if (!detail::opened_or_said(in, "ORCA")) return false;

  bool basis_line_seen = false;
  std::string line;
  while (in.next_trimmed(line)) {
    if (contains(line, "Number of Electrons    NEL")) {
      int count = 0;
      if (!detail::word_int(in, words_of(line), 6, &count)) return false;
      _alpha_electrons = count;
      _has_alpha_electrons = true;
      voice.progress("  Alpha electrons: " + std::to_string(count));
    }
    if (contains(line, kBasisLineMarker)) {
      int count = 0;
      if (!detail::word_int(in, words_of(line), 7, &count)) return false;
      if (count < 1 || count > detail::kLargestSquareSide) {
        in.report("the number of basis functions must be positive and at most " +
                  std::to_string(detail::kLargestSquareSide));
        return false;
      }
      _basis_set_size = count;
      _has_basis_set_size = true;
      basis_line_seen = true;
      voice.progress("  Basis functions: " + std::to_string(count));
    }
    if (contains(line, "ORBITAL ENERGIES")) {
      if (!ReadEnergyTable(in, line, voice)) return false;
    }
    if (contains(line, "OVERLAP MATRIX")) {
      // The overlap is printed without its size; without the count it
      // cannot be read.
      if (!basis_line_seen) break;
      if (!ReadOverlap(in, line, voice)) return false;
    }
  }
  if (!basis_line_seen) {
    in.report_file(std::string("no \"") + kBasisLineMarker +
                   "\" line (ORCA 5 and later print the basis size differently; their outputs "
                   "are not read)");
    return false;
  }
  return true;
}

bool Orca::ReadEnergyTable(LineReader& in, std::string& line, const detail::Voice& voice) {
  voice.progress("Reading Orbital Energies...");
  for (int i = 0; i < 3; ++i)
    if (!in.next(line)) break;

  std::vector<double> energies;
  while (in.next_trimmed(line)) {
    if (contains(line, "----")) break;
    const std::vector<std::string> words = words_of(line);
    // A line that starts with the next orbital number is a row and must
    // hold its values; any other line ends the table.
    int number = -1;
    const bool numbered = !words.empty() && clib::int_word(words[0], &number) &&
                          number == static_cast<int>(energies.size());
    if (!numbered && !is_energy_row(words)) break;
    double occupation = 0.0, energy = 0.0;
    if (!detail::word_real(in, words, 2, &occupation) || !detail::word_real(in, words, 3, &energy)) return false;
    _mo_occupations.push_back(occupation);
    energies.push_back(energy);
  }
  if (energies.empty()) {
    in.report("the orbital-energy table has no rows");
    return false;
  }

  _number_of_levels = energies.size();
  detail::set_row(_mo_energies, energies);
  _has_occupied_levels = true;
  _has_unoccupied_levels = true;

  // Only the first table sets the counts (a later one, e.g. after a
  // geometry step, keeps them).
  if (_occupied_levels == 0) {
    count_occupations(_mo_occupations, &_occupied_levels, &_unoccupied_levels);
    _has_homo = true;
    voice.progress("  Occupied levels: " + std::to_string(_occupied_levels));
    voice.progress("  Unoccupied levels: " + std::to_string(_unoccupied_levels));
  }
  voice.progress("Reading Orbital Energies OK");
  return true;
}

bool Orca::ReadOverlap(LineReader& in, std::string& line, const detail::Voice& voice) {
  voice.progress("Reading the overlap matrix...");
  const int n = _basis_set_size;
  const std::int64_t square = static_cast<std::int64_t>(n) * n;
  if (!in.can_hold(square)) {
    in.report(detail::longer_than_the_file("overlap matrix", n));
    return false;
  }
  // Every place is written once the columns are all read (checked below).
  detail::uninitialised_square(_ao_overlap, n);

  // On a malformed matrix the record keeps no matrix of the claimed size,
  // so that nothing downstream mistakes a partial one for the overlap.
  auto fail = [&](const std::string& what) {
    in.report(what);
    _ao_overlap = clib::Matrix();
    return false;
  };

  std::string header;
  if (!in.next(line) || !in.next_trimmed(header)) return fail("the overlap matrix ends early");
  std::vector<std::string> header_words = words_of(header);
  line = header;
  if (!is_column_header(header_words)) return fail("expected the column indices of the overlap matrix");

  const int max_blocks = (n - 1) / 5 + 1;
  // The matrix is complete when every column was printed, each in a block
  // of all n rows: a printout cut short would leave zeros.
  std::vector<char> column_read(static_cast<std::size_t>(n), 0);
  int columns_read = 0;
  for (int block = 0; block < max_blocks; ++block) {
    std::vector<int> columns;
    for (const std::string& w : header_words) {
      int c = 0;
      clib::leading_int(w, &c);
      if (c < 0 || c >= n) return fail("column index " + w + " outside 0.." + std::to_string(n - 1));
      if (column_read[static_cast<std::size_t>(c)]) return fail("column " + w + " printed twice");
      column_read[static_cast<std::size_t>(c)] = 1;
      ++columns_read;
      columns.push_back(c);
    }
    for (int r = 0; r < n; ++r) {
      if (!in.next_trimmed(line)) return fail("the overlap matrix ends early");
      if (contains(line, "----"))
        return fail("the overlap matrix ends after " + std::to_string(r) + " of the " + std::to_string(n) +
                    " rows of a block");
      // The row index, then the values, every D read as e.
      detail::WordScanner words(line);
      std::string_view word;
      int row = 0;
      if (!words.next(&word)) {
        in.report("expected at least 1 words");
        return fail("not a row of the overlap matrix");
      }
      if (!detail::int_or_report(in, word, &row, true)) return fail("not a row of the overlap matrix");
      if (row != r) return fail("row index " + std::to_string(row) + " where row " + std::to_string(r) + " belongs");
      if (detail::count_words(line) - 1 != columns.size())
        return fail(std::to_string(detail::count_words(line) - 1) + " values in a block of " +
                    std::to_string(columns.size()) + " columns");
      double* out = _ao_overlap.get_elem_ptr() + static_cast<std::size_t>(row) * static_cast<std::size_t>(n);
      for (std::size_t k = 0; words.next(&word); ++k) {
        double v = 0.0;
        if (!detail::real_or_report(in, word, &v, true)) return fail("not a row of the overlap matrix");
        out[columns[k]] = v;
      }
    }
    // The line after a block closes the matrix or heads the next block.
    if (!in.next_trimmed(line) || contains(line, "----") || block == max_blocks - 1) break;
    header_words = words_of(line);
    if (!is_column_header(header_words)) break;
  }
  if (columns_read != n)
    return fail("the overlap matrix holds " + std::to_string(columns_read) + " of its " + std::to_string(n) +
                " columns");

  voice.progress("  nrows = " + std::to_string(_ao_overlap.get_rows()));
  voice.progress("  ncols = " + std::to_string(_ao_overlap.get_cols()));
  _has_ao_overlap = true;
  voice.progress("Read the overlap matrix OK");
  return true;
}

bool Orca::ParseChkFile(const std::string& name) {
  begin_chk_file(name);
  LineReader in(name);
  if (!detail::opened_or_failed(in, "file")) return false;
  const detail::Voice voice = this->voice(name);
  voice.progress("Parsing ORCA mkl file " + name + "...");

  bool found = false;
  if (!ReadMolekelOccupations(in, voice, &found)) return false;
  if (found) {
    // The coefficient section may stand before the occupations.
    in.rewind();
    std::string line;
    while (in.next_trimmed(line))
      if (contains(line, "$COEFF_ALPHA") && !ReadMolekelCoefficients(in, voice)) return false;
  }
  voice.progress("Done Parsing ORCA mkl file OK");
  return true;
}

bool Orca::ReadMolekelOccupations(LineReader& in, const detail::Voice& voice, bool* found) {
  std::string line;
  *found = false;
  while (in.next_trimmed(line)) {
    if (contains(line, "$OCC_ALPHA")) {
      *found = true;
      break;
    }
  }
  if (!*found) {
    _has_basis_set_size = true;
    return true;
  }

  std::vector<double> occupations;
  bool closed = false;
  while (in.next_trimmed(line)) {
    if (contains(line, "$END")) {
      closed = true;
      break;
    }
    if (!detail::append_reals(in, words_of(line), &occupations)) return false;
  }
  if (!closed) {
    in.report_file("no \"$END\" after \"$OCC_ALPHA\"");
    return false;
  }

  _basis_set_size = static_cast<int>(occupations.size());
  count_occupations(occupations, &_occupied_levels, &_unoccupied_levels);
  _has_basis_set_size = true;
  voice.progress("  Occupied levels: " + std::to_string(_occupied_levels));
  voice.progress("  Unoccupied levels: " + std::to_string(_unoccupied_levels));
  voice.progress("  Basis functions: " + std::to_string(_basis_set_size));
  return true;
}

bool Orca::ReadMolekelCoefficients(LineReader& in, const detail::Voice& voice) {
  voice.progress("Reading Alpha MO energies & coefficients...");
  const int n = _basis_set_size;
  if (n < 1) {
    in.report("coefficients without occupations (\"$OCC_ALPHA\" holds no value)");
    return false;
  }
  if (n > detail::kLargestSquareSide) {
    in.report(std::to_string(n) + " occupations are more basis functions than a matrix can hold");
    return false;
  }
  if (!in.can_hold(static_cast<std::int64_t>(n) * n)) {
    in.report(detail::longer_than_the_file("coefficient section", n));
    return false;
  }
  // Blocks of five MOs, every line holding one value per MO of its block.
  detail::uninitialised_square(_mo_coefficients, n);
  auto fail = [&](const std::string& what) {
    in.report(what);
    _mo_coefficients = clib::Matrix();
    return false;
  };

  std::vector<double> energies;
  std::string line;
  const int blocks = (n + 4) / 5;
  for (int block = 0; block < blocks; ++block) {
    if (!in.next(line) || !in.next_trimmed(line))
      return fail("the coefficient section ends early");
    // Each line of a block holds one value per MO of the block: a line
    // with more or fewer would shift or leave out coefficients.
    const std::size_t mos = static_cast<std::size_t>(std::min(5, n - 5 * block));
    const auto values_of_block = [&](const char* what) {
      const std::size_t found = detail::count_words(line);
      if (found == mos) return true;
      fail(std::to_string(found) + " " + what + " in a block of " + std::to_string(mos) + " MOs");
      return false;
    };
    // Energies and coefficients read with every D as e.
    if (!values_of_block("MO energies")) return false;
    detail::WordScanner energy_words(line);
    for (std::string_view word; energy_words.next(&word);) {
      double e = 0.0;
      if (!detail::real_or_report(in, word, &e, true)) return fail("not a line of MO energies");
      energies.push_back(e);
    }
    for (int ao = 1; ao <= n; ++ao) {
      if (!in.next_trimmed(line)) return fail("the coefficient section ends early");
      if (!values_of_block("coefficients")) return false;
      double* out = _mo_coefficients.get_elem_ptr() + static_cast<std::size_t>(ao - 1) * static_cast<std::size_t>(n) +
                    5 * static_cast<std::size_t>(block);
      detail::WordScanner words(line);
      for (std::string_view word; words.next(&word); ++out) {
        if (!detail::real_or_report(in, word, out, true)) return fail("not a line of MO coefficients");
      }
    }
  }
  if (energies.empty()) return fail("the coefficient section holds no MO energy");

  _number_of_levels = energies.size();
  detail::set_row(_mo_energies, energies);
  _has_mo_energies = true;
  _has_mo_coefficients = true;
  voice.progress("Read Alpha MO coefficients OK");
  return true;
}

bool Orca::ParseOrbFile(const std::string& name) {
  voice(name).fault("ERROR: Not implemented!");
  return false;
}

}  // namespace qm
