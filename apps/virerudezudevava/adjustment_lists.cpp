#include "adjustment_lists.h"

#include <cstdio>
#include <iostream>
#include <sstream>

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
  // A pipe would block the run, a device feed it without end: only a
  // regular file is read, tested and read through one open. A list that
  // cannot be opened is an absent one.
  std::string text;
  bool not_regular = false;
  if (!read_regular_file(path.c_str(), text, not_regular)) {
    if (not_regular)
      throw RunFailure(__LINE__, format_string("Adjustment file %s is not a regular file\n", path.c_str()));
    return values;
  }
  std::istringstream in(std::move(text));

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
