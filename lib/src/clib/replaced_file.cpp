#include "clib/replaced_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "clib/leftover_removal.h"

namespace clib {

namespace {

// The folder part of a path, "." for a bare name.
std::string folder_of(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// A folder of the results, opened before the first rename so that its
// sync, after the renames, has nothing left to refuse.
struct Folder {
  std::string path;
  const ReplacedFile* first;  // its first result
  int fd;                     // -1: the folder could not be opened
  int open_error;
};

bool sync_done(int result) { return result == 0 || errno == EINVAL || errno == ENOTSUP; }

// Puts the renames into `folder` on the disk: its own fsync, or, for a
// folder the user may search but not read, a sync of the file system the
// result lies on through the result's descriptor. A file system that cannot
// sync folders counts as done. Empty, or why it could not be done.
std::string sync_folder(const Folder& folder, int result_fd) {
  if (folder.fd >= 0 && sync_done(::fsync(folder.fd))) return "";
  if (folder.fd < 0 && result_fd >= 0 && ::syncfs(result_fd) == 0) return "";
  return std::strerror(folder.fd >= 0 || result_fd >= 0 ? errno : folder.open_error);
}

}  // namespace

int ReplacedFile::descriptor() const { return file_ != nullptr ? ::fileno(file_) : -1; }

bool ReplacedFile::open() {
  discard();
  // What a plain create would refuse is refused here too, before anything is
  // written: a folder in the way, or a file the user may not write.
  struct stat st {};
  if (::stat(target_.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      errno = EISDIR;
      return false;
    }
    if (::access(target_.c_str(), W_OK) != 0) return false;
  }
  const std::size_t slash = target_.find_last_of('/');
  const std::string prefix = slash == std::string::npos ? "." + target_ + "."
                                                        : target_.substr(0, slash + 1) + "." +
                                                              target_.substr(slash + 1) + ".";
  // The mode a plain create gives: 0666 less the umask, applied by the kernel.
  const int fd = create_listed_unique(prefix, 0666, temp_);
  if (fd < 0) return false;
  file_ = ::fdopen(fd, "w");
  if (file_ == nullptr) {
    const int err = errno;
    ::close(fd);
    discard();
    errno = err;
    return false;
  }
  return true;
}

bool ReplacedFile::close() {
  if (file_ == nullptr) {
    if (temp_.empty()) errno = EBADF;
    return !temp_.empty();
  }
  // The data must be on the disk before the rename can be: otherwise a
  // crash may keep the new name and lose its content.
  bool done = std::fflush(file_) == 0 && std::ferror(file_) == 0 && ::fsync(::fileno(file_)) == 0;
  int err = errno;
  if (done) {
    kept_fd_ = ::fcntl(::fileno(file_), F_DUPFD_CLOEXEC, 0);
    done = kept_fd_ >= 0;
    err = errno;
  }
  const bool closed = std::fclose(file_) == 0;
  if (done) err = errno;
  file_ = nullptr;
  done = done && closed;
  if (!done) {
    discard();
    errno = err != 0 ? err : EIO;
  }
  return done;
}

bool ReplacedFile::rename_into_place() {
  if (std::rename(temp_.c_str(), target_.c_str()) != 0) return false;
  forget_leftover(temp_.c_str());
  temp_.clear();
  return true;
}

bool ReplacedFile::commit() { return commit_all({this}); }

void ReplacedFile::discard() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  drop_kept_descriptor();
  if (temp_.empty()) return;
  ::unlink(temp_.c_str());
  forget_leftover(temp_.c_str());
  temp_.clear();
}

void ReplacedFile::drop_kept_descriptor() {
  if (kept_fd_ >= 0) ::close(kept_fd_);
  kept_fd_ = -1;
}

namespace {

bool failed_at(const std::vector<ReplacedFile*>& files, const ReplacedFile* at_fault, const ReplacedFile** failed) {
  const int err = errno;
  for (ReplacedFile* f : files) f->discard();
  if (failed != nullptr) *failed = at_fault;
  errno = err;
  return false;
}

}  // namespace

bool publish_all(const std::vector<ReplacedFile*>& files, const ReplacedFile** failed) {
  for (ReplacedFile* f : files)
    if (!f->completed()) {
      errno = EBADF;
      return failed_at(files, f, failed);
    }
  std::vector<Folder> folders;
  for (const ReplacedFile* f : files) {
    const std::string path = folder_of(f->target());
    bool known = false;
    for (const Folder& d : folders) known = known || d.path == path;
    if (known) continue;
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    folders.push_back({path, f, fd, fd < 0 ? errno : 0});
  }
  std::string warnings;
  {
    // From the first rename on nothing may fail the run, and no signal may
    // end it between two renames.
    const SignalsHeld held;
    for (ReplacedFile* f : files)
      if (!f->rename_into_place()) {
        const int err = errno;
        for (const Folder& d : folders)
          if (d.fd >= 0) ::close(d.fd);
        errno = err;
        return failed_at(files, f, failed);
      }
    for (const Folder& d : folders) {
      const std::string why = sync_folder(d, d.first->kept_fd_);
      if (!why.empty())
        warnings += "warning: " + d.first->target() + " is in place, but the folder " + d.path +
                    " could not be synced to the disk: " + why + "\n";
      if (d.fd >= 0) ::close(d.fd);
    }
    for (ReplacedFile* f : files) f->drop_kept_descriptor();
  }
  if (!warnings.empty()) {
    std::fputs(warnings.c_str(), stderr);
    std::fflush(stderr);
  }
  return true;
}

bool commit_all(const std::vector<ReplacedFile*>& files, const ReplacedFile** failed) {
  for (ReplacedFile* f : files)
    if (!f->close()) return failed_at(files, f, failed);
  return publish_all(files, failed);
}

}  // namespace clib
