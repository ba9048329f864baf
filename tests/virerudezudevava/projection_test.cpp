// The projection on dimers with closed-form couplings, through each engine's
// file layout.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "calc_j.h"
#include "effective_coupling.h"
#include "gaussian_log_layout.h"
#include "model_sites.h"
#include "orbital_file_name.h"
#include "orca_layout.h"
#include "run_settings.h"
#include "site_model.h"
#include "temp_dir.h"
#include "triple_files.h"

namespace {

using tavro_test::TempDir;
using vv_fixture::half_splitting_mev;
using vv_fixture::Layout;
using vv_fixture::Site;

using vv_test::kHomo;
using vv_test::kSites;

struct Couplings {
  // NaN compares false with everything, so a coupling that calc_J left unwritten fails the checks
  // instead of passing as zero.
  double hole = NAN, electron = NAN;
};

// Any layout other than Gaussian or ORCA falls through to Q-Chem, so a new enumerator needs its
// own branch here and in extension_of.
int engine_of(Layout layout) {
  return layout == Layout::kGaussian ? vv::kGaussian
         : layout == Layout::kOrca   ? vv::kOrca
                                     : vv::kQChem;
}
const char* extension_of(Layout layout) { return layout == Layout::kOrca ? ".mkl" : ".fchk"; }

// The offsets go monomer by monomer, HOMO before LUMO: h1, l1, h2, l2. Zero means the HOMO or LUMO
// itself, -1 the orbital below and 1 the orbital above.
Couplings run(const vv_fixture::TripleNames& t, Layout layout, int h1 = 0, int l1 = 0, int h2 = 0,
              int l2 = 0, bool verbose = false) {
  Couplings c;
  vv::calc_J(t.dimer, t.monomer1, t.monomer2, h1, l1, h2, l2, engine_of(layout), &c.hole,
             &c.electron, extension_of(layout), verbose);
  return c;
}

// GoogleTest allows one stdout capture at a time, so a test that captures the output itself must
// call run() instead. Standard error is not captured here.
Couplings run_quietly(const vv_fixture::TripleNames& t, Layout layout, int h1 = 0, int l1 = 0,
                      int h2 = 0, int l2 = 0) {
  testing::internal::CaptureStdout();
  const Couplings c = run(t, layout, h1, l1, h2, l2);
  testing::internal::GetCapturedStdout();
  return c;
}

TEST(VvOrbitalFileName, LastDotOfTheWholeName) {
  EXPECT_EQ(vv::orbital_file_name("dimer.log", ".fchk"), "dimer.fchk");
  // With no dot in the name the extension is simply appended.
  EXPECT_EQ(vv::orbital_file_name("dimer", ".fchk"), "dimer.fchk");
  EXPECT_EQ(vv::orbital_file_name("a.b/dimer.log", ".fchk"), "a.b/dimer.fchk");
  // The last dot sits in the directory part, so everything from it on, "/dimer" included, gives
  // way to the extension.
  EXPECT_EQ(vv::orbital_file_name("run.1/dimer", ".fchk"), "run.fchk");
  EXPECT_EQ(vv::orbital_file_name("d.out", ".mkl"), "d.mkl");
}

TEST(VvEffectiveCoupling, ClosedForms) {
  // Two AOs, a and b one each: J_eff = (F01 - (F00 + F11) S01 / 2) / (1 - S01^2).
  double f[2][2] = {{-0.4, 0.01}, {0.01, -0.3}};
  double s[2][2] = {{1.0, 0.1}, {0.1, 1.0}};
  // The matrices are passed as arrays of row pointers. F and S point into f and s, so the later
  // change to s is seen without rebuilding them.
  double* F[2] = {f[0], f[1]};
  double* S[2] = {s[0], s[1]};
  double a[2] = {1.0, 0.0}, b[2] = {0.0, 1.0};
  // Worked through: (F00 + F11) / 2 = -0.35, so the numerator is 0.01 + 0.035 = 0.045. Divided by
  // 0.99 that is 0.0454545 Hartree, or about 1236.88 meV.
  EXPECT_NEAR(vv::calc_Jeff_core(2, a, b, F, S, false),
              (0.01 + 0.35 * 0.1) / (1 - 0.01) * 27.2114 * 1000.0, 1e-9);
  s[0][1] = s[1][0] = 0.0;  // no overlap: J_ab in meV
  EXPECT_NEAR(vv::calc_Jeff_core(2, a, b, F, S, false), 0.01 * 27211.4, 1e-9);
  // With no AOs the sums are empty, and the result must be a plain zero, not NaN.
  EXPECT_EQ(vv::calc_Jeff_core(0, a, b, F, S, false), 0.0);
}

TEST(VvEffectiveCoupling, VerboseBlock) {
  // With one AO and a = b = 1, J_ab, e_a and e_b are all 0.5 Hartree = 13.6057 eV and S_ab is
  // 0.25. J_eff is then (0.5 - 0.5 * 0.25) / (1 - 0.0625) = 0.4 Hartree = 10884.6 meV. The parts
  // print in eV, the result in meV.
  double f[1][1] = {{0.5}};
  double s[1][1] = {{0.25}};
  double* F[1] = {f[0]};
  double* S[1] = {s[0]};
  double a[1] = {1.0}, b[1] = {1.0};
  testing::internal::CaptureStdout();
  vv::calc_Jeff_core(1, a, b, F, S, true);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "INFO: J_ab  13.6057 eV\nINFO: e_a   13.6057 eV\nINFO: e_b   13.6057 eV\n"
            "INFO: S_ab  0.25\nINFO: J_eff 10884.6 meV\n-----------\n");
}

TEST(VvProjection, HalfTheSplittingThroughEveryEngine) {
  const auto model = vv_fixture::make_site_dimer(kSites, kHomo);
  for (Layout layout : {Layout::kGaussian, Layout::kOrca, Layout::kQChem}) {
    // A fresh directory for each layout keeps one engine from reading another's files; Gaussian
    // and Q-Chem both use .fchk.
    TempDir dir;
    const Couplings c = run_quietly(vv_fixture::write_triple(dir.path(), model, layout), layout);
    // Site 1 carries the HOMO pair and site 2 the LUMO pair, so hole and electron have different
    // expected values and a swap of the two would show.
    EXPECT_NEAR(c.hole, half_splitting_mev(kSites[1]), 1e-6) << static_cast<int>(layout);
    EXPECT_NEAR(c.electron, half_splitting_mev(kSites[2]), 1e-6) << static_cast<int>(layout);
  }
}

// Values the engine must not use are spoiled in the files that carry them.
TEST(VvProjection, EachValueComesFromTheFileItsEngineTakesItFrom) {
  const auto model = vv_fixture::make_site_dimer(kSites, kHomo);
  {
    // Gaussian: energies and coefficients from the checkpoint, not the log.
    TempDir dir;
    const auto t = vv_fixture::write_triple(dir.path(), model, Layout::kGaussian);
    // A copy, because the model itself must stay intact. Only energies and coefficients are
    // changed, so whatever else the log supplies still fits the checkpoint.
    qm_layouts::Calculation spoiled = model.dimer;
    for (double& e : spoiled.energies) e = 0.0;
    for (size_t i = 0; i < spoiled.coefficients.size(); ++i)
      spoiled.coefficients[i] = i % 7 == 0 ? 1.0 : 0.0;
    // This replaces the log that write_triple has just made; the checkpoint beside it keeps the
    // right values.
    qm_layouts::write_gaussian_log(t.dimer, spoiled, 17);
    const Couplings c = run_quietly(t, Layout::kGaussian);
    EXPECT_NEAR(c.hole, half_splitting_mev(kSites[1]), 1e-6);
  }
  {
    // ORCA: energies from the output, not the Molekel file.
    TempDir dir;
    const auto t = vv_fixture::write_triple(dir.path(), model, Layout::kOrca);
    // The rewritten file has a zero for each orbital energy but keeps the model's coefficients. If
    // the energies were taken from here, the projected coupling would vanish.
    qm_layouts::write_molekel(dir.file("dimer.mkl"), model.dimer,
                              std::vector<double>(model.dimer.energies.size(), 0.0), 17);
    const Couplings c = run_quietly(t, Layout::kOrca);
    EXPECT_NEAR(c.electron, half_splitting_mev(kSites[2]), 1e-6);
  }
}

TEST(VvProjection, EqualMonomersTakeTheSignOfTheAoDotProduct) {
  // Monomer 2's orbitals with the opposite phase: the formula's sign flips,
  // the dot product is negative and flips it back.
  TempDir dir;
  const auto model = vv_fixture::make_site_dimer(kSites, kHomo, -1.0);
  // Verbose mode is needed for the dot product lines. It also writes the adjustments to standard
  // error, which is captured just to keep the test log quiet.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const Couplings c = run(vv_fixture::write_triple(dir.path(), model, Layout::kQChem),
                          Layout::kQChem, 0, 0, 0, 0, true);
  testing::internal::GetCapturedStderr();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NEAR(c.hole, half_splitting_mev(kSites[1]), 1e-6);
  EXPECT_NEAR(c.electron, half_splitting_mev(kSites[2]), 1e-6);
  EXPECT_NE(out.find("INFO: HOMO dot product =  -1.0000\nINFO: LUMO dot product =  -1.0000\n"),
            std::string::npos);
}

TEST(VvProjection, MonomersOfDifferentSizeKeepTheFormulasSign) {
  TempDir dir;
  // The last argument makes the monomers differ in size. Their AO lists then no longer match one
  // to one, no dot product is taken, and the phase of -1 stays in the result.
  const auto model = vv_fixture::make_site_dimer(kSites, kHomo, -1.0, 1);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const Couplings c = run(vv_fixture::write_triple(dir.path(), model, Layout::kGaussian),
                          Layout::kGaussian, 0, 0, 0, 0, true);
  testing::internal::GetCapturedStderr();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NEAR(c.hole, -half_splitting_mev(kSites[1]), 1e-6);
  EXPECT_NEAR(c.electron, -half_splitting_mev(kSites[2]), 1e-6);
  // The run is verbose, so the absence of the line shows that the sign step was skipped and not
  // merely silent.
  EXPECT_EQ(out.find("dot product"), std::string::npos);
}

TEST(VvProjection, AdjustmentsShiftTheOrbitals) {
  TempDir dir;
  const auto t = vv_fixture::write_triple(dir.path(), vv_fixture::make_site_dimer(kSites, kHomo),
                                          Layout::kGaussian);
  // HOMO-1 and LUMO+1 on both monomers: the hole moves from site 1 to site 0, the electron from
  // site 2 to site 3.
  Couplings c = run_quietly(t, Layout::kGaussian, -1, 1, -1, 1);
  EXPECT_NEAR(c.hole, half_splitting_mev(kSites[0]), 1e-6);
  EXPECT_NEAR(c.electron, half_splitting_mev(kSites[3]), 1e-6);
  // HOMO-1 of monomer 1 against the HOMO of monomer 2: orbitals on different
  // sites do not couple, and a dot product of 0 takes the negative sign.
  c = run_quietly(t, Layout::kGaussian, -1, 0, 0, 0);
  EXPECT_EQ(c.hole, 0.0);
  // -0.0 == 0.0 holds, so the comparison above cannot see the sign; signbit can.
  EXPECT_TRUE(std::signbit(c.hole));
  EXPECT_NEAR(c.electron, half_splitting_mev(kSites[2]), 1e-6);
}

TEST(VvProjection, VerboseLinesOfOneCallInOrder) {
  TempDir dir;
  const auto t = vv_fixture::write_triple(dir.path(), vv_fixture::make_site_dimer(kSites, kHomo),
                                          Layout::kGaussian);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  // Only monomer 2's LUMO is shifted, so its index below is 4 against 3 for monomer 1. The two lie
  // on different sites, which is why the last line expects -0.0 for L.
  run(t, Layout::kGaussian, 0, 0, 0, 1, true);
  const std::string err = testing::internal::GetCapturedStderr();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(err, "INFO: HOMO & LUMO adjustment:\n  H_m1 L_m1 H_m2 L_m2 = 0 0 0 1\n\n");
  ASSERT_EQ(out.substr(0, 1), "\n");
  const char* in_order[] = {"Parsing Gaussian log file ",
                            "Loading QM data OK\n\n",
                            "INFO: HOMO index =   2 for mon1\nINFO: LUMO index =   3 for mon1\n\n",
                            "INFO: HOMO index =   2 for mon2\nINFO: LUMO index =   4 for mon2\n\n",
                            "INFO: J_ab  ",
                            "-----------\nINFO: J_ab  ",
                            "-----------\nINFO: HOMO dot product = ",
                            "INFO: LUMO dot product = "};
  // Each search starts where the previous text was found, which enforces the order. Starting at
  // its beginning is enough, since no two neighbouring texts can match at the same place.
  size_t at = 0;
  for (const char* text : in_order) {
    const size_t found = out.find(text, at);
    ASSERT_NE(found, std::string::npos) << text;
    at = found;
  }
  // The numbers and the three file names must fit in this buffer: snprintf cuts a longer text,
  // which could then no longer equal the end of the output.
  char tail[200];
  std::snprintf(tail, sizeof tail, "H: %10.3f meV  # %s %s %s\nL: %10.3f meV\n\n",
                half_splitting_mev(kSites[1]), t.dimer.c_str(), t.monomer1.c_str(),
                t.monomer2.c_str(), -0.0);
  EXPECT_EQ(out.substr(out.size() - std::strlen(tail)), tail);
}

}  // namespace
