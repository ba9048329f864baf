/*
 * Computes reference matrices by writing each AO as a sum of primitive Cartesian terms and adding
 * up libint2 integrals over pairs of terms. The constructor expands the shells into such
 * functions; the public methods then loop over AO pairs, and integral() passes each pair of terms
 * to prim_integral(). That method computes a whole block for two primitive shells once and keeps
 * it in a cache shared by all the matrices, so the methods can be called in any order. The
 * spin-orbit matrices first differentiate the functions, which changes the angular momentum of
 * their terms, and then take the same path.
 */
#include "libint_oracle.h"

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <stdexcept>
#include <tuple>

#include <libint2.hpp>

namespace vantor_test {
namespace {

// One raw Cartesian primitive term: coef x (x-Ax)^n0 (y-Ay)^n1 (z-Az)^n2 exp(-alpha r_A^2)
// of primitive `prim` of fixture shell `shell`.
struct Term {
  // Holds the contraction coefficient times the primitive norm, and after derivative() also the
  // factor n_k or -2 alpha.
  double coef;
  // Both count from 0 and serve to look up the exponent and the centre. The angular momentum comes
  // from the powers n instead, since a differentiated term no longer has that of its shell.
  int shell, prim;
  std::array<int, 3> n;
};
using Function = std::vector<Term>;

// Index of (lx, ly, lz) in libint2's standard Cartesian order (lx
// descending, then ly descending) within its shell.
int cart_index(const std::array<int, 3>& n) {
  // For yy, (0, 2, 0), the first part is 2 * 3 / 2 = 3 and the second 0, giving 3 in the order xx,
  // xy, xz, yy, yz, zz; yz gives 3 + 1 = 4.
  const int l = n[0] + n[1] + n[2];
  return ((l - n[0]) * (l - n[0] + 1)) / 2 + (l - n[0] - n[1]);
}

int ncart(int l) { return (l + 1) * (l + 2) / 2; }

// Norm of the x^L component of a primitive of exponent a: basis-file
// coefficients refer to normalised primitives.
double primitive_norm(double a, int l) {
  // L = 3 gives 5 * 3 = 15; for L = 0 and 1 the loop does not run and the factor stays 1.
  double dfac = 1;  // (2L-1)!!
  for (int k = 2 * l - 1; k > 1; k -= 2) dfac *= k;
  return std::sqrt(std::pow(2.0, l) * std::pow(2 * a, l + 1.5) / (std::pow(M_PI, 1.5) * dfac));
}

// Ties libint2's global setup and teardown to the lifetime of one object.
struct LibintSession {
  LibintSession() { libint2::initialize(); }
  ~LibintSession() { libint2::finalize(); }
};

}  // namespace

struct LibintOracle::Impl {
  FixtureMolecule mol;
  std::vector<Function> aos;
  // Keyed by L as well, because differentiation asks for the same primitive with L + 1 and L - 1.
  std::map<std::tuple<int, int, int>, libint2::Shell> shells;  // (shell, prim, L)
  // (operator, centre, shell/prim/L of bra, shell/prim/L of ket) -> buffers
  std::map<std::array<int, 8>, std::vector<std::vector<double>>> cache;
  std::unique_ptr<libint2::Engine> s_engine, m_engine;
  std::vector<std::unique_ptr<libint2::Engine>> v_engines;  // one per centre

  explicit Impl(const FixtureMolecule& m) : mol(m) {
    // A function-local static: libint2 is initialised before the first engine is built, once
    // however many oracles a program creates, and finalised at program exit.
    static LibintSession session;
    for (int s = 0; s < int(mol.shells.size()); ++s) {
      const FixtureShell& sh = mol.shells[std::size_t(s)];
      // This loop order sets the AO numbering of every result matrix, and it is also the order
      // cart_index() counts in.
      for (int lx = sh.l; lx >= 0; --lx)
        for (int ly = sh.l - lx; ly >= 0; --ly) {
          Function f;
          for (int p = 0; p < int(sh.expo.size()); ++p)
            f.push_back({sh.coef[std::size_t(p)] * primitive_norm(sh.expo[std::size_t(p)], sh.l), s, p,
                         {lx, ly, sh.l - lx - ly}});
          aos.push_back(f);
        }
    }
    // The derivative of an f function (L = 3) contains g terms (L = 4), so the engines must reach
    // 4. Each libint2 shell holds one primitive, because contraction happens in integral().
    const int lmax = 4, nprim = 1;
    s_engine = std::make_unique<libint2::Engine>(libint2::Operator::overlap, nprim, lmax);
    m_engine = std::make_unique<libint2::Engine>(libint2::Operator::emultipole3, nprim, lmax);
    m_engine->set_params(std::array<double, 3>{0.0, 0.0, 0.0});
    for (const auto& r : mol.coord) {
      // Each centre has its own engine, whose parameters then stay fixed. The spin-orbit charges
      // are left out here and applied in spin_orbit().
      auto e = std::make_unique<libint2::Engine>(libint2::Operator::nuclear, nprim, lmax);
      e->set_params(std::vector<std::pair<double, std::array<double, 3>>>{{-1.0, {r[0], r[1], r[2]}}});
      v_engines.push_back(std::move(e));
    }
  }

  // Only the exponent and the centre come from fixture shell s; l is the caller's and may differ
  // from the shell's own.
  const libint2::Shell& shell(int s, int p, int l) {
    const auto key = std::make_tuple(s, p, l);
    auto it = shells.find(key);
    if (it != shells.end()) return it->second;
    const FixtureShell& sh = mol.shells[std::size_t(s)];
    const auto& r = mol.coord[std::size_t(sh.atom - 1)];
    libint2::Shell g({sh.expo[std::size_t(p)]}, {{l, false, {1.0}}}, {{r[0], r[1], r[2]}}, false);
    return shells.emplace(key, g).first->second;
  }

  // op: 0 overlap, 1 multipoles, 2 nuclear attraction about centre `c`.
  double prim_integral(int op, int c, int comp, const Term& a, const Term& b) {
    const int la = a.n[0] + a.n[1] + a.n[2], lb = b.n[0] + b.n[1] + b.n[2];
    // comp is not part of the key, since all components of a block are stored together. The
    // angular momenta are, because terms of one primitive can differ in L after differentiation.
    const std::array<int, 8> key{op, c, a.shell, a.prim, la, b.shell, b.prim, lb};
    auto it = cache.find(key);
    if (it == cache.end()) {
      libint2::Engine& e = op == 0 ? *s_engine : op == 1 ? *m_engine : *v_engines[std::size_t(c)];
      const auto& buf = e.results();
      // Both arguments are references into the map. Inserting the second shell leaves the first
      // reference valid, as std::map does not move its elements.
      e.compute(shell(a.shell, a.prim, la), shell(b.shell, b.prim, lb));
      const int ncomp = op == 1 ? 20 : 1;
      std::vector<std::vector<double>> out(static_cast<std::size_t>(ncomp));
      for (int k = 0; k < ncomp; ++k) {
        const std::size_t n = std::size_t(ncart(la) * ncart(lb));
        if (buf[std::size_t(k)] == nullptr) throw std::runtime_error("libint2 returned no integrals");
        // Copied because the buffers belong to the engine and its next compute() overwrites them.
        out[std::size_t(k)].assign(buf[std::size_t(k)], buf[std::size_t(k)] + n);
      }
      it = cache.emplace(key, std::move(out)).first;
    }
    // The bra index runs slowest. For a yy bra and a p_z ket the element is 3 * 3 + 2 = 11.
    return it->second[std::size_t(comp)][std::size_t(cart_index(a.n) * ncart(lb) + cart_index(b.n))];
  }

  // The terms of one function may have different L, as those of a derivative do, so each pair
  // finds its own block.
  double integral(int op, int c, int comp, const Function& f, const Function& g) {
    double sum = 0;
    for (const Term& a : f)
      for (const Term& b : g) sum += a.coef * b.coef * prim_integral(op, c, comp, a, b);
    return sum;
  }

  // d/dx_k of a function: n_k x^(n_k - 1) - 2 alpha x^(n_k + 1) per term.
  Function derivative(const Function& f, int k) {
    // For x^2 and k = 0 this gives 2 x - 2 alpha x^3. A term without a power of x_k yields just
    // the raised one.
    Function d;
    for (const Term& t : f) {
      const double alpha = mol.shells[std::size_t(t.shell)].expo[std::size_t(t.prim)];
      if (t.n[std::size_t(k)] > 0) {
        Term lo = t;
        lo.coef *= t.n[std::size_t(k)];
        --lo.n[std::size_t(k)];
        d.push_back(lo);
      }
      Term hi = t;
      hi.coef *= -2 * alpha;
      ++hi.n[std::size_t(k)];
      d.push_back(hi);
    }
    return d;
  }

  // One factor per component, not per shell. Scaled by primitive_norm(), a single d primitive has
  // self-overlap 1 for xx but 1/3 for xy, so xy receives a further factor sqrt(3).
  std::vector<double> norms() {
    std::vector<double> n;
    for (const Function& f : aos) n.push_back(1 / std::sqrt(integral(0, 0, 0, f, f)));
    return n;
  }
};

LibintOracle::LibintOracle(const FixtureMolecule& m) : impl_(new Impl(m)) {}
// Defined here, where Impl is a complete type; the header only declares it.
LibintOracle::~LibintOracle() { delete impl_; }

int LibintOracle::nao() const { return int(impl_->aos.size()); }

std::vector<double> LibintOracle::overlap() {
  const int n = nao();
  const std::vector<double> N = impl_->norms();
  std::vector<double> s(std::size_t(n) * n);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i)
      s[std::size_t(j) * n + i] = N[std::size_t(i)] * N[std::size_t(j)] *
                                  impl_->integral(0, 0, 0, impl_->aos[std::size_t(i)], impl_->aos[std::size_t(j)]);
  return s;
}

std::vector<double> LibintOracle::multipoles() {
  const int n = nao();
  const std::vector<double> N = impl_->norms();
  std::vector<double> m(std::size_t(n) * n * 19);
  // Component 0 of the multipole block is the plain overlap and is skipped; x, component 1, fills
  // the first matrix.
  for (int c = 1; c < 20; ++c)
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i)
        m[(std::size_t(c - 1) * n + j) * n + i] =
            N[std::size_t(i)] * N[std::size_t(j)] *
            impl_->integral(1, 0, c, impl_->aos[std::size_t(i)], impl_->aos[std::size_t(j)]);
  return m;
}

std::vector<double> LibintOracle::spin_orbit() {
  const int n = nao();
  const std::vector<double> N = impl_->norms();
  std::vector<std::array<Function, 3>> d(static_cast<std::size_t>(n));
  // Differentiated once per AO and direction, before the pair loops. The functions stay
  // unnormalised, so the factors N of the original AOs still apply at the end.
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < 3; ++k) d[std::size_t(i)][std::size_t(k)] = impl_->derivative(impl_->aos[std::size_t(i)], k);
  std::vector<double> h(std::size_t(n) * n * 3, 0.0);
  // For c = 0 the element is <d_y i|1/r|d_z j> - <d_z i|1/r|d_y j>, summed over the centres with
  // their charges.
  for (int c = 0; c < 3; ++c) {
    // eps_ckl with (k, l) = (c+1, c+2) cyclic: +1, and (c+2, c+1): -1.
    const int k = (c + 1) % 3, l = (c + 2) % 3;
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) {
        double sum = 0;
        for (int at = 0; at < int(impl_->mol.coord.size()); ++at) {
          const double v = impl_->integral(2, at, 0, d[std::size_t(i)][std::size_t(k)], d[std::size_t(j)][std::size_t(l)]) -
                           impl_->integral(2, at, 0, d[std::size_t(i)][std::size_t(l)], d[std::size_t(j)][std::size_t(k)]);
          sum += impl_->mol.qsoc[std::size_t(at)] * v;
        }
        h[(std::size_t(c) * n + j) * n + i] = N[std::size_t(i)] * N[std::size_t(j)] * sum;
      }
  }
  return h;
}

}  // namespace vantor_test
