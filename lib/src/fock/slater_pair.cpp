/*
 * Sorts an atom pair by the rows of its labels and its exponent ratio t into a kind, which fixes
 * how its overlaps are found. pair_rule makes that choice without the distance, so one rule serves
 * many values of p. pair_overlaps then evaluates the rule at one p, and place_pair turns the
 * bond-frame overlaps into block elements.
 */
#include "fock/slater_pair.h"

#include "fock/slater_auxiliary.h"

namespace slater {
namespace {

constexpr double TOLL = 1e-10;

bool equal_exponents(const double& t) { return -TOLL < t && t < TOLL; }

bool hydrogen_carbon_ratio(const double& t) {
  return Abs(t + 0.1504424778761062) < TOLL;
}

// Without a function tw stays 0; the table and equal-exponent kinds, built this way, never read
// it.
PairRule rule(PairKind kind, double t, double (*tw)(const double&) = nullptr) {
  PairRule r;
  r.kind = kind;
  r.t = t;
  if (tw) r.tw = tw(t);
  return r;
}

}  // namespace

PairRule pair_rule(int La, int Lb, double t) {
  using K = PairKind;
  const Row ra = row_of(La);
  const Row rb = row_of(Lb);
  if (ra == Row::first && rb == Row::first) return rule(K::first_first_table, t);
  if (ra == Row::second && rb == Row::second) {
    if (!equal_exponents(t)) return rule(K::second_second, t, second_second_tw);
    // Two second-row atoms have equal exponents only as one element.
    return rule(La == 5 ? K::second_second_table : K::second_second_equal, t);
  }
  // The formulas take hydrogen as atom 1, so t changes sign: carbon first has t = 0.150442, and -t
  // = -0.150442 matches the tabulated ratio.
  if (ra == Row::second && rb == Row::first)
    return hydrogen_carbon_ratio(-t) ? rule(K::second_first_table, -t)
                                     : rule(K::second_first, -t, first_second_tw);
  if (ra == Row::first && rb == Row::second)
    return hydrogen_carbon_ratio(t) ? rule(K::first_second_table, t)
                                    : rule(K::first_second, t, first_second_tw);
  if (ra == Row::third && rb == Row::third)
    return equal_exponents(t) ? rule(K::third_third_equal, t)
                              : rule(K::third_third, t, third_third_tw);
  if (ra == Row::second && rb == Row::third) return rule(K::second_third, t, second_third_tw);
  if (ra == Row::third && rb == Row::second) return rule(K::third_second, -t, second_third_tw);
  if (ra == Row::third && rb == Row::first) return rule(K::third_first, -t, first_third_tw);
  if (ra == Row::first && rb == Row::third) return rule(K::first_third, t, first_third_tw);
  // Reached when either label is 1, 9 or negative.
  return rule(K::none, t);
}

// S must come in zeroed, since a kind sets only the overlaps it has.
void pair_overlaps(const PairRule& r, const double& p, PairOverlaps& S) {
  const int P = overlap_table_index(p);
  with_kind(r.kind, [&](auto k) { overlaps<decltype(k)::value>(p, P, r, S); });
}

bool pair_overlaps(const double& p, double& t, int La, int Lb,
                   PairOverlaps& S) {
  const PairRule r = pair_rule(La, Lb, t);
  if (r.kind == PairKind::none) return false;
  // A fresh R supplies those zeros, so old values in S cannot survive.
  PairOverlaps R;
  pair_overlaps(r, p, R);
  t = r.t;
  S = R;
  return true;
}

void place_pair(const PairOverlaps& S, double beta, double dx, double dy, double dz, int rows,
                int cols, double* f, std::size_t stride) {
  // Any count other than 4 is treated as 1.
  if (rows == 4 && cols == 4)
    place<4, 4>(S, beta, dx, dy, dz, f, stride);
  else if (rows == 4)
    place<4, 1>(S, beta, dx, dy, dz, f, stride);
  else if (cols == 4)
    place<1, 4>(S, beta, dx, dy, dz, f, stride);
  else
    place<1, 1>(S, beta, dx, dy, dz, f, stride);
}

SubBlock place_pair(const PairOverlaps& S, double beta, double dx, double dy,
                    double dz, int rows, int cols) {
  SubBlock F;
  F.rows = rows;
  F.cols = cols;
  // Stride 4 is the row length of F.f; elements outside rows x cols keep their initial 0.
  place_pair(S, beta, dx, dy, dz, rows, cols, &F.f[0][0], 4);
  return F;
}

}  // namespace slater
