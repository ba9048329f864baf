// Result files that replace their earlier version only when complete.
//
// A result is written to a temporary file in the folder of its final name
// (".<name>.XXXXXX", created new, never through a link) and renamed over the
// final name when every byte is out: a run that fails half-way, or a disk
// that fills, leaves the earlier result as it was and never a partial file.
// The temporary file gets the permissions a plain create would give
// (0666 less the umask). Not thread-safe per object; distinct objects may be
// used from distinct threads.
#pragma once

#include <cstdio>
#include <string>

namespace clib {

// Creates the temporary file beside `target`; returns its descriptor (or -1
// with errno set) and its path in `temp_path`.
int create_temp_beside(const std::string& target, std::string& temp_path);

class ReplacedFile {
 public:
  explicit ReplacedFile(std::string target) : target_(std::move(target)) {}
  ~ReplacedFile() { discard(); }
  ReplacedFile(const ReplacedFile&) = delete;
  ReplacedFile& operator=(const ReplacedFile&) = delete;

  // Creates the temporary file; false (errno set) when it cannot be made, or
  // when the target is a folder or a file the process may not write.
  bool open();
  std::FILE* file() const { return file_; }
  const std::string& target() const { return target_; }

  // Flushes and closes the temporary file; false (errno set, the temporary
  // removed) when a write or the close failed. The target is not touched.
  bool close();
  // Renames the closed temporary file over the target; false (errno set, the
  // temporary removed) when that fails.
  bool publish();
  // close() then publish().
  bool commit() { return close() && publish(); }
  // Removes the temporary file; the target stays as it was.
  void discard();

 private:
  std::string target_;
  std::string temp_;
  std::FILE* file_ = nullptr;
};

// Closes both files, then renames both into place: when either cannot be
// completed, neither target is touched (short of a failure of the second
// rename itself). On failure, `failed` (when given) is set to the one that
// could not be completed.
bool commit_both(ReplacedFile& first, ReplacedFile& second, const ReplacedFile** failed = nullptr);

}  // namespace clib
