// The batch list on arbitrary bytes, with small adjustment lists: every
// fault is a refusal, and a list it accepts is consistent (counts of 0 or
// more, as many entries as the groups announce, positions inside the lists).
#include "batch_list.h"
#include "fuzz_support.h"
#include "run_failure.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tavro_fuzz::quiet();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& path = tavro_fuzz::as_file(data, size, "list.txt");
  const std::vector<int> homo = {0, -1, 2};
  vv::BatchList list;
  try {
    list = vv::read_batch_list(path, homo, {}, false);
  } catch (const vv::RunFailure&) {
    return 0;
  }
  if (list.group_count < 0 || static_cast<std::size_t>(list.group_count) != list.group_sizes.size())
    tavro_fuzz::finding("the group count differs from the groups read");
  std::size_t entries = 0;
  for (const int s : list.group_sizes) {
    if (s < 0) tavro_fuzz::finding("a negative group size");
    entries += static_cast<std::size_t>(s);
  }
  if (entries != list.entries.size()) tavro_fuzz::finding("the entries differ from the group sizes");
  for (const vv::BatchEntry& e : list.entries)
    if (e.p1 < 1 || e.p1 > 3 || e.p2 < 1 || e.p2 > 3) tavro_fuzz::finding("a position outside the list");
  return 0;
}
