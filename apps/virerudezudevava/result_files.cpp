#include "result_files.h"

#include <cstdio>
#include <iostream>
#include <memory>

#include "clib/tvutil_strings.h"
#include "run_failure.h"

namespace vv {

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// The two files of a result are created before either is written, and
// removed together when one of them cannot be created or written: a run
// leaves both or neither.
class ResultPair {
 public:
  ResultPair(const std::string& first, const std::string& second, int status, bool announce_first)
      : paths_{first, second}, status_(status) {
    for (int k = 0; k < 2; ++k) {
      if (announce_first) announce(k);
      files_[k].reset(std::fopen(paths_[k].c_str(), "w"));
      if (!files_[k]) {
        discard();
        throw RunFailure(__LINE__, format_string("Failed to open batch output file %s\n", paths_[k].c_str()),
                         Channel::kStdout, status_);
      }
      created_[k] = true;
      if (!announce_first) announce(k);
    }
  }
  ~ResultPair() { discard(); }
  ResultPair(const ResultPair&) = delete;
  ResultPair& operator=(const ResultPair&) = delete;

  std::FILE* file(int k) const { return files_[k].get(); }

  // A short write (full disk) must not leave a file that looks complete.
  void finish() {
    for (int k = 0; k < 2; ++k) {
      const bool ok = std::ferror(files_[k].get()) == 0;
      const bool closed = std::fclose(files_[k].release()) == 0;  // a later discard removes it
      if (!ok || !closed) {
        discard();
        throw RunFailure(__LINE__, format_string("Failed to write batch output file %s\n", paths_[k].c_str()),
                         Channel::kStdout, status_);
      }
    }
    done_ = true;
  }

 private:
  void announce(int k) const {
    std::cout << "  Write data file " << paths_[k] << "\n";
    std::cout.flush();
  }
  void discard() {
    if (done_) return;
    for (int k = 0; k < 2; ++k) {
      files_[k].reset();
      if (created_[k]) std::remove(paths_[k].c_str());
      created_[k] = false;
    }
  }

  std::string paths_[2];
  File files_[2];
  bool created_[2] = {false, false};
  int status_;
  bool done_ = false;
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
