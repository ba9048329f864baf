// Two-electron spin-orbit integrals of one shell quartet.
//
// For Cartesian functions a, b of electron 1 and c, d of electron 2 the
// integral is the real vector
//   V(ab|cd) = (grad_A x grad_B) (ab|cd),
// (ab|cd) the electron-repulsion integral, A and B the centres of a and b:
// i times the matrix element of (r1 - r2) x p1 / |r1 - r2|^3 with the
// gradient on b. Neither -alpha^2/4 nor any spin factor is applied here.
//
// Block layout (the caller's, ncmax^4 x 3 reals, first index fastest):
//   block[(((r ncmax + l) ncmax + k) ncmax + j) ncmax + i]
// is component r (x, y, z) for the functions with within-shell numbers
// i, j, k, l (iptl order, from 0 here) of shells a, b, c, d, summed over
// the primitive quartets with the contraction coefficients and without
// aonorm. Entries beyond a shell's components are 0.
//   e.g. a (p s | s s) quartet fills block[i] for i = 0, 1, 2 (x, y, z of
//   the p shell) and the same three entries of components y and z.
//
// `soc2_block` is the kernel: it reads nothing but its arguments and the
// Boys table, so several threads may run it at once, each with its own
// Soc2Work. A Soc2Work is sized once for the largest L it will meet and
// reused for every quartet (nothing is cleared between quartets: every
// entry read has been written for the same primitive quartet).
//
// `rr2socin` is the record-level entry: shells and geometry from the
// state records (vab, ab2, cena, cenb, vcd, cd2, cenc, cend set by the
// caller), its work sets grown once and kept. A failed allocation stops
// the run with "RR2SOCIN: ALLOCATION FAILED".
//
// `scangmf(t1, t2, t3, t4, dir, e, n)`: dir (1..3) the highest direction
// with t4(dir) != 0 (z before y before x), e its unit triple, n(1) =
// t4(dir) - 1, n(2) = t3(dir), n(3) = t2(dir), n(4) = t1(dir). t4 != 0.
// `vecfso2(v, m)`: column k of m (m[k][r]) is v x e_k.
#pragma once

#include <cstddef>
#include <vector>

namespace twostate {

// One contracted shell: coefficients as stored (primitive normalisation
// included), exponents in bohr^-2.
struct Soc2Shell {
  int l = 0;
  int nprim = 0;
  const double* expo = nullptr;
  const double* coef = nullptr;
};

// A quartet with its geometry: vab = A - B, ab2 = |A - B|^2, the same for
// C and D; centres in bohr.
struct Soc2Quartet {
  Soc2Shell a, b, c, d;
  double cena[3] = {}, cenb[3] = {}, cenc[3] = {}, cend[3] = {};
  double vab[3] = {}, vcd[3] = {};
  double ab2 = 0, cd2 = 0;
};

struct Soc2Screens {
  double thrpair = 1.0e-10;  // |c_a c_b K_ab c_c c_d K_cd| below: primitive quartet skipped
  double thrtwo = 1.0e-10;   // all |S[0; m]| at or below: primitive quartet skipped
  double pi = 3.14159265358979323846;
};

// The work sets S and V of the recurrence, sized for shells up to lmax.
class Soc2Work {
 public:
  explicit Soc2Work(int lmax);  // throws std::bad_alloc
  int lmax() const { return lmax_; }

  std::vector<double> s, v;
  std::vector<double> cd_prefactors;  // grown to the largest c, d primitive count met

 private:
  int lmax_;
};

void soc2_block(const Soc2Quartet& q, const Soc2Screens& screens, int ncmax, Soc2Work& work, double* block);

void rr2socin(int la, int lb, int lc, int ld, int sa, int sb, int sc, int sd, double* block);

void scangmf(const int t1[3], const int t2[3], const int t3[3], const int t4[3], int& dir, int e[3], int n[4]);
void vecfso2(const double v[3], double m[3][3]);

}  // namespace twostate
