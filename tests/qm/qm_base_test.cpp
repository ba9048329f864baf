// The reader record as a fresh reader holds it and as init() leaves it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "qm/qm_gaussian.h"

namespace {

const std::string kData = std::string(TAVRO_TEST_DATA_DIR) + "/qm/";

TEST(QMBase, FreshRecord) {
  qm::Gaussian g;
  EXPECT_EQ(g.getPackageName(), "gaussian");
  EXPECT_FALSE(g._verbose);
  EXPECT_TRUE(qm::Gaussian(true)._verbose);
  // A fresh matrix is 1 x 1 and zero, not empty, so its size does not tell whether data was read;
  // the _has_ flags do.
  for (clib::Matrix* m : {&g.getMOEnergies(), &g.getMOCoefficients(), &g.getAOOverlap()}) {
    EXPECT_EQ(m->get_rows(), 1);
    EXPECT_EQ(m->get_cols(), 1);
    EXPECT_EQ(m->get_elem(1, 1), 0.0);
  }
  EXPECT_EQ(g._number_of_levels, 0u);
  EXPECT_FALSE(g.hasQMAtoms());
  EXPECT_TRUE(g.getQMAtoms().empty());
  EXPECT_DOUBLE_EQ(g._bohr_to_angstrom, 0.52917721092);
  EXPECT_DOUBLE_EQ(g._hartree_to_ev, 27.21138386);

  testing::internal::CaptureStdout();
  EXPECT_EQ(g.getHOMO(), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "WARNING: HOMO index is not available\n");
}

TEST(QMBase, InitKeepsDataAndResetsCountsAndFlags) {
  qm::Gaussian g;
  ASSERT_TRUE(g.ParseLogFile(kData + "gaussian16/dvb_sp.out"));
  ASSERT_TRUE(g._has_homo && g._has_qm_atoms && g._has_ao_overlap && g._has_number_of_atoms);
  // Moves both factors away from their defaults, so the checks after init() prove that it restores
  // them.
  g._bohr_to_angstrom = 1.0;
  g._hartree_to_ev = 1.0;
  const double energy = g._qm_energy;

  // A second parse is not needed to see stale data: init() clears counts and flags, but matrices,
  // atoms, energy and file name survive. Code must therefore test a flag before using the item it
  // stands for.
  g.init();
  // Counts are not negative, so a sum of zero means that each of the four is zero.
  EXPECT_EQ(g._alpha_electrons + g._basis_set_size + g._occupied_levels + g._unoccupied_levels, 0);
  EXPECT_EQ(g._number_of_atoms, 0);
  EXPECT_FALSE(g._has_homo || g._has_qm_atoms || g._has_ao_overlap || g._has_number_of_atoms ||
               g._has_alpha_electrons || g._has_basis_set_size || g._has_qm_energy || g._has_atomic_weights);
  EXPECT_DOUBLE_EQ(g._bohr_to_angstrom, 0.52917721092);
  EXPECT_DOUBLE_EQ(g._hartree_to_ev, 27.21138386);
  EXPECT_EQ(g.getAOOverlap().get_rows(), 60);
  EXPECT_EQ(g.getQMAtoms().size(), 20u);  // still owned, just not flagged
  EXPECT_EQ(g._atomic_weights.size(), 20u);
  // Exact comparison, since the value must be untouched and not recomputed.
  EXPECT_EQ(g._qm_energy, energy);
  EXPECT_EQ(g._log_file_name, kData + "gaussian16/dvb_sp.out");
}

}  // namespace
