/*
 * Makes the six input files of a dimer and its two monomers from seeded random numbers. The
 * dimer's matrices are generated first and kept, because each monomer's orbitals are then scaled
 * against its own diagonal block of the dimer's overlap. Each calculation is written as a log and
 * an fchk file, and the sizes on disk are summed last.
 */
#include "synthetic_dimer.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdint>

#include "fchk_layout.h"
#include "gaussian_log_layout.h"

namespace tavro_bench {

namespace {

// Deterministic, so that every run times the same files.
class Uniform {
 public:
  explicit Uniform(std::uint64_t seed) : state_(seed) {}
  double next() {  // in [-1, 1)
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    // The shift leaves 53 bits; dividing by 2^52 gives [0, 2), and subtracting 1 centres it.
    return static_cast<double>(state_ >> 11) / 4503599627370496.0 - 1.0;
  }

 private:
  std::uint64_t state_;
};

qm_layouts::Calculation synthetic(int n, bool with_overlap, std::uint64_t seed) {
  Uniform u(seed);
  qm_layouts::Calculation c;
  c.n = n;
  c.alpha_electrons = n / 4;
  const size_t m = static_cast<size_t>(n);
  // Keeps the random part of each column below 0.2 in norm, whatever n is, so the matrix stays
  // near the identity.
  const double spread = 0.2 / std::sqrt(static_cast<double>(n));
  c.coefficients.resize(m * m);
  for (size_t i = 0; i < m * m; ++i)
    c.coefficients[i] = (i / m == i % m ? 1.0 : 0.0) + spread * u.next();
  c.overlap.assign(m * m, 0.0);
  for (size_t r = 0; r < m; ++r) {
    c.overlap[r * m + r] = 1.0;
    if (!with_overlap) continue;
    // Each off-diagonal entry is at most 0.5 / n in size, so a row's sum stays below the
    // diagonal's 1.
    for (size_t col = 0; col < r; ++col)
      c.overlap[r * m + col] = c.overlap[col * m + r] = 0.5 * u.next() / static_cast<double>(n);
  }
  // Ascending midpoints inside (-1, 1): n = 4 gives -0.75, -0.25, 0.25, 0.75.
  for (int i = 0; i < n; ++i) c.energies.push_back(-1.0 + 2.0 * (i + 0.5) / n);
  return c;
}

// The program refuses a monomer orbital whose norm in the dimer's overlap is
// not 1, so each monomer column is scaled to unit norm in its block of it.
void normalise_in_block(qm_layouts::Calculation& mon, const qm_layouts::Calculation& dimer, int offset) {
  const size_t m = static_cast<size_t>(mon.n), big = static_cast<size_t>(dimer.n);
  const size_t o = static_cast<size_t>(offset);
  for (size_t mo = 0; mo < m; ++mo) {
    double norm = 0.0;
    for (size_t a = 0; a < m; ++a)
      for (size_t b = 0; b < m; ++b)
        norm += mon.coefficients[a * m + mo] * dimer.overlap[(o + a) * big + o + b] * mon.coefficients[b * m + mo];
    const double scale = 1.0 / std::sqrt(norm);
    for (size_t a = 0; a < m; ++a) mon.coefficients[a * m + mo] *= scale;
  }
}

size_t size_of(const std::string& path) {
  struct stat st {};
  // A failed stat counts as 0 bytes.
  return stat(path.c_str(), &st) == 0 ? static_cast<size_t>(st.st_size) : 0;
}

}  // namespace

TripleFiles write_synthetic_triple(const std::string& dir, int n) {
  TripleFiles t;
  t.dir = dir;
  const char* stems[3] = {"dimer", "mon1", "mon2"};
  const int sizes[3] = {n, n / 2, n / 2};
  const qm_layouts::Calculation dimer = synthetic(n, true, 17u);
  for (int k = 0; k < 3; ++k) {
    qm_layouts::Calculation c = k == 0 ? dimer : synthetic(sizes[k], true, 17u + static_cast<unsigned>(k));
    // With n = 1000 the blocks start at 0 and 500.
    if (k > 0) normalise_in_block(c, dimer, k == 1 ? 0 : n / 2);
    const std::string base = dir + "/" + stems[k];
    qm_layouts::write_gaussian_log(base + ".log", c);
    qm_layouts::write_fchk(base + ".fchk", c, false);
    t.paths[2 * k] = base + ".log";
    t.paths[2 * k + 1] = base + ".fchk";
  }
  for (const std::string& p : t.paths) t.bytes += size_of(p);
  return t;
}

}  // namespace tavro_bench
