#include "qm/qm_qchem.h"

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "clib/number_rules.h"
#include "qm/qm_checkpoint_records.h"
#include "qm/qm_real_arrays.h"
#include "qm/qm_square_copies.h"
#include "qm/qm_text_lines.h"
#include "qm/qm_voice.h"

namespace qm {

using detail::contains;
using detail::LineReader;
using detail::Record;
using detail::RecordKind;
using detail::words_of;

namespace {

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

// What becomes of the records a Q-Chem checkpoint is read for.
class ChkRecords {
 public:
  ChkRecords(QChem& q, const detail::Voice& voice) : q_(q), voice_(voice) {}

  void read(LineReader& in) {
    detail::read_records(
        in, detail::CountFaults::kNamingTheWord,
        {
            {"Number of alpha electrons", RecordKind::kCount, [&](Record& r) { alpha_electrons(r); }},
            {"Number of basis functions", RecordKind::kCount, [&](Record& r) { basis_functions(r); }},
            {nullptr, RecordKind::kRule, [&](Record&) { levels_from_counts(); }},
            {"Alpha Orbital Energies", RecordKind::kRealsD, [&](Record& r) { orbital_energies(r); }},
            {"Alpha MO coefficients", RecordKind::kRealsD, [&](Record& r) { mo_coefficients(r); }},
            // "Overlap Matrix  R  N=  465  (packed)": the count is word 5.
            {"Overlap Matrix", RecordKind::kReals, [&](Record& r) { overlap(r); }, 5},
        });
  }

 private:
  void alpha_electrons(Record& r) {
    q_._alpha_electrons = r.count();
    q_._has_alpha_electrons = true;
    alpha_known_ = true;
    voice_.progress("  Alpha electrons: " + std::to_string(q_._alpha_electrons));
  }

  void basis_functions(Record& r) {
    q_._basis_set_size = r.matrix_side();
    q_._has_basis_set_size = true;
    voice_.progress("  Basis functions: " + std::to_string(q_._basis_set_size));
  }

  // The counts give the levels until the energies tell the HOMO.
  void levels_from_counts() {
    if (!q_._has_basis_set_size || !q_._has_alpha_electrons || q_._has_occupied_levels) return;
    q_._occupied_levels = q_._alpha_electrons;
    q_._unoccupied_levels = q_._basis_set_size - q_._alpha_electrons;
    q_._has_occupied_levels = true;
    q_._has_unoccupied_levels = true;
  }

  // A count that is none is said before the heading of its block.
  void orbital_energies(Record& r) {
    r.count();
    voice_.progress("Reading Alpha Orbital Energies...");
    const std::vector<double> energies = r.reals();
    if (energies.empty()) r.fail("no alpha orbital energy");
    const int n = static_cast<int>(energies.size());
    q_._number_of_levels = energies.size();
    detail::set_row(q_._mo_energies, energies);
    q_._has_mo_energies = true;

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
    if (alpha_known_) {
      homo = q_._alpha_electrons;
      if (sign_change != homo)
        voice_.fault("WARNING: " + voice_.file() + ": HOMO = " + std::to_string(homo) +
                     " from \"Number of alpha electrons\", but the first sign change of the orbital "
                     "energies gives " + std::to_string(sign_change) + "; using " + std::to_string(homo));
    }
    q_._occupied_levels = homo;
    q_._unoccupied_levels = n - homo;
    // Without an electron count and a sign change there is no HOMO to offer.
    if (homo > 0) q_._has_homo = true;
    voice_.progress("  Energy levels: " + std::to_string(n));
    voice_.progress("Read Alpha Orbital Energies OK");
  }

  void mo_coefficients(Record& r) {
    r.count();  // before the heading, as for the energies
    voice_.progress("Reading Alpha MO coefficients...");
    const int m = q_._basis_set_size;
    const std::int64_t square = static_cast<std::int64_t>(m) * m;
    const std::int64_t total = r.square<detail::TransposedSink>(q_._mo_coefficients, m, square);
    if (total != square) {
      detail::say_incomplete_block(voice_, total, "while SQR(_basis_set_size)", square);
      throw detail::ReportedFault{};
    }
    if (m < 1) r.fail("MO coefficients without a number of basis functions");
    q_._has_mo_coefficients = true;
    voice_.progress("Read Alpha MO coefficients OK");
  }

  void overlap(Record& r) {
    r.count();  // before the heading, as for the energies
    voice_.progress("Reading the Overlap Matrix...");
    const std::int64_t m = q_._basis_set_size;
    if (m < 1) r.fail("overlap matrix without a number of basis functions");
    // Lower triangle row by row, diagonal included; a short or long triangle
    // would leave zeros or shifted rows behind.
    const std::int64_t triangle = m * (m + 1) / 2;
    const std::int64_t total = r.square<detail::LowerTriangleSink>(q_._ao_overlap, static_cast<int>(m), triangle);
    if (total != triangle)
      r.fail_file("the overlap matrix holds " + std::to_string(total) + " values, expected " +
                  std::to_string(triangle) + " for " + std::to_string(m) + " basis functions");
    detail::mirror_lower_triangle(q_._ao_overlap.get_elem_ptr(), static_cast<std::size_t>(m));
    q_._has_ao_overlap = true;
    voice_.progress("Read the overlap matrix OK");
  }

  QChem& q_;
  const detail::Voice& voice_;
  bool alpha_known_ = false;
};

}  // namespace

QChem::QChem() : QChem(false) {}

QChem::QChem(bool verbose) : QMBase(), _verbose(verbose) { setPackageName("qchem"); }

detail::Voice QChem::voice(const std::string& file) const {
  return detail::Voice(file, detail::Progress::kAlways, _verbose);
}

bool QChem::ParseChkFile(const std::string& name) {
  begin_chk_file(name);
  LineReader in(name);
  if (!detail::opened_or_failed(in, "chk file")) return false;
  const detail::Voice voice = this->voice(name);
  voice.progress("Parsing Q-Chem Chk File: " + name + "...");
  try {
    ChkRecords(*this, voice).read(in);
  } catch (const detail::ReportedFault&) {
    return false;
  }
  voice.progress("Done Parsing Q-Chem Chk File OK");
  return true;
}

bool QChem::CheckLogFile(const std::string& name) {
  bool opened = false;
  if (detail::has_line_containing(name, "Have a nice day.", "Q-Chem", &opened)) return true;
  if (opened) voice(name).fault("Q-Chem Log File: " + _log_file_name + " is incomplete");
  return false;
}

bool QChem::ParseLogFile(const std::string& name) {
  begin_log_file(name);
  const detail::Voice voice = this->voice(name);
  voice.progress("Parsing Q-Chem Log File: " + name + "...");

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
      voice.progress("  Alpha electrons: " + std::to_string(count));
    }
    if (contains(line, "shells and") && contains(line, "basis functions")) {
      if (!detail::word_int(in, words_of(line), 6, &count)) return false;
      _basis_set_size = count;
      _has_basis_set_size = true;
      voice.progress("  Basis functions: " + std::to_string(count));
    }
    if (contains(line, "Orbital Energies (a.u.)")) ReadEnergySection(in, voice);
  }
  voice.progress("Done Parsing Q-Chem Log File OK");
  return true;
}

void QChem::ReadEnergySection(LineReader& in, const detail::Voice& voice) {
  voice.progress("Reading Orbital Energies...");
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
  voice.progress("  Occupied levels: " + std::to_string(_occupied_levels));
  voice.progress("  Unoccupied levels: " + std::to_string(_unoccupied_levels));
  voice.progress("Reading Alpha eigenvalues OK");
}

bool QChem::ParseOrbFile(const std::string& name) {
  voice(name).fault("ERROR: Not implemented!");
  return false;
}

}  // namespace qm
