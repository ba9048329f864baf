// Result files that replace their earlier version only when complete, and
// durably.
//
// A result is written to a temporary file in the folder of its final name
// (".<name>.XXXXXX", created new with O_EXCL and O_NOFOLLOW, so never through
// a link, and close-on-exec) and renamed over the final name when every byte
// is out and on the disk: closing flushes and fsyncs it, and the folder is
// fsynced after the renames. A run that fails half-way, a disk that fills, or
// a node that crashes leaves either the earlier result or the complete new
// one, never a partial or empty file. The temporary file gets the
// permissions a plain create would give (0666 less the umask, which is never
// touched).
//
// Everything that can refuse comes before the first rename: once a result
// has its name, the run's other results follow it (the terminating signals
// are held from the first rename to the last folder sync, so none of them
// is split off, and one that came meanwhile ends the run after them), and
// what is left can no longer fail the run. A folder the user may search but
// not read (mode 0300) cannot be opened for its sync: the file system of its
// result is synced instead; when a sync cannot be done at all, one
// "warning: ..." line on standard error says so (a closed or full standard
// error only loses it) and the results stay in place. Only a failing rename
// itself ends a publication half-way.
//
// While a temporary file exists its name is kept in a process-wide table
// (clib/leftover_removal.h), listed before the file is made: the process
// removes what is listed there when it ends through exit() (a stop deep in
// a library included) or a terminating signal it has left at its default,
// so no temporary outlives a run but one killed with SIGKILL. Not
// thread-safe per object; distinct objects may be used from distinct
// threads.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace clib {

class ReplacedFile;

// Closes every file, then renames them all into place and syncs each of
// their folders once: when any file cannot be completed, no target is
// touched and every temporary is removed. On failure, `failed` (when
// given) is set to the one at fault.
bool commit_all(const std::vector<ReplacedFile*>& files, const ReplacedFile** failed = nullptr);
// The renames and folder syncs of commit_all, for files already closed;
// false only when a file is not closed (nothing renamed then) or a rename
// fails.
bool publish_all(const std::vector<ReplacedFile*>& files, const ReplacedFile** failed = nullptr);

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
  // The temporary file's descriptor while open, else -1.
  int descriptor() const;
  const std::string& target() const { return target_; }

  // Flushes, fsyncs and closes the temporary file; false (errno set, the
  // temporary removed) when a write, the sync or the close failed. The
  // target is not touched.
  bool close();
  // Closed, and not yet renamed or discarded.
  bool completed() const { return file_ == nullptr && !temp_.empty(); }
  // commit_all of this one file.
  bool commit();
  // Removes the temporary file; the target stays as it was.
  void discard();

 private:
  friend bool publish_all(const std::vector<ReplacedFile*>& files, const ReplacedFile** failed);
  bool rename_into_place();
  void drop_kept_descriptor();

  std::string target_;
  std::string temp_;  // listed for removal at the end of the process while not empty
  std::FILE* file_ = nullptr;
  int kept_fd_ = -1;  // the completed file, for a sync of its file system
};

}  // namespace clib
