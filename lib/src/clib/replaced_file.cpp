#include "clib/replaced_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <set>

#include "clib/leftover_removal.h"

namespace clib {

namespace {

// A new file ".<name>.XXXXXX" beside `target`, made by this call: O_EXCL
// refuses any entry already there, a link among them, and the mode is what
// a plain create gives (the kernel applies the umask).
int create_temp_beside(const std::string& target, std::string& temp_path) {
  const std::size_t slash = target.find_last_of('/');
  const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  thread_local std::mt19937_64 pick{std::random_device{}() ^ (std::uint64_t(::getpid()) << 32)};
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string path = folder + "." + name + ".";
    std::uint64_t bits = pick();
    for (int k = 0; k < 6; ++k, bits /= 62) path += kLetters[bits % 62];
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) {
      temp_path = std::move(path);
      return fd;
    }
    if (errno != EEXIST) break;
  }
  temp_path.clear();
  return -1;
}

// The folder part of a path, "." for a bare name.
std::string folder_of(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Fsyncs a folder, so that a rename into it is on the disk; a file system
// that cannot sync folders counts as done.
bool sync_folder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP;
  const int err = errno;
  ::close(fd);
  errno = err;
  return synced;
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
  const int fd = create_temp_beside(target_, temp_);
  if (fd < 0) return false;
  remember_leftover(temp_.c_str());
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

bool ReplacedFile::publish() {
  if (temp_.empty() || file_ != nullptr) {
    errno = EBADF;
    return false;
  }
  if (std::rename(temp_.c_str(), target_.c_str()) != 0) {
    const int err = errno;
    discard();
    errno = err;
    return false;
  }
  forget_leftover(temp_.c_str());
  temp_.clear();
  return true;
}

bool ReplacedFile::commit() { return close() && publish() && sync_folder(folder_of(target_)); }

void ReplacedFile::discard() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  if (temp_.empty()) return;
  ::unlink(temp_.c_str());
  forget_leftover(temp_.c_str());
  temp_.clear();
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
    if (!f->publish()) return failed_at(files, f, failed);
  std::set<std::string> folders;
  for (const ReplacedFile* f : files)
    if (const std::string folder = folder_of(f->target()); folders.insert(folder).second && !sync_folder(folder))
      return failed_at(files, f, failed);
  return true;
}

bool commit_all(const std::vector<ReplacedFile*>& files, const ReplacedFile** failed) {
  for (ReplacedFile* f : files)
    if (!f->close()) return failed_at(files, f, failed);
  return publish_all(files, failed);
}

bool commit_both(ReplacedFile& first, ReplacedFile& second, const ReplacedFile** failed) {
  return commit_all({&first, &second}, failed);
}

}  // namespace clib
