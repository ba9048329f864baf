// qev_overlap's description of the molecule types on arbitrary bytes: the
// XML loaded through the framework, every "molecule" element read as the
// calculator reads it. A description it cannot read is an exception, never
// a crash or undefined behaviour; one it accepts holds trimmed names, atom
// numbers of one bead counted from 0, transfer orbitals after the first at
// 0 or above, and weights of a finite sum.
#include <cmath>
#include <exception>
#include <string>

#include "framework/property.h"
#include "fuzz_support.h"
#include "type_description.h"

namespace {

bool trimmed(const std::string& s) {
  const char* blanks = " \t\n\r\v\f";
  return s.empty() || (s.find_first_of(blanks) != 0 && s.find_last_of(blanks) != s.size() - 1);
}

void check(const TypeDescription& d) {
  for (const std::string* s : {&d.name, &d.coordinates, &d.orbitals, &d.qneutral, &d.qcharged, &d.basisset})
    if (!trimmed(*s)) tavro_fuzz::finding("a name with white space at an end");
  if (d.qneutral.empty() != d.qcharged.empty()) tavro_fuzz::finding("one charge file of the two");
  if (d.bead_atoms.size() > 1) tavro_fuzz::finding("more than one bead");
  for (std::size_t k = 1; k < d.transfer_orbitals.size(); ++k)
    if (d.transfer_orbitals[k] < 0) tavro_fuzz::finding("a transfer orbital below 1 after the first");
  for (const auto& bead : d.bead_atoms)
    for (const int atom : bead)
      if (atom < 0) tavro_fuzz::finding("an atom number below 1");
  for (const auto& weights : d.bead_weights) {
    double sum = 0.0;
    for (const double w : weights) sum += w;
    if (!std::isfinite(sum)) tavro_fuzz::finding("weights that are not finite or sum beyond a double");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tavro_fuzz::quiet();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& path = tavro_fuzz::as_file(data, size, "in.xml");
  Property root;
  try {
    load_property_from_xml(root, path);
    for (Property* node : root.get("molecules").Select("molecule")) check(read_type_description(*node));
  } catch (const std::exception&) {
  }
  return 0;
}
