// The two-electron coupling drivers on a molecule with s, p, d and f
// shells: the contraction against a brute-force Breit-Pauli sum over every
// ordered AO quadruple, thread independence, the ltwo switch, zero
// vectors, the timing line and the refusal of records this run did not
// write.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include <omp.h>

#include "basis_fixture.h"
#include "recio/recio.h"
#include "run_capture.h"
#include "temp_dir.h"
#include "two_electron_tensor.h"
#include "twostate/rr2socin.h"
#include "twostate/socfst.h"
#include "vantor/cartesian_components.h"
#include "vantor/fileio.h"
#include "vantor/ioscr.h"
#include "vantor/records.h"

namespace {

using namespace vantor;

// The data of the "PMAT" records: P1, P2 transition densities (rows state I,
// columns state II) of the shared orbitals, the bra orbital m of state I
// (record 3) and the ket orbital n of state II (record 4).
struct Records {
  std::vector<double> p1, p2, m, n;
};

std::vector<double> orbital(int nao, double phase) {
  std::vector<double> c(static_cast<std::size_t>(nao));
  for (int i = 0; i < nao; ++i) c[std::size_t(i)] = std::sin(phase * (i + 1) + 0.3) / std::sqrt(double(nao));
  return c;
}

// sum over shared pairs k of k_I k_II^T
std::vector<double> density(int nao, std::initializer_list<double> phases) {
  std::vector<double> p(std::size_t(nao) * nao, 0.0);
  for (double ph : phases) {
    const auto kI = orbital(nao, ph), kII = orbital(nao, ph + 0.05);
    for (int j = 0; j < nao; ++j)
      for (int i = 0; i < nao; ++i) p[std::size_t(j) * nao + i] += kI[std::size_t(i)] * kII[std::size_t(j)];
  }
  return p;
}

Records sample_records(int nao) {
  return Records{density(nao, {0.7, 1.9}), density(nao, {2.6, 0.45, 3.3}), orbital(nao, 1.3), orbital(nao, 2.2)};
}

void write_records(const Records& r) {
  const int n = imoleculed.nao;
  auto w = [](const std::vector<double>& v, int len, int rec) {
    std::vector<double> copy(v);
    ioscr(copy.data(), len, "WRITE", "PMAT", rec);
  };
  w(r.p1, n * n, 1);
  w(r.p2, n * n, 2);
  w(r.m, n, 3);
  w(r.n, n, 4);
}

// The four spatial sums of the Slater-Condon rules for determinants that
// differ in m (state I) -> n (state II), over the shared pairs in P, with
// g(1,2) = (r1 - r2) x grad_1 / r12^3 (V = (grad_A x grad_B)(ab|cd)):
//   d12 = <m k|g12|n k>   d21 = <m k|g21|n k>   x12 = <m k|g12|k n>   x21 = <m k|g21|k n>
struct Sums {
  double d12[3] = {}, d21[3] = {}, x12[3] = {}, x21[3] = {};
};

Sums slater_condon(const std::vector<double>& g, const std::vector<double>& P, const Records& r) {
  const int n = imoleculed.nao;
  Sums s;
  auto p = [&](int a, int b) { return P[std::size_t(b) * n + a]; };
  for (int c3 = 0; c3 < 3; ++c3)
    for (int d = 0; d < n; ++d)
      for (int c = 0; c < n; ++c)
        for (int b = 0; b < n; ++b)
          for (int a = 0; a < n; ++a) {
            const double v = g[(((std::size_t(c3) * n + d) * n + c) * n + b) * n + a];
            s.d12[c3] += v * r.m[a] * r.n[b] * p(c, d);
            s.d21[c3] += v * p(a, b) * r.m[c] * r.n[d];
            s.x12[c3] += v * r.m[a] * p(c, b) * r.n[d];
            s.x21[c3] += v * p(a, d) * r.n[b] * r.m[c];
          }
  return s;
}

// s, p and d shells on three atoms, two shells of one L on one atom: small
// enough for the brute-force sum, and every branch of the pair loops.
vantor_test::FixtureMolecule molecule() {
  vantor_test::FixtureMolecule m;
  m.coord = {{0.10, -0.20, 0.30}, {1.45, 0.85, 0.40}, {-0.95, 1.10, -0.60}};
  m.qsoc = {3.0, 5.0, 2.0};
  m.shells = {
      {1, 0, {3.2, 0.6}, {0.35, 0.7}},
      {1, 1, {0.9}, {1.0}},
      {2, 2, {0.8}, {1.0}},
      {2, 0, {0.5}, {1.0}},
      {3, 1, {1.2, 0.4}, {0.4, 0.7}},
      {3, 1, {0.3}, {1.0}},
  };
  return m;
}

class TwoElectronCoupling : public ::testing::Test {
 protected:
  void SetUp() override {
    chdir_ = std::make_unique<tavro_test::ScopedChdir>(dir.path());
    vantor_test::load_into_records(molecule());
    recio::open(3, dir.file("vantor.out"), recio::OpenSpec::text(recio::OpenStatus::Replace));
    fileio("OPEN MOS PERMANENT FILES");
    lmolecule.ltwo = true;
  }
  void TearDown() override {
    remove_scratch_files();
    recio::close(3);
    chdir_.reset();
  }
  std::string report_text() {
    recio::flush_all();
    return tavro_test::read_file(dir.file("vantor.out"));
  }
  tavro_test::TempDir dir;
  std::unique_ptr<tavro_test::ScopedChdir> chdir_;
};

// The Breit-Pauli two-electron operator -(alpha^2/2) sum_{i != j} g(i, j) . (s_i + 2 s_j)
// between the two determinants, for the spin channel whose one-electron
// element is 1/2 (s_z between alpha and alpha, s_x between beta and alpha),
// which is what the halved one-electron part reports too. With the spin
// factors in units of that 1/2:
//   same spin (m, n alpha): shared alpha pairs (P1) weigh every term by
//     1 + 2; shared beta pairs (P2) only the direct terms, by 1 - 2 in d12
//     and -1 + 2 in d21;
//   spin flip (m beta, n alpha): direct terms 1 (d12) and 2 (d21) for both
//     spins; exchange 1 (x12), 2 (x21) with the alpha pairs (P1) and 2, 1
//     with the beta pairs (P2).
TEST_F(TwoElectronCoupling, DriversEqualTheBreitPauliSumOverEveryOrderedQuadruple) {
  const int n = imoleculed.nao;
  const Records rec = sample_records(n);
  write_records(rec);
  const std::vector<double> g = twostate_test::full_tensor();
  const Sums a = slater_condon(g, rec.p1, rec), b = slater_condon(g, rec.p2, rec);
  const double fsc = rmolecule.fsc;
  struct Case {
    const char* name;
    std::function<void()> driver;
    double wa[4], wb[4];  // weights of d12, d21, x12, x21 for P1 and P2
  } cases[] = {
      {"same spin", twostate::socfst0, {3, 3, -3, -3}, {-1, 1, 0, 0}},
      {"spin flip", twostate::socfst2, {1, 2, -1, -2}, {1, 2, -2, -1}},
  };
  for (const Case& c : cases) {
    c.driver();
    for (int r = 0; r < 3; ++r) {
      const double e = c.wa[0] * a.d12[r] + c.wa[1] * a.d21[r] + c.wa[2] * a.x12[r] + c.wa[3] * a.x21[r] +
                       c.wb[0] * b.d12[r] + c.wb[1] * b.d21[r] + c.wb[2] * b.x12[r] + c.wb[3] * b.x21[r];
      const double want = -(fsc * fsc / 2) * 0.5 * e;
      ASSERT_GT(std::fabs(want), 1.0e-9) << c.name;
      EXPECT_NEAR(rmoleculed.soc2au(r + 1), want, 1.0e-11 * std::fabs(want) + 1.0e-16) << c.name << " " << r;
      EXPECT_NEAR(rmoleculed.soc2cm(r + 1), 219474.6 * rmoleculed.soc2au(r + 1),
                  1.0e-12 * std::fabs(rmoleculed.soc2cm(r + 1)))
          << c.name;
    }
  }
}

TEST_F(TwoElectronCoupling, ResultsDoNotDependOnTheThreadCount) {
  write_records(sample_records(imoleculed.nao));
  double first[3] = {};
  const int before = omp_get_max_threads();
  for (int threads : {1, 3, 8}) {
    omp_set_num_threads(threads);
    twostate::socfst2();
    for (int r = 0; r < 3; ++r) {
      if (threads == 1) first[r] = rmoleculed.soc2au(r + 1);
      EXPECT_EQ(rmoleculed.soc2au(r + 1), first[r]) << threads << " threads";
    }
  }
  omp_set_num_threads(before);
}

TEST_F(TwoElectronCoupling, TimingLineAfterABlankRecord) {
  write_records(sample_records(imoleculed.nao));
  twostate::socfst0();
  EXPECT_TRUE(std::regex_match(report_text(),
                               std::regex("\n TWO-ELECTRON SOC INTEGRALS CALCULATED IN {1,5}[0-9]+\\.[0-9]{6} SEC\\.\n")))
      << report_text();
}

TEST_F(TwoElectronCoupling, ZeroOrbitalVectorsGiveZeroInBothUnits) {
  Records rec = sample_records(imoleculed.nao);
  rec.m.assign(rec.m.size(), 0.0);
  rec.n.assign(rec.n.size(), 0.0);
  write_records(rec);
  for (auto driver : {twostate::socfst0, twostate::socfst2}) {
    rmoleculed.soc2au.fill(7.0);
    rmoleculed.soc2cm.fill(7.0);
    driver();
    for (int r = 1; r <= 3; ++r) {
      EXPECT_EQ(rmoleculed.soc2au(r), 0.0);
      EXPECT_EQ(rmoleculed.soc2cm(r), 0.0);
    }
  }
}

// ONE and ZEF: no record is read (none exists here), no line written, the
// results keep their values.
TEST_F(TwoElectronCoupling, LtwoOffDoesNothing) {
  lmolecule.ltwo = false;
  rmoleculed.soc2au.fill(0.0);
  rmoleculed.soc2cm.fill(0.0);
  twostate::socfst0();
  twostate::socfst2();
  for (int r = 1; r <= 3; ++r) {
    EXPECT_EQ(rmoleculed.soc2au(r), 0.0);
    EXPECT_EQ(rmoleculed.soc2cm(r), 0.0);
  }
  EXPECT_EQ(report_text().find("TWO-ELECTRON"), std::string::npos);
  EXPECT_FALSE(tavro_test::file_exists(dir.file("iopm.scr")));
}

// A scratch file left by an earlier run is never read: the step stops.
TEST_F(TwoElectronCoupling, RecordsOfAnEarlierRunAreRefused) {
  {
    std::FILE* f = std::fopen(dir.file("iopm.scr").c_str(), "wb");
    std::vector<double> junk(std::size_t(imoleculed.nao) * imoleculed.nao * 4, 1.0);
    std::fwrite(junk.data(), sizeof(double), junk.size(), f);
    std::fclose(f);
  }
  const auto r = tavro_test::run_in_child([] { twostate::socfst0(); }, dir.path());
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("PMAT"), std::string::npos) << r.err;
  EXPECT_EQ(report_text().find("TWO-ELECTRON"), std::string::npos);
}

}  // namespace
