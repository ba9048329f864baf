#include "adjustment_lists.h"

#include <cstdio>
#include <fstream>
#include <iostream>

#include "clib/tvutil_strings.h"
#include "number_words.h"
#include "run_failure.h"

namespace vv {

std::vector<int> read_adjustment_list(const std::string& path, const char* kind, bool verbose) {
  std::vector<int> values;
  std::ifstream in(path);
  if (!in) return values;

  if (verbose) std::cout << "Reading " << kind << " adjustment file " << path << "...\n ";
  std::string line;
  std::getline(in, line);
  const int count = leading_int(line);
  for (int k = 0; k < count; ++k) {
    if (!std::getline(in, line)) {
      std::cout << "\n";
      throw RunFailure(__LINE__, format_string("Adjustment file %s holds %d values, its count "
                                               "on line 1 announces %d\n",
                                               path.c_str(), k, count));
    }
    values.push_back(leading_int(line));
    std::cout << " " << values.back();
  }
  std::cout << "\n";
  return values;
}

}  // namespace vv
