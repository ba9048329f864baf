// Gaussian formatted-checkpoint reader: a title line, then the keyed
// records of qm_checkpoint_records.h.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "qm/qm_checkpoint_records.h"
#include "qm/qm_gaussian.h"
#include "qm/qm_text_lines.h"
#include "qm/qm_voice.h"

namespace qm {
namespace {

using detail::Record;
using detail::RecordKind;

// What becomes of the records a Gaussian checkpoint is read for.
class FchkRecords {
 public:
  FchkRecords(Gaussian& g, const detail::Voice& voice) : g_(g), voice_(voice) {}

  // The first line is taken as the title unconditionally, before the keyed pass; a "Full Title"
  // record may replace it later. The table's order matters: the rule stands after both counts, so
  // the line that brings the second count already sets the levels, and before the energies, which
  // end the counting.
  void read(detail::LineReader& in) {
    std::string title;
    in.next_trimmed(title);
    g_._title = title;
    g_._has_title = true;
    detail::read_records(
        in, detail::CountFaults::kNamingTheKey,
        {
            {"Full Title", RecordKind::kCount, [&](Record& r) { full_title(r); }},
            {"Number of atoms", RecordKind::kCount, [&](Record& r) { atoms(r); }},
            {"Atomic numbers", RecordKind::kIntegers, [&](Record& r) { atomic_numbers(r); }},
            {"Current cartesian coordinates", RecordKind::kReals, [&](Record& r) { coordinates(r); }},
            {"Real atomic weights", RecordKind::kReals, [&](Record& r) { weights(r); }},
            {"alpha electrons", RecordKind::kCount, [&](Record& r) { alpha_electrons(r); }},
            {"Number of basis functions", RecordKind::kCount, [&](Record& r) { basis_functions(r); }},
            {nullptr, RecordKind::kRule, [&](Record&) { levels_from_counts(); }},
            {"Alpha Orbital Energies", RecordKind::kRealsD, [&](Record& r) { orbital_energies(r); }},
            {"Alpha MO coefficients", RecordKind::kRealsD, [&](Record& r) { mo_coefficients(r); }},
        });
  }

 private:
  // One line of title, whatever the count says.
  void full_title(Record& r) {
    // A count of 0 leaves the first line's title in place. Otherwise the title line becomes the
    // current line, so the keys further down the table are tested on its text.
    if (r.count() != 0) g_._title = r.next_line();
  }

  void atoms(Record& r) {
    g_._number_of_atoms = r.count();
    g_._has_number_of_atoms = true;
  }

  void atomic_numbers(Record& r) {
    r.integers(&g_._atomic_numbers);
    g_._has_atomic_numbers = true;
  }

  void coordinates(Record& r) {
    // The whole array is read before the first value is appended, so a fault inside it leaves the
    // coordinates untouched.
    for (const double bohr : r.reals()) g_._atomic_coordinates.push_back(bohr * g_._bohr_to_angstrom);
    g_._has_atomic_coordinates = true;
  }

  void weights(Record& r) {
    r.reals(detail::VectorSink{&g_._atomic_weights});
    g_._has_atomic_weights = true;
  }

  void alpha_electrons(Record& r) {
    g_._alpha_electrons = r.count();
    g_._has_alpha_electrons = true;
    voice_.progress("  Alpha electrons: " + std::to_string(g_._alpha_electrons));
  }

  void basis_functions(Record& r) {
    // A count too large for a matrix is refused here, before the coefficients are sized by it.
    g_._basis_set_size = r.matrix_side();
    g_._has_basis_set_size = true;
    voice_.progress("  Basis functions: " + std::to_string(g_._basis_set_size));
    counting_levels_ = true;
  }

  // The occupied levels follow the counts read so far, up to the energies.
  void levels_from_counts() {
    // Runs on every line, so the two counts may come in either order and a count repeated before
    // the energies is taken up. With 5 alpha electrons and 7 basis functions the levels are 5
    // occupied and 2 unoccupied.
    if (!counting_levels_ || !g_._has_basis_set_size || !g_._has_alpha_electrons) return;
    g_._occupied_levels = g_._alpha_electrons;
    g_._unoccupied_levels = g_._basis_set_size - g_._alpha_electrons;
    g_._has_occupied_levels = true;
    g_._has_unoccupied_levels = true;
  }

  void orbital_energies(Record& r) {
    // From here a further alpha-electron count no longer changes the levels; only another
    // basis-function count resumes the counting.
    counting_levels_ = false;
    voice_.progress("Reading Alpha Orbital Energies...");
    const std::vector<double> energies = r.reals();
    // An array of no values ends the parse before the level count or the energy matrix is touched.
    if (energies.empty()) r.fail("no value in \"Alpha Orbital Energies\"");
    g_._number_of_levels = energies.size();
    g_._mo_energies.resize(1, static_cast<int>(energies.size()));
    std::copy(energies.begin(), energies.end(), g_._mo_energies.get_elem_ptr());
    g_._has_mo_energies = true;
    voice_.progress("  Energy levels: " + std::to_string(g_._number_of_levels));
    voice_.progress("Reading Alpha Orbital Energies OK");
  }

  // The file lists the coefficients MO by MO, the AO index running fastest;
  // the matrix holds (AO, MO).
  void mo_coefficients(Record& r) {
    voice_.progress("Reading Alpha MO coefficients...");
    const int n = g_._basis_set_size;
    // Widened before multiplying: n = 50000 gives 2500000000, beyond a 32-bit int.
    const std::int64_t square = static_cast<std::int64_t>(n) * n;
    // Counting from 0, value k goes to row k % n and column k / n: with n = 3, value 5 is AO 2 of
    // MO 1.
    const std::int64_t total = r.square<detail::TransposedSink>(g_._mo_coefficients, n, square);
    // Too many values fail as well as too few. The message function only speaks, so the throw is
    // what ends the pass.
    if (total != square) {
      detail::say_incomplete_block(voice_, total, "SQR(_basis_set_size)", square);
      throw detail::ReportedFault{};
    }
    // With n = 0 an empty array passes the comparison above, 0 against 0, and must be refused
    // separately.
    if (n < 1) r.fail("\"Alpha MO coefficients\" before a positive number of basis functions");
    g_._has_mo_coefficients = true;
    voice_.progress("Reading Alpha MO coefficients OK");
  }

  Gaussian& g_;
  const detail::Voice& voice_;
  // Set by the basis-function count and cleared by the energies; the rule does nothing while it is
  // false.
  bool counting_levels_ = false;
};

}  // namespace

bool Gaussian::ParseChkFile(const std::string& name) {
  begin_chk_file(name);
  detail::LineReader in(name);
  if (!detail::opened_or_failed(in, "file")) return false;
  const detail::Voice voice = this->voice(name);
  voice.progress_flushed("Parsing Gaussian Chk file " + name + "...");
  try {
    FchkRecords(*this, voice).read(in);
  } catch (const detail::ReportedFault&) {
    // The fault was reported where it was thrown, so nothing is printed here. Records taken before
    // it stay in the object, and exceptions of other types pass on to the caller.
    return false;
  }
  voice.progress_flushed("Parsing Gaussian Chk OK\n");
  return true;
}

}  // namespace qm
