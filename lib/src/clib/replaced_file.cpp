#include "clib/replaced_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace clib {

int create_temp_beside(const std::string& target, std::string& temp_path) {
  const std::size_t slash = target.find_last_of('/');
  const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  temp_path = folder + "." + name + ".XXXXXX";
  // mkstemp creates with O_EXCL: an existing entry, a link among them, is never opened.
  const int fd = ::mkstemp(temp_path.data());
  if (fd < 0) {
    temp_path.clear();
    return -1;
  }
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  return fd;
}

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
  file_ = ::fdopen(fd, "w");
  if (file_ == nullptr) {
    const int err = errno;
    ::close(fd);
    ::unlink(temp_.c_str());
    temp_.clear();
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
  const bool written = std::fflush(file_) == 0 && std::ferror(file_) == 0;
  int err = errno;
  const bool closed = std::fclose(file_) == 0;
  if (written) err = errno;
  file_ = nullptr;
  if (!written || !closed) {
    discard();
    errno = err != 0 ? err : EIO;
    return false;
  }
  return true;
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
  temp_.clear();
  return true;
}

void ReplacedFile::discard() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
}

bool commit_both(ReplacedFile& first, ReplacedFile& second, const ReplacedFile** failed) {
  ReplacedFile* at_fault = nullptr;
  if (!first.close()) {
    at_fault = &first;
  } else if (!second.close()) {
    at_fault = &second;
  } else if (!first.publish()) {
    at_fault = &first;
  } else if (!second.publish()) {
    at_fault = &second;
  }
  if (at_fault == nullptr) return true;
  const int err = errno;
  first.discard();
  second.discard();
  if (failed != nullptr) *failed = at_fault;
  errno = err;
  return false;
}

}  // namespace clib
