#include "fock/slater_pair.h"

#include <cmath>

#include "fock/overlap_tables.h"
#include "fock/slater_auxiliary.h"
#include "fock/slater_formulas.h"

namespace slater {
namespace {

constexpr double TOLL = 1e-10;

bool equal_exponents(const double& t) { return -TOLL < t && t < TOLL; }

bool hydrogen_carbon_ratio(const double& t) {
  return Abs(t + 0.1504424778761062) < TOLL;
}

// Hydrogen a or b with a second-row atom; t of the hydrogen against it.
void hydrogen_second(const double& p, const double& t, int P, double& IsIIs, double& IsIIsig) {
  if (hydrogen_carbon_ratio(t)) {
    IsIIs = _1S2S_hc[P];
    IsIIsig = _1S2Sig_hc[P];
  } else {
    first_second(p, t, IsIIs, IsIIsig);
  }
}

// Two second-row atoms: carbon pairs from the tables.
void two_second(const double& p, const double& t, int P, int La, PairOverlaps& S) {
  if (!equal_exponents(t)) {
    second_second(p, t, S);
  } else if (La == 5) {
    S.ss = _2S2S[P];
    S.sp = _2S2Sig[P];
    S.sigma = _2Sig2Sig[P];
    S.pi = _2Pi2Pi[P];
    S.ps = S.sp;
  } else {
    second_second_equal(p, S);
  }
}

void two_third(const double& p, const double& t, PairOverlaps& S) {
  if (equal_exponents(t))
    third_third_equal(p, S);
  else
    third_third(p, t, S);
}

}  // namespace

bool pair_overlaps(const double& p, double& t, int La, int Lb,
                   PairOverlaps& S) {
  const int P = overlap_table_index(p);
  const Row ra = row_of(La);
  const Row rb = row_of(Lb);
  PairOverlaps R;
  if (ra == Row::first && rb == Row::first) {
    R.ss = _1S1S[P];
  } else if (ra == Row::second && rb == Row::second) {
    two_second(p, t, P, La, R);
  } else if (ra == Row::second && rb == Row::first) {
    t = -t;
    hydrogen_second(p, t, P, R.ss, R.ps);
  } else if (ra == Row::first && rb == Row::second) {
    hydrogen_second(p, t, P, R.ss, R.sp);
  } else if (ra == Row::third && rb == Row::third) {
    two_third(p, t, R);
  } else if (ra == Row::second && rb == Row::third) {
    second_third(p, t, R.ss, R.sp, R.ps, R.sigma, R.pi);
  } else if (ra == Row::third && rb == Row::second) {
    t = -t;
    second_third(p, t, R.ss, R.ps, R.sp, R.sigma, R.pi);
  } else if (ra == Row::third && rb == Row::first) {
    t = -t;
    first_third(p, t, R.ss, R.ps);
  } else if (ra == Row::first && rb == Row::third) {
    first_third(p, t, R.ss, R.sp);
  } else {
    return false;
  }
  S = R;
  return true;
}

SubBlock place_pair(const PairOverlaps& S, double beta, double dx, double dy,
                    double dz, int rows, int cols) {
  SubBlock F;
  F.rows = rows;
  F.cols = cols;
  const double d[4] = {0.0, dx, dy, dz};  // d[k] for k = 1, 2, 3
  F.f[0][0] = S.ss * beta;
  if (rows == 4)
    for (int k = 1; k <= 3; ++k) F.f[k][0] = S.ps * beta * d[k];
  if (cols == 4)
    for (int k = 1; k <= 3; ++k) F.f[0][k] = -d[k] * beta * S.sp;
  if (rows == 4 && cols == 4) {
    const double sigma = f_sig * S.sigma * beta;
    const double pi = f_pi * S.pi * beta;
    if (dx == 0.0 && dy == 0.0) {
      // Bond exactly along z: sigma itself, not (sigma - pi) + pi. Testing
      // dz * dz == 1 instead would also catch bonds within 1e-8 rad of the
      // axis and drop their off-diagonal elements.
      F.f[1][1] = pi;
      F.f[2][2] = pi;
      F.f[3][3] = sigma;
    } else {
      // Projection onto the bond, d_i d_j (sigma - pi) + delta_ij pi: unlike
      // the polar-angle form it keeps every digit near the z axis.
      const double diff = sigma - pi;
      for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j)
          F.f[i][j] = d[i] * d[j] * diff + (i == j ? pi : 0.0);
    }
  }
  return F;
}

}  // namespace slater
