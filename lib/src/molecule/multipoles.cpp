/*
 * Collects the charges of one molecule by splitting text into words and appending every third one
 * to mpls. read_charge_eps loads a file and passes its text to read_charges, which also serves
 * callers that have read the file themselves.
 */
#include "molecule/multipoles.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>
#include <string>

#include "clib/number_rules.h"
#include "clib/tvutil_files.h"

int multipoles::read_charge_eps(const char* file) {
  // A pipe would block and a device need never end.
  std::string text;
  bool not_regular = false;
  if (!read_regular_file(file, text, not_regular) && not_regular)
    throw std::runtime_error(std::string("charge file ") + file + " is not a regular file");
  std::istringstream in(std::move(text));
  read_charges(in, file);
  return 0;
}

void multipoles::read_charges(std::istream& in, const char* file) {
  std::string line, word;
  unsigned long count = 0;
  for (unsigned long number = 1; std::getline(in, line); ++number) {
    std::istringstream words(line);
    while (words >> word) {
      // The count runs on across lines, so word 6 is the charge of atom 2 wherever the lines
      // break.
      if (++count % 3 != 0) continue;
      double charge = 0.0;
      if (!clib::whole_real(word, &charge))
        throw std::runtime_error(std::string(file) + ", line " + std::to_string(number) + ": charge \"" + word +
                                 "\" of atom " + std::to_string(count / 3) + " is not a number");
      mpls.push_back(charge);
    }
  }
}

// Replaces the contents, unlike read_charges, which appends.
void multipoles::cp_mpls(const multipoles& other) {
  if (mpls.size() != other.mpls.size()) mpls.resize(other.mpls.size());
  std::copy(other.mpls.begin(), other.mpls.end(), mpls.begin());
}
