// The eight state records of a Vantor run. They exist once per process
// (the objects declared at the end), are zero or blank before start-up, and
// are filled step by step by the run sequence; nothing frees or resets them.
// Members keep their record names and declared order. Arrays are indexed as
// the records define them: from 1 unless a lower bound is given, the first
// index running fastest (see farray.h), e.g. rmolecule.coord(i, iat).
//
// Units: coordinates in bohr (after input), distances squared in bohr^2,
// CPU times in seconds. Not thread-safe: one step uses them at a time.
#pragma once

#include "vantor/farray.h"
#include "vantor/fixed_text.h"
#include "vantor/parameter.h"

namespace vantor {

// Real molecule data.
struct RMolecule {
  FArray2<double, 1, 3, 1, MXATM> coord;  // x, y, z of each atom, bohr
  double bohrang = 0;                     // bohr per Angstrom
  FArray1<double, 1, MXGTF> ccoef;        // contraction coefficient of each primitive
  FArray1<double, 1, MXATM> zatom;        // atomic number Z of each atom
  double occone = 0;                      // occupation of one occupied spin orbital
  FArray2<double, 1, MXAO, 1, 4> occ;     // MO occupations: alpha I, beta I, alpha II, beta II
  FArray1<double, 1, MXATM> qsoc;         // spin-orbit charge of each atom
  double fsc = 0;                         // fine-structure constant
  double hartcm = 0;                      // hartree to cm-1
  FArray1<double, 1, MXATM> zfac;         // factor on Z from each geometry record
  FArray2<double, 1, MXAO, 1, 2> occr;    // spatial-orbital occupations of states I and II
  double debye = 0;                       // atomic units to Debye
  double unitf = 0;                       // geometry unit factor: 1.0 or bohrang
};

// Real working data.
struct RMoleculeD {
  FArray1<double, 1, MXGTF> expo;                // exponent of each primitive, times scale^2
  FArray2<double, 1, MXATM, 1, MXATM> dist2;     // squared interatomic distances, bohr^2
  double thrpair = 0;                            // primitive-pair screening threshold
  double thrtwo = 0;                             // second screening threshold
  FArray1<double, 1, 3> vab;                     // A - B of the current shell pair
  FArray1<double, 1, 3> vcd;                     // C - D of the second pair of a quartet
  FArray1<double, 1, 3> vac;                     // spin-orbit: A - C; moments: A
  FArray1<double, 1, 3> vbc;                     // spin-orbit: B - C; moments: B
  double ab2 = 0;                                // |A - B|^2 of the current pair
  double cd2 = 0;                                // |C - D|^2 of the current second pair
  FArray1<double, 1, MXAO> aonorm;               // normalisation factor of each Cartesian AO
  FArray1<double, 1, 3> cena, cenb, cenc, cend;  // centres of the current two-electron quartet
  FArray1<double, 1, 3> soc2cm;                  // two-electron coupling x, y, z, cm-1
  double deta = 0;                               // overlap determinant of the alpha sets
  double detb = 0;                               // overlap determinant of the beta sets
  FArray1<double, 1, 3> soc2au;                  // two-electron coupling, atomic units
  double cpumin = 0;                             // CPU-time floor, s
  double cputot = 0;                             // process CPU time at the last cputime call, s
  FArray1<double, 1, 3> soc1cm;                  // one-electron coupling, cm-1
  FArray1<double, 1, 3> soc1au;                  // one-electron coupling, atomic units
};

// Integer state scalars.
struct IMolecule {
  int natin = 0;            // atoms read so far; after input, the number of atoms
  int ngtf = 0;             // primitives stored so far
  int icharge = 0;          // molecular charge (no input sets it)
  int mult1 = 0;            // multiplicity of state I
  int mult2 = 0;            // multiplicity of state II
  FArray1<int, 1, 4> nocc;  // occupied-orbital count of each spin set
  FArray1<int, 1, 4> lumo;  // LUMO number of each set
  FArray1<int, 1, 4> homo;  // HOMO number of each set
  int isdisc = 0;           // spin-discoincidence selector
  int mosrc = 0;            // MO files: 1 Gaussian, 2 deMon, 3 Turbomole
  int method = 0;           // method choice 1 (GOR) or 2 (MAL)
};

// Integer basis bookkeeping.
struct IMoleculeD {
  FArray1<int, 1, MXSH> shatom;         // atom that carries each shell
  FArray1<int, 1, MXSH> shl;            // angular momentum of each shell, 0..3
  FArray1<int, 1, MXSH> shnpr;          // primitives of each shell
  int nao = 0;                          // Cartesian AOs
  FArray3<int, 0, 3, 0, 3, 0, 3> ipt;   // running number 1..20 of component (lx, ly, lz)
  int ncmax = 0;                        // (Lmax+1)(Lmax+2)/2
  int natom = 0;                        // atoms
  FArray3<int, 0, 3, 0, 3, 0, 3> iptl;  // number of (lx, ly, lz) within its shell
  int nshell = 0;                       // shells
  FArray1<int, 1, MXSH> shpr1;          // first primitive of each shell
  FArray1<int, 1, MXATM> atsh1;         // first shell of each atom
  FArray1<int, 1, MXSH> shpr2;          // last primitive of each shell
  FArray1<int, 1, MXATM> atsh2;         // last shell of each atom
  FArray1<int, 1, MXSH> shao2;          // last Cartesian AO of each shell
  FArray1<int, 1, MXSH> shao1;          // first Cartesian AO of each shell
  int nelec = 0;                        // electrons
  FArray1<int, 1, MXSH> shsp1;          // first spherical AO of each shell
  FArray1<int, 1, MXSH> shsp2;          // last spherical AO of each shell
  int nsph = 0;                         // spherical AOs
  int mord = 0;                         // highest multipole order, 0..3
};

// Logical switches.
struct LMolecule {
  bool luks = false;    // MOs are unrestricted
  bool lrks = false;    // MOs are restricted
  bool lsph = false;    // MO coefficients over spherical AOs
  bool lamaj1 = false;  // state I: alpha takes the larger electron count
  bool lamaj2 = false;  // the same for state II
  bool ltwo = false;    // two-electron part requested
  bool lgs = false;     // Gram-Schmidt orthogonalisation of the MOs
  bool lalt = false;    // alternative orbital order of the MO sets
  bool lnob = false;    // no biorthogonalisation
  bool ltdb = false;    // contraction coefficients taken as given
};

// Character data.
struct CMolecule {
  FArray1<FixedText<2>, 1, MXATM> atsym;    // element symbol of each atom, as read
  FixedText<4> qmode;                       // charge mode "ATOM" or "ZEFF"
  FArray1<FixedText<6>, 1, MXAO> aolabc;    // label of each Cartesian AO
  FArray1<FixedText<3>, 1, MXCOMP> momlab;  // moment component labels; entry 1 blank
  FArray1<FixedText<6>, 1, MXAO> aolabs;    // label of each spherical AO
};

// Mathematical tables, built once at start-up.
struct RMath {
  FArray1<double, -1, 61> dfac;         // (-1)!! .. 61!!
  FArray1<double, 0, 30> fact;          // 0! .. 30!
  FArray2<double, 1, 120, 0, 19> boys;  // F_m(0.1 i), i = 1..120, m = 0..19
  double pi = 0;
  FArray2<double, 1, 3, 1, 3> ident;                   // 3x3 identity
  FArray3<double, 1, MXSPH, 1, MXCART, 0, MXL> sphtr;  // (spherical, Cartesian, L)
};

// File names of the logical units.
struct CFileIO {
  FArray1<FixedText<10>, 1, NUNITS> fname;  // name of unit u; 11..13 the scratch files
};

extern RMolecule rmolecule;
extern RMoleculeD rmoleculed;
extern IMolecule imolecule;
extern IMoleculeD imoleculed;
extern LMolecule lmolecule;
extern CMolecule cmolecule;
extern RMath rmath;
extern CFileIO cfileio;

}  // namespace vantor
