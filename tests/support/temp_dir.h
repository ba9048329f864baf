#pragma once

#include <string>
#include <vector>

namespace tavro_test {

// A fresh directory under the system temporary directory, removed with
// everything in it when the object goes out of scope.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // path() + "/" + name
  std::string file(const std::string& name) const;

 private:
  std::string path_;
};

// Changes the working directory for its lifetime (for code that writes
// fixed file names into the current directory).
class ScopedChdir {
 public:
  explicit ScopedChdir(const std::string& dir);
  ~ScopedChdir();
  ScopedChdir(const ScopedChdir&) = delete;
  ScopedChdir& operator=(const ScopedChdir&) = delete;

 private:
  std::string previous_;
};

// The files of a directory (paths, those starting with "." left out), in
// name order; none when it does not exist.
std::vector<std::string> files_in(const std::string& dir);

// The inputs kept beside a fuzz target: fuzz/regressions/<target>.
std::vector<std::string> stored_fuzz_inputs(const std::string& target);

}  // namespace tavro_test
