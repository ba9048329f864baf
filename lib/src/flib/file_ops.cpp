// The file module's operations on whole files: move, script, directories,
// delete and copies. None of them goes through a command interpreter.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "clib/replaced_file.h"
#include "flib/file_module.h"
#include "recio/recio.h"

namespace fs = std::filesystem;

namespace flib {
namespace {

constexpr std::size_t kShellLine = 500;  // "sh " and the name

// Standard output is flushed first so that the message follows text already printed. The error
// number arrives by value, so the flush cannot change it.
void report(const std::string& what, const std::string& file, int err) {
  std::fflush(stdout);
  std::fprintf(stderr, "%s '%s': %s\n", what.c_str(), file.c_str(), std::strerror(err));
}

// Copies everything from in to out; false with errno set on failure.
bool copy_stream(int in, std::FILE* out) {
  std::vector<char> buf(1 << 16);
  for (;;) {
    const ssize_t n = ::read(in, buf.data(), buf.size());
    // A signal that arrives before any byte was read is no failure; the read is simply repeated.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    if (std::fwrite(buf.data(), 1, static_cast<std::size_t>(n), out) != static_cast<std::size_t>(n)) return false;
  }
}

// A target that is a link is replaced through the link, as writing it would.
std::string through_link(const std::string& name) {
  // The error code overloads keep these calls from throwing. canonical needs an existing file, so
  // for a link that points nowhere the link's own name is returned.
  std::error_code ec;
  if (!fs::is_symlink(name, ec)) return name;
  const fs::path real = fs::canonical(name, ec);
  return ec ? name : real.string();
}

}  // namespace

void mv(const std::string& a, const std::string& dir) {
  const fs::path src(trim(a));
  fs::path dst(trim(dir));
  std::error_code ec;
  if (fs::is_directory(dst, ec)) {
    // A source with a trailing slash has an empty filename(), so its name comes from
    // parent_path(): "data/run/" moved into "old" becomes "old/run".
    fs::path leaf = src.filename().empty() ? src.parent_path().filename() : src.filename();
    dst /= leaf;
  }
  fs::rename(src, dst, ec);
  // Success and every error other than a move between file systems end here; only that one error
  // is answered with a copy.
  if (ec != std::errc::cross_device_link) return;
  // Another file system: copy, then remove the original once the copy is whole.
  if (fs::is_directory(fs::symlink_status(src, ec)))
    fs::copy(src, dst, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
  else
    fs::copy(src, dst, fs::copy_options::overwrite_existing | fs::copy_options::copy_symlinks, ec);
  // The original goes only after a copy without error, so a failed copy leaves the source in
  // place.
  if (!ec) fs::remove_all(src, ec);
}

void sh(const std::string& file1) {
  const std::string name = trim(file1);
  if (name.empty() || name.size() + 3 > kShellLine) {
    std::fflush(stdout);
    std::fprintf(stderr, "sh: refused script name of %zu characters (1 to %zu allowed)\n", name.size(),
                 kShellLine - 3);
    return;
  }
  // Pending output is pushed out before the fork, so that text written earlier appears ahead of
  // what the script prints.
  recio::flush_all();
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) {
    report("sh: cannot start a process for", name, errno);
    return;
  }
  // The child reaches _exit only when execl fails. _exit skips the exit handlers and stdio buffers
  // inherited from the parent, which a plain exit would run and flush a second time.
  if (pid == 0) {
    // "--" keeps a name that begins with a minus from being taken as an option.
    ::execl("/bin/sh", "sh", "--", name.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  // waitpid is repeated when a signal interrupts it; returning early would let the caller go on
  // while the script still runs.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

void mkdir(const std::string& dir) {
  std::error_code ec;
  fs::create_directories(fs::path(trim(dir)), ec);
}

// Deletion works through a unit: opening with status Old makes a missing file stop the program,
// and closing with status Delete removes it.
void delete_file(const std::string& file1) {
  const int unit = recio::open_new_unit(trim(file1), recio::OpenSpec::text(recio::OpenStatus::Old));
  recio::close(unit, recio::CloseStatus::Delete);
}

void copy_old(const std::string& file1, const std::string& file2) {
  // The count uses a connection of its own that is closed again before the copy starts. A source
  // that cannot be opened ends the program there, before file2 is opened.
  const int n = num_file_lines(file1);
  if (n < 1) return;
  const int in = recio::open_new_unit(trim(file1), recio::OpenSpec::text(recio::OpenStatus::Old));
  const int out = recio::open_new_unit(trim(file2), recio::OpenSpec::text(recio::OpenStatus::Unknown));
  std::string line(500, ' ');
  for (int k = 0; k < n; ++k) {
    recio::read_record(in, line);
    recio::write_record(out, line);
  }
  recio::close(in);
  recio::close(out);
}

bool copy(const std::string& fname1, const std::string& fname2) {
  const std::string src = trim(fname1);
  const int in = ::open(src.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st;
  // Opening a directory read-only succeeds and only the later read would fail, so fstat sorts
  // directories out before any output is prepared.
  if (in < 0 || ::fstat(in, &st) != 0 || S_ISDIR(st.st_mode)) {
    const int err = in < 0 ? errno : EISDIR;
    if (in >= 0) ::close(in);
    report("copy: cannot read", src, err);
    return false;
  }
  clib::ReplacedFile out(through_link(trim(fname2)));
  if (!out.open()) {
    report("copy: cannot write beside", out.target(), errno);
    ::close(in);
    return false;
  }
  // commit() runs only when copy_stream has delivered every byte, so a partial copy does not
  // replace the target.
  const bool ok = copy_stream(in, out.file()) && out.commit();
  // Saved at once, since the close and discard() below may overwrite errno before it is reported.
  const int err = errno;
  ::close(in);
  if (!ok) {
    out.discard();
    report("copy: cannot copy " + src + " to", out.target(), err);
  }
  return ok;
}

bool cp(const std::string& fname1, const std::string& fname2) { return copy(fname1, fname2); }

}  // namespace flib
