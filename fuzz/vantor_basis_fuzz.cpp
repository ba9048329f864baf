// Vantor's basis file "vantor_basis" on arbitrary bytes, for a water
// molecule, read and normalised as the program does (start of the run,
// input, basis file, basis tables, normalisation; inputs of odd length run
// with TDB, which takes the coefficients as given): every fault is the
// program's own refusal, and a basis it accepts is consistent within its
// limits (shells, primitives and AOs add up, every atom has shells, in
// geometry order) with positive finite exponents and finite coefficients
// and AO norms.
#include <cmath>
#include <string>

#include "vantor/basis_tables.h"
#include "vantor/fileio.h"
#include "vantor/main_sequence.h"
#include "vantor/parameter.h"
#include "vantor/records.h"
#include "vantor/writout.h"
#include "vantor_run.h"

namespace {

const char* const kWater =
    "BOHR ONE\n"
    "O   0.10  -0.20   0.30   1.0\n"
    "H   1.53   0.90   0.35   1.0\n"
    "H  -1.33   0.90   0.20   1.0\n"
    "END\n";
const char* const kWaterTdb =
    "BOHR ONE TDB\n"
    "O   0.10  -0.20   0.30   1.0\n"
    "H   1.53   0.90   0.35   1.0\n"
    "H  -1.33   0.90   0.20   1.0\n"
    "END\n";

void check_tables() {
  using namespace vantor;
  const auto& d = imoleculed;
  if (d.nshell < 1 || d.nshell > MXSH) tavro_fuzz::finding("a shell count of " + std::to_string(d.nshell));
  if (imolecule.ngtf < 1 || imolecule.ngtf > MXGTF)
    tavro_fuzz::finding("a primitive count of " + std::to_string(imolecule.ngtf));
  if (d.nao < 1 || d.nao > MXAO) tavro_fuzz::finding("an AO count of " + std::to_string(d.nao));
  long primitives = 0, aos = 0;
  int atom = 0;
  for (int k = 1; k <= d.nshell; ++k) {
    if (d.shl(k) < 0 || d.shl(k) > MXL) tavro_fuzz::finding("a shell of L " + std::to_string(d.shl(k)));
    if (d.shnpr(k) < 1) tavro_fuzz::finding("a shell without primitives");
    if (d.shatom(k) < 1 || (d.shatom(k) != atom && d.shatom(k) != atom + 1)) tavro_fuzz::finding("shells out of geometry order");
    atom = d.shatom(k);
    primitives += d.shnpr(k);
    aos += cartesian_count(d.shl(k));
  }
  if (atom != d.natom) tavro_fuzz::finding("an atom without shells");
  if (primitives != imolecule.ngtf) tavro_fuzz::finding("the shells' primitives differ from the count");
  if (aos != d.nao) tavro_fuzz::finding("the shells' AOs differ from the count");
  for (int p = 1; p <= imolecule.ngtf; ++p) {
    if (!(rmoleculed.expo(p) > 0.0) || !std::isfinite(rmoleculed.expo(p)))
      tavro_fuzz::finding("an exponent that is not positive and finite");
    if (!std::isfinite(rmolecule.ccoef(p))) tavro_fuzz::finding("a coefficient that is not finite");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tavro_fuzz::vantor_setup();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vantor;
  const std::string input = size % 2 == 0 ? kWater : kWaterTdb;
  tavro_fuzz::as_file(reinterpret_cast<const std::uint8_t*>(input.data()), input.size(), kInputFile);
  tavro_fuzz::as_file(data, size, kBasisFile);
  if (!tavro_fuzz::vantor_steps([] {
        start_run();
        read_input();
      }))
    return 0;
  check_tables();
  if (!tavro_fuzz::vantor_steps([] {
        derive_basis_tables();
        writout();
        normalise_basis();
        end_run();
      }))
    return 0;
  for (int p = 1; p <= imolecule.ngtf; ++p)
    if (!std::isfinite(rmolecule.ccoef(p))) tavro_fuzz::finding("a normalised coefficient that is not finite");
  for (int ao = 1; ao <= imoleculed.nao; ++ao)
    if (!std::isfinite(rmoleculed.aonorm(ao))) tavro_fuzz::finding("an AO norm that is not finite");
  return 0;
}
