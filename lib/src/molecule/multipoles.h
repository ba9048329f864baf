// Per-atom charges of one molecule, in file order (elementary charges).
#pragma once

#include <istream>
#include <vector>

class multipoles {
 public:
  multipoles() = default;
  // Appends every third word of the file, converted (a charge file has one
  // line "symbol number charge" per atom). A file that cannot be opened adds
  // nothing; a file that is not a regular file (a pipe, a device) and a
  // third word that is not a number are a std::runtime_error naming the
  // file. Returns 0.
  int read_charge_eps(const char* file);
  // The same for a file already read into `in` (`file` names it).
  void read_charges(std::istream& in, const char* file);
  void cp_mpls(const multipoles& other);

  std::vector<double> mpls;
};
