/*
 * Carries out record input and output for one connection, in one of two ways. Sequential
 * connections go through a stdio stream, with the position and the start of each passed record
 * tracked here, so that backspace can step back and the first write after positioning can cut off
 * what follows. Direct connections use a bare descriptor and, for short records, a window of the
 * file held in memory whose changed bytes are written when another window is needed, on flush or
 * on close. Opening picks a descriptor by status, and both kinds are then set up in one place.
 * Failures come back as a status with the reason in message.
 */
#include "recio/unit.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "clib/tvutil_files.h"

namespace recio::detail {
namespace {

constexpr std::size_t kStreamBuffer = 1 << 16;
constexpr long kWindowBytes = 1 << 16;  // direct records below this size are cached

// Takes the error number as an argument so that a caller can save errno before other calls
// overwrite it.
std::string errno_text(const char* what, int err) { return std::string(what) + ": " + std::strerror(err); }

// Writes the lowest byte first whatever the byte order of the machine: 258 becomes 2, 1, 0, 0.
void put_le32(unsigned char* p, std::uint32_t v) {
  for (int k = 0; k < 4; ++k) p[k] = static_cast<unsigned char>(v >> (8 * k));
}
std::uint32_t get_le32(const unsigned char* p) {
  std::uint32_t v = 0;
  // The cast comes before the shift: a byte of 128 or more, promoted to int and shifted by 24,
  // would run into the sign bit.
  for (int k = 0; k < 4; ++k) v |= static_cast<std::uint32_t>(p[k]) << (8 * k);
  return v;
}

// Returns true at the end of the file as well, with got below n; false means a read error. A
// caller that needs all n bytes must compare got itself.
bool pread_all(int fd, char* p, std::size_t n, off_t off, std::size_t& got) {
  got = 0;
  while (got < n) {
    const ssize_t r = ::pread(fd, p + got, n - got, off + static_cast<off_t>(got));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return false;
    if (r == 0) break;
    got += static_cast<std::size_t>(r);
  }
  return true;
}

bool pwrite_all(int fd, const char* p, std::size_t n, off_t off) {
  std::size_t done = 0;
  while (done < n) {
    const ssize_t r = ::pwrite(fd, p + done, n - done, off + static_cast<off_t>(done));
    if (r < 0 && errno == EINTR) continue;
    // A write of zero bytes counts as a failure, as the loop would otherwise repeat without
    // progress.
    if (r <= 0) return false;
    done += static_cast<std::size_t>(r);
  }
  return true;
}

const char* kind_of(mode_t mode) {
  if (S_ISLNK(mode)) return "a symbolic link";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISREG(mode)) return "a regular file";
  return "a special file";
}

// A fresh file: a stale regular file of that name goes; anything else in
// its place stays and is refused. O_EXCL then creates the file new, and
// fails on whatever appeared there meanwhile (a link among them).
int open_fresh(const std::string& file, std::string& message, const std::function<int()>* create) {
  struct stat st;
  if (::lstat(file.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) {
      message = std::string(kind_of(st.st_mode)) + " is in the way (a new file is never written through it)";
      return -1;
    }
    // A file that vanished between lstat and unlink is no obstacle, since the name is free either
    // way.
    if (::unlink(file.c_str()) != 0 && errno != ENOENT) {
      message = errno_text("cannot remove the stale file", errno);
      return -1;
    }
  }
  // A supplied create replaces the open altogether and returns the descriptor. When it returns a
  // negative value, errno is read right after, so it must leave the cause there.
  const int fd = create != nullptr ? (*create)()
                                    : ::open(file.c_str(), O_RDWR | O_CLOEXEC | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
  if (fd < 0) message = errno == EEXIST ? "another file took its place (not written through)"
                                        : errno_text("cannot create", errno);
  return fd;
}

// The descriptor of a new connection, by open status; -1 with the reason in
// message.
int open_descriptor(const std::string& file, const OpenSpec& spec, bool& read_only, std::string& message,
                    const std::function<int()>* create) {
  read_only = false;
  // Fresh and Input are finished before the flags are built, which is why their cases in the
  // switch below do nothing.
  if (spec.status == OpenStatus::Fresh) return open_fresh(file, message, create);
  if (spec.status == OpenStatus::Input) {
    read_only = true;
    struct stat st;
    bool not_regular = false;
    const int fd = open_regular_for_reading(file.c_str(), st, not_regular);
    if (not_regular)
      message = S_ISDIR(st.st_mode) ? "is a directory" : std::string("not a regular file (") + kind_of(st.st_mode) + ")";
    else if (fd < 0)
      message = errno == ENOENT ? "file not found" : errno_text("cannot open", errno);
    return fd;
  }
  // Read and write access is asked for first in each remaining status; they differ only in whether
  // the file may, must or must not exist and whether it is emptied.
  int flags = O_RDWR | O_CLOEXEC;
  switch (spec.status) {
    case OpenStatus::Old: break;
    case OpenStatus::New: flags |= O_CREAT | O_EXCL; break;
    case OpenStatus::Unknown: flags |= O_CREAT; break;
    case OpenStatus::Replace: flags |= O_CREAT | O_TRUNC; break;
    case OpenStatus::Input:
    case OpenStatus::Fresh: break;  // above
  }
  int fd = ::open(file.c_str(), flags, 0666);
  // A file that may not be written is still useful for reading, so Old and Unknown try again
  // read-only, and later writes are refused by the unit. New and Replace exist to write and get no
  // second try.
  if (fd < 0 && (errno == EACCES || errno == EROFS) &&
      (spec.status == OpenStatus::Old || spec.status == OpenStatus::Unknown)) {
    fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    read_only = fd >= 0;
  }
  if (fd < 0) {
    // errno is saved before the strings are built, because allocation may change it. After a
    // second try it is the error of that one.
    const int err = errno;
    if (err == ENOENT && spec.status == OpenStatus::Old)
      message = "file not found";
    else if (err == EEXIST && spec.status == OpenStatus::New)
      message = "file already exists (status new)";
    else
      message = errno_text("cannot open", err);
  }
  return fd;
}

bool spec_is_valid(const OpenSpec& spec, std::string& message) {
  if (spec.access == Access::Direct && spec.form == Form::Formatted) {
    message = "direct access is for unformatted records only";
    return false;
  }
  // A positive length is what the later arithmetic rests on: it divides the window size and the
  // largest offset, and multiplies the record number.
  if (spec.access == Access::Direct && spec.recl <= 0) {
    message = "direct access needs a record length of at least 1 byte";
    return false;
  }
  return true;
}

}  // namespace

Unit::Unit(int number, std::string file, const OpenSpec& spec)
    : number_(number), file_(std::move(file)), spec_(spec) {}

Unit* Unit::standard_output(int number) {
  Unit* u = new Unit(number, "", OpenSpec::text());
  u->is_std_ = true;
  u->writable_ = true;
  // The stream is borrowed from the process, so close() flushes it and does not close it.
  u->fp_ = stdout;
  return u;
}

Unit* Unit::open(int number, const std::string& file, const OpenSpec& spec, std::string& message,
                 const std::function<int()>* create) {
  if (file.empty()) {
    message = "no file name given";
    return nullptr;
  }
  // Checked before the file is touched, so a bad combination cannot create, empty or remove
  // anything.
  if (!spec_is_valid(spec, message)) return nullptr;
  bool read_only = false;
  const int fd = open_descriptor(file, spec, read_only, message, create);
  if (fd < 0) return nullptr;
  return on_descriptor(number, file, spec, fd, read_only, false, message);
}

// Connects to a file the caller has already opened. The unit owns a duplicate of the descriptor,
// closed on exec, and takes its right to read and write from the flags of the original.
Unit* Unit::adopt(int number, int fd, const std::string& name, const OpenSpec& spec, std::string& message) {
  if (name.empty()) {
    message = "no file name given";
    return nullptr;
  }
  if (!spec_is_valid(spec, message)) return nullptr;
  const int flags = fd < 0 ? -1 : ::fcntl(fd, F_GETFL);
  const int copy = flags < 0 ? -1 : ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (copy < 0) {
    message = errno_text("cannot take the descriptor", errno);
    return nullptr;
  }
  const int mode = flags & O_ACCMODE;
  Unit* u = on_descriptor(number, name, spec, copy, mode == O_RDONLY, mode == O_WRONLY, message);
  // With this set, close() leaves the file in place even when deletion is asked for.
  if (u) u->owner_keeps_file_ = true;
  return u;
}

// Takes over fd: a failure closes it here, and on success the unit holds it. Callers must not
// close it again.
Unit* Unit::on_descriptor(int number, const std::string& file, const OpenSpec& spec, int fd, bool read_only,
                          bool write_only, std::string& message) {
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    message = errno_text("cannot open", errno);
    ::close(fd);
    return nullptr;
  }
  if (S_ISDIR(st.st_mode)) {
    message = "is a directory";
    ::close(fd);
    return nullptr;
  }
  Unit* u = new Unit(number, file, spec);
  u->readable_ = !write_only;
  u->writable_ = !read_only;
  u->has_id_ = true;
  u->dev_ = st.st_dev;
  u->ino_ = st.st_ino;
  u->regular_ = S_ISREG(st.st_mode);
  if (spec.access == Access::Direct) {
    u->fd_ = fd;
    // size_ counts records still waiting in the window, disk_size_ what the file itself has. They
    // part when a record is added and meet again in flush_window.
    u->size_ = u->disk_size_ = st.st_size;
    if (spec.recl < kWindowBytes) {
      // The window holds whole records only, so none straddles two windows: a length of 1000 gives
      // 65 records and a window of 65000 bytes.
      u->window_records_ = kWindowBytes / spec.recl;
      u->window_.assign(static_cast<std::size_t>(u->window_records_ * spec.recl), '\0');
    }
    return u;
  }
  // "w" on a descriptor does not truncate: fdopen only states the access.
  u->fp_ = ::fdopen(fd, read_only ? "r" : write_only ? "w" : "r+");
  if (!u->fp_) {
    // The reason is taken before close and delete, either of which may change errno.
    message = errno_text("cannot open", errno);
    ::close(fd);
    delete u;
    return nullptr;
  }
  // Has to come before the first read or write on the stream, as setvbuf requires.
  std::setvbuf(u->fp_, nullptr, _IOFBF, kStreamBuffer);
  return u;
}

Unit::~Unit() {
  std::string ignored;
  // Errors are lost here, so whoever needs them calls close() first; a second close finds nothing
  // left to release. line_buf_ was allocated by getline and therefore goes to free.
  close(false, ignored);
  std::free(line_buf_);
}

UnitInfo Unit::info() const {
  UnitInfo i;
  i.unit = number_;
  i.file = file_;
  i.access = spec_.access;
  i.form = spec_.form;
  i.recl = spec_.access == Access::Direct ? spec_.recl : kSequentialRecordLength;
  i.readable = readable_;
  i.writable = writable_;
  i.records = records();
  return i;
}

// --- sequential ----------------------------------------------------------

bool Unit::check_sequential(Form form, bool writing, std::string& message) const {
  // The kind of connection is tested before the access rights, so the message names the more basic
  // mismatch.
  if (spec_.access != Access::Sequential) {
    message = "not a sequential connection";
  } else if (spec_.form != form) {
    message = form == Form::Formatted ? "not a formatted connection" : "not an unformatted connection";
  } else if (writing && !writable_) {
    message = "file not open for writing";
  } else if (!writing && !readable_) {
    message = "file not open for reading";
  } else {
    return true;
  }
  return false;
}

// Also the required step between writing and reading on one stdio stream. Clearing writing_ sends
// the next write through prepare_write again.
bool Unit::seek(off_t pos, std::string& message) {
  writing_ = false;
  if (::fseeko(fp_, pos, SEEK_SET) != 0) {
    message = errno_text("cannot position the file", errno);
    return false;
  }
  return true;
}

// A write makes its record the last one: the first write after positioning
// cuts the file at the current position.
bool Unit::prepare_write(std::string& message) {
  at_eof_ = false;
  // Within a run of writes the stream is already in place, and seeking for each record would flush
  // the buffer each time.
  if (is_std_ || writing_) return true;
  if (!seek(pos_, message)) return false;
  // After reading 3 of 10 records, a write cuts the file behind the third and leaves 4 in all.
  // cut_ then records that nothing lies beyond pos_, which holds until backspace or rewind.
  if (!cut_ && regular_) {
    if (::ftruncate(::fileno(fp_), pos_) != 0) {
      message = errno_text("cannot cut the file", errno);
      return false;
    }
    cut_ = true;
  }
  writing_ = true;
  return true;
}

bool Unit::put(const void* data, std::size_t n, std::string& message) {
  // The test for n lets an empty record pass with a null data pointer.
  if (n > 0 && ::fwrite_unlocked(data, 1, n, fp_) != n) {  // one thread per unit table
    message = errno_text("write failed", errno);
    std::clearerr(fp_);
    return false;
  }
  return true;
}

Iostat Unit::read_line(std::string& line, std::string& message) {
  if (!check_sequential(Form::Formatted, false, message)) return Iostat::Error;
  // The end is remembered, so further reads report it again without touching the stream, until a
  // backspace, rewind or write clears it.
  if (at_eof_) {
    message = "end of file";
    return Iostat::End;
  }
  if (writing_ && !seek(pos_, message)) return Iostat::Error;
  const ssize_t n = ::getline(&line_buf_, &line_cap_, fp_);
  if (n < 0) {
    // getline returns -1 for the end and for an error alike. The flag and errno are read before
    // clearerr wipes the distinction.
    const bool failed = std::ferror(fp_);
    const int err = errno;
    std::clearerr(fp_);
    if (failed) {
      message = errno_text("read failed", err);
      return Iostat::Error;
    }
    at_eof_ = true;
    message = "end of file";
    return Iostat::End;
  }
  starts_.push_back(pos_);
  // The position advances by the bytes in the file, line ending included, while the caller gets
  // the text without it: "ab\r\n" moves pos_ by 4 and yields "ab". A last line without a newline
  // still counts as a record.
  pos_ += n;
  std::size_t len = static_cast<std::size_t>(n);
  if (len > 0 && line_buf_[len - 1] == '\n') --len;
  if (len > 0 && line_buf_[len - 1] == '\r') --len;
  line.assign(line_buf_, len);
  return Iostat::Ok;
}

Iostat Unit::write_line(std::string_view text, std::string& message) {
  if (!check_sequential(Form::Formatted, true, message)) return Iostat::Error;
  if (!prepare_write(message)) return Iostat::Error;
  if (!put(text.data(), text.size(), message) || !put("\n", 1, message)) return Iostat::Error;
  // The standard output cannot be backspaced, so its record starts would only pile up.
  if (!is_std_) starts_.push_back(pos_);
  pos_ += static_cast<off_t>(text.size()) + 1;
  return Iostat::Ok;
}

Iostat Unit::read_unformatted(void* data, std::size_t nbytes, std::string& message) {
  if (!check_sequential(Form::Unformatted, false, message)) return Iostat::Error;
  if (at_eof_) {
    message = "end of file";
    return Iostat::End;
  }
  if (writing_ && !seek(pos_, message)) return Iostat::Error;
  unsigned char head[4], tail[4];
  const std::size_t got = std::fread(head, 1, 4, fp_);
  // Only a file that ends exactly between two records is at its end. One to three bytes of a
  // header fall through and are reported as damage.
  if (got == 0 && std::feof(fp_)) {
    std::clearerr(fp_);
    at_eof_ = true;
    message = "end of file";
    return Iostat::End;
  }
  const std::uint32_t len = got == 4 ? get_le32(head) : 0;
  bool ok = got == 4 && len <= static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max());
  // Asking for more than the record holds is an error, and nothing is copied to data. Asking for
  // less is allowed and handled below.
  if (ok && len < nbytes) {
    message = "record holds " + std::to_string(len) + " bytes, " + std::to_string(nbytes) + " requested";
    // The short record is passed over, so that the next read finds the next one.
    if (seek(pos_ + 8 + static_cast<off_t>(len), message)) {
      starts_.push_back(pos_);
      pos_ += 8 + static_cast<off_t>(len);
    }
    return Iostat::Error;
  }
  // data may be partly filled when a later check fails, so its contents count only after Ok.
  ok = ok && std::fread(data, 1, nbytes, fp_) == nbytes;
  // Skips what the caller did not ask for: 40 bytes wanted from a record of 100 leave 60 to pass
  // over before the closing length.
  ok = ok && (len == nbytes || ::fseeko(fp_, static_cast<off_t>(len - nbytes), SEEK_CUR) == 0);
  ok = ok && std::fread(tail, 1, 4, fp_) == 4 && get_le32(tail) == len;
  if (!ok) {
    std::clearerr(fp_);
    message = "damaged record frame";
    return Iostat::Error;
  }
  starts_.push_back(pos_);
  // The two lengths of 4 bytes belong to the record, so 10 bytes of data move the position by 18.
  pos_ += 8 + static_cast<off_t>(len);
  return Iostat::Ok;
}

Iostat Unit::write_unformatted(const void* data, std::size_t nbytes, std::string& message) {
  if (!check_sequential(Form::Unformatted, true, message)) return Iostat::Error;
  // Tested before prepare_write, so a refused record does not cut the file. The limit is the one
  // read_unformatted accepts.
  if (nbytes > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    message = "record longer than 2147483647 bytes";
    return Iostat::Error;
  }
  if (!prepare_write(message)) return Iostat::Error;
  unsigned char frame[4];
  put_le32(frame, static_cast<std::uint32_t>(nbytes));
  // The length stands on both sides of the data, and reading compares the two to detect a damaged
  // record.
  if (!put(frame, 4, message) || !put(data, nbytes, message) || !put(frame, 4, message))
    return Iostat::Error;
  starts_.push_back(pos_);
  pos_ += 8 + static_cast<off_t>(nbytes);
  return Iostat::Ok;
}

Iostat Unit::backspace(std::string& message) {
  if (spec_.access != Access::Sequential || is_std_) {
    message = is_std_ ? "cannot backspace the standard output" : "backspace needs a sequential connection";
    return Iostat::Error;
  }
  // After a read has hit the end, the first backspace only clears that state, so a following write
  // appends. It takes a second one to step back over the last record.
  if (at_eof_) {  // back in front of the end of the file
    at_eof_ = false;
    return Iostat::Ok;
  }
  // At the start of the file there is nothing to step over, and that is not an error.
  if (starts_.empty()) return Iostat::Ok;
  pos_ = starts_.back();
  starts_.pop_back();
  // The record just stepped over now lies beyond pos_, so the next write has to cut again.
  cut_ = false;
  return seek(pos_, message) ? Iostat::Ok : Iostat::Error;
}

Iostat Unit::rewind(std::string& message) {
  if (spec_.access != Access::Sequential) {
    message = "rewind needs a sequential connection";
    return Iostat::Error;
  }
  if (is_std_) return Iostat::Ok;
  pos_ = 0;
  starts_.clear();
  at_eof_ = false;
  // Rewinding itself keeps the contents; only a write that follows cuts the file, then at offset
  // 0.
  cut_ = false;
  return seek(0, message) ? Iostat::Ok : Iostat::Error;
}

// --- direct access -------------------------------------------------------

bool Unit::direct_check(long rec, std::size_t nbytes, bool writing, std::string& message) const {
  const long recl = spec_.recl;
  if (spec_.access != Access::Direct) {
    message = "not a direct-access connection";
  } else if (writing && !writable_) {
    message = "file not open for writing";
  } else if (rec < 1 || rec > std::numeric_limits<off_t>::max() / recl - 1) {
    message = "record number " + std::to_string(rec) + " is not valid";
  } else if (nbytes > static_cast<std::size_t>(recl)) {
    message = std::to_string(nbytes) + " bytes do not fit in a record of " + std::to_string(recl) + " bytes";
  } else {
    return true;
  }
  return false;
}

bool Unit::flush_window(std::string& message) {
  // The changed bytes are the half-open range from dirty_lo_ to dirty_hi_, counted from the
  // window's start; equal values mean none. After a failed write the range stays, so a later flush
  // tries again.
  if (dirty_hi_ > dirty_lo_) {
    if (!pwrite_all(fd_, window_.data() + dirty_lo_, dirty_hi_ - dirty_lo_,
                    window_start_ + static_cast<off_t>(dirty_lo_))) {
      message = errno_text("write failed", errno);
      return false;
    }
    dirty_lo_ = dirty_hi_ = 0;
  }
  // Brings the file to its full logical length and records that, so load_window knows how much it
  // can read back.
  if (size_ > disk_size_) {
    if (::ftruncate(fd_, size_) != 0) {
      message = errno_text("write failed", errno);
      return false;
    }
    disk_size_ = size_;
  }
  return true;
}

bool Unit::load_window(off_t start, std::string& message) {
  if (window_start_ == start) return true;
  // Changed bytes must reach the file before the window is overwritten. So a direct read, too, can
  // fail with a write error.
  if (!flush_window(message)) return false;
  // Bytes beyond the end of the file have to read as zero, because write_direct counts on that for
  // the rest of a new record.
  std::memset(window_.data(), 0, window_.size());
  // Marks the window as holding nothing until the read succeeds; otherwise a retry at the same
  // start would take half-read bytes for a loaded window.
  window_start_ = -1;
  if (start < disk_size_) {
    const std::size_t want =
        static_cast<std::size_t>(std::min<off_t>(static_cast<off_t>(window_.size()), disk_size_ - start));
    std::size_t got = 0;
    if (!pread_all(fd_, window_.data(), want, start, got)) {
      message = errno_text("read failed", errno);
      return false;
    }
  }
  window_start_ = start;
  return true;
}

Iostat Unit::write_direct(long rec, const void* data, std::size_t nbytes, std::string& message) {
  if (!direct_check(rec, nbytes, true, message)) return Iostat::Error;
  const off_t recl = spec_.recl;
  // Records are numbered from 1: with a length of 100, record 3 covers offsets 200 up to 300.
  const off_t off = (rec - 1) * recl;
  const off_t end = off + recl;
  if (!cached()) {
    // A record too long for the window goes straight to the file. If fewer bytes than the record
    // length were given at the end of the file, ftruncate extends it with zeros to a whole record.
    if (!pwrite_all(fd_, static_cast<const char*>(data), nbytes, off) ||
        (end > disk_size_ && ::ftruncate(fd_, end) != 0)) {
      message = errno_text("write failed", errno);
      return Iostat::Error;
    }
    disk_size_ = size_ = std::max(disk_size_, end);
    return Iostat::Ok;
  }
  const off_t span = window_records_ * recl;
  // Rounds down to a window boundary. With 1000-byte records and a span of 65000, record 70 starts
  // at 69000, so the window starts at 65000 and the record lies 4000 bytes into it.
  if (!load_window((off / span) * span, message)) return Iostat::Error;
  const std::size_t lo = static_cast<std::size_t>(off - window_start_);
  std::memcpy(window_.data() + lo, data, nbytes);
  // Bytes of the window past size_ are zero, so a new record's rest is zero.
  const std::size_t hi = end > size_ ? lo + static_cast<std::size_t>(recl) : lo + nbytes;
  if (dirty_hi_ == dirty_lo_) {
    dirty_lo_ = lo;
    dirty_hi_ = hi;
  } else {
    // One range covers all changes. Untouched bytes between two records are written too, which
    // does no harm as they hold what the file has, or zeros past its end.
    dirty_lo_ = std::min(dirty_lo_, lo);
    dirty_hi_ = std::max(dirty_hi_, hi);
  }
  size_ = std::max(size_, end);
  return Iostat::Ok;
}

Iostat Unit::read_direct(long rec, void* data, std::size_t nbytes, std::string& message) {
  if (!direct_check(rec, nbytes, false, message)) return Iostat::Error;
  const off_t recl = spec_.recl;
  const off_t off = (rec - 1) * recl;
  // Compares with size_ and not disk_size_, so a record still waiting in the window can be read
  // back.
  if (off >= size_) {
    message = "record " + std::to_string(rec) + " does not exist";
    return Iostat::Error;
  }
  // The last record may be incomplete. In a file of 250 bytes with length 100, record 3 holds 50
  // bytes: a request for 50 succeeds, one for 60 is refused.
  if (off + static_cast<off_t>(nbytes) > size_) {
    message = "record " + std::to_string(rec) + " holds fewer than " + std::to_string(nbytes) + " bytes";
    return Iostat::Error;
  }
  if (!cached()) {
    std::size_t got = 0;
    if (!pread_all(fd_, static_cast<char*>(data), nbytes, off, got) || got != nbytes) {
      message = errno_text("read failed", errno);
      return Iostat::Error;
    }
    return Iostat::Ok;
  }
  const off_t span = window_records_ * recl;
  if (!load_window((off / span) * span, message)) return Iostat::Error;
  std::memcpy(data, window_.data() + (off - window_start_), nbytes);
  return Iostat::Ok;
}

// --- flushing and closing ------------------------------------------------

Iostat Unit::flush(std::string& message) {
  // Hands the bytes to the system and does not wait for them to reach the disk.
  if (fp_ && std::fflush(fp_) != 0) {
    message = errno_text("write failed", errno);
    return Iostat::Error;
  }
  if (fd_ >= 0 && cached() && !flush_window(message)) return Iostat::Error;
  return Iostat::Ok;
}

Iostat Unit::close(bool remove, std::string& message) {
  Iostat st = Iostat::Ok;
  if (fp_) {
    if (is_std_) {
      if (std::fflush(fp_) != 0) st = Iostat::Error;
    } else if (std::fclose(fp_) != 0) {
      st = Iostat::Error;
    }
    if (st != Iostat::Ok) message = errno_text("write failed", errno);
    // fclose gives up the stream even when it fails, so the pointer is dropped in both cases and
    // is not used again.
    fp_ = nullptr;
  }
  if (fd_ >= 0) {
    // The descriptor is closed even if this write fails; the changes left in the window are then
    // lost and the error status tells the caller.
    if (cached() && !flush_window(message)) st = Iostat::Error;
    ::close(fd_);
    fd_ = -1;
  }
  // Removal goes by name and comes after closing, also when the last write failed. If both fail,
  // the message is the one about deleting.
  if (remove && !is_std_ && !owner_keeps_file_ && !file_.empty()) {
    if (::unlink(file_.c_str()) != 0) {
      message = errno_text("cannot delete the file", errno);
      st = Iostat::Error;
    }
  }
  return st;
}

}  // namespace recio::detail
