// An adjustment list on arbitrary bytes: every fault is a refusal, and a
// list it accepts holds as many values as its count.
#include <fstream>

#include "adjustment_lists.h"
#include "fuzz_support.h"
#include "run_failure.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tavro_fuzz::quiet();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& path = tavro_fuzz::as_file(data, size, "H_adj.inp");
  try {
    const std::vector<int> values = vv::read_adjustment_list(path, "HOMO", size % 2 == 0);
    std::ifstream in(path);
    std::string first;
    std::getline(in, first);
    if (values.size() != static_cast<std::size_t>(std::stoll(first)))
      tavro_fuzz::finding("the values differ from the count");
  } catch (const vv::RunFailure&) {
  }
  return 0;
}
