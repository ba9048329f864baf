/*
 * Gives tests a uniquely named directory and a temporary working directory, both undone at scope
 * end, and lists directories in a stable order. Where the two guards are combined, the directory
 * change must be undone before the directory is removed.
 */
#include "temp_dir.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace tavro_test {

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string templ = std::string(base && *base ? base : "/tmp") + "/tavro-test-XXXXXX";
  // mkdtemp overwrites the X's in place, so it needs a writable, null-terminated copy.
  std::vector<char> buf(templ.begin(), templ.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) throw std::runtime_error("cannot create temporary directory");
  path_ = buf.data();
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string TempDir::file(const std::string& name) const { return path_ + "/" + name; }

ScopedChdir::ScopedChdir(const std::string& dir) {
  previous_ = std::filesystem::current_path().string();
  if (chdir(dir.c_str()) != 0) throw std::runtime_error("cannot change to " + dir);
}

ScopedChdir::~ScopedChdir() {
  if (chdir(previous_.c_str()) != 0) {
    // Nothing sensible to do in a destructor; the next test will notice.
  }
}

std::vector<std::string> files_in(const std::string& dir) {
  std::vector<std::string> files;
  std::error_code ec;
  // With ec given, a missing directory yields the end iterator instead of throwing, so the list
  // stays empty.
  for (const auto& e : std::filesystem::directory_iterator(dir, ec))
    if (e.path().filename().string()[0] != '.') files.push_back(e.path().string());
  // Directory iteration has no specified order; sorting makes runs repeatable.
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<std::string> stored_fuzz_inputs(const std::string& target) {
  return files_in(std::string(TAVRO_SOURCE_DIR) + "/fuzz/regressions/" + target);
}

}  // namespace tavro_test
