/*
 * Computes Cartesian Coulomb integrals over four shells with libint, and from them the cross
 * product of the gradients with respect to the first two centres, by finite differences. One
 * engine, built in the constructor, serves every call; the derivative routine only displaces
 * centres and calls the plain integral routine again, 48 times per quadruple.
 */
#include "libint_eri.h"

#include <memory>
#include <stdexcept>

#include <libint2.hpp>

namespace twoel_test {
namespace {

// The final false keeps libint from folding normalisation into the coefficients, so they enter as
// given; the false beside l selects Cartesian functions.
libint2::Shell to_libint(const RefShell& s) {
  libint2::svector<double> alpha(s.expo.begin(), s.expo.end());
  libint2::svector<double> coef(s.coef.begin(), s.coef.end());
  return libint2::Shell(alpha, {{s.l, false, coef}}, {{s.centre[0], s.centre[1], s.centre[2]}}, false);
}

int ncart(int l) { return (l + 1) * (l + 2) / 2; }

}  // namespace

struct LibintEri::Impl {
  std::unique_ptr<libint2::Engine> engine;
};

LibintEri::LibintEri() : impl_(new Impl) {
  static bool initialised = false;
  if (!initialised) libint2::initialize();
  initialised = true;
  // The limits are 8 primitives per shell and l up to 3.
  impl_->engine = std::make_unique<libint2::Engine>(libint2::Operator::coulomb, 8, 3);
  // Zero precision turns off the dropping of small primitive contributions, whose loss the
  // division by 4h^2 would magnify.
  impl_->engine->set_precision(0.0);
}

LibintEri::~LibintEri() { delete impl_; }

std::vector<double> LibintEri::eri(const RefShell& a, const RefShell& b, const RefShell& c, const RefShell& d) {
  auto& e = *impl_->engine;
  const auto& buf = e.results();
  e.compute(to_libint(a), to_libint(b), to_libint(c), to_libint(d));
  const std::size_t n = std::size_t(ncart(a.l) * ncart(b.l) * ncart(c.l) * ncart(d.l));
  if (buf[0] == nullptr) return std::vector<double>(n, 0.0);  // screened out: all zero
  // Copied out because the next compute reuses the engine's buffer.
  return std::vector<double>(buf[0], buf[0] + n);
}

std::vector<double> LibintEri::soc_by_differences(const RefShell& a, const RefShell& b, const RefShell& c,
                                                  const RefShell& d, double h) {
  // D_jk(h) = [f(A+h e_j, B+h e_k) - f(A+h e_j, B-h e_k) - f(A-h e_j, B+h e_k) + f(A-h e_j, B-h e_k)] / 4h^2
  auto mixed = [&](int j, int k, double step) {
    std::vector<double> sum;
    for (int sj : {1, -1})
      for (int sk : {1, -1}) {
        RefShell am = a, bm = b;
        am.centre[std::size_t(j)] += sj * step;
        bm.centre[std::size_t(k)] += sk * step;
        const std::vector<double> f = eri(am, bm, c, d);
        if (sum.empty()) sum.assign(f.size(), 0.0);
        for (std::size_t e = 0; e < f.size(); ++e) sum[e] += sj * sk * f[e] / (4 * step * step);
      }
    return sum;
  };
  std::vector<double> grad[3][3];
  for (int j = 0; j < 3; ++j)
    for (int k = 0; k < 3; ++k) {
      // A cross product has no same-axis terms.
      if (j == k) continue;
      const std::vector<double> d1 = mixed(j, k, h), d2 = mixed(j, k, 2 * h);
      grad[j][k].resize(d1.size());
      // Richardson step: the errors are c h^2 and 4c h^2, so (4 d1 - d2) / 3 cancels them and
      // leaves order h^4.
      for (std::size_t e = 0; e < d1.size(); ++e) grad[j][k][e] = (4 * d1[e] - d2[e]) / 3;
    }
  // (grad_A x grad_B)_r = d_A(r+1) d_B(r+2) - d_A(r+2) d_B(r+1), cyclic
  const std::size_t n = grad[0][1].size();
  std::vector<double> out(3 * n);
  for (int r = 0; r < 3; ++r) {
    const int j = (r + 1) % 3, k = (r + 2) % 3;
    // Component blocks follow one another; r = 0 takes j = 1, k = 2 and fills the first n entries.
    for (std::size_t e = 0; e < n; ++e) out[std::size_t(r) * n + e] = grad[j][k][e] - grad[k][j][e];
  }
  return out;
}

}  // namespace twoel_test
