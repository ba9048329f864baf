/*
 * Assigns the shared state records in place, overwriting what they held, so it must run before
 * input is read into them.
 */
#include "vantor/initialize.h"

#include "vantor/records.h"

namespace vantor {

void initialize() {
  rmolecule.coord.fill(0.0);
  rmolecule.ccoef.fill(0.0);
  rmolecule.zatom.fill(0.0);
  imoleculed.shatom.fill(0);
  imoleculed.shl.fill(0);
  imoleculed.shnpr.fill(0);
  // `pointer` fills only entries with lx + ly + lz up to MXL; the rest keep this zero.
  imoleculed.ipt.fill(0);
  imoleculed.iptl.fill(0);
  rmath.sphtr.fill(0.0);

  imolecule.natin = 0;
  imolecule.ngtf = 0;
  imolecule.mult1 = 0;
  imolecule.mult2 = 0;
  imoleculed.nao = 0;
  imoleculed.natom = 0;
  imoleculed.nshell = 0;
  imoleculed.mord = 0;

  rmolecule.bohrang = 1.88972595820018;
  rmolecule.fsc = 0.007297352568;
  rmolecule.hartcm = 219474.6;
  rmolecule.debye = 2.54174780119995;
  rmolecule.unitf = 1.0;
  // `cputime` uses this as its floor, so it must be set before the first reading.
  rmoleculed.cpumin = 1.0e-14;
  rmoleculed.soc1cm.fill(0.0);
  rmoleculed.soc1au.fill(0.0);
  rmoleculed.soc2cm.fill(0.0);
  rmoleculed.soc2au.fill(0.0);

  // With this default `atomdata` takes zfac times Z as the charge.
  cmolecule.qmode = "ATOM";
  lmolecule.luks = false;
  lmolecule.lrks = true;
  lmolecule.lsph = true;
  lmolecule.ltwo = true;
  lmolecule.lgs = false;
  lmolecule.lalt = false;
  lmolecule.lnob = false;
  lmolecule.ltdb = false;
  imolecule.mosrc = 1;
  imolecule.method = 1;
}

}  // namespace vantor
