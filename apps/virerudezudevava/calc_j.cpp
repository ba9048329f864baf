#include "calc_j.h"

#include <omp.h>

#include <cstdio>
#include <optional>
#include <vector>

#include "clib/tvutil_strings.h"
#include "effective_coupling.h"
#include "fock_matrix.h"
#include "orbital_file_name.h"
#include "projection_checks.h"
#include "qm_loading.h"
#include "run_failure.h"
#include "square_rows.h"

namespace vv {

namespace {

struct Frontier {
  int nb = 0;    // number of orbitals
  int homo = 0;  // 1-based MO numbers after adjustment
  int lumo = 0;
  std::optional<clib::Matrix> coefficients;
  std::string coefficients_file;
};

// The adjusted index in the width of long long, so that an adjustment near
// the limits of int cannot overflow; the result lies in 1 .. nb.
int checked_index(long long index, const char* which, int monomer, const std::string& file, int nb) {
  if (index < 1 || index > nb) {
    throw RunFailure(__LINE__, format_string("Adjusted %s index %lld of monomer %d (%s) is outside "
                                             "1 .. %d\n",
                                             which, index, monomer, file.c_str(), nb));
  }
  return static_cast<int>(index);
}

Frontier load_monomer(int monomer, const std::string& file, const std::string& extension,
                      int engine, int homo_adjustment, int lumo_adjustment, bool verbose) {
  const char* role = monomer == 1 ? "monomer 1" : "monomer 2";
  const char* tag = monomer == 1 ? "mon1" : "mon2";
  QMData data =
      load_qm_data(file, orbital_file_name(file, extension), engine, Part::kMonomer, role, verbose);
  const long long homo = static_cast<long long>(data.homo) + homo_adjustment;
  const long long lumo = static_cast<long long>(data.homo) + 1 + lumo_adjustment;
  if (verbose) {
    std::printf("INFO: HOMO index = %3lld for %s\n", homo, tag);
    std::printf("INFO: LUMO index = %3lld for %s\n", lumo, tag);
  }
  // Without a HOMO index the adjusted numbers would pick arbitrary orbitals.
  if (data.homo < 1) {
    throw RunFailure(__LINE__, format_string("No HOMO index was read for monomer %d (%s)\n",
                                             monomer, data.size_file.c_str()));
  }
  return Frontier{data.n, checked_index(homo, "HOMO", monomer, data.size_file, data.n),
                  checked_index(lumo, "LUMO", monomer, data.size_file, data.n), std::move(data.coefficients),
                  data.coefficients_file};
}

// Column `mo` (1-based) of a monomer's coefficients into `out`, from `offset`.
void place(const Frontier& f, int mo, std::vector<double>& out, int offset) {
  const double* c = f.coefficients->get_elem_ptr();
  for (int i = 0; i < f.nb; ++i) {
    out[static_cast<size_t>(offset + i)] = c[static_cast<size_t>(i) * f.nb + (mo - 1)];
  }
}

// The Fock matrix of the dimer, in place of its coefficients; a failure of
// the inversion names the file the coefficients came from.
void fock_matrix_of(QMData& d) {
  try {
    build_fock_matrix(d.n, d.overlap->get_elem_ptr(), d.coefficients->get_elem_ptr(), d.energies.data());
  } catch (const RunFailure& failure) {
    RunFailure named(failure.line(),
                     failure.message() + format_string("in the MO coefficients of the dimer %s\n", d.coefficients_file.c_str()),
                     failure.channel(), failure.status());
    throw named;
  }
}

// Every n x n pass over F and S after the placement: the norms of the four
// orbitals and the overlaps of the two pairs that the checks test, and the
// sums of the two couplings.
struct ProjectionSums {
  double norm[4];          // a_H, a_L, b_H, b_L
  double pair_overlap[2];  // HOMO, LUMO
  CouplingSums hole, electron;
};

// The eight passes are independent and each is summed in its own fixed
// order, so they run side by side on the team with the same result.
ProjectionSums projection_sums(int n, const double* a_H, const double* a_L, const double* b_H,
                               const double* b_L, double* const* F, double* const* S) {
  ProjectionSums out;
  const double* orbitals[4] = {a_H, a_L, b_H, b_L};
  // Below this order a team costs more than the passes.
  constexpr int kSideBySideFrom = 64;
  // The two coupling passes, the longer ones, first.
#pragma omp parallel for schedule(dynamic, 1) if (n >= kSideBySideFrom && !omp_in_parallel())
  for (int task = 0; task < 8; ++task) {
    if (task == 0) out.hole = coupling_sums(n, a_H, b_H, F, S);
    else if (task == 1) out.electron = coupling_sums(n, a_L, b_L, F, S);
    else if (task < 6) out.norm[task - 2] = overlap_in(n, orbitals[task - 2], orbitals[task - 2], S);
    else if (task == 6) out.pair_overlap[0] = overlap_in(n, a_H, b_H, S);
    else out.pair_overlap[1] = overlap_in(n, a_L, b_L, S);
  }
  return out;
}

double dot_of_blocks(const std::vector<double>& a, const std::vector<double>& b, int nb) {
  double d = 0.0;
  for (int i = 0; i < nb; ++i) d += a[static_cast<size_t>(i)] * b[static_cast<size_t>(nb + i)];
  return d;
}

}  // namespace

void calc_J(std::string dimer, std::string monomer1, std::string monomer2, int h1, int l1, int h2,
            int l2, int engine, double* J_H, double* J_L, std::string extension, bool verbose) {
  if (verbose) {
    std::fprintf(stderr, "INFO: HOMO & LUMO adjustment:\n");
    std::fprintf(stderr, "  H_m1 L_m1 H_m2 L_m2 = %d %d %d %d\n\n", h1, l1, h2, l2);
    std::printf("\n");
  }

  QMData d = load_qm_data(dimer, orbital_file_name(dimer, extension), engine, Part::kDimer, "dimer",
                          verbose);
  const int n = d.n;
  if (verbose) std::printf("Loading QM data OK\n");

  fock_matrix_of(d);
  d.energies = {};

  if (verbose) std::printf("\n");
  Frontier m1 = load_monomer(1, monomer1, extension, engine, h1, l1, verbose);
  if (verbose) std::printf("\n");
  Frontier m2 = load_monomer(2, monomer2, extension, engine, h2, l2, verbose);
  if (verbose) std::printf("\n");

  if (m1.nb + m2.nb != n) {
    throw RunFailure(__LINE__, format_string("Total number of basis functions in monomers is not "
                                             "equal to \nthe number of basis functions in "
                                             "dimer.\nmonomer nb1 = %d, monomer nb2 = %d, dimer "
                                             "nb = %d\n",
                                             m1.nb, m2.nb, n));
  }

  std::vector<double> a_H(static_cast<size_t>(n)), a_L(a_H), b_H(a_H), b_L(a_H);
  place(m1, m1.homo, a_H, 0);
  place(m1, m1.lumo, a_L, 0);
  place(m2, m2.homo, b_H, m1.nb);
  place(m2, m2.lumo, b_L, m1.nb);
  m1.coefficients.reset();
  m2.coefficients.reset();

  std::vector<double*> f_rows = row_table(d.coefficients->get_elem_ptr(), n);  // now F
  std::vector<double*> s_rows = row_table(d.overlap->get_elem_ptr(), n);
  const ProjectionSums sums = projection_sums(n, a_H.data(), a_L.data(), b_H.data(), b_L.data(),
                                              f_rows.data(), s_rows.data());
  const ProjectionFiles files{d.overlap_file, d.coefficients_file, {m1.coefficients_file, m2.coefficients_file}};
  check_orbital_norm(sums.norm[0], "HOMO of monomer 1", 0, files);
  check_orbital_norm(sums.norm[1], "LUMO of monomer 1", 0, files);
  check_orbital_norm(sums.norm[2], "HOMO of monomer 2", 1, files);
  check_orbital_norm(sums.norm[3], "LUMO of monomer 2", 1, files);
  check_pair_overlap(sums.pair_overlap[0], "HOMO", files);
  check_pair_overlap(sums.pair_overlap[1], "LUMO", files);
  double jh = effective_coupling(sums.hole, verbose);
  double jl = effective_coupling(sums.electron, verbose);
  check_coupling(jh, "HOMO", files);
  check_coupling(jl, "LUMO", files);

  // Equal monomers: the sign follows the AO-by-AO agreement of the two
  // orbitals' phases rather than the phase each monomer run happened to pick.
  if (m1.nb == m2.nb) {
    const double d_H = dot_of_blocks(a_H, b_H, m1.nb);
    const double d_L = dot_of_blocks(a_L, b_L, m1.nb);
    if (verbose) {
      std::printf("INFO: HOMO dot product = %8.4f\n", d_H);
      std::printf("INFO: LUMO dot product = %8.4f\n", d_L);
    }
    jh *= d_H > 0 ? 1.0 : -1.0;
    jl *= d_L > 0 ? 1.0 : -1.0;
  }

  if (verbose) {
    std::printf("H: %10.3f meV  # %s %s %s\n", jh, dimer.c_str(), monomer1.c_str(),
                monomer2.c_str());
    std::printf("L: %10.3f meV\n", jl);
    std::printf("\n");
  }
  *J_H = jh;
  *J_L = jl;
}

}  // namespace vv
