// What every reader owes the dimer projection, checked on the real outputs
// of public programs and on psi4's ethylene numbers written in the layouts
// that no public file here has: the counts, an overlap that is symmetric
// with a unit diagonal, MO coefficients with C^T S C = 1 to the digits the
// files print, and the HOMO below the LUMO. A job that cannot give an item
// names the reason in its row, and the check makes sure the item is indeed
// missing, so the reason stays true.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "captured_output.h"
#include "fchk_layout.h"
#include "gaussian_log_layout.h"
#include "orca_layout.h"
#include "qm/qm_gaussian.h"
#include "qm/qm_orca.h"
#include "qm/qm_qchem.h"
#include "temp_dir.h"

namespace {

using tavro_test::capture;
using tavro_test::TempDir;

enum class Engine { kGaussian, kOrca, kQChem };

// Items a job may lack.
enum class Item {
  kOutput,          // the main output is refused
  kOutputOrbitals,  // the main output holds no MO block
  kOverlap,
  kOrbitals,  // MO energies and coefficients
  kHomo,
};

struct Job {
  std::string label;
  Engine engine;
  std::string output;    // read by ParseLogFile; empty: not read
  std::string orbitals;  // read by ParseChkFile; empty: not read
  int alpha_electrons;
  int basis_functions;
  int homo;
  // Significant digits the files print: the MO coefficients and the overlap.
  int coefficient_digits;
  int overlap_digits;
  // Overlaps below this print as zero (0 where none is cut).
  double overlap_cutoff;
  std::map<Item, std::string> gaps;  // item -> why the job cannot give it
};

const std::string kData = std::string(TAVRO_TEST_DATA_DIR) + "/";

std::unique_ptr<qm::QMBase> reader_of(Engine e) {
  switch (e) {
    case Engine::kGaussian:
      return std::make_unique<qm::Gaussian>(false);
    case Engine::kOrca:
      return std::make_unique<qm::Orca>(false);
    case Engine::kQChem:
      break;
  }
  return std::make_unique<qm::QChem>(false);
}

// Half a unit in the last printed digit, relative.
double rounding(int digits) { return 0.5 * std::pow(10.0, 1 - digits); }

// The first of the readers that holds the item, or null.
template <class Has>
qm::QMBase* holder(const std::vector<qm::QMBase*>& readers, Has has) {
  for (qm::QMBase* r : readers)
    if (has(*r)) return r;
  return nullptr;
}

void check_overlap(clib::Matrix& s, int n, int digits) {
  ASSERT_EQ(s.get_rows(), n);
  ASSERT_EQ(s.get_cols(), n);
  const double r = rounding(digits);
  for (int a = 1; a <= n; ++a) {
    EXPECT_NEAR(s.get_elem(a, a), 1.0, r) << "S(" << a << "," << a << ")";
    for (int b = 1; b < a; ++b) {
      const double ab = s.get_elem(a, b), ba = s.get_elem(b, a);
      EXPECT_NEAR(ab, ba, 2 * r * std::fmax(std::fabs(ab), std::fabs(ba)))
          << "S(" << a << "," << b << ")";
    }
  }
}

// C^T S C = 1: each element within what the rounding of its three printed
// factors can move it, sum |C(a,i)| |S(a,b)| |C(b,j)| times their relative
// roundings, and the overlaps cut to zero up to the cutoff each,
// cutoff sum |C(a,i)| sum |C(b,j)|.
void check_orthonormal(clib::Matrix& c, clib::Matrix& s, int n, int levels, const Job& job) {
  const double relative = 2 * rounding(job.coefficient_digits) + rounding(job.overlap_digits);
  std::vector<double> sc(static_cast<size_t>(n) * levels), abs_sc(sc.size());
  for (int a = 1; a <= n; ++a)
    for (int j = 1; j <= levels; ++j) {
      double v = 0, w = 0;
      for (int b = 1; b <= n; ++b) {
        v += s.get_elem(a, b) * c.get_elem(b, j);
        w += std::fabs(s.get_elem(a, b) * c.get_elem(b, j));
      }
      sc[(a - 1) * levels + j - 1] = v;
      abs_sc[(a - 1) * levels + j - 1] = w;
    }
  int faults = 0;
  std::vector<double> column_sums(static_cast<size_t>(levels) + 1, 0.0);
  for (int i = 1; i <= levels; ++i)
    for (int a = 1; a <= n; ++a) column_sums[i] += std::fabs(c.get_elem(a, i));
  for (int i = 1; i <= levels && faults < 5; ++i)
    for (int j = 1; j <= i && faults < 5; ++j) {
      double v = 0, bound = 0;
      for (int a = 1; a <= n; ++a) {
        v += c.get_elem(a, i) * sc[(a - 1) * levels + j - 1];
        bound += std::fabs(c.get_elem(a, i)) * abs_sc[(a - 1) * levels + j - 1];
      }
      bound = relative * bound + job.overlap_cutoff * column_sums[i] * column_sums[j] + 1e-14;
      const double expected = i == j ? 1.0 : 0.0;
      if (std::fabs(v - expected) > bound) {
        ++faults;
        ADD_FAILURE() << "(C^T S C)(" << i << "," << j << ") = " << v << ", bound "
                      << bound;
      }
    }
}

// The one contract of every row.
void expect_contract(const Job& job) {
  SCOPED_TRACE(job.label);
  const auto gap = [&](Item i) { return job.gaps.count(i) != 0; };
  std::unique_ptr<qm::QMBase> output, orbitals;
  std::vector<qm::QMBase*> readers;
  if (!job.output.empty()) {
    output = reader_of(job.engine);
    const auto parsed = capture([&] { return output->ParseLogFile(job.output); });
    if (gap(Item::kOutput)) {
      EXPECT_FALSE(parsed.result) << parsed.out;
      EXPECT_FALSE(output->_has_ao_overlap);
      EXPECT_EQ(output->_number_of_levels, 0u);
      return;
    }
    ASSERT_TRUE(parsed.result) << parsed.out << parsed.err;
    EXPECT_EQ(output->_has_mo_coefficients, !gap(Item::kOutputOrbitals));
    readers.push_back(output.get());
  }
  if (!job.orbitals.empty()) {
    orbitals = reader_of(job.engine);
    const auto parsed = capture([&] { return orbitals->ParseChkFile(job.orbitals); });
    ASSERT_TRUE(parsed.result) << parsed.out << parsed.err;
    readers.push_back(orbitals.get());
  }

  // Every reader that states a count states the job's.
  for (qm::QMBase* r : readers) {
    SCOPED_TRACE(r == output.get() ? job.output : job.orbitals);
    if (r->_has_alpha_electrons) {
      EXPECT_EQ(r->_alpha_electrons, job.alpha_electrons);
    }
    if (r->_has_basis_set_size) {
      EXPECT_EQ(r->_basis_set_size, job.basis_functions);
    }
    if (r->_has_mo_energies) {
      EXPECT_EQ(r->_number_of_levels, static_cast<unsigned>(job.basis_functions));
    }
    if (r->_has_unoccupied_levels && r->_has_homo) {
      EXPECT_EQ(r->_occupied_levels + r->_unoccupied_levels, job.basis_functions);
    }
  }
  EXPECT_NE(holder(readers, [](qm::QMBase& r) { return r._has_alpha_electrons; }), nullptr);
  EXPECT_NE(holder(readers, [](qm::QMBase& r) { return r._has_basis_set_size; }), nullptr);
  const int n = job.basis_functions;

  qm::QMBase* with_overlap = holder(readers, [](qm::QMBase& r) { return r._has_ao_overlap; });
  qm::QMBase* with_orbitals = holder(readers, [](qm::QMBase& r) { return r._has_mo_coefficients; });
  qm::QMBase* with_homo = holder(readers, [](qm::QMBase& r) { return r._has_homo; });
  ASSERT_EQ(with_overlap == nullptr, gap(Item::kOverlap));
  ASSERT_EQ(with_orbitals == nullptr, gap(Item::kOrbitals));
  ASSERT_EQ(with_homo == nullptr, gap(Item::kHomo));

  if (with_overlap) check_overlap(with_overlap->getAOOverlap(), n, job.overlap_digits);
  const int levels = n;
  if (with_orbitals) {
    ASSERT_EQ(with_orbitals->getMOCoefficients().get_rows(), n);
    ASSERT_EQ(with_orbitals->getMOCoefficients().get_cols(), levels);
    ASSERT_EQ(with_orbitals->getMOEnergies().get_cols(), levels);
  }
  if (with_orbitals && with_overlap)
    check_orthonormal(with_orbitals->getMOCoefficients(), with_overlap->getAOOverlap(), n, levels,
                      job);
  if (with_homo) {
    const int homo = with_homo->getHOMO();
    EXPECT_EQ(homo, job.homo);
    if (with_orbitals && homo >= 1 && homo < levels) {
      clib::Matrix& e = with_orbitals->getMOEnergies();
      EXPECT_LT(e.get_elem(1, homo), e.get_elem(1, homo + 1)) << "HOMO " << homo;
    }
  }
}

const char* const kNoAlphaMos =
    "the log prints \"Molecular Orbital Coefficients\", not the \"Alpha MOs:\" block the reader "
    "reads";
// A Gaussian log prints overlaps below 1e-6 as zero: the smallest value
// that the divinylbenzene logs print is 1.08466e-06, and the zeros they print
// move C^T S C by some 8e-7 where six-digit rounding alone allows 5e-7.
constexpr double kLogCutoff = 1e-6;
const char* const kChkNoOverlap = "a Gaussian checkpoint carries no AO overlap";
const char* const kChkNoHomo = "a Gaussian checkpoint does not say which levels are occupied";

TEST(ReaderContract, RealOutputsOfPublicPrograms) {
  const std::string g09 = kData + "qm/gaussian09/", g16 = kData + "qm/gaussian16/";
  const std::string qc54 = kData + "qm/qchem54/", qc60 = kData + "qm/qchem60/";
  const Job jobs[] = {
      {"Gaussian 09 divinylbenzene", Engine::kGaussian, g09 + "dvb_sp.out", g09 + "dvb_sp.fchk",
       35, 60, 35, 9, 6, kLogCutoff, {{Item::kOutputOrbitals, kNoAlphaMos}}},
      {"Gaussian 16 divinylbenzene", Engine::kGaussian, g16 + "dvb_sp.out", g16 + "dvb_sp.fchk",
       35, 60, 35, 9, 6, kLogCutoff, {{Item::kOutputOrbitals, kNoAlphaMos}}},
      {"Gaussian 09 carbon, aug-cc-pVQZ, pure functions", Engine::kGaussian,
       g09 + "C_bigbasis.out", g09 + "C_bigbasis.fchk", 3, 80, 3, 9, 6, kLogCutoff,
       {{Item::kOutputOrbitals, kNoAlphaMos}}},
      {"Gaussian 03 BH3CO, Cartesian d functions", Engine::kGaussian,
       kData + "qm/gaussian03_cda/BH3CO-sp.log", "", 11, 51, 11, 9, 6, kLogCutoff,
       {{Item::kOutputOrbitals, kNoAlphaMos},
        {Item::kOrbitals, "no checkpoint of this job is among the public files"}}},
      {"Gaussian 09 divinylbenzene cation, checkpoint alone", Engine::kGaussian, "",
       g09 + "dvb_un_sp.fchk", 35, 60, 0, 9, 9, 0,
       {{Item::kOverlap, kChkNoOverlap}, {Item::kHomo, kChkNoHomo}}},
      {"Q-Chem 5.4 divinylbenzene", Engine::kQChem, qc54 + "dvb_sp.out", qc54 + "dvb_sp.fchk",
       35, 60, 35, 9, 9, 0, {{Item::kOutputOrbitals, "the Q-Chem output gives counts only"}}},
      // A cation: its lowest virtual alpha levels lie below zero; the alpha
      // count stands for the HOMO.
      {"Q-Chem 5.4 divinylbenzene cation", Engine::kQChem, "", qc54 + "dvb_sp_un.fchk", 35, 60,
       35, 9, 9, 0, {}},
      {"Q-Chem 5.4 water MP2", Engine::kQChem, qc54 + "water_mp2.out", qc54 + "water_mp2.fchk", 5,
       7, 5, 9, 9, 0, {{Item::kOutputOrbitals, "the Q-Chem output gives counts only"}}},
      {"Q-Chem 6.0 water in a solvent", Engine::kQChem, qc60 + "water_hf_solvent_pcm_iefpcm.out",
       qc60 + "water_hf_solvent_pcm_iefpcm.fchk", 5, 7, 5, 9, 9, 0,
       {{Item::kOutputOrbitals, "the Q-Chem output gives counts only"}}},
      {"ORCA 5 divinylbenzene", Engine::kOrca, kData + "qm/orca5/dvb_sp.out", "", 0, 60, 0, 0, 0, 0,
       {{Item::kOutput, "ORCA 5 and later state the basis size in another line, which the reader "
                        "refuses; no Molekel file is among the public files"}}},
      {"ORCA 6 divinylbenzene", Engine::kOrca, kData + "qm/orca6/dvb_sp_hf.out", "", 0, 60, 0, 0,
       0, 0, {{Item::kOutput, "as ORCA 5, and only ten virtual levels are listed"}}},
      // psi4's own checkpoint with the overlap appended reads as a Q-Chem one.
      {"psi4 ethylene dimer as a Q-Chem checkpoint", Engine::kQChem, "",
       kData + "ethylene-dimer/with-overlap/cofacial_dimer.fchk", 16, 52, 16, 9, 9, 0, {}},
  };
  for (const Job& job : jobs) expect_contract(job);
}

// The layouts that no public file here shows (a Gaussian log with the
// "Alpha MOs:" block, ORCA 4 outputs and Molekel files), written with
// psi4's ethylene numbers to nine digits, as the program's fixtures write
// them.
TEST(ReaderContract, PsiNumbersInTheLayoutsOfTheEngines) {
  TempDir dir;
  for (const char* which : {"dimer", "mon1"}) {
    const std::string source = kData + "ethylene-dimer/with-overlap/cofacial_" + which + ".fchk";
    const qm_layouts::Calculation c = qm_layouts::read_fchk_with_overlap(source);
    const std::string base = dir.file(which);
    qm_layouts::write_gaussian_log(base + ".log", c);
    qm_layouts::write_orca_output(base + ".out", c);
    qm_layouts::write_molekel(base + ".mkl", c);
    const std::string label = std::string("ethylene ") + which;
    expect_contract({label + " as a Gaussian log and checkpoint", Engine::kGaussian, base + ".log",
                     source, c.alpha_electrons, c.n, c.alpha_electrons, 9, 9, 0, {}});
    expect_contract({label + " as an ORCA output and Molekel file", Engine::kOrca, base + ".out",
                     base + ".mkl", 2 * c.alpha_electrons, c.n, c.alpha_electrons, 9, 9, 0,
                     {{Item::kOutputOrbitals, "the MO coefficients are in the Molekel file"}}});
  }
}

}  // namespace
