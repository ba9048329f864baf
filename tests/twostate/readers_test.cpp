// MO readers: the file layouts of the three programs, their AO orders, the
// conversion to Cartesian AOs and the refusals of files that do not fit.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "recio/recio.h"
#include "run_capture.h"
#include "temp_dir.h"
#include "twostate/ao_order.h"
#include "twostate/readmos.h"
#include "twostate/units.h"
#include "twostate_fixture.h"
#include "vantor/records.h"

using twostate::MoMatrix;
using namespace twostate_test;
using tavro_test::RunResult;

namespace {

// Occupations of at least nao entries, as the readers require.
const double kOcc[16] = {1, 1, 1};

struct Permutation {
  twostate::MoSource source;
  const char* coord;
  int l;
  std::vector<int> rows;  // program rows after reading file values 1..n
};

// Runs fn in a child in dir with the report open; returns what it left.
RunResult in_child(const tavro_test::TempDir& dir, const std::function<void()>& fn) {
  return tavro_test::run_in_child(
      [&] {
        open_report();
        fn();
      },
      dir.path());
}

std::string report_of(const tavro_test::TempDir& dir) { return tavro_test::read_file(dir.file("vantor.out")); }

}  // namespace

TEST(MoOrder, EveryTableRowMovesTheFilePositionsToProgramOrder) {
  using S = twostate::MoSource;
  const std::vector<Permutation> table = {
      {S::Gaussian, "SPHERICAL", 0, {1}},
      {S::Gaussian, "SPHERICAL", 1, {2, 3, 1}},
      {S::Gaussian, "SPHERICAL", 2, {5, 3, 1, 2, 4}},
      {S::Gaussian, "SPHERICAL", 3, {7, 5, 3, 1, 2, 4, 6}},
      {S::Gaussian, "CARTESIAN", 0, {1}},
      {S::Gaussian, "CARTESIAN", 1, {1, 2, 3}},
      {S::Gaussian, "CARTESIAN", 2, {1, 4, 5, 2, 6, 3}},
      {S::Turbomole, "SPHERICAL", 0, {1}},
      {S::Turbomole, "SPHERICAL", 1, {2, 3, 1}},
      {S::Turbomole, "SPHERICAL", 2, {4, 3, 1, 2, 5}},
  };
  for (const Permutation& p : table) {
    SCOPED_TRACE(std::string(p.coord) + " L=" + std::to_string(p.l) +
                 (p.source == S::Gaussian ? " Gaussian" : " Turbomole"));
    // An s shell in front, so that the shell does not start at row 1.
    set_basis({0, p.l});
    const int n = vantor::imoleculed.nao;
    const bool sph = std::string(p.coord) == "SPHERICAL";
    const int first = sph ? vantor::imoleculed.shsp1(2) : vantor::imoleculed.shao1(2);
    MoMatrix c(n);
    c(1, 1) = 100;
    for (std::size_t k = 0; k < p.rows.size(); ++k) c(first + int(k), 1) = double(k + 1);
    if (p.source == S::Gaussian)
      twostate::orbord(c, n, p.coord);
    else
      twostate::turbord(c, n, p.coord);
    EXPECT_EQ(c(1, 1), 100);
    for (std::size_t k = 0; k < p.rows.size(); ++k) EXPECT_EQ(c(first + int(k), 1), p.rows[k]) << "row " << k + 1;
  }
}

TEST(MoOrder, RefusedKindsStopWithTheirMessages) {
  struct Case {
    std::vector<int> shells;
    std::function<void(MoMatrix&)> call;
    const char* message;
  };
  const std::vector<Case> cases = {
      {{0, 3}, [](MoMatrix& c) { twostate::orbord(c, c.n(), "CARTESIAN"); },
       "F CARTESIAN CONVERSION AOs IS NOT AVAILABLE"},
      {{0, 3}, [](MoMatrix& c) { twostate::turbord(c, c.n(), "SPHERICAL"); },
       "F CARTESIAN CONVERSION AOs IS NOT AVAILABLE"},
      {{0, 1}, [](MoMatrix& c) { twostate::turbord(c, c.n(), "CARTESIAN"); },
       "CARTESIAN CONVERSION AOs IS NOT AVAILABLE"},
      {{0}, [](MoMatrix& c) { twostate::orbord(c, c.n(), "POLAR"); }, "ORBORD: UNKNOWN OPTION"},
      {{0}, [](MoMatrix& c) { twostate::turbord(c, c.n(), "POLAR"); }, "TURBORD: UNKNOWN OPTION"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.message);
    tavro_test::TempDir dir;
    const RunResult r = in_child(dir, [&] {
      set_basis(k.shells);
      MoMatrix c(vantor::imoleculed.nao);
      k.call(c);
    });
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, std::string(k.message) + "\n");
    EXPECT_NE(report_of(dir).find(std::string(" ") + k.message + "\n"), std::string::npos);
  }
}

namespace {

// A d-shell case: s, p, d on one atom, nsph 9, nao 10.
struct DShellCase {
  MoMatrix sph;  // program spherical order, 9 x 9 in a 10 x 10 matrix
  MoMatrix car;  // the same MOs over Cartesian AOs, program order
};

DShellCase d_shell_case() {
  set_basis({0, 1, 2});
  DShellCase k{MoMatrix(10), MoMatrix(10)};
  for (int j = 1; j <= 9; ++j)
    for (int i = 1; i <= 9; ++i) k.sph(i, j) = double((i * 7 + j * 3) % 11 - 5) / 8.0;
  // Cartesian d from real solid harmonics (m = -2..2 at rows 5..9):
  // xx = -d0/2 + (sqrt 3/2) d+2, xy = d-2, xz = d+1, yy = -d0/2 - (sqrt 3/2) d+2,
  // yz = d-1, zz = d0.
  const double h = std::sqrt(3.0) / 2;
  for (int j = 1; j <= 9; ++j) {
    // s; p: spherical y, z, x to Cartesian x, y, z.
    k.car(1, j) = k.sph(1, j);
    k.car(2, j) = k.sph(4, j);
    k.car(3, j) = k.sph(2, j);
    k.car(4, j) = k.sph(3, j);
    const double m2 = k.sph(5, j), m1 = k.sph(6, j), z = k.sph(7, j), p1 = k.sph(8, j), p2 = k.sph(9, j);
    k.car(5, j) = -z / 2 + h * p2;
    k.car(6, j) = m2;
    k.car(7, j) = p1;
    k.car(8, j) = -z / 2 - h * p2;
    k.car(9, j) = m1;
    k.car(10, j) = z;
  }
  return k;
}

// File values of one MO: file position q of a shell holds program position
// k with table[k] = q.
std::vector<double> file_order(const MoMatrix& c, int j, const std::vector<std::vector<int>>& shells,
                               const std::vector<int>& first) {
  std::vector<double> v;
  for (std::size_t s = 0; s < shells.size(); ++s) {
    std::vector<double> part(shells[s].size());
    for (std::size_t k = 0; k < shells[s].size(); ++k) part[std::size_t(shells[s][k] - 1)] = c(first[s] + int(k), j);
    v.insert(v.end(), part.begin(), part.end());
  }
  return v;
}

std::string listing_after(const std::string& listing, const std::string& heading) {
  const auto p = listing.rfind(heading);
  return p == std::string::npos ? std::string() : listing.substr(p);
}

void read_into(MoMatrix& c, int mosrc, const char* coord, const std::string& file, bool binary) {
  vantor::imolecule.mosrc = mosrc;
  recio::open(4, file, binary ? recio::OpenSpec::binary(recio::OpenStatus::Old) : recio::OpenSpec::text(recio::OpenStatus::Old));
  recio::open(7, "mos.lst", recio::OpenSpec::text(recio::OpenStatus::Replace));
  twostate::readmos(c, kOcc, "ALPHA", "FIRST", coord, 4);
  recio::close(4);
  recio::close(7);
}

}  // namespace

TEST(MoReaders, OneDShellCaseReadFromAllFourKindsGivesOneCartesianListing) {
  tavro_test::TempDir dir;
  tavro_test::ScopedChdir cd(dir.path());
  DShellCase k = d_shell_case();
  vantor::lmolecule.luks = false;
  vantor::lmolecule.lrks = true;

  std::vector<double> gs, gc, dm;
  std::string tm = "$scfmo    scfconv=7   format(4d20.14)\n#  comment\n#\n";
  for (int j = 1; j <= 9; ++j) {
    const auto v = file_order(k.sph, j, {{1}, {2, 3, 1}, {5, 3, 1, 2, 4}}, {1, 2, 5});
    gs.insert(gs.end(), v.begin(), v.end());
    const auto t = file_order(k.sph, j, {{1}, {2, 3, 1}, {4, 3, 1, 2, 5}}, {1, 2, 5});
    tm += "     " + std::to_string(j) + "  a      eigenvalue=-.50000000000000D+00   nsaos=9\n";
    for (std::size_t q = 0; q < t.size(); ++q) tm += turbomole_field(t[q]) + ((q % 4 == 3 || q + 1 == t.size()) ? "\n" : "");
  }
  tm += "$end\n";
  for (int j = 1; j <= 10; ++j) {
    const auto v = file_order(k.car, j, {{1}, {1, 2, 3}, {1, 4, 5, 2, 6, 3}}, {1, 2, 5});
    gc.insert(gc.end(), v.begin(), v.end());
  }
  dm = values_of(k.car, 10, 10);
  tavro_test::write_file("sph.fchk", "water\nSP RHF\n" + fchk_block("Alpha MO coefficients", gs));
  tavro_test::write_file("car.fchk", "water\nSP RHF\n" + fchk_block("Alpha MO coefficients", gc));
  tavro_test::write_file("mos.tm", tm);
  tavro_test::write_file("restart.dm", binary_record(dm) + binary_record(std::vector<double>(10, -0.25)));

  const char* heading = "ALPHA MO COEFFICIENTS OF THE FIRST STATE";
  std::string listing[4];
  MoMatrix c[4] = {MoMatrix(10), MoMatrix(10), MoMatrix(10), MoMatrix(10)};
  read_into(c[0], 1, "SPHERICAL", "sph.fchk", false);
  listing[0] = tavro_test::read_file("mos.lst");
  read_into(c[1], 1, "CARTESIAN", "car.fchk", false);
  listing[1] = tavro_test::read_file("mos.lst");
  read_into(c[2], 3, "SPHERICAL", "mos.tm", false);
  listing[2] = tavro_test::read_file("mos.lst");
  read_into(c[3], 2, "SPHERICAL", "restart.dm", true);
  listing[3] = tavro_test::read_file("mos.lst");

  for (int r = 0; r < 4; ++r)
    for (int j = 1; j <= 10; ++j)
      for (int i = 1; i <= 10; ++i) EXPECT_NEAR(c[r](i, j), k.car(i, j), 1e-8) << "reader " << r << " " << i << "," << j;

  // The spherical readers list the file's MOs first, then the Cartesian ones.
  const std::string cart = listing_after(listing[1], heading);
  ASSERT_FALSE(cart.empty());
  EXPECT_NE(cart.find(" COEFFICIENTS OF CARTESIAN MOs\n"), std::string::npos);
  EXPECT_EQ(listing_after(listing[0], heading), cart);
  EXPECT_EQ(listing_after(listing[2], heading), cart);
  EXPECT_NE(listing[0].find(" COEFFICIENTS OF SPHERICAL MOs\n"), std::string::npos);
  EXPECT_NE(listing[0].find("    9d+2 "), std::string::npos);
  EXPECT_NE(cart.find("   10DZZ "), std::string::npos);
  // deMon: no AO numbers, MO energies under the occupations.
  EXPECT_NE(listing[3].find(" COEFFICIENTS OF CARTESIAN MOs"), std::string::npos);
  EXPECT_NE(listing[3].find("    -0.25000  -0.25000"), std::string::npos);
  EXPECT_NE(listing[3].find("\nDZZ "), std::string::npos);
}

TEST(GaussianReader, FindsTheBetaBlockBeforeAlphaAndReadsGroupsOfFive) {
  tavro_test::TempDir dir;
  tavro_test::ScopedChdir cd(dir.path());
  set_basis({0, 0, 0, 1, 2});  // nsph 11, nao 12
  ASSERT_EQ(vantor::imoleculed.nsph, 11);
  ASSERT_EQ(vantor::imoleculed.nao, 12);
  std::vector<double> alpha(121), beta(121);
  for (int v = 0; v < 121; ++v) {
    alpha[std::size_t(v)] = 0.001 * v;
    beta[std::size_t(v)] = -0.001 * v;
  }
  // 121 values: the last group holds one value; beta stands first.
  tavro_test::write_file("uhf.fchk", "t\nSP UHF\n" + fchk_block("Beta MO coefficients", beta) +
                                         fchk_block("Alpha MO coefficients", alpha) + "Total SCF Density  R  N= 3\n");
  vantor::imolecule.mosrc = 1;
  vantor::lmolecule.luks = true;
  recio::open(4, "uhf.fchk", recio::OpenSpec::text(recio::OpenStatus::Old));
  recio::open(7, "mos.lst", recio::OpenSpec::text(recio::OpenStatus::Replace));
  MoMatrix a(12), b(12);
  twostate::readmos(b, kOcc, "BETA", "FIRST", "SPHERICAL", 4);
  twostate::readmos(a, kOcc, "ALPHA", "FIRST", "SPHERICAL", 4);
  recio::close(7);
  // s shells and the last MO column: the reordering leaves them; the
  // first s AO of MO 1 is value 0, of MO 11 value 110.
  EXPECT_DOUBLE_EQ(a(1, 11), 0.110);
  EXPECT_DOUBLE_EQ(b(3, 2), -0.013);
  for (int i = 1; i <= 12; ++i) EXPECT_EQ(a(i, 12), 0.0);
  // p shell (file x, y, z at values 3, 4, 5 of MO 1), after the round trip
  // through the spherical order y, z, x back at Cartesian x, y, z.
  EXPECT_DOUBLE_EQ(a(4, 1), 0.003);
  EXPECT_DOUBLE_EQ(a(6, 1), 0.005);
  recio::close(4);
  const std::string lst = tavro_test::read_file("mos.lst");
  EXPECT_NE(lst.find(" BETA MO COEFFICIENTS OF THE FIRST STATE"), std::string::npos);
  // Spherical listing: MOs 11 last; Cartesian listing: up to MO 12, row 12.
  EXPECT_NE(lst.find("\n" + std::string(6, ' ') + "        11\n"), std::string::npos);
  EXPECT_NE(lst.find("        11        12\n"), std::string::npos);
  EXPECT_NE(lst.find("\n   12DZZ "), std::string::npos);
  EXPECT_EQ(lst.find("\n   12d"), std::string::npos);
}

namespace {

struct FileCase {
  const char* name;
  int mosrc;
  bool luks;
  std::vector<int> shells;
  std::string content;  // written as "mo.file"
  const char* spin;
  const char* coord;
  std::string report;   // expected on the report (a part of a line)
  int status;           // 1: the program's stop; 2: the I/O layer's
};

void run_file_cases(const std::vector<FileCase>& cases) {
  for (const FileCase& k : cases) {
    SCOPED_TRACE(k.name);
    tavro_test::TempDir dir;
    tavro_test::write_file(dir.file("mo.file"), k.content);
    const RunResult r = in_child(dir, [&] {
      set_basis(k.shells);
      vantor::imolecule.mosrc = k.mosrc;
      vantor::lmolecule.luks = k.luks;
      vantor::lmolecule.lrks = !k.luks;
      recio::open(4, "mo.file",
                  k.mosrc == 2 ? recio::OpenSpec::binary(recio::OpenStatus::Old)
                               : recio::OpenSpec::text(recio::OpenStatus::Old));
      recio::open(7, "mos.lst", recio::OpenSpec::text(recio::OpenStatus::Replace));
      MoMatrix c(vantor::imoleculed.nao);
      // Under UKS deMon reads on: a second call takes records 3 and 4.
      const int calls = k.mosrc == 2 && k.luks ? 2 : 1;
      for (int n = 0; n < calls; ++n) twostate::readmos(c, kOcc, k.spin, "FIRST", k.coord, 4);
    });
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.status, k.status) << r.err;
    if (k.status == 1) {
      EXPECT_NE(report_of(dir).find(k.report), std::string::npos) << report_of(dir);
      EXPECT_NE(r.err.find(k.report.substr(k.report.find_first_not_of(' '))), std::string::npos) << r.err;
    } else {
      EXPECT_NE(r.err.find("recio: unit 4 (file 'mo.file')"), std::string::npos) << r.err;
      EXPECT_EQ(r.err.find("(file 'mo.file')"), r.err.rfind("(file 'mo.file')")) << "named twice: " << r.err;
      EXPECT_NE(r.err.find(k.report), std::string::npos) << r.err;
    }
  }
}

std::string fchk_of(int nvalues, long count_in_key = -1, const char* key = "Alpha MO coefficients") {
  return "t\nSP RHF\n" + fchk_block(key, std::vector<double>(std::size_t(nvalues), 0.5), count_in_key);
}

std::string tm_heading(int j, int nsaos) {
  return "     " + std::to_string(j) + "  a      eigenvalue=-.50000000000000D+00   nsaos=" + std::to_string(nsaos) + "\n";
}

}  // namespace

TEST(GaussianReader, RefusesFilesThatDoNotFitTheBasisOrTheRun) {
  // Basis s, p: nsph 4, nao 4, so 16 values per block.
  run_file_cases({
      {"file for a larger basis", 1, false, {0, 1}, fchk_of(25), "ALPHA", "SPHERICAL",
       " GAUSSIAN: mo.file, LINE 3: N=25, THE BASIS NEEDS 16 (4 SPHERICAL AOs SQUARED)", 1},
      {"file for a smaller basis", 1, false, {0, 1}, fchk_of(9), "ALPHA", "CARTESIAN",
       " GAUSSIAN: mo.file, LINE 3: N=9, THE BASIS NEEDS 16 (4 CARTESIAN AOs SQUARED)", 1},
      {"restricted file under UKS", 1, true, {0, 1}, fchk_of(16), "BETA", "SPHERICAL",
       " GAUSSIAN: mo.file HOLDS NO \"Beta MO coefficients\" BLOCK", 1},
      {"unknown spin", 1, false, {0, 1}, fchk_of(16), "GAMMA", "SPHERICAL", " RADMOS: UNKNOWN READING MODE", 1},
      {"unknown coordinates", 1, false, {0, 1}, fchk_of(16), "ALPHA", "POLAR", " GAUSSIAN: UNKNOWN MOs OPTION", 1},
      {"unknown file kind", 7, false, {0, 1}, fchk_of(16), "ALPHA", "SPHERICAL", " UNKNOWN MOs OUTPUT FILES", 1},
      {"block cut short", 1, false, {0, 1}, fchk_of(16).substr(0, fchk_of(16).size() - 40), "ALPHA", "SPHERICAL",
       "end of file", 2},
      {"not a number", 1, false, {0, 1}, fchk_of(16).replace(fchk_of(16).size() - 10, 3, "xyz"), "ALPHA",
       "SPHERICAL", "record", 2},
      {"f shell in Cartesian", 1, false, {0, 3}, fchk_of(121), "ALPHA", "CARTESIAN",
       " F CARTESIAN CONVERSION AOs IS NOT AVAILABLE", 1},
      // Finite, but beyond what an MO can hold: its products would overflow.
      {"coefficient beyond any MO", 1, false, {0, 1}, [] {
         std::vector<double> v(16, 0.5);
         v[7] = -2.5e9;
         return "t\nSP RHF\n" + fchk_block("Alpha MO coefficients", v);
       }(),
       "ALPHA", "SPHERICAL", " GAUSSIAN: mo.file, LINE 5: COEFFICIENT -2.5000E+09 BEYOND 1E+08", 1},
  });
}

TEST(TurbomoleReader, ReadsGluedFieldsImpliedPointsAndSignExponents) {
  tavro_test::TempDir dir;
  tavro_test::ScopedChdir cd(dir.path());
  set_basis({0, 0, 0});  // three s shells: no reordering, no conversion
  vantor::imolecule.mosrc = 3;
  vantor::lmolecule.luks = true;
  // Beta stands first; the alpha heading is "$uhfmo_alpha" (key in columns 8-12).
  std::string f = "$uhfmo_beta    scfconv=7   format(4d20.14)\n#\n#\n";
  for (int j = 1; j <= 3; ++j) f += tm_heading(j, 3) + "-.10000000000000D+01-.20000000000000D+01\n";
  f += "$uhfmo_alpha   scfconv=7   format(4d20.14)\n#\n#\n";
  f += tm_heading(1, 3) + "-.12500000000000D+01-.25000000000000D-01  12500000000000000\n";
  f += tm_heading(2, 3) + "  0.75000000000000+1                    \n";  // blank third field
  f += tm_heading(3, 3) + "0.1E+01\n";                                      // short record
  f += "$end\n";
  tavro_test::write_file("mos", f);
  recio::open(5, "mos", recio::OpenSpec::text(recio::OpenStatus::Old));
  recio::open(7, "mos.lst", recio::OpenSpec::text(recio::OpenStatus::Replace));
  MoMatrix a(3), b(3);
  twostate::readmos(a, kOcc, "ALPHA", "SECOND", "SPHERICAL", 5);
  twostate::readmos(b, kOcc, "BETA", "SECOND", "SPHERICAL", 5);
  recio::close(5);
  recio::close(7);
  EXPECT_DOUBLE_EQ(a(1, 1), -1.25);
  EXPECT_DOUBLE_EQ(a(2, 1), -0.025);
  EXPECT_DOUBLE_EQ(a(3, 1), 125.0);  // no point: the last 14 digits are decimals
  EXPECT_DOUBLE_EQ(a(1, 2), 7.5);    // exponent introduced by its sign alone
  EXPECT_EQ(a(2, 2), 0.0);
  EXPECT_EQ(a(3, 2), 0.0);
  EXPECT_DOUBLE_EQ(a(1, 3), 1.0);
  EXPECT_EQ(a(2, 3), 0.0);
  EXPECT_DOUBLE_EQ(b(1, 2), -1.0);
  EXPECT_DOUBLE_EQ(b(2, 3), -2.0);
  EXPECT_EQ(b(3, 3), 0.0);
  EXPECT_NE(tavro_test::read_file("mos.lst").find(" ALPHA MO COEFFICIENTS OF THE SECOND STATE"), std::string::npos);
}

TEST(TurbomoleReader, RefusesFilesThatDoNotFitTheBasisOrTheRun) {
  const std::string head = "$scfmo    scfconv=7   format(4d20.14)\n#\n#\n";
  std::string two_mos = head;
  for (int j = 1; j <= 2; ++j) two_mos += tm_heading(j, 2) + turbomole_field(0.5) + turbomole_field(-0.5) + "\n";
  run_file_cases({
      {"file for another basis", 3, false, {0, 0, 0}, two_mos, "ALPHA", "SPHERICAL",
       " TURBOMOLE: mo.file, LINE 4: nsaos=2, THE BASIS HAS 3 SPHERICAL AOs", 1},
      {"heading without count", 3, false, {0, 0}, head + "     1  a\n", "ALPHA", "SPHERICAL",
       " TURBOMOLE: mo.file, LINE 4: MO HEADING WITHOUT nsaos=", 1},
      {"restricted file under UKS", 3, true, {0, 0}, two_mos, "BETA", "SPHERICAL",
       " TURBOMOLE: mo.file HOLDS NO beta MO BLOCK", 1},
      {"unknown spin", 3, true, {0, 0}, two_mos, "GAMMA", "SPHERICAL", " TURBOMOLE: UNKNOWN READING MODE", 1},
      // The header records are consumed before the coordinates are looked at.
      {"Cartesian", 3, false, {0, 0}, head, "ALPHA", "CARTESIAN", " CARTESIAN CONVERSION AOs IS NOT AVAILABLE", 1},
      {"unknown coordinates", 3, false, {0, 0}, head, "ALPHA", "POLAR", " TURBOMOLE: UNKNOWN MOs OPTION", 1},
      {"f shell", 3, false, {3}, [&] {
         std::string f = head;
         for (int j = 1; j <= 7; ++j) {
           f += tm_heading(j, 7);
           for (int q = 1; q <= 7; ++q) f += turbomole_field(0.125) + (q % 4 == 0 || q == 7 ? "\n" : "");
         }
         return f;
       }(),
       "ALPHA", "SPHERICAL", " F CARTESIAN CONVERSION AOs IS NOT AVAILABLE", 1},
      {"not a number", 3, false, {0, 0}, head + tm_heading(1, 2) + "  0.5000000000000xD+00\n", "ALPHA", "SPHERICAL",
       " TURBOMOLE: mo.file, LINE 5: bad real field", 1},
      {"beyond the range of a double", 3, false, {0, 0}, head + tm_heading(1, 2) + "  0.50000000000000D+999\n",
       "ALPHA", "SPHERICAL", " TURBOMOLE: mo.file, LINE 5: bad real field", 1},
      {"coefficient beyond any MO", 3, false, {0, 0},
       head + tm_heading(1, 2) + turbomole_field(0.5) + turbomole_field(1.5e8) + "\n", "ALPHA", "SPHERICAL",
       " TURBOMOLE: mo.file, LINE 5: COEFFICIENT 1.5000E+08 BEYOND 1E+08", 1},
  });
}

TEST(DemonReader, ReadsOnUnderUksAndChecksEveryRecordFrame) {
  set_basis({0, 0});  // nao 2: coefficient records of 4 reals
  const std::string coef = binary_record({1, 2, 3, 4}), ener = binary_record({-1, -2});
  std::string bad_tail = coef;
  bad_tail[bad_tail.size() - 4] = char(99);
  std::string huge = coef;
  huge[0] = char(0xff);
  huge[1] = char(0xff);
  huge[2] = char(0xff);
  run_file_cases({
      {"two records under UKS", 2, true, {0, 0}, coef + ener, "ALPHA", "SPHERICAL",
       " RSTIO: UNEXPECTED END OF RESTART FILE", 1},
      {"record longer than the file", 2, false, {0, 0}, huge + ener, "ALPHA", "SPHERICAL",
       " RSTIO: ERROR READING FROM RESTART FILE", 1},
      {"trailing length differs", 2, false, {0, 0}, bad_tail + ener, "ALPHA", "SPHERICAL",
       " RSTIO: ERROR READING FROM RESTART FILE", 1},
      {"coefficient record too short", 2, false, {0, 0}, binary_record({1, 2, 3}) + ener, "ALPHA", "SPHERICAL",
       " mo.file, RECORD 1: record holds 3 reals, 4 MO COEFFICIENTS needed", 1},
      {"file for a larger basis", 2, false, {0, 0}, binary_record(std::vector<double>(9, 1.0)) + ener, "ALPHA",
       "SPHERICAL", " DEMON: mo.file, RECORD 1: 9 REALS, THE BASIS NEEDS 4 MO COEFFICIENTS", 1},
      {"energy record too short", 2, false, {0, 0}, coef + binary_record({-1}), "ALPHA", "SPHERICAL",
       " mo.file, RECORD 2: record holds 1 reals, 2 MO ENERGIES needed", 1},
      {"cut inside a length", 2, false, {0, 0}, coef + ener.substr(0, 2), "ALPHA", "SPHERICAL",
       " RSTIO: ERROR READING FROM RESTART FILE", 1},
      // Raw reals may hold any bit pattern; NaN and infinity are damage.
      {"coefficient NaN", 2, false, {0, 0}, binary_record({1, std::nan(""), 3, 4}) + ener, "ALPHA", "SPHERICAL",
       " mo.file, RECORD 1: value 2 is not a finite number", 1},
      {"energy infinite", 2, false, {0, 0}, coef + binary_record({-1, -HUGE_VAL}), "ALPHA", "SPHERICAL",
       " mo.file, RECORD 2: value 2 is not a finite number", 1},
      {"coefficient beyond any MO", 2, false, {0, 0}, binary_record({1, 2, 6.5e182, 4}) + ener, "ALPHA",
       "SPHERICAL", " mo.file, RECORD 1: value 3: COEFFICIENT 6.5000E+182 BEYOND 1E+08", 1},
  });

  // Four records under UKS: records 1-2 for the first set, 3-4 for the second.
  tavro_test::TempDir dir;
  tavro_test::ScopedChdir cd(dir.path());
  vantor::imolecule.mosrc = 2;
  vantor::lmolecule.luks = true;
  tavro_test::write_file("rst", coef + binary_record({-1, -2, -3}) + binary_record({5, 6, 7, 8}) + ener);
  recio::open(4, "rst", recio::OpenSpec::binary(recio::OpenStatus::Old));
  recio::open(7, "mos.lst", recio::OpenSpec::text(recio::OpenStatus::Replace));
  MoMatrix a(2), b(2);
  twostate::readmos(a, kOcc, "ALPHA", "FIRST", "CARTESIAN", 4);
  twostate::readmos(b, kOcc, "BETA", "FIRST", "CARTESIAN", 4);
  EXPECT_EQ(a(2, 1), 2.0);
  EXPECT_EQ(a(1, 2), 3.0);
  EXPECT_EQ(b(1, 1), 5.0);
  EXPECT_EQ(b(2, 2), 8.0);
  recio::close(4);
  recio::close(7);
}

// The inputs kept beside the fuzz target of the MO readers: a first byte
// that chooses the reader as the target does (b mod 3: Gaussian, deMon,
// Turbomole; (b / 3) mod 2 UKS; (b / 6) mod 2 spherical AOs; (b / 12) mod 2
// the beta set under RKS), then the MO
// file, for the target's basis (s, p, d and two s shells). Each once gave
// MOs that are no numbers; each is now refused with status 1.
TEST(MoReaders, StoredFuzzInputsAreRefused) {
  int inputs = 0;
  for (const std::string& file : tavro_test::stored_fuzz_inputs("twostate_mos")) {
    SCOPED_TRACE(file);
    const std::string bytes = tavro_test::read_file(file);
    ASSERT_FALSE(bytes.empty());
    const int b = static_cast<unsigned char>(bytes[0]);
    tavro_test::TempDir dir;
    tavro_test::write_file(dir.file("mo.file"), bytes.substr(1));
    const RunResult r = in_child(dir, [&] {
      set_basis({0, 1, 2, 0, 0});
      vantor::imolecule.mosrc = 1 + b % 3;
      vantor::lmolecule.luks = (b / 3) % 2 == 1;
      vantor::lmolecule.lrks = !vantor::lmolecule.luks;
      const char* coord = (b / 6) % 2 == 1 ? "SPHERICAL" : "CARTESIAN";
      recio::open(4, "mo.file",
                  b % 3 == 1 ? recio::OpenSpec::binary(recio::OpenStatus::Old)
                             : recio::OpenSpec::text(recio::OpenStatus::Old));
      recio::open(7, "mos.lst", recio::OpenSpec::text(recio::OpenStatus::Replace));
      MoMatrix c(vantor::imoleculed.nao);
      if (vantor::lmolecule.luks) {
        twostate::readmos(c, kOcc, "ALPHA", "FIRST", coord, 4);
        twostate::readmos(c, kOcc, "BETA", "FIRST", coord, 4);
      } else {
        twostate::readmos(c, kOcc, (b / 12) % 2 == 1 ? "BETA" : "ALPHA", "FIRST", coord, 4);
      }
    });
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.status, 1) << r.err;
    ++inputs;
  }
  EXPECT_GT(inputs, 0) << "no stored inputs found";
}
