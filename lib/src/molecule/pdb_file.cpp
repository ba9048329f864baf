#include "molecule/pdb_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <utility>
#include <vector>

#include "molecule/mol_and_orb.h"

namespace {

// Large enough that a run of 1e5 pairs makes few write calls.
constexpr std::size_t kFlushSize = 1 << 20;

#ifdef IOV_MAX
constexpr int kMostParts = IOV_MAX;
#else
constexpr int kMostParts = 1024;
#endif

// Writes every byte of the parts, resuming after short writes and
// interruptions. False on any other failure.
bool write_all(int fd, struct iovec* parts, std::size_t count) {
  while (count > 0) {
    const int batch = static_cast<int>(std::min<std::size_t>(count, kMostParts));
    const ssize_t done = ::writev(fd, parts, batch);
    if (done < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    std::size_t left = static_cast<std::size_t>(done);
    while (count > 0 && left >= parts->iov_len) {
      left -= parts->iov_len;
      ++parts;
      --count;
    }
    if (count > 0) {
      parts->iov_base = static_cast<char*>(parts->iov_base) + left;
      parts->iov_len -= left;
    } else if (left > 0) {
      return false;
    }
  }
  return true;
}

bool write_all(int fd, const char* data, std::size_t size) {
  struct iovec part = {const_cast<char*>(data), size};
  return size == 0 || write_all(fd, &part, 1);
}

}  // namespace

pdb_file::pdb_file(std::string path) : path_(std::move(path)) {}

// Keeps the records gathered so far when a run stops early, as a file
// written molecule by molecule would.
pdb_file::~pdb_file() {
  if (fd_ < 0) return;
  if (!failed_) write_all(fd_, buffer_.data(), buffer_.size());
  ::close(fd_);
}

void pdb_file::open(bool truncate) {
  if (fd_ >= 0) close();
  // The flags and mode of fopen's "w" and "a".
  // Without blocking: a FIFO in its place with no reader would hold the run
  // at this open for ever; it is refused (ENXIO) instead. Writes block as
  // usual afterwards.
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | (truncate ? O_TRUNC : O_APPEND);
  do {
    fd_ = ::open(path_.c_str(), flags, 0666);
  } while (fd_ < 0 && errno == EINTR);
  if (fd_ < 0) throw std::runtime_error("Cannot open PDB file " + path_);
  ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
  failed_ = false;
}

void pdb_file::flush() {
  if (buffer_.empty()) return;
  const bool written = !failed_ && write_all(fd_, buffer_.data(), buffer_.size());
  buffer_.clear();
  if (!written) {
    failed_ = true;
    throw std::runtime_error("Failed to write PDB file " + path_);
  }
}

void pdb_file::prepare(int offset) {
  if (offset == 0) {
    buffer_.clear();  // records of a file about to be truncated
    open(true);
  } else if (fd_ < 0) {
    open(false);
  }
}

void pdb_file::flush_when_full() {
  if (buffer_.size() >= kFlushSize) flush();
}

void pdb_file::write(const mol_and_orb& mol, const std::string& resname, int offset) {
  prepare(offset);
  mol.append_pdb(buffer_, resname, offset);
  flush_when_full();
}

void pdb_file::write_records(std::string_view records, int offset) {
  prepare(offset);
  buffer_.append(records);
  flush_when_full();
}

void pdb_file::write_records(const std::string_view* parts, std::size_t count, int offset) {
  prepare(offset);
  std::size_t size = 0;
  for (std::size_t k = 0; k < count; ++k) size += parts[k].size();
  if (buffer_.size() + size < kFlushSize) {
    for (std::size_t k = 0; k < count; ++k) buffer_.append(parts[k]);
    return;
  }
  flush();
  std::vector<struct iovec> list(count);
  for (std::size_t k = 0; k < count; ++k) list[k] = {const_cast<char*>(parts[k].data()), parts[k].size()};
  if (failed_ || !write_all(fd_, list.data(), list.size())) {
    failed_ = true;
    throw std::runtime_error("Failed to write PDB file " + path_);
  }
}

void pdb_file::close() {
  if (fd_ < 0) return;
  bool written = true;
  try {
    flush();
  } catch (const std::runtime_error&) {
    written = false;
  }
  written = written && !failed_;
  const bool closed = ::close(fd_) == 0;
  fd_ = -1;
  if (!closed || !written) throw std::runtime_error("Failed to write PDB file " + path_);
}
