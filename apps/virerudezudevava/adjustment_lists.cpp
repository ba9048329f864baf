#include "adjustment_lists.h"

#include <cstdio>
#include <fstream>
#include <iostream>

#include "clib/number_rules.h"
#include "clib/tvutil_files.h"
#include "clib/tvutil_strings.h"
#include "run_failure.h"
#include "shown_text.h"

namespace vv {

namespace {

[[noreturn]] void refuse(const std::string& path, int line, const std::string& what) {
  std::cout << "\n";
  throw RunFailure(__LINE__, format_string("Adjustment file %s, line %d: %s\n", path.c_str(), line, what.c_str()));
}

}  // namespace

std::vector<int> read_adjustment_list(const std::string& path, const char* kind, bool verbose) {
  std::vector<int> values;
  if (!fileExist(path.c_str())) return values;
  // A pipe would block the run, a device feed it without end.
  if (!regular_file(path.c_str()))
    throw RunFailure(__LINE__, format_string("Adjustment file %s is not a regular file\n", path.c_str()));
  std::ifstream in(path);
  if (!in) return values;

  if (verbose) std::cout << "Reading " << kind << " adjustment file " << path << "...\n ";
  std::string line;
  std::getline(in, line);
  int count = 0;
  if (!clib::whole_int(line, &count) || count < 0) refuse(path, 1, "the count must be an integer of 0 or more, found '" + shown(line) + "'");
  for (int k = 0; k < count; ++k) {
    if (!std::getline(in, line)) {
      std::cout << "\n";
      throw RunFailure(__LINE__, format_string("Adjustment file %s holds %d values, its count "
                                               "on line 1 announces %d\n",
                                               path.c_str(), k, count));
    }
    int value = 0;
    if (!clib::whole_int(line, &value)) refuse(path, k + 2, "expected an integer adjustment, found '" + shown(line) + "'");
    values.push_back(value);
    std::cout << " " << values.back();
  }
  std::cout << "\n";
  return values;
}

}  // namespace vv
