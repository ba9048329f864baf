// Vantor's one-electron integrals element by element against libint2 (an
// independent implementation) for contracted s, p, d and f shells on three
// non-collinear atoms.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "basis_fixture.h"
#include "libint_oracle.h"
#include "vantor/moment_integrals.h"
#include "vantor/overlap_integrals.h"
#include "vantor/records.h"
#include "vantor/spin_orbit_integrals.h"

namespace {

using namespace vantor_test;

// First element outside the tolerance, with its indices, or "" when none.
std::string first_mismatch(const std::vector<double>& got, const std::vector<double>& want, int nao, double tol) {
  if (got.size() != want.size()) return "sizes differ";
  for (std::size_t e = 0; e < got.size(); ++e)
    if (!(std::fabs(got[e] - want[e]) <= tol)) {
      const std::size_t nn = std::size_t(nao) * nao;
      const std::size_t c = e / nn, j = (e % nn) / nao, i = e % nao;
      return "component " + std::to_string(c) + " element (" + std::to_string(i + 1) + ", " + std::to_string(j + 1) +
             "): " + std::to_string(got[e]) + " vs " + std::to_string(want[e]);
    }
  return "";
}

class ReferenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mol_ = spdf_molecule();
    load_into_records(mol_);
    nao_ = vantor::imoleculed.nao;
  }
  FixtureMolecule mol_;
  int nao_ = 0;
};

TEST_F(ReferenceTest, OverlapMatchesLibint) {
  LibintOracle oracle(mol_);
  ASSERT_EQ(oracle.nao(), nao_);
  std::vector<double> s(std::size_t(nao_) * nao_);
  vantor::overlap(s.data(), nao_);
  EXPECT_EQ(first_mismatch(s, oracle.overlap(), nao_, 1e-12), "");
}

TEST_F(ReferenceTest, MultipolesUpToOctupolesMatchLibint) {
  LibintOracle oracle(mol_);
  std::vector<double> m(std::size_t(nao_) * nao_ * 19);
  vantor::moment_matrices(3, m.data());
  EXPECT_EQ(first_mismatch(m, oracle.multipoles(), nao_, 1e-12), "");
  // Lower orders are the leading components of the octupole run.
  for (int q : {1, 2}) {
    const int ncomp = vantor::moment_components(q) - 1;
    std::vector<double> mq(std::size_t(nao_) * nao_ * ncomp);
    vantor::moment_matrices(q, mq.data());
    EXPECT_TRUE(std::equal(mq.begin(), mq.end(), m.begin())) << "order " << q;
  }
}

TEST_F(ReferenceTest, SpinOrbitMatchesIntegrationByPartsOfNuclearAttraction) {
  LibintOracle oracle(mol_);
  std::vector<double> h(std::size_t(nao_) * nao_ * 3);
  vantor::spin_orbit_matrices(h.data());
  EXPECT_EQ(first_mismatch(h, oracle.spin_orbit(), nao_, 1e-11), "");
}

}  // namespace
