/*
 * Adds the contribution of one shell quartet of two-electron integrals to two three-component
 * sums, S1 from density P1 and S2 from P2. `bldsoc0` and `bldsoc2` run the same `contract` and
 * differ only in the weight table and in which orbital vector plays x and which y. `contract`
 * visits each distinct index combination once and rebuilds the permuted ones from the integral's
 * symmetry.
 */
#include <cstddef>

#include "twostate/socfst.h"
#include "vantor/records.h"

namespace twostate {
namespace {

// Weights of T1..T4 in S1 (from P1) and in S2 (from P2).
struct FormWeights {
  double s1[4];
  double s2[4];
};

// S2 reduces to T1 - T2 here; the exchange-like terms T3 and T4 enter S1 alone.
constexpr FormWeights kSameSpin{{3, 3, 3, 3}, {1, -1, 0, 0}};
// S1 and S2 weight T1 and T2 alike but swap the weights of T3 and T4, so the order of the terms in
// f1 and f2 must match these columns.
constexpr FormWeights kSpinFlip{{2, 1, 2, 1}, {2, 1, 1, 2}};

// x and y are the vectors of records 3 and 4 (whichever names the driver
// gives them); arrays from 1 through the pointer shifts below.
void contract(int sa, int sb, int sc, int sd, double s1[3], double s2[3], const double* x, const double* y,
              const double* p1, const double* p2, const double* block, const FormWeights& wt) {
  using vantor::imoleculed;
  const int nao = imoleculed.nao;
  const std::size_t nc = std::size_t(imoleculed.ncmax);
  const std::size_t ncomp = nc * nc * nc * nc;
  const double* norm = vantor::rmoleculed.aonorm.data() - 1;
  const double* xv = x - 1;
  const double* yv = y - 1;
  // P(a, b), a and b from 1, column-major
  auto at = [nao](const double* p, int a, int b) { return p[std::size_t(b - 1) * nao + std::size_t(a - 1)]; };
  const int i1 = imoleculed.shao1(sa), i2 = imoleculed.shao2(sa);
  const int j1 = imoleculed.shao1(sb), j2 = imoleculed.shao2(sb);
  const int k1 = imoleculed.shao1(sc), k2 = imoleculed.shao2(sc);
  const int l1 = imoleculed.shao1(sd), l2 = imoleculed.shao2(sd);
  // When two shells coincide, the inner index starts at the outer one, so a pair is met once and
  // the permutations supply its swapped order. For different shells they do the same, so passing
  // both (sa, sb) and (sb, sa) would count the pair twice.
  for (int i = i1; i <= i2; ++i)
    for (int j = sb == sa ? i : j1; j <= j2; ++j)
      for (int k = k1; k <= k2; ++k)
        for (int l = sd == sc ? k : l1; l <= l2; ++l) {
          if (i == j && k == l) continue;
          // The first function runs fastest, and the strides come from ncmax, not from the actual
          // shell sizes. With nc = 3, one step in j, k or l moves 3, 9 or 27 elements, and the
          // next component r starts 81 further on.
          const std::size_t e = ((std::size_t(l - l1) * nc + std::size_t(k - k1)) * nc + std::size_t(j - j1)) * nc +
                                std::size_t(i - i1);
          // The block's integrals are over unnormalised functions, so all four norms are applied
          // here.
          const double nrm = norm[i] * norm[j] * norm[k] * norm[l];
          for (int r = 0; r < 3; ++r) {
            const double g = block[e + std::size_t(r) * ncomp] * nrm;
            // The integrals are antisymmetric in their first two functions
            // and symmetric in their last two.
            struct Perm {
              // With k == l the last two entries would repeat the first two, so their factor is
              // zero. For i < j and k == l only +g and -g remain.
              int a, b, c, d;
              double x;
            } perm[4] = {{i, j, k, l, g},
                         {j, i, k, l, i == j ? 0.0 : -g},
                         {i, j, l, k, k == l ? 0.0 : g},
                         {j, i, l, k, k == l ? 0.0 : -g}};
            double t1 = 0, t2 = 0;
            for (const Perm& q : perm) {
              const double xa = xv[q.a], xc = xv[q.c], yb = yv[q.b], yd = yv[q.d];
              // T1 and T2 pair the density with one side of the integral and the vectors with the
              // other. T3 and T4 mix the two sides, exchange-like, and carry the opposite sign.
              const double f1[4] = {q.x * at(p1, q.a, q.b) * xc * yd, q.x * xa * yb * at(p1, q.c, q.d),
                                    -q.x * xc * yb * at(p1, q.a, q.d), -q.x * xa * yd * at(p1, q.c, q.b)};
              const double f2[4] = {q.x * at(p2, q.a, q.b) * xc * yd, q.x * xa * yb * at(p2, q.c, q.d),
                                    -q.x * xc * yb * at(p2, q.a, q.d), -q.x * xa * yd * at(p2, q.c, q.b)};
              for (int f = 0; f < 4; ++f) {
                t1 += wt.s1[f] * f1[f];
                t2 += wt.s2[f] * f2[f];
              }
            }
            // The sums accumulate across calls, so the caller must zero s1 and s2 before the first
            // quartet.
            s1[r] += t1;
            s2[r] += t2;
          }
        }
}

}  // namespace

void bldsoc0(int sa, int sb, int sc, int sd, double s1[3], double s2[3], const double* u, const double* w,
             const double* p1, const double* p2, const double* block) {
  contract(sa, sb, sc, sd, s1, s2, u, w, p1, p2, block, kSameSpin);
}

void bldsoc2(int sa, int sb, int sc, int sd, double s1[3], double s2[3], const double* u, const double* w,
             const double* p1, const double* p2, const double* block) {
  // w and u are passed in swapped order, so here w plays x and u plays y.
  contract(sa, sb, sc, sd, s1, s2, w, u, p1, p2, block, kSpinFlip);
}

}  // namespace twostate
