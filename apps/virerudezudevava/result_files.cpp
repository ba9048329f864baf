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

File create(const std::string& path, int status, int line) {
  File file(std::fopen(path.c_str(), "w"));
  if (!file) {
    throw RunFailure(line, format_string("Failed to open batch output file %s\n", path.c_str()),
                     Channel::kStdout, status);
  }
  return file;
}

// A short write (full disk) must not leave a file that looks complete.
void finish(File file, const std::string& path, int status, int line) {
  const bool ok = std::ferror(file.get()) == 0;
  const bool closed = std::fclose(file.release()) == 0;
  if (!ok || !closed) {
    std::remove(path.c_str());
    throw RunFailure(line, format_string("Failed to write batch output file %s\n", path.c_str()),
                     Channel::kStdout, status);
  }
}

}  // namespace

void write_batch_result(const std::string& path, const BatchList& list,
                        const std::vector<double>& couplings) {
  std::cout << "  Write data file " << path << "\n";
  std::cout.flush();
  File file = create(path, 1, __LINE__);
  std::FILE* f = file.get();
  std::fprintf(f, "%d\n", list.group_count);
  size_t k = 0;
  for (int size : list.group_sizes) {
    std::fprintf(f, "%d\n", size);
    for (int m = 0; m < size; ++m, ++k) {
      const BatchEntry& e = list.entries[k];
      std::fprintf(f, "%10.3f meV  # %s %s %s %d %d\n", couplings[k],
                   base_filename(e.dimer).c_str(), base_filename(e.monomer1).c_str(),
                   base_filename(e.monomer2).c_str(), e.p1, e.p2);
    }
  }
  finish(std::move(file), path, 1, __LINE__);
}

void write_single_result(const std::string& path, double coupling) {
  File file = create(path, 255, __LINE__);
  std::cout << "  Write data file " << path << "\n";
  std::cout.flush();
  std::fprintf(file.get(), "%10.3f meV\n", coupling);
  finish(std::move(file), path, 255, __LINE__);
}

}  // namespace vv
