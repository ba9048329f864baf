// The XML description of one molecule type, read into plain values.
//
// read_type_description takes one "molecule" element and reads its keys in a
// fixed order (coordinates, qneutral and qcharged, torbital, orbitals, name,
// basisset, map, weights), so a description lacking several keys reports the
// first missing one of that order as "property not found: <key>". Names and
// file names are trimmed of all white space at both ends (a value written on
// its own line keeps no line break). Atom numbers and orbital numbers are
// turned from 1-based into 0-based here.
//
// Refused here, as std::runtime_error naming the type (by its name, read
// ahead of its turn), the key and the value: a key given more than once, a
// "basisset" other than INDO, STO and TZP, a "torbital" number of 0 or below
// after the first one or listed twice, one charge file named ("qneutral" or
// "qcharged") while the other is empty, blank or absent (the key refused is
// the missing one), a "map" without atom numbers or with a negative one, a
// "weights" value that is not finite ("nan", "inf") or weights of a bead
// whose sum overflows, and a "map" of more than one bead
// (the program places bead 0 only). A token of "torbital" or "map" that is
// not an integer, or of "weights" that is not a number, gives the conversion
// library's bad-cast text followed by the type, key and token; a 0 in "map"
// gives "An atom with index=0 was specified in listcharges. Counting starts
// at 1!" followed by the type and key.
// Checks that need the geometry (orbital numbers above the basis size) are
// the calculator's: check_transfer_orbitals.
#pragma once

#include <string>
#include <vector>

class Property;

struct TypeDescription {
  std::string name;
  std::string coordinates;
  std::string orbitals;  // empty when no transfer orbitals are listed
  std::string qneutral;  // both empty, or both set
  std::string qcharged;
  std::string basisset = "INDO";
  // 0-based orbital numbers; a first entry of -1 selects the whole set.
  std::vector<int> transfer_orbitals;
  std::vector<std::vector<int>> bead_atoms;  // 0-based atom numbers per bead
  std::vector<std::vector<double>> bead_weights;
};

TypeDescription read_type_description(Property& molecule);

// Refuses an orbital number at or above `nbasis` (0-based numbers, so the
// 1-based value named in the message is above NBasis). A first entry below 0
// (the whole set) passes.
void check_transfer_orbitals(const TypeDescription& type, unsigned nbasis);
