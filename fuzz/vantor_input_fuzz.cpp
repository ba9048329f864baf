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

// One s shell for every element the input may name, in blocks of headers
// that fit into 80 columns.
const char* const kBasis =
    "H He Li Be B C N O F Ne Na Mg Al Si P S Cl Ar K Ca Sc Ti V Cr Mn Fe\n"
    "S 1 1.0\n 1.0 1.0\n****\n"
    "Co Ni Cu Zn Ga Ge As Se Br Kr Rb Sr Y Zr Nb Mo Tc Ru Rh Pd Ag Cd In Sn\n"
    "S 1 1.0\n 1.0 1.0\n****\n"
    "Sb Te I Xe Cs Ba La Ce Pr Nd Pm Sm Eu Gd Tb Dy Ho Er Tm Yb Lu Hf Ta W\n"
    "S 1 1.0\n 1.0 1.0\n****\n"
    "Re Os Ir Pt Au Hg Tl Pb Bi Po At Rn Fr Ra Ac Th Pa U\n"
    "S 1 1.0\n 1.0 1.0\n****\n";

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
  const std::string basis = kBasis;
  tavro_fuzz::as_file(reinterpret_cast<const std::uint8_t*>(basis.data()), basis.size(), vantor::kBasisFile);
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
