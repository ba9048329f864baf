// The batch list file: a group count, then per group its size and one entry
// line per dimer (three file names and two adjustment-list positions).
#pragma once

#include <string>
#include <vector>

namespace vv {

struct BatchEntry {
  std::string dimer, monomer1, monomer2;
  int p1 = 0, p2 = 0;  // 1-based positions in the adjustment lists
  int h1 = 0, l1 = 0, h2 = 0, l2 = 0;
  int line = 0;  // line of the list file
};

struct BatchList {
  int group_count = 0;              // as read
  std::vector<int> group_sizes;     // as read, in file order
  std::vector<BatchEntry> entries;  // in file order across all groups
};

// Reads and checks the whole list before anything is computed. Every fault
// (file not readable or not a regular file, a group count or size that is
// not one integer of 0 or more, an entry line with fewer than five words, a
// position that is not one integer or lies outside a non-empty adjustment
// list, a file that ends before its counts are satisfied) is a RunFailure
// naming the list file and, where it applies, the line.
BatchList read_batch_list(const std::string& path, const std::vector<int>& homo_list,
                          const std::vector<int>& lumo_list, bool verbose);

}  // namespace vv
