/*
 * Groups independent numeric routines: index-carrying sorts, random deviates, Runge-Kutta steps
 * and a line fit. The random part is layered: randGaussian and randExponential draw from
 * randUniform, which runs ran2 on the file's own seed. That seed, the shuffle table and the spare
 * Gaussian value are process-wide and unlocked, so the order of calls decides each result. The
 * other routines keep no state between calls.
 */
#include "clib/tvutil_numeric.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

// ---------------------------------------------------------------- sorting

void swap_int(int* a, int* b) {
  int t = *a;
  *a = *b;
  *b = t;
}

void swap_dbl(double* a, double* b) {
  double t = *a;
  *a = *b;
  *b = t;
}

// Half-open range [begin, end). The two parts left after a partition are
// disjoint, so the smaller one is sorted by recursion and the larger one by
// the loop: the permutation is the same as sorting both recursively, but the
// stack depth stays logarithmic (the first-element pivot would otherwise
// recurse once per element on already sorted keys).
static void q_sort(int* keys, int* index, int begin, int end) {
  while (end > begin + 1) {
    const int pivot = keys[begin];
    // Keys before l (after the pivot) are at most the pivot, and keys from r on are greater; the
    // loop shrinks the gap between them. Keys 3, 5, 1 become 3, 1, 5, and the swap after the loop
    // then puts the pivot in its final place: 1, 3, 5.
    int l = begin + 1;
    int r = end;
    while (l < r) {
      if (keys[l] > pivot) {
        --r;
        swap_int(&keys[l], &keys[r]);
        swap_int(&index[l], &index[r]);
      } else {
        ++l;
      }
    }
    --l;
    swap_int(&keys[l], &keys[begin]);
    swap_int(&index[l], &index[begin]);
    if (l - begin < end - r) {
      q_sort(keys, index, begin, l);
      begin = r;
    } else {
      q_sort(keys, index, r, end);
      end = l;
    }
  }
}

void quickSort_i(int* keys, int* index, int n) {
  if (n < 2) return;
  q_sort(keys, index, 0, n);
}

// Inclusive range [left, right]; only the index array moves. Same
// smaller-part-first recursion as q_sort.
static void q_sort2(const double* keys, int* index, int left, int right) {
  while (left < right) {
    // The pivot is held by value, since the swaps below may move its index elsewhere. Both scans
    // stop at keys equal to it.
    const double pivot = keys[index[(left + right) / 2]];
    int i = left;
    int j = right;
    while (i < j) {
      while (keys[index[i]] < pivot) ++i;
      while (keys[index[j]] > pivot) --j;
      if (i <= j) {
        swap_int(&index[i], &index[j]);
        ++i;
        --j;
      }
    }
    // The scan can end with i == j, and that slot then belongs to both parts: keys 3, 2, 1 end
    // with i = j = 1. The parts must therefore be sorted one after the other, never at the same
    // time.
    const bool do_left = left < j;
    const bool do_right = i < right;
    if (do_left && do_right) {
      if (j - left < right - i) {
        q_sort2(keys, index, left, j);
        left = i;
      } else {
        q_sort2(keys, index, i, right);
        right = j;
      }
    } else if (do_left) {
      right = j;
    } else if (do_right) {
      left = i;
    } else {
      return;
    }
  }
}

void quickSort_d(const double* keys, int* index, int n) {
  // Nothing to sort: n = 0 would otherwise read keys[index[0]].
  if (n < 2) return;
  q_sort2(keys, index, 0, n - 1);
}

// ---------------------------------------------------------------- random

namespace {

// Constants of the combined generator; they fix the published sequences.
constexpr std::int64_t IM1 = 2147483563;
constexpr std::int64_t IM2 = 2147483399;
constexpr double AM = 1.0 / IM1;
constexpr std::int64_t IMM1 = IM1 - 1;
constexpr std::int64_t IA1 = 40014;
constexpr std::int64_t IA2 = 40692;
constexpr std::int64_t IQ1 = 53668;
constexpr std::int64_t IQ2 = 52774;
constexpr std::int64_t IR1 = 12211;
constexpr std::int64_t IR2 = 3791;
constexpr int NTAB = 32;
// Maps 1..IMM1 onto the table: 1 + 2147483562 / 32 = 67108862, and the largest value divided by it
// still gives 31, the last index of iv.
constexpr std::int64_t NDIV = 1 + IMM1 / NTAB;
constexpr double EPS = 1.2e-7;
constexpr double RNMX = 1.0 - EPS;

std::int64_t idum = 1000;

// State of ran2, shared by every seed it is given.
std::int64_t idum2 = 123456789;
std::int64_t iy = 0;
std::int64_t iv[NTAB] = {0};

// State of randGaussian.
int need_newvars = 1;
double gauss_w1 = 0.0;
double gauss_w2 = 0.0;
double gauss_factor = 0.0;

}  // namespace

double ran2(std::int64_t* seed) {
  std::int64_t k;
  if (*seed <= 0) {
    // Zero becomes 1 because the multiplicative step would map 0 to 0 for ever.
    if (-(*seed) < 1)
      *seed = 1;
    else
      *seed = -(*seed);
    idum2 = *seed;
    for (int j = NTAB + 7; j >= 0; --j) {  // eight warm-up steps, then the table
      // Computes IA1 * seed mod IM1 without forming the full product: IM1 = IA1 * IQ1 + IR1, so
      // the quotient and remainder by IQ1 suffice, and a negative result needs one addition of
      // IM1. A seed of 1000 has k = 0 and becomes 40014000.
      k = *seed / IQ1;
      *seed = IA1 * (*seed - k * IQ1) - k * IR1;
      if (*seed < 0) *seed += IM1;
      if (j < NTAB) iv[j] = *seed;
    }
    iy = iv[0];
  }
  k = *seed / IQ1;
  *seed = IA1 * (*seed - k * IQ1) - k * IR1;
  if (*seed < 0) *seed += IM1;
  k = idum2 / IQ2;
  idum2 = IA2 * (idum2 - k * IQ2) - k * IR2;
  if (idum2 < 0) idum2 += IM2;
  // The previous output picks the slot. Its entry, less the second generator's value, forms the
  // new output, and the first generator's fresh value refills it.
  const int j = static_cast<int>(iy / NDIV);
  iy = iv[j] - idum2;
  iv[j] = *seed;
  if (iy < 1) iy += IMM1;
  const double temp = AM * static_cast<double>(iy);
  // Keeps the result below 1 even when iy is at the top of its range.
  return temp > RNMX ? RNMX : temp;
}

double randUniform() { return ran2(&idum); }

void init_random_seed() {
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  // A draw of 0 also works: the next ran2 call treats it as a restart and begins from 1.
  idum = std::rand();
}

double randGaussian() {
  if (need_newvars) {
    // Points are drawn in the square until one falls inside the unit circle; rsq = 0 is refused
    // because the factor divides by it. With w1 = w2 = 0.5, rsq is 0.5, the factor about 1.665 and
    // both deviates about 0.833.
    double rsq;
    do {
      gauss_w1 = 2.0 * randUniform() - 1.0;
      gauss_w2 = 2.0 * randUniform() - 1.0;
      rsq = gauss_w1 * gauss_w1 + gauss_w2 * gauss_w2;
    } while (rsq >= 1.0 || rsq == 0.0);
    gauss_factor = std::sqrt(-2.0 * std::log(rsq) / rsq);
    need_newvars = 0;
    return gauss_w1 * gauss_factor;
  }
  need_newvars = 1;
  return gauss_w2 * gauss_factor;
}

// randUniform stays above 0, so the logarithm is finite.
double randExponential() { return -std::log(randUniform()); }

int select_reaction(const double* rates, int n, double a, double b) {
  const double target = a * b;
  double sum = 0.0;
  // The comparison is strict, so a zero rate is not chosen for a target of 0 or more. Rates 1, 2,
  // 3 with target 3 have running sums 1, 3, 6 and give index 2.
  for (int i = 0; i < n; ++i) {
    sum += rates[i];
    if (sum > target) return i;
  }
  return -1;
}

// ---------------------------------------------------------------- Runge-Kutta

double rk4_one(double x, double y, double h, double (*f)(double, double)) {
  const double k1 = f(x, y);
  const double k2 = f(x + h / 2, y + h * k1 / 2);
  const double k3 = f(x + h / 2, y + h * k2 / 2);
  const double k4 = f(x + h, y + h * k3);
  // For f = y, y = 1 and h = 1 the slopes are 1, 1.5, 1.75 and 2.75, so the step gives 1 + 10.25 /
  // 6, about 2.7083.
  return y + h * (k1 + 2 * k2 + 2 * k3 + k4) / 6;
}

rk4_array rk4_vec(double x, int n, const double* y, double h, rk4_derivative f) {
  // One scratch array serves the three intermediate points, so f must not keep the pointer it
  // receives. Each slope array is released on return.
  rk4_array state(new double[n > 0 ? n : 0]);

  const rk4_array k1 = f(x, n, y);
  for (int i = 0; i < n; ++i) state[i] = y[i] + h * k1[i] / 2;
  const rk4_array k2 = f(x + h / 2, n, state.get());
  for (int i = 0; i < n; ++i) state[i] = y[i] + h * k2[i] / 2;
  const rk4_array k3 = f(x + h / 2, n, state.get());
  for (int i = 0; i < n; ++i) state[i] = y[i] + h * k3[i];
  const rk4_array k4 = f(x + h, n, state.get());

  rk4_array result(new double[n > 0 ? n : 0]);
  for (int i = 0; i < n; ++i)
    result[i] = y[i] + h * (k1[i] + 2 * k2[i] + 2 * k3[i] + k4[i]) / 6;
  return result;
}

// ---------------------------------------------------------------- regression

int LinearRegression(const double* x, const double* y, int n, double* a, double* b, double* s) {
  if (n < 3) {
    std::fprintf(stderr, "Not enough data [%d] (at least n > 2)!\n", n);
    *a = *b = *s = 0.0;
    return kRegressionTooFewPoints;
  }
  double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
  for (int i = 0; i < n; ++i) {
    sx += x[i];
    sy += y[i];
    sxx += x[i] * x[i];
    syy += y[i] * y[i];
    sxy += x[i] * y[i];
  }
  const double dn = n;
  // For the points (0,1), (1,3), (2,5): d = 3 * 5 - 9 = 6, b = (39 - 27) / 6 = 2 and a = (9 - 6) /
  // 3 = 1.
  const double d = dn * sxx - sx * sx;
  // Written as a negated "greater than" so that a NaN in x also ends here.
  if (!(std::fabs(d) > 1.11022302e-16)) {
    *a = *b = *s = 0.0;
    return kRegressionDegenerate;
  }
  *b = (dn * sxy - sx * sy) / d;
  *a = (sy - *b * sx) / dn;
  // For collinear points the residual sum is zero and may round just below.
  double rss = syy - sy * sy / dn - *b * (sxy - sx * sy / dn);
  if (rss < 0.0) rss = 0.0;
  *s = std::sqrt(rss / (dn - 2));
  return kRegressionOk;
}
