#include "result_files.h"

#include <cstdio>
#include <iostream>

#include "clib/replaced_file.h"
#include "clib/tvutil_strings.h"
#include "run_failure.h"

namespace vv {

namespace {

// The two files of a result are written beside their names and renamed into
// place together once both are complete: a run leaves both or neither, and a
// failed run leaves the earlier results as they were.
class ResultPair {
 public:
  ResultPair(const std::string& first, const std::string& second, int status, bool announce_first)
      : files_{clib::ReplacedFile(first), clib::ReplacedFile(second)}, status_(status) {
    for (int k = 0; k < 2; ++k) {
      if (announce_first) announce(k);
      if (!files_[k].open()) {
        throw RunFailure(__LINE__, format_string("Failed to open batch output file %s\n", files_[k].target().c_str()),
                         Channel::kStdout, status_);
      }
      if (!announce_first) announce(k);
    }
  }

  std::FILE* file(int k) const { return files_[k].file(); }

  // A short write (full disk) must not leave a file that looks complete.
  void finish() {
    const clib::ReplacedFile* failed = nullptr;
    if (!clib::commit_all({&files_[0], &files_[1]}, &failed)) {
      throw RunFailure(__LINE__, format_string("Failed to write batch output file %s\n", failed->target().c_str()),
                       Channel::kStdout, status_);
    }
  }

 private:
  void announce(int k) const {
    std::cout << "  Write data file " << files_[k].target() << "\n";
    std::cout.flush();
  }

  clib::ReplacedFile files_[2];
  int status_;
};

void write_batch_file(std::FILE* f, const BatchList& list, const std::vector<double>& couplings) {
  std::fprintf(f, "%d\n", list.group_count);
  size_t k = 0;
  for (int size : list.group_sizes) {
    std::fprintf(f, "%d\n", size);
    for (int m = 0; m < size; ++m, ++k) {
      const BatchEntry& e = list.entries[k];
      std::fprintf(f, "%10.3f meV  # %s %s %s %d %d\n", couplings[k], base_filename(e.dimer).c_str(),
                   base_filename(e.monomer1).c_str(), base_filename(e.monomer2).c_str(), e.p1, e.p2);
    }
  }
}

}  // namespace

void write_batch_results(const BatchList& list, const std::vector<double>& hole,
                         const std::vector<double>& electron) {
  ResultPair files(kBatchHoleFile, kBatchElectronFile, 1, true);
  write_batch_file(files.file(0), list, hole);
  write_batch_file(files.file(1), list, electron);
  files.finish();
}

void write_single_results(double hole, double electron) {
  ResultPair files(kSingleHoleFile, kSingleElectronFile, 255, false);
  std::fprintf(files.file(0), "%10.3f meV\n", hole);
  std::fprintf(files.file(1), "%10.3f meV\n", electron);
  files.finish();
}

}  // namespace vv
