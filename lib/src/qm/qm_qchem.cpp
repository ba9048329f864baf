#include "qm/qm_qchem.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "clib/number_rules.h"
#include "qm/qm_real_arrays.h"
#include "qm/qm_square_copies.h"
#include "qm/qm_text_lines.h"

namespace qm {

using detail::contains;
using detail::LineReader;
using detail::say;
using detail::words_of;

namespace {

// The value lines of the array after key line `key`, every word of each a
// real, handed to `sink`; `line` is left on the last value line read.
template <class Sink>
bool read_array(LineReader& in, const char* key, std::string& line, int count, bool d_exponents, Sink sink,
                std::int64_t* total) {
  bool file_ended = false;
  return detail::read_counted_reals(in, key, count, d_exponents, sink, total, &line, &file_ended);
}

// A count: the line's last word (or word `index`), never negative (the
// level counts are differences of two of them).
bool count_word(const LineReader& in, const std::string& line, std::size_t index, int* value) {
  const std::vector<std::string> words = words_of(line);
  if (!detail::word_int(in, words, index == 0 ? std::max<std::size_t>(words.size(), 1) : index, value))
    return false;
  if (*value >= 0) return true;
  in.report("a count must not be negative, found " + std::to_string(*value));
  return false;
}

bool last_word_int(const LineReader& in, const std::string& line, int* value) {
  return count_word(in, line, 0, value);
}

// The energies on a line of an output's orbital listing; lines holding
// anything but numbers (symmetry labels under the energies, headings)
// count none. Energies that ran together make one word and count once.
int energies_on_line(const std::string& line) {
  const std::vector<std::string> words = words_of(line);
  for (const std::string& w : words) {
    double v = 0.0;
    if (!clib::leading_real(w, &v)) return 0;
  }
  return static_cast<int>(words.size());
}

}  // namespace

QChem::QChem() : QChem(false) {}

QChem::QChem(bool verbose) : QMBase(), _verbose(verbose) { setPackageName("qchem"); }

bool QChem::ParseChkFile(const std::string& name) {
  begin_chk_file(name);
  LineReader in(name);
  if (!detail::opened_or_failed(in, "chk file")) return false;
  say("Parsing Q-Chem Chk File: " + name + "...");

  bool alpha_known = false;
  std::string line;
  while (in.next_trimmed(line)) {
    int count = 0;
    if (contains(line, "Number of alpha electrons")) {
      if (!last_word_int(in, line, &count)) return false;
      _alpha_electrons = count;
      _has_alpha_electrons = true;
      alpha_known = true;
      say("  Alpha electrons: " + std::to_string(count));
    }
    if (contains(line, "Number of basis functions")) {
      if (!last_word_int(in, line, &count)) return false;
      if (count > detail::kLargestSquareSide) {
        in.report(std::to_string(count) + " basis functions are more than a matrix can hold");
        return false;
      }
      _basis_set_size = count;
      _has_basis_set_size = true;
      say("  Basis functions: " + std::to_string(count));
    }
    if (_has_basis_set_size && _has_alpha_electrons && !_has_occupied_levels) {
      _occupied_levels = _alpha_electrons;
      _unoccupied_levels = _basis_set_size - _alpha_electrons;
      _has_occupied_levels = true;
      _has_unoccupied_levels = true;
    }
    if (contains(line, "Alpha Orbital Energies")) {
      if (!last_word_int(in, line, &count) || !ReadEnergies(in, line, count, alpha_known))
        return false;
    }
    if (contains(line, "Alpha MO coefficients")) {
      if (!last_word_int(in, line, &count) || !ReadCoefficients(in, line, count)) return false;
    }
    if (contains(line, "Overlap Matrix")) {
      if (!count_word(in, line, 5, &count) || !ReadOverlap(in, line, count))
        return false;
    }
  }
  say("Done Parsing Q-Chem Chk File OK");
  return true;
}

bool QChem::ReadEnergies(LineReader& in, std::string& line, int count, bool alpha_known) {
  say("Reading Alpha Orbital Energies...");
  std::vector<double> energies;
  std::int64_t total = 0;
  if (!read_array(in, "Alpha Orbital Energies", line, count, true, detail::VectorSink{&energies}, &total)) return false;
  if (energies.empty()) {
    in.report("no alpha orbital energy");
    return false;
  }
  const int n = static_cast<int>(energies.size());
  _number_of_levels = energies.size();
  detail::set_row(_mo_energies, energies);
  _has_mo_energies = true;

  // The first sign change only guesses the HOMO: an acceptor's or anion's
  // LUMO may lie below zero, a HOMO above it. The electron count decides.
  int sign_change = 0;
  for (int k = 1; k < n; ++k) {
    if (energies[k - 1] < 0 && energies[k] > 0) {
      sign_change = k;
      break;
    }
  }
  int homo = sign_change;
  if (alpha_known) {
    homo = _alpha_electrons;
    if (sign_change != homo)
      say("WARNING: " + in.path() + ": HOMO = " + std::to_string(homo) +
          " from \"Number of alpha electrons\", but the first sign change of the orbital "
          "energies gives " + std::to_string(sign_change) + "; using " + std::to_string(homo));
  }
  _occupied_levels = homo;
  _unoccupied_levels = n - homo;
  // Without an electron count and a sign change there is no HOMO to offer.
  if (homo > 0) _has_homo = true;
  say("  Energy levels: " + std::to_string(n));
  say("Read Alpha Orbital Energies OK");
  return true;
}

bool QChem::ReadCoefficients(LineReader& in, std::string& line, int count) {
  say("Reading Alpha MO coefficients...");
  const int m = _basis_set_size;
  const std::int64_t square = static_cast<std::int64_t>(m) * m;
  std::int64_t total = 0;
  const auto read = [&](auto sink, std::int64_t* read_total) {
    return read_array(in, "Alpha MO coefficients", line, count, true, sink, read_total);
  };
  if (!detail::read_square<detail::TransposedSink>(_mo_coefficients, m, count, square, in, read, &total))
    return false;
  if (total != square) {
    say("ERROR: data readin is incomplete");
    say("       data N = " + std::to_string(total));
    say("       while SQR(_basis_set_size) = " + std::to_string(square));
    return false;
  }
  if (m < 1) {
    in.report("MO coefficients without a number of basis functions");
    return false;
  }
  _has_mo_coefficients = true;
  say("Read Alpha MO coefficients OK");
  return true;
}

bool QChem::ReadOverlap(LineReader& in, std::string& line, int count) {
  say("Reading the Overlap Matrix...");
  const std::int64_t m = _basis_set_size;
  if (m < 1) {
    in.report("overlap matrix without a number of basis functions");
    return false;
  }
  // Lower triangle row by row, diagonal included; a short or long triangle
  // would leave zeros or shifted rows behind.
  const std::int64_t triangle = m * (m + 1) / 2;
  std::int64_t total = 0;
  const auto read = [&](auto sink, std::int64_t* read_total) {
    return read_array(in, "Overlap Matrix", line, count, false, sink, read_total);
  };
  if (!detail::read_square<detail::LowerTriangleSink>(_ao_overlap, static_cast<int>(m), count, triangle, in,
                                                       read, &total))
    return false;
  if (total != triangle) {
    in.report_file("the overlap matrix holds " + std::to_string(total) + " values, expected " +
                   std::to_string(triangle) + " for " + std::to_string(m) + " basis functions");
    return false;
  }
  detail::mirror_lower_triangle(_ao_overlap.get_elem_ptr(), static_cast<std::size_t>(m));
  _has_ao_overlap = true;
  say("Read the overlap matrix OK");
  return true;
}

bool QChem::CheckLogFile(const std::string& name) {
  bool opened = false;
  if (detail::has_line_containing(name, "Have a nice day.", "Q-Chem", &opened)) return true;
  if (opened) say("Q-Chem Log File: " + _log_file_name + " is incomplete");
  return false;
}

bool QChem::ParseLogFile(const std::string& name) {
  begin_log_file(name);
  say("Parsing Q-Chem Log File: " + name + "...");

  if (!CheckLogFile(_log_file_name)) return false;

  LineReader in(_log_file_name);
  if (!detail::opened_or_said(in, "Q-Chem")) return false;
  std::string line;
  while (in.next_trimmed(line)) {
    int count = 0;
    if (contains(line, "alpha and") && contains(line, "beta electrons")) {
      if (!detail::word_int(in, words_of(line), 3, &count)) return false;
      _alpha_electrons = count;
      _has_alpha_electrons = true;
      say("  Alpha electrons: " + std::to_string(count));
    }
    if (contains(line, "shells and") && contains(line, "basis functions")) {
      if (!detail::word_int(in, words_of(line), 6, &count)) return false;
      _basis_set_size = count;
      _has_basis_set_size = true;
      say("  Basis functions: " + std::to_string(count));
    }
    if (contains(line, "Orbital Energies (a.u.)")) ReadEnergySection(in);
  }
  say("Done Parsing Q-Chem Log File OK");
  return true;
}

void QChem::ReadEnergySection(LineReader& in) {
  say("Reading Orbital Energies...");
  std::string line;
  bool have_lines = true;
  for (int i = 0; i < 3 && have_lines; ++i) have_lines = in.next(line);
  if (have_lines && contains(line, "Alpha MOs") && in.next_trimmed(line)) {
    // Each list runs up to the next line holding "--" (a heading or rule).
    if (contains(line, "-- Occupied --")) {
      std::string item;
      while (in.next_trimmed(item) && !contains(item, "--")) _occupied_levels += energies_on_line(item);
      line = item;
    }
    if (contains(line, "-- Virtual --")) {
      std::string item;
      while (in.next_trimmed(item) && !contains(item, "--")) _unoccupied_levels += energies_on_line(item);
    }
  }
  _has_occupied_levels = true;
  _has_unoccupied_levels = true;
  if (_occupied_levels != _alpha_electrons)
    throw std::runtime_error("Q-Chem Log file has energy fields merged");
  say("  Occupied levels: " + std::to_string(_occupied_levels));
  say("  Unoccupied levels: " + std::to_string(_unoccupied_levels));
  say("Reading Alpha eigenvalues OK");
}

bool QChem::ParseOrbFile(const std::string& /*name*/) {
  say("ERROR: Not implemented!");
  return false;
}

}  // namespace qm
