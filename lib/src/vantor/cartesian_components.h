// Cartesian components of Gaussian shells up to f, as the integral kernels
// see them: a component (lx, ly, lz) is the factor x^lx y^ly z^lz of
// (x - Ax)^lx (y - Ay)^ly (z - Az)^lz exp(-alpha |r - A|^2).
//
// Numbering (the same as ipt/iptl of the basis tables, which `pointer`
// fills): within one L, lx descending, then ly descending; the running
// number over s, p, d and f together is
//    1 s | 2 x  3 y  4 z | 5 xx  6 xy  7 xz  8 yy  9 yz  10 zz |
//   11 xxx 12 xxy 13 xxz 14 xyy 15 xyz 16 xzz 17 yyy 18 yyz 19 yzz 20 zzz
// Here the tables are indexed from 0 (running number - 1), so that a
// kernel's recurrence table is a plain C array. Worked example: xyz is
// index 14 (running 15), total 3, index 4 within its shell (iptl 5);
// lowering it in y gives xz, index 6 (running 7).
//
// All tables are compile-time constants; no state.
#pragma once

namespace vantor {

inline constexpr int kMaxL = 3;
inline constexpr int kComponents = 20;      // s, p, d, f together
inline constexpr int kShellComponents = 10; // f

struct CartComponent {
  int n[3];   // lx, ly, lz
  int total;  // lx + ly + lz
};

namespace detail {
struct CartTables {
  CartComponent comp[kComponents] = {};
  int first[kMaxL + 2] = {};        // index of the first component of L; first[L+1] ends L
  int lower[kComponents][3] = {};   // index of the component lowered by one in d, -1 when n[d] = 0
  int within[kComponents] = {};     // index within its shell, 0 .. (L+1)(L+2)/2 - 1
};

constexpr CartTables make_cart_tables() {
  CartTables t;
  int idx = 0;
  for (int l = 0; l <= kMaxL; ++l) {
    t.first[l] = idx;
    int w = 0;
    for (int lx = l; lx >= 0; --lx)
      for (int ly = l - lx; ly >= 0; --ly) {
        t.comp[idx] = CartComponent{{lx, ly, l - lx - ly}, l};
        t.within[idx] = w++;
        ++idx;
      }
  }
  t.first[kMaxL + 1] = idx;
  for (int i = 0; i < kComponents; ++i)
    for (int d = 0; d < 3; ++d) {
      t.lower[i][d] = -1;
      if (t.comp[i].n[d] == 0) continue;
      int m[3] = {t.comp[i].n[0], t.comp[i].n[1], t.comp[i].n[2]};
      --m[d];
      for (int j = 0; j < kComponents; ++j)
        if (t.comp[j].n[0] == m[0] && t.comp[j].n[1] == m[1] && t.comp[j].n[2] == m[2]) t.lower[i][d] = j;
    }
  return t;
}
}  // namespace detail

inline constexpr detail::CartTables kCart = detail::make_cart_tables();

// Number of components with total L' <= L: 1, 4, 10, 20.
constexpr int components_up_to(int l) { return kCart.first[l + 1]; }
// Components of one shell of angular momentum L: 1, 3, 6, 10.
constexpr int shell_components(int l) { return (l + 1) * (l + 2) / 2; }

// The highest-numbered direction (0 x, 1 y, 2 z) in which component i has a
// non-zero exponent: z before y before x. Undefined for s.
constexpr int top_direction(int i) {
  return kCart.comp[i].n[2] ? 2 : kCart.comp[i].n[1] ? 1 : 0;
}

}  // namespace vantor
