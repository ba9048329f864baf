// Basis file and basis tables: which block serves which atom, shells and
// ranges, normalisation against independent integrals and the reference
// overlap, labels, the report with d and f shells, and every failure.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "vantor/basis_tables.h"
#include "vantor/labels.h"
#include "vantor/normalisation.h"
#include "vantor/readbas.h"
#include "vantor/readinp.h"
#include "vantor/records.h"
#include "vantor_fixture.h"

namespace {

using namespace vantor;
using vantor_test::InProcess;
using vantor_test::RunDir;

// Reads geometry and basis and builds the tables as the run sequence does.
void build_tables() {
  // The order matters: readbas looks for a basis block for the atoms that readinp has stored, and
  // the steps after it work on the shells it has read. An InProcess with the input must exist
  // before this is called.
  readinp();
  readbas();
  shellop();
  finnel();
  genop();
  norgtf();
  norsto();
  orbsym();
  momesym();
}

// One s block whose exponent marks it.
std::string s_block(const std::string& header, double exponent) {
  // The scale factor 1.0 leaves the exponent as written, and std::to_string prints small whole
  // numbers such as 3 as 3.000000, so the marker reads back exactly and can be compared with ==.
  return header + "\nS 1 1.0\n " + std::to_string(exponent) + " 1.0\n****\n";
}

// The exponent of the first primitive of each atom.
std::vector<double> first_exponents() {
  std::vector<double> e;
  // Goes from atom to its first shell, to that shell's first primitive, to the exponent; all of
  // these tables count from 1.
  for (int a = 1; a <= imoleculed.natom; ++a) e.push_back(rmoleculed.expo(imoleculed.shpr1(imoleculed.atsh1(a))));
  return e;
}

TEST(VantorBasis, HeaderSelection) {
  struct Case {
    const char* name;
    const char* geometry;
    std::string basis;
    std::vector<double> exponents;  // of atoms 1, 2, ...
  };
  // The expected exponents tell which block served each atom. In the second case "2 0" names atom
  // 2 and gives it exponent 3, while atom 1 is not in that list and takes the later C block with
  // exponent 2.
  const Case cases[] = {
      {"symbol in any case, first block wins",
       "C 0 0 0 1\nC 0 0 1 1\nEND\n",
       s_block("c 0", 1) + s_block("C 0", 2),
       {1, 1}},
      {"earlier number list beats later symbol block",
       "C 0 0 0 1\nC 0 0 1 1\nEND\n",
       s_block("2 0", 3) + s_block("C 0", 2),
       {2, 3}},
      {"number list of every atom", "O 0 0 0 1\nH 0 0 1 1\nH 0 1 0 1\nEND\n", s_block("1 2 3 0", 5), {5, 5, 5}},
      {"record with a dot is no header", "C 0 0 0 1\nEND\n", s_block("C 1.0", 1) + s_block("C", 2), {2}},
      {"tab inside a symbol header makes one word", "C 0 0 0 1\nEND\n", s_block("C\t0", 1) + s_block("C", 2), {2}},
      {"tab inside a number list separates", "C 0 0 0 1\nEND\n", s_block("1\t0", 4), {4}},
      {"asterisks never match, comments skipped", "C 0 0 0 1\nEND\n", "****\n#C 0\n" + s_block("C 0", 6), {6}},
      {"symbol among other words", "Cl 0 0 0 1\nEND\n", s_block("Na cl 0", 7), {7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case sets up its own input before the tables are built again, so no case depends on the
    // atoms or shells of the one before.
    InProcess io(c.geometry, c.basis);
    build_tables();
    EXPECT_EQ(first_exponents(), c.exponents);
  }
}

TEST(VantorBasis, ShellsRangesAndScale) {
  InProcess io("O 0 0 0 1\nH 0 0 1 1\nEND\n",
               "O 0\nSP 3 2.0\n 1.0 0.1 0.2\n 2.0 0.3 0.4\n 3.0 0.5 0.6\n****\n"
               "H 0\nD 2 1.0\n 0.5 1.0\n 0.25 1.0\nF 1 1.0\n 0.7 1.0\nEND\n");
  // norgtf and norsto are left out on purpose of this sequence: the coefficients below are
  // compared with the numbers in the basis text, which normalisation would change.
  readinp();
  readbas();
  shellop();
  genop();
  // The SP block counts as two shells, s and p, each with its own copy of the three primitives: 3
  // + 3 + 2 + 1 = 9 primitives in 4 shells. Cartesian AOs are 1 + 3 + 6 + 10, spherical ones 1 + 3
  // + 5 + 7, and ncmax is the component count of the largest shell, f.
  EXPECT_EQ(imoleculed.nshell, 4);
  EXPECT_EQ(imolecule.ngtf, 9);
  EXPECT_EQ(imoleculed.nao, 4 + 6 + 10);
  EXPECT_EQ(imoleculed.nsph, 4 + 5 + 7);
  EXPECT_EQ(imoleculed.ncmax, 10);
  // The SP shell: s then p, p exponents repeat the scaled s exponents.
  const double expo[] = {4, 8, 12, 4, 8, 12, 0.5, 0.25, 0.7};
  // Exponents are multiplied by the square of the scale, so 1, 2, 3 with scale 2.0 are stored as
  // 4, 8, 12. Coefficients are not scaled; the first coefficient column of the SP block goes to s
  // and the second to p.
  const double coef[] = {0.1, 0.3, 0.5, 0.2, 0.4, 0.6, 1, 1, 1};
  for (int p = 1; p <= 9; ++p) {
    EXPECT_EQ(rmoleculed.expo(p), expo[p - 1]) << p;
    EXPECT_EQ(rmolecule.ccoef(p), coef[p - 1]) << p;
  }
  // Ranges are inclusive and count from 1, and each shell starts where the previous one ended. The
  // d shell has six Cartesian AOs, 5 to 10, but five spherical ones, 5 to 9, so from the f shell
  // on the two numberings drift apart: it starts at AO 11 and at spherical function 10.
  struct Shell {
    int atom, l, pr1, pr2, ao1, ao2, sp1, sp2;
  };
  const Shell want[] = {
      {1, 0, 1, 3, 1, 1, 1, 1}, {1, 1, 4, 6, 2, 4, 2, 4}, {2, 2, 7, 8, 5, 10, 5, 9}, {2, 3, 9, 9, 11, 20, 10, 16}};
  for (int k = 1; k <= 4; ++k) {
    const Shell& w = want[k - 1];
    EXPECT_EQ(imoleculed.shatom(k), w.atom);
    EXPECT_EQ(imoleculed.shl(k), w.l);
    EXPECT_EQ(imoleculed.shpr1(k), w.pr1);
    EXPECT_EQ(imoleculed.shpr2(k), w.pr2);
    EXPECT_EQ(imoleculed.shao1(k), w.ao1);
    EXPECT_EQ(imoleculed.shao2(k), w.ao2);
    EXPECT_EQ(imoleculed.shsp1(k), w.sp1);
    EXPECT_EQ(imoleculed.shsp2(k), w.sp2);
  }
  EXPECT_EQ(imoleculed.atsh1(1), 1);
  EXPECT_EQ(imoleculed.atsh2(1), 2);
  EXPECT_EQ(imoleculed.atsh1(2), 3);
  EXPECT_EQ(imoleculed.atsh2(2), 4);
}

TEST(VantorBasis, ComponentNumbering) {
  InProcess io("C 0 0 0 1\nEND\n");
  // f: xxx xxy xxz xyy xyz xzz yyy yyz yzz zzz
  const int f[10][3] = {{3, 0, 0}, {2, 1, 0}, {2, 0, 1}, {1, 2, 0}, {1, 1, 1},
                        {1, 0, 2}, {0, 3, 0}, {0, 2, 1}, {0, 1, 2}, {0, 0, 3}};
  for (int c = 0; c < 10; ++c) {
    // ipt numbers the components of all shell types in one run, s at 1, p from 2, d from 5 and f
    // from 11, while iptl starts again at 1 within each type.
    EXPECT_EQ(imoleculed.ipt(f[c][0], f[c][1], f[c][2]), 11 + c);
    EXPECT_EQ(imoleculed.iptl(f[c][0], f[c][1], f[c][2]), 1 + c);
  }
  EXPECT_EQ(imoleculed.ipt(0, 0, 0), 1);
  EXPECT_EQ(imoleculed.ipt(0, 1, 0), 3);
  // xy is the second d component, hence 5 + 1 = 6.
  EXPECT_EQ(imoleculed.ipt(1, 1, 0), 6);
  EXPECT_EQ(imoleculed.iptl(0, 1, 1), 5);
  // Powers that add up to more than 3 belong to no shell type in the table and give 0.
  EXPECT_EQ(imoleculed.ipt(3, 1, 0), 0);
}

// Overlap of two Cartesian Gaussians on one centre, coordinate by
// coordinate: int x^n exp(-p x^2) dx = (n-1)!! / (2p)^(n/2) sqrt(pi/p).
long double one_centre(const int a[3], const int b[3], long double p) {
  long double s = 1.0L;
  for (int d = 0; d < 3; ++d) {
    const int n = a[d] + b[d];
    // An odd power of one coordinate integrates to zero over the whole line, so the product
    // vanishes. It also keeps n / 2 below an exact halving.
    if (n % 2) return 0.0L;
    long double dfac = 1.0L;
    // Builds (n-1)!!: n = 4 starts at k = 3 and gives 3, while n = 0 and n = 2 skip the loop and
    // keep 1.
    for (int k = n - 1; k > 1; k -= 2) dfac *= k;
    s *= dfac / std::pow(2 * p, n / 2) * std::sqrt(3.14159265358979323846L / p);
  }
  return s;
}

// Overlap of AOs i and j of the same atom from the tables.
long double ao_overlap(int i, int j) {
  // Returns the first shell whose last AO is not below ao. The AO must lie within the basis, since
  // the scan has no other end.
  auto shell_of = [](int ao) {
    int k = 1;
    while (imoleculed.shao2(k) < ao) ++k;
    return k;
  };
  // Turns a component number c, counted from 1, back into its powers by walking the shell's order,
  // lx descending and then ly. For l = 2 and c = 4 the walk passes xx, xy and xz, c reaches 0 at
  // yy, and out becomes (0, 2, 0).
  auto powers = [](int l, int c, int out[3]) {
    for (int lx = l; lx >= 0; --lx)
      for (int ly = l - lx; ly >= 0; --ly)
        if (--c == 0) {
          out[0] = lx, out[1] = ly, out[2] = l - lx - ly;
          return;
        }
  };
  // The centres are never compared, so callers have to pass AOs of one atom; otherwise the result
  // is not their overlap.
  const int ki = shell_of(i), kj = shell_of(j);
  int a[3], b[3];
  powers(imoleculed.shl(ki), i - imoleculed.shao1(ki) + 1, a);
  powers(imoleculed.shl(kj), j - imoleculed.shao1(kj) + 1, b);
  long double s = 0.0L;
  // On one centre the product of two Gaussians is again a Gaussian with the summed exponent, so
  // each primitive pair needs a single call with p + q. The AO norms do not depend on the
  // primitives and are applied once at the end.
  for (int p = imoleculed.shpr1(ki); p <= imoleculed.shpr2(ki); ++p)
    for (int q = imoleculed.shpr1(kj); q <= imoleculed.shpr2(kj); ++q)
      s += (long double)rmolecule.ccoef(p) * rmolecule.ccoef(q) *
           one_centre(a, b, (long double)rmoleculed.expo(p) + rmoleculed.expo(q));
  return s * rmoleculed.aonorm(i) * rmoleculed.aonorm(j);
}

// Water 6-31G**: every same-atom AO overlap, the diagonal in particular,
// against the reference overlap matrix; labels against its AO list.
TEST(VantorBasis, WaterNormalisationAndLabelsAgainstReference) {
  InProcess io(vantor_test::data_file("water/vantor.inp"), vantor_test::data_file("water/vantor_basis"));
  build_tables();
  const int n = imoleculed.nao;
  // A fatal check, because n sizes the matrix read below and bounds the loops over it.
  ASSERT_EQ(n, 25);
  EXPECT_EQ(imoleculed.nsph, 24);
  EXPECT_EQ(imoleculed.nelec, 10);
  std::istringstream file(vantor_test::data_file("water/expected/expected_vantor_overlap.dat"));
  std::string title;
  // The overlap file opens with a title line, which has to be skipped before the n * n numbers.
  std::getline(file, title);
  std::vector<double> s(n * n);
  for (double& v : s) ASSERT_TRUE(file >> v);
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) {
      // The lambda is called on the spot: it finds the shell that holds AO i, and shatom turns
      // that shell into its atom.
      const int ai = imoleculed.shatom([&] {
        int k = 1;
        while (imoleculed.shao2(k) < i) ++k;
        return k;
      }());
      const int aj = imoleculed.shatom([&] {
        int k = 1;
        while (imoleculed.shao2(k) < j) ++k;
        return k;
      }());
      // ao_overlap holds for one centre only, so pairs on different atoms are left out.
      if (ai != aj) continue;
      EXPECT_NEAR(double(ao_overlap(i, j)), s[(j - 1) * n + (i - 1)], 1e-9) << i << " " << j;
    }
  std::istringstream list(vantor_test::data_file("water/expected/ao_list.txt"));
  std::getline(list, title);
  for (int i = 1; i <= n; ++i) {
    int ao, atom, shell, l;
    std::string label;
    ASSERT_TRUE(list >> ao >> atom >> shell >> l >> label);
    // The stored label is padded with blanks to a fixed width, while >> reads the reference label
    // without them; trimming makes the two comparable.
    EXPECT_EQ(cmolecule.aolabc(i).trimmed(), label) << i;
    const int k = [&] {
      int k = 1;
      while (imoleculed.shao2(k) < i) ++k;
      return k;
    }();
    EXPECT_EQ(k, shell);
    EXPECT_EQ(imoleculed.shatom(k), atom);
    EXPECT_EQ(imoleculed.shl(k), l);
  }
}

TEST(VantorBasis, DAndFShellsNormalisedAndLabelled) {
  // The f shell has scale 1.5, so its stored exponents are 0.9 * 2.25 = 2.025 and 0.2 * 2.25 =
  // 0.45. The normalisation has to use these and not the numbers in the text.
  InProcess io("Fe 0 0 0 1\nEND\n",
               "Fe 0\nS 1 1.0\n 2.5 1.0\nD 2 1.0\n 1.3 0.6\n 0.4 0.5\nF 2 1.5\n 0.9 0.3\n 0.2 0.8\nEND\n");
  build_tables();
  // A single s primitive: coefficient (2a/pi)^(3/4), aonorm 1.
  EXPECT_NEAR(rmolecule.ccoef(1), std::pow(2 * 2.5 / M_PI, 0.75), 1e-15);
  EXPECT_NEAR(rmoleculed.aonorm(1), 1.0, 1e-15);
  // This covers all 1 + 6 + 10 = 17 AOs, mixed ones such as xy and xyz included, which need
  // another norm than xx or xxx.
  for (int i = 1; i <= imoleculed.nao; ++i) EXPECT_NEAR(double(ao_overlap(i, i)), 1.0, 1e-14) << i;
  // AOs 2 and 5 are the first and fourth d components. The integral of x^2 y^2 carries 1!! * 1!! =
  // 1 where that of x^4 carries 3!! = 3, so after normalisation their overlap is 1/3, whatever the
  // exponents.
  EXPECT_NEAR(double(ao_overlap(2, 5)), 1.0 / 3.0, 1e-14);  // DXX with DYY
  // Cartesian labels follow the AO numbers: f starts at 1 + 6 + 1 = 8, and xyz is its fifth
  // component, 12.
  EXPECT_EQ(cmolecule.aolabc(8).str(), "FXXX  ");
  EXPECT_EQ(cmolecule.aolabc(12).str(), "FXYZ  ");
  // Spherical labels have their own numbering, with m ascending from -l: d takes 2 to 6, so m = 0
  // is 4, and f takes 7 to 13, so m = 0 is 10.
  EXPECT_EQ(cmolecule.aolabs(2).str(), "d-2   ");
  EXPECT_EQ(cmolecule.aolabs(4).str(), "d 0   ");
  EXPECT_EQ(cmolecule.aolabs(10).str(), "f 0   ");
  EXPECT_EQ(cmolecule.aolabs(13).str(), "f+3   ");
  // Moment labels follow the same order as ipt: 1 is the blank label of power zero, 2 to 4 are
  // first powers, and the last third power, ZZZ, is 20.
  EXPECT_EQ(cmolecule.momlab(1).str(), "   ");
  EXPECT_EQ(cmolecule.momlab(2).str(), "X  ");
  EXPECT_EQ(cmolecule.momlab(20).str(), "ZZZ");
}

TEST(VantorBasis, TdbKeepsCoefficientsAndUnitNorms) {
  InProcess io("TDB\nC 0 0 0 1\nEND\n", "C 0\nP 2 1.0\n 1.5 0.25\n 0.5 0.75\nEND\n");
  build_tables();
  EXPECT_EQ(rmolecule.ccoef(1), 0.25);
  EXPECT_EQ(rmolecule.ccoef(2), 0.75);
  // The molecule has three AOs, yet the norms must be 1 up to MXAO. Steps of 999 sample the table
  // at 1, 1000, 1999 and so on.
  for (int i = 1; i <= MXAO; i += 999) EXPECT_EQ(rmoleculed.aonorm(i), 1.0);
}

// The report with d and f shells: counts and the basis section.
TEST(VantorBasis, ReportWithDAndFShells) {
  RunDir run("ANG\nCu 0 0 0 1\nH 0 0 1.5 1\nEND\n",
             "Cu 0\nD 2 1.0\n 1.3 0.6\n 0.4 0.5\nF 1 1.0\n 0.9 1.0\n****\nH 0\nS 1 1.0\n 0.5 1.0\nEND\n");
  // This runs the whole program, so the report is checked as a user would see it and not through
  // the records.
  const auto r = run.run();
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string report = run.report();
  EXPECT_EQ(vantor_test::lines_from(report, " GEOMETRY IN BOHR", 6),
            " GEOMETRY IN BOHR\n\n ATOM          X           Y           Z      Z_A   Z_eff\n\n"
            "  CU       0.000000    0.000000    0.000000  29.0  29.000\n"
            "  H        0.000000    0.000000    2.834589   1.0   1.000\n");
  // The count printed as STOs is the Cartesian one, 6 + 10 + 1 = 17; the primitives are 2 + 1 + 1
  // = 4.
  EXPECT_EQ(vantor_test::lines_from(report, " NUMBER OF ATOMS                  =      2", 4),
            " NUMBER OF ATOMS                  =      2\n NUMBER OF SHELLS                 =      3\n"
            " NUMBER OF GTFs                   =      4\n NUMBER OF STOs                   =     17\n");
  // Each shell line gives atom, l, number of primitives and number of Cartesian components. The
  // coefficients appear as typed in the basis text, not normalised.
  EXPECT_EQ(vantor_test::lines_from(report, " BASIS SET", 12),
            " BASIS SET\n\n CU\n     1    2    2    6\n"
            "             1.300000000         0.600000000\n             0.400000000         0.500000000\n"
            "     1    3    1   10\n             0.900000000         1.000000000\n"
            " H \n     2    0    1    1\n             0.500000000         1.000000000\n\n");
}

TEST(VantorBasis, FailuresReportTheirMessage) {
  const std::string kBadExponent = "AN EXPONENT THAT IS NOT POSITIVE AND FINITE TIMES THE SQUARED SCALE\n";
  const std::string kBadScale = "A SCALE FACTOR THAT GIVES NO POSITIVE FINITE SQUARE\n";
  auto many = [](const char* shell, int count) {
    std::string b = "H 0\n";
    for (int k = 0; k < count; ++k) b += shell;
    return b + "END\n";
  };
  struct Case {
    const char* name;
    std::string basis;
    // The text the report must end with: the message has to be the last thing written, with
    // nothing after it.
    std::string tail;
  };
  const Case cases[] = {
      {"blank record before the header", "\nH 0\nS 1 1.0\n 1.0 1.0\nEND\n",
       "\n READBAS: CANNOT FIND BASIS SET FOR THE ELEMENT H  (SEARCH ENDED AT LINE 1 OF vantor_basis)\n"},
      {"END before the header", "C 0\nS 1 1.0\n 1.0 1.0\nEND\nH 0\nS 1 1.0\n 1.0 1.0\nEND\n",
       "\n READBAS: CANNOT FIND BASIS SET FOR THE ELEMENT H  (SEARCH ENDED AT LINE 4 OF vantor_basis)\n"},
      {"number list without its 0", "# numbers\n1 2\nS 1 1.0\n 1.0 1.0\nEND\n",
       "\n FINELE: ERROR READING BASIS SET INPUT LINE    2 OF vantor_basis: A LIST OF ATOM NUMBERS WITHOUT ITS "
       "CLOSING 0\n"},
      {"primitive not a number", "H 0\nS 2 1.0\n 1.0 1.0\n 2.0 x\nEND\n",
       "\n READSHGF: ERROR READING BASIS SET INPUT LINE    4 OF vantor_basis: bad real 'x' for item 2\n"},
      {"shell header not a number", "H 0\nS x 1.0\n 1.0 1.0\nEND\n",
       "\n READSHGF: ERROR READING BASIS SET INPUT LINE    2 OF vantor_basis: bad integer 'x' for item 2\n"},
      {"shell without primitives", "H 0\nS 0 1.0\nEND\n",
       "\n READSHGF: ERROR READING BASIS SET INPUT LINE    2 OF vantor_basis: A SHELL OF 0 PRIMITIVES\n"},
      // Stored exponents must be positive and finite, scale applied (TDB
      // would take them to the integrals as they are).
      {"negative exponent", "H 0\nS 2 1.0\n 1.0 1.0\n -2.0 1.0\nEND\n",
       "\n READSHGF: ERROR READING BASIS SET INPUT LINE    4 OF vantor_basis: " + kBadExponent},
      {"zero exponent of SP", "H 0\nSP 1 1.0\n 0.0 1.0 1.0\nEND\n",
       "\n READSHGF: ERROR READING BASIS SET INPUT LINE    3 OF vantor_basis: " + kBadExponent},
      {"zero scale", "H 0\nS 1 0.0\n 1.0 1.0\nEND\n",
       "\n READSHGF: ERROR READING BASIS SET INPUT LINE    2 OF vantor_basis: " + kBadScale},
      {"scale squared beyond a double", "H 0\nS 1 1e200\n 1.0 1.0\nEND\n",
       "\n READSHGF: ERROR READING BASIS SET INPUT LINE    2 OF vantor_basis: " + kBadScale},
      {"exponent times scale squared beyond a double", "H 0\nS 1 1e100\n 1e200 1.0\nEND\n",
       "\n READSHGF: ERROR READING BASIS SET INPUT LINE    3 OF vantor_basis: " + kBadExponent},
      {"shell type L", "H 0\nL 1 1.0\n 1.0 1.0\nEND\n",
       "\n MAXIMUM L QUANTUM NUMBER FOR ORBITAL BASIS CANNOT BE LARGER THAN 3 (LINE 2 OF vantor_basis)\n"},
      {"zero contraction", "# a comment\nH 0\nS 2 1.0\n 1.0 0.0\n 2.0 0.0\nEND\n",
       "\n NORSTO: SHELL    1 OF ATOM    1 HAS NO POSITIVE NORM (LINE 3 OF vantor_basis)\n"},
      {"too many shells", many("S 1 1.0\n 1.0 1.0\n", 1001),
       "\n NUMBER OF SHELLS EXCEEDED. (LINE 2002 OF vantor_basis)\n INCREASE THE PARAMETER MXSH IN parameter AND\n"
       " RECOMPILE AGAIN\n"},
      {"SP primitives beyond the limit, counted without overflow", "H 0\nSP 2000000000 1.0\n 1.0 1.0 1.0\nEND\n",
       "\n NUMBER OF GTFs EXCEEDED. (LINE 2 OF vantor_basis)\n INCREASE THE PARAMETER MXGTF IN parameter AND\n"
       " RECOMPILE AGAIN\n"},
      {"too many AOs within the shell limit", many("D 1 1.0\n 1.0 1.0\n", 834),
       "\n NUMBER OF AOs EXCEEDED. (LINE 1668 OF vantor_basis)\n INCREASE THE PARAMETER MXAO IN parameter AND\n"
       " RECOMPILE AGAIN\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A failure ends the program with status 1, so each case runs in a directory and run of its
    // own.
    RunDir run("H 0 0 0 1\nEND\n", c.basis.c_str());
    const auto r = run.run();
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.status, 1) << r.err;
    const std::string report = run.report();
    // Must be fatal: with a report shorter than the tail, the unsigned subtraction in the next
    // check would wrap around.
    ASSERT_GE(report.size(), c.tail.size());
    EXPECT_EQ(report.substr(report.size() - c.tail.size()), c.tail);
  }
  // More than MXGTF primitives: six shells of 900.
  std::string shell = "S 900 1.0\n";
  for (int p = 0; p < 900; ++p) shell += " 1.0 1.0\n";
  RunDir run("H 0 0 0 1\nEND\n", many(shell.c_str(), 6).c_str());
  EXPECT_EQ(run.run().status, 1);
  const std::string tail =
      "\n NUMBER OF GTFs EXCEEDED. (LINE 4507 OF vantor_basis)\n INCREASE THE PARAMETER MXGTF IN parameter AND\n"
      " RECOMPILE AGAIN\n";
  const std::string report = run.report();
  EXPECT_EQ(report.substr(report.size() - tail.size()), tail);
}

}  // namespace
