// qev_overlap's run on generated files: two molecule types built from one
// xyz, orbital and charge file (qev_pairs_input.h says how the bytes become
// the files), placed pair by pair from two position files through the Fock
// block, as the program's run loop does it, and the result files written.
// Inputs are finite numbers of any size. A run it cannot do is an exception,
// never a crash, undefined behaviour or a hang; a run it accepts couples
// every pair by a finite number and writes no PDB coordinate that is not
// one.
#include <cmath>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz_support.h"
#include "jcalc.h"
#include "molecule/orb.h"
#include "molecule/pdb_file.h"
#include "pair_loop.h"
#include "position_file.h"
#include "qev_pairs_input.h"
#include "result_files.h"

namespace {

void write(const std::string& name, const std::string& text) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out.flush()) tavro_fuzz::finding("cannot write " + name);
}

std::string read(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tavro_fuzz::quiet();
  tavro_fuzz::work_in_private_dir();
  Orb::set_count_check_throws(true);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (const auto& file : qev_pairs::files_of(std::string(reinterpret_cast<const char*>(data), size)))
    write(file.first, file.second);
  std::remove("out.pdb");
  PairCouplings couplings;
  try {
    JCalc jcalc("types.xml");
    PositionFile a("A.pos");
    PositionFile b("B.pos");
    pdb_file pdb("out.pdb");
    couplings = run_pairs(jcalc, a, b, pdb, false, 1);
    pdb.close();
    write_result_files("VH.dat", couplings.first, "VL.dat", couplings.last);
  } catch (const std::exception&) {
    return 0;
  }
  if (couplings.first.size() != couplings.last.size()) tavro_fuzz::finding("first and last couplings differ in count");
  for (const auto* list : {&couplings.first, &couplings.last})
    for (const double j : *list)
      if (!std::isfinite(j)) tavro_fuzz::finding("an accepted pair couples by a number that is not finite");
  const std::string pdb = read("out.pdb");
  if (pdb.find("nan") != std::string::npos || pdb.find("inf") != std::string::npos)
    tavro_fuzz::finding("a PDB coordinate that is not a number");
  return 0;
}
