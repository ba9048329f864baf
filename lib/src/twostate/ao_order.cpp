/*
 * Permutes the AO rows of MO coefficients shell by shell and expands spherical coefficients into
 * Cartesian ones. `orbord` and `turbord` check the coordinate word and share `reorder`, which asks
 * `file_position` for each source row. `motrsc` takes rows by their place in the shell, so
 * coefficients in a file's order must be reordered before they reach it.
 */
#include "twostate/ao_order.h"

#include "twostate/units.h"
#include "vantor/records.h"
#include "vantor/report.h"

namespace twostate {
namespace {

// Program position k (index k - 1) takes file position table[k - 1].
constexpr int kGaussianSpherical[4][7] = {
    {1}, {2, 3, 1}, {5, 3, 1, 2, 4}, {7, 5, 3, 1, 2, 4, 6}};
// For d, program position 2 (xy) takes file position 4, because the file lists xx, yy, zz before
// xy, xz, yz.
constexpr int kGaussianCartesian[3][6] = {{1}, {1, 2, 3}, {1, 4, 5, 2, 6, 3}};
// The d row differs from the Gaussian one only at its two ends: positions 1 and 5 take 4 and 5
// instead of 5 and 4.
constexpr int kTurbomoleSpherical[3][5] = {{1}, {2, 3, 1}, {4, 3, 1, 2, 5}};

constexpr const char* kNoFShells = "F CARTESIAN CONVERSION AOs IS NOT AVAILABLE";
constexpr const char* kNoCartesian = "CARTESIAN CONVERSION AOs IS NOT AVAILABLE";

void reorder(MoMatrix& c, int n, MoSource source, bool spherical, const char* who) {
  using vantor::imoleculed;
  // A separate matrix is needed because permuting in place would overwrite rows still to be read.
  MoMatrix w = make_matrix(n, who);
  const int ncol = spherical ? imoleculed.nsph : imoleculed.nao;
  for (int s = 1; s <= imoleculed.nshell; ++s) {
    const int l = imoleculed.shl(s);
    if (l < 0 || l > 3) vantor::fail_free(std::string(who) + ": NO ANGULAR MOMENTUM FOUND");
    const int f = spherical ? imoleculed.shsp1(s) : imoleculed.shao1(s);
    const int ncomp = spherical ? 2 * l + 1 : (l + 1) * (l + 2) / 2;
    // Testing position 1 is enough: for a given L the tables hold every position or none. A 0 in
    // the copy below would address the row before the shell.
    if (file_position(source, spherical, l, 1) == 0) vantor::fail_free(kNoFShells);
    for (int j = 1; j <= ncol; ++j)
      for (int k = 1; k <= ncomp; ++k) w(f + k - 1, j) = c(f + file_position(source, spherical, l, k) - 1, j);
  }
  c = std::move(w);
}

}  // namespace

int file_position(MoSource source, bool spherical, int l, int k) {
  if (l < 0 || k < 1) return 0;
  if (source == MoSource::Gaussian) {
    if (spherical) return l <= 3 && k <= 2 * l + 1 ? kGaussianSpherical[l][k - 1] : 0;
    return l <= 2 && k <= (l + 1) * (l + 2) / 2 ? kGaussianCartesian[l][k - 1] : 0;
  }
  return spherical && l <= 2 && k <= 2 * l + 1 ? kTurbomoleSpherical[l][k - 1] : 0;
}

void orbord(MoMatrix& c, int n, std::string_view coord) {
  const std::string_view w = word(coord);
  if (w != "SPHERICAL" && w != "CARTESIAN") vantor::fail_free("ORBORD: UNKNOWN OPTION");
  reorder(c, n, MoSource::Gaussian, w == "SPHERICAL", "ORBORD");
}

void turbord(MoMatrix& c, int n, std::string_view coord) {
  const std::string_view w = word(coord);
  // Tested first so that a known but unsupported word gets its own message instead of UNKNOWN
  // OPTION.
  if (w == "CARTESIAN") vantor::fail_free(kNoCartesian);
  if (w != "SPHERICAL") vantor::fail_free("TURBORD: UNKNOWN OPTION");
  reorder(c, n, MoSource::Turbomole, true, "TURBORD");
}

void motrsc(const MoMatrix& c, MoMatrix& w, int n) {
  using vantor::imoleculed;
  // The loops below only add to w, so it must start at zero; c and w must therefore be different
  // matrices.
  w.zero();
  for (int j = 1; j <= n; ++j)
    for (int s = 1; s <= imoleculed.nshell; ++s) {
      const int l = imoleculed.shl(s);
      for (int k = imoleculed.shao1(s); k <= imoleculed.shao2(s); ++k)
        for (int p = imoleculed.shsp1(s); p <= imoleculed.shsp2(s); ++p)
          w(k, j) += vantor::rmath.sphtr(p - imoleculed.shsp1(s) + 1, k - imoleculed.shao1(s) + 1, l) * c(p, j);
    }
}

}  // namespace twostate
