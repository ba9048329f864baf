// Range and numbering tables of the basis, built from the shell tables that
// the basis reader fills.
//
// Cartesian components of a shell of angular momentum L run with lx
// descending, then ly descending: s; x y z; xx xy xz yy yz zz; xxx xxy xxz
// xyy xyz xzz yyy yyz yzz zzz. `pointer` numbers them over s, p, d, f
// together (ipt, 1..20) and within their shell (iptl, 1..(L+1)(L+2)/2);
// entries with lx+ly+lz > 3 stay 0.
//
// `genop`: first and last primitive (shpr1, shpr2) and Cartesian AO
// (shao1, shao2) of each shell, first and last shell of each atom (atsh1,
// atsh2), and ncmax = (Lmax+1)(Lmax+2)/2. Worked example: an SP shell on
// atom 1 and a d shell on atom 2 give shells 1 (s, AO 1), 2 (p, AOs 2-4),
// 3 (d, AOs 5-10).
// `shellop`: first and last spherical AO (shsp1, shsp2; 2L+1 per shell) and
// nsph.
// `finnel`: nelec = sum of int(zatom) - icharge; thrpair = thrtwo = 1e-10.
#pragma once

namespace vantor {

// (L+1)(L+2)/2
inline constexpr int cartesian_count(int l) { return (l + 1) * (l + 2) / 2; }

void pointer();
void genop();
void shellop();
void finnel();

}  // namespace vantor
