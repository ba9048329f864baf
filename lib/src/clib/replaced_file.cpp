#include "clib/replaced_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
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
  int sync_error;             // 0: synced
};

bool sync_done(int result) { return result == 0 || errno == EINVAL || errno == ENOTSUP; }

// Puts the renames into `folder` on the disk: its own fsync, or, for a
// folder the user may search but not read, a sync of the file system the
// result lies on through the result's descriptor. A file system that cannot
// sync folders counts as done. 0, or the error why it could not be done.
int sync_folder(const Folder& folder, int result_fd) {
  if (folder.fd >= 0 && sync_done(::fsync(folder.fd))) return 0;
  if (folder.fd < 0 && result_fd >= 0 && ::syncfs(result_fd) == 0) return 0;
  return folder.fd >= 0 || result_fd >= 0 ? errno : folder.open_error;
}

// Writes `text` to standard error so that nothing there can end or fail
// the run: a closed pipe (the SIGPIPE this write raises is taken back, one
// that was pending before stays), a full disk or any other error only loses
// the text.
void warn_harmlessly(const std::string& text) {
  const int err = errno;
  sigset_t pipe_only, saved, pending;
  sigemptyset(&pipe_only);
  sigaddset(&pipe_only, SIGPIPE);
  ::pthread_sigmask(SIG_BLOCK, &pipe_only, &saved);
  const bool was_pending = ::sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
  bool broken = false;
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t n = ::write(STDERR_FILENO, text.data() + done, text.size() - done);
    if (n > 0) {
      done += std::size_t(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      broken = n < 0 && errno == EPIPE;
      break;
    }
  }
  if (broken && !was_pending) {
    const struct timespec now = {0, 0};
    while (::sigtimedwait(&pipe_only, nullptr, &now) < 0 && errno == EINTR) {
    }
  }
  ::pthread_sigmask(SIG_SETMASK, &saved, nullptr);
  errno = err;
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
    folders.push_back({path, f, fd, fd < 0 ? errno : 0, 0});
  }
  {
    // From the first rename on nothing may fail the run, and no signal may
    // end it between two renames. An ending may wait for this hold on a
    // thread stopped anywhere: nothing in it allocates or takes a lock (the
    // warnings are written after it).
    const SignalsHeld held;
    for (ReplacedFile* f : files)
      if (!f->rename_into_place()) {
        const int err = errno;
        for (const Folder& d : folders)
          if (d.fd >= 0) ::close(d.fd);
        errno = err;
        return failed_at(files, f, failed);
      }
    for (Folder& d : folders) {
      d.sync_error = sync_folder(d, d.first->kept_fd_);
      if (d.fd >= 0) ::close(d.fd);
    }
    for (ReplacedFile* f : files) f->drop_kept_descriptor();
  }
  std::string warnings;
  for (const Folder& d : folders)
    if (d.sync_error != 0)
      warnings += "warning: " + d.first->target() + " is in place, but the folder " + d.path +
                  " could not be synced to the disk: " + std::strerror(d.sync_error) + "\n";
  if (!warnings.empty()) warn_harmlessly(warnings);
  return true;
}

bool commit_all(const std::vector<ReplacedFile*>& files, const ReplacedFile** failed) {
  for (ReplacedFile* f : files)
    if (!f->close()) return failed_at(files, f, failed);
  return publish_all(files, failed);
}

}  // namespace clib
