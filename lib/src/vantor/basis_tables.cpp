/*
 * Each routine makes one pass with running counters and leaves its result in the shared records.
 * `genop` and `shellop` read the shell tables, so those and nshell must be set first.
 */
#include "vantor/basis_tables.h"

#include "vantor/records.h"

namespace vantor {

void pointer() {
  int running = 0;
  for (int l = 0; l <= MXL; ++l) {
    int within = 0;
    for (int lx = l; lx >= 0; --lx)
      for (int ly = l - lx; ly >= 0; --ly) {
        const int lz = l - lx - ly;
        // Both counters step before they are stored, so numbering starts at 1: xy gets 6 in ipt
        // and 2 in iptl.
        imoleculed.ipt(lx, ly, lz) = ++running;
        imoleculed.iptl(lx, ly, lz) = ++within;
      }
  }
}

void genop() {
  auto& d = imoleculed;
  d.shpr1.fill(0);
  d.shpr2.fill(0);
  d.shao1.fill(0);
  d.shao2.fill(0);
  d.atsh1.fill(0);
  d.atsh2.fill(0);
  int lmax = 0;
  for (int k = 1; k <= d.nshell; ++k) {
    d.shpr1(k) = k == 1 ? 1 : d.shpr2(k - 1) + 1;
    d.shpr2(k) = d.shpr1(k) + d.shnpr(k) - 1;
    const int a = d.shatom(k);
    // Zero means the atom has no shell yet, hence the clearing above; shells must come grouped by
    // ascending atom.
    if (d.atsh1(a) == 0) d.atsh1(a) = a == 1 ? 1 : d.atsh2(a - 1) + 1;
    d.atsh2(a) = k;
    d.shao1(k) = k == 1 ? 1 : d.shao2(k - 1) + 1;
    d.shao2(k) = d.shao1(k) + cartesian_count(d.shl(k)) - 1;
    if (d.shl(k) > lmax) lmax = d.shl(k);
  }
  d.ncmax = cartesian_count(lmax);
}

void shellop() {
  auto& d = imoleculed;
  d.nsph = 0;
  for (int k = 1; k <= d.nshell; ++k) {
    d.shsp1(k) = d.nsph + 1;
    d.nsph += 2 * d.shl(k) + 1;
    d.shsp2(k) = d.nsph;
  }
}

void finnel() {
  int n = 0;
  // Each charge is truncated before it is added.
  for (int iat = 1; iat <= imoleculed.natom; ++iat) n += int(rmolecule.zatom(iat));
  imoleculed.nelec = n - imolecule.icharge;
  rmoleculed.thrpair = 1.0e-10;
  rmoleculed.thrtwo = 1.0e-10;
}

}  // namespace vantor
