/*
 * Turns the shells of the global basis records into libint2 shells, computes overlap and dipole
 * blocks for every ordered shell pair, and copies each block into four full AO matrices at the
 * 1-based offsets kept in first. A last pass rescales all four with factors from the overlap
 * diagonal, so it has to follow the complete fill.
 */
#include "libint_reference.h"

#include <algorithm>
#include <cmath>
#include <libint2.hpp>
#include <vector>

#include "vantor/records.h"

namespace twostate_test {

ReferenceIntegrals libint_reference() {
  using vantor::imoleculed;
  using vantor::rmolecule;
  using vantor::rmoleculed;
  libint2::initialize();
  std::vector<libint2::Shell> shells;
  std::vector<int> first;
  for (int s = 1; s <= imoleculed.nshell; ++s) {
    std::vector<double> a, c;
    for (int p = imoleculed.shpr1(s); p <= imoleculed.shpr2(s); ++p) {
      a.push_back(rmoleculed.expo(p));
      c.push_back(rmolecule.ccoef(p));
    }
    const int at = imoleculed.shatom(s);
    // The constructor works the primitive normalisation into the coefficients, so already
    // normalised ones would be scaled twice; false keeps the components Cartesian.
    shells.push_back(libint2::Shell{libint2::svector<double>(a.begin(), a.end()),
                                    {{imoleculed.shl(s), false, libint2::svector<double>(c.begin(), c.end())}},
                                    {{rmolecule.coord(1, at), rmolecule.coord(2, at), rmolecule.coord(3, at)}}});
    first.push_back(imoleculed.shao1(s));
  }
  const int n = imoleculed.nao;
  ReferenceIntegrals r{twostate::MoMatrix(n), twostate::MoMatrix(n), twostate::MoMatrix(n), twostate::MoMatrix(n)};
  twostate::MoMatrix* out[4] = {&r.s, &r.x, &r.y, &r.z};
  std::size_t max_nprim = 1;
  for (const auto& sh : shells) max_nprim = std::max(max_nprim, sh.nprim());
  libint2::Engine e(libint2::Operator::emultipole1, max_nprim, 3);
  e.set_params(std::array<double, 3>{0.0, 0.0, 0.0});
  for (std::size_t a = 0; a < shells.size(); ++a)
    for (std::size_t b = 0; b < shells.size(); ++b) {
      e.compute(shells[a], shells[b]);
      const int na = int(shells[a].size()), nb = int(shells[b].size());
      // Results come as overlap, x, y, z, the order of out, and each block is stored row by row:
      // with nb = 6, i = 1 and j = 2 is element 8.
      for (int k = 0; k < 4; ++k)
        for (int i = 0; i < na; ++i)
          for (int j = 0; j < nb; ++j) (*out[k])(first[a] + i, first[b] + j) = e.results()[std::size_t(k)][i * nb + j];
    }
  libint2::finalize();
  // libint2 normalises every Cartesian component of a shell like x^L;
  // this program normalises each AO by itself.
  std::vector<double> f(std::size_t(n) + 1);
  // Saved before the scaling because the k = 0 pass overwrites the diagonal. An xy component has
  // self-overlap 1/3 here, so its factor is the square root of 3.
  for (int i = 1; i <= n; ++i) f[std::size_t(i)] = 1 / std::sqrt(r.s(i, i));
  for (int k = 0; k < 4; ++k)
    for (int j = 1; j <= n; ++j)
      for (int i = 1; i <= n; ++i) (*out[k])(i, j) *= f[std::size_t(i)] * f[std::size_t(j)];
  return r;
}

}  // namespace twostate_test
