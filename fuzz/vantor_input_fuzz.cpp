// Vantor's input file "vantor.inp" on arbitrary bytes, read as the program
// reads it (start of the run, keyword record and geometry, run header,
// basis file): every fault is the program's own refusal, and a geometry it
// accepts holds 1 to MXATM atoms with known symbols, finite coordinates and
// finite spin-orbit charges, each atom then served by the basis.
#include <cmath>
#include <string>

#include "vantor/elements.h"
#include "vantor/fileio.h"
#include "vantor/keywords.h"
#include "vantor/basis_tables.h"
#include "vantor/labels.h"
#include "vantor/main_sequence.h"
#include "vantor/parameter.h"
#include "vantor/readbas.h"
#include "vantor/readinp.h"
#include "vantor/records.h"
#include "vantor_run.h"

namespace {

void check_geometry() {
  using namespace vantor;
  const int n = imoleculed.natom;
  if (n < 1 || n > MXATM || n != imolecule.natin) tavro_fuzz::finding("an atom count of " + std::to_string(n));
  for (int iat = 1; iat <= n; ++iat) {
    const int z = atomic_number(cmolecule.atsym(iat).str().c_str());
    if (z < 1 || rmolecule.zatom(iat) != z) tavro_fuzz::finding("an atomic number that is not the symbol's");
    for (int i = 1; i <= 3; ++i)
      if (!std::isfinite(rmolecule.coord(i, iat))) tavro_fuzz::finding("a coordinate that is not finite");
    if (!std::isfinite(rmolecule.qsoc(iat))) tavro_fuzz::finding("a spin-orbit charge that is not finite");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tavro_fuzz::vantor_setup();
  tavro_fuzz::write_text(tavro_fuzz::kEveryElementBasis, vantor::kBasisFile);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vantor;
  tavro_fuzz::as_file(data, size, kInputFile);
  // read_input's steps, the geometry checked before the basis is read.
  if (!tavro_fuzz::vantor_steps([] {
        start_run();
        pointer();
        readinp();
      }))
    return 0;
  check_geometry();
  if (!tavro_fuzz::vantor_steps([] {
        wrthead();
        fileio("OPEN MOS PERMANENT FILES");
        readbas();
        end_run();
      }))
    return 0;
  if (imoleculed.nshell != imoleculed.natom || imolecule.ngtf != imoleculed.natom)
    tavro_fuzz::finding("atoms without their one shell");
  return 0;
}
