// The MO readers of the two-state steps (Gaussian formatted checkpoint,
// deMon restart file, Turbomole MO file) on arbitrary bytes, over the basis
// Vantor built for water (s, p and d shells: 12 Cartesian and 11 spherical
// AOs). The first byte chooses how the run reads the rest, the MO file: b
// mod 3 the program (Gaussian, deMon, Turbomole), (b / 3) mod 2 UKS, which
// reads the alpha and then the beta set, (b / 6) mod 2 spherical AOs,
// (b / 12) mod 2 the beta set under RKS. Every fault is the program's own
// refusal, and MOs it accepts are finite, over the run's Cartesian AOs.
#include <cmath>
#include <string>
#include <vector>

#include "twostate/mo_matrix.h"
#include "twostate/readmos.h"
#include "twostate/units.h"
#include "twostate_water.h"
#include "vantor/fileio.h"
#include "vantor/main_sequence.h"
#include "vantor/parameter.h"
#include "vantor/records.h"
#include "vantor/report.h"
#include "vantor_run.h"

namespace {

const char* const kMoFile = "mo.file";
const double kOccupations[vantor::MXAO] = {1, 1, 1, 1, 1};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  using namespace vantor;
  tavro_fuzz::vantor_setup();
  tavro_fuzz::write_text(std::string("BOHR ONE\n") + tavro_fuzz::kWaterGeometry, kInputFile);
  tavro_fuzz::write_text(tavro_fuzz::kWaterBasis, kBasisFile);
  // The tables the readers use, as the run builds them before the two-state steps.
  if (!tavro_fuzz::vantor_steps([] {
        start_run();
        read_input();
        derive_basis_tables();
        normalise_basis();
        end_run();
      }))
    tavro_fuzz::finding("the water basis is refused");
  tavro_fuzz::leave_timer_to_fuzzer();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vantor;
  if (size == 0) return 0;
  const int b = data[0];
  imolecule.mosrc = 1 + b % 3;
  lmolecule.luks = (b / 3) % 2 == 1;
  lmolecule.lrks = !lmolecule.luks;
  const char* coord = (b / 6) % 2 == 1 ? "SPHERICAL" : "CARTESIAN";
  std::vector<const char*> spins = {(b / 12) % 2 == 1 ? "BETA" : "ALPHA"};
  if (lmolecule.luks) spins = {"ALPHA", "BETA"};
  tavro_fuzz::as_file(data + 1, size - 1, kMoFile);

  const int nao = imoleculed.nao;
  std::vector<twostate::MoMatrix> sets;
  tavro_fuzz::vantor_steps([&] {
    recio::open(kReportUnit, kReportFile, recio::OpenSpec::text(recio::OpenStatus::Replace));
    recio::open(twostate::kListingUnit, "mos.lst", recio::OpenSpec::text(recio::OpenStatus::Replace));
    const recio::OpenStatus old = recio::OpenStatus::Old;
    recio::open(twostate::kStateIUnit, kMoFile,
                imolecule.mosrc == 2 ? recio::OpenSpec::binary(old) : recio::OpenSpec::text(old));
    for (const char* spin : spins) {
      twostate::MoMatrix c(nao);
      twostate::readmos(c, kOccupations, spin, "FIRST", coord, twostate::kStateIUnit);
      sets.push_back(std::move(c));
    }
    recio::close_all();
  });
  for (const twostate::MoMatrix& c : sets) {
    if (c.n() != nao) tavro_fuzz::finding("MOs over " + std::to_string(c.n()) + " AOs, not " + std::to_string(nao));
    for (std::size_t k = 0; k < std::size_t(nao) * std::size_t(nao); ++k)
      if (!std::isfinite(c.data()[k])) tavro_fuzz::finding("an MO coefficient that is not finite");
  }
  return 0;
}
