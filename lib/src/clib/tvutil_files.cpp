/*
 * Wraps POSIX and C library file calls. A whole-file read goes from open_regular_for_reading,
 * which tests the descriptor it has just opened, through read_rest, and read_regular_file then
 * closes it. A numbered backup asks _backup_filenname for a target and renames the file to it. The
 * existence tests differ in kind: some query the status, others try to open the file, so an
 * unreadable file may exist for one and not for another.
 */
#include "clib/tvutil_files.h"

#include <fcntl.h>
#include <glob.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>


namespace {

constexpr int kMaxBackups = 9;

// Any directory entry at all (a dangling link included): a name that must
// not be overwritten by a backup.
bool entry_exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

bool readable(const char* path) {
  std::ifstream in(path);
  return in.is_open();
}

}  // namespace

bool regular_file(const char* path) {
  struct stat st {};
  return path != nullptr && ::stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

int open_regular_for_reading(const char* path, struct stat& st, bool& not_regular) {
  not_regular = false;
  // O_NONBLOCK keeps the open from waiting on a FIFO without a writer, and O_NOCTTY keeps a
  // terminal from becoming the controlling one. O_NONBLOCK is cleared again once the descriptor is
  // known to be a regular file.
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return -1;
  if (::fstat(fd, &st) != 0) {
    // close() may overwrite errno, so the cause of the failure is carried across it.
    const int err = errno;
    ::close(fd);
    errno = err;
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    not_regular = true;
    ::close(fd);
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

bool read_rest(int fd, std::string& text) {
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got == 0) return true;
    if (got < 0) {
      // A signal that arrived before any byte was read is not an error; the read is repeated.
      if (errno == EINTR) continue;
      return false;
    }
    text.append(buffer, static_cast<std::size_t>(got));
  }
}

bool read_regular_file(const char* path, std::string& text, bool& not_regular) {
  struct stat st {};
  text.clear();
  const int fd = open_regular_for_reading(path, st, not_regular);
  if (fd < 0) return false;
  // The size only spares reallocations. read_rest goes on to the end of the file, so a file that
  // has grown since is still read to its end.
  if (st.st_size > 0) text.reserve(static_cast<std::size_t>(st.st_size));
  const bool read = read_rest(fd, text);
  const int err = errno;
  ::close(fd);
  // Bytes read before the error are dropped, so after a failure text is empty and errno tells the
  // cause of the read error, not of the close.
  if (!read) {
    text.clear();
    errno = err;
  }
  return read;
}

bool fileExist(const char* path) {
  struct stat st;
  return stat(path, &st) == 0;
}

int file_exists(const char* path) {
  if (path == nullptr) return 0;
  return readable(path) ? 1 : 0;
}

int _file_exist(const std::string& path) {
  if (path.empty()) return 0;
  return readable(path.c_str()) ? 1 : 0;
}

int dir_exists(const char* path) {
  struct stat st;
  if (stat(path, &st) == 0) return S_ISDIR(st.st_mode) ? 1 : 0;
  if (errno == ENOENT || errno == ENOTDIR) return 0;
  return -1;
}

int create_directory(const char* path) {
  struct stat st;
  if (stat(path, &st) == 0) {
    if (S_ISDIR(st.st_mode)) return 0;
    // Something else already holds the name: no directory there.
    errno = ENOTDIR;
    return -1;
  }
  return mkdir(path, 0750);
}

void get_workdir(std::string& dir) {
  char buffer[4096];
  if (getcwd(buffer, sizeof buffer) == nullptr) {
    std::printf("WARNING: getcwd failed!\n");
    dir.clear();
    return;
  }
  std::string text(buffer);
  for (char& c : text)
    if (c == '\\') c = '/';
  dir = text;
}

int count_lines(const char* path) {
  std::FILE* f = std::fopen(path, "rb");
  if (f == nullptr) {
    // The message is the whole report: no error header before it.
    std::printf("ERROR: Failed to open input file %s\n", path);
    std::fflush(stdout);
    std::exit(255);
  }
  int lines = 0;
  // Lives outside the read loop, so a "\r" that ends one block and a "\n" that starts the next
  // still count as one line end. "a\r\nb\r\rc" gives 3: the unfinished "c" adds nothing.
  int previous = 0;
  char buffer[65536];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
    for (std::size_t i = 0; i < got; ++i) {
      const char c = buffer[i];
      // "\r\n" is one line end: its "\n" was already counted with the "\r".
      if (c == '\r' || (c == '\n' && previous != '\r')) ++lines;
      previous = c;
    }
  }
  std::fclose(f);
  return lines;
}

std::pair<std::string, std::string> getParentPathAndBasename(const std::string& path) {
  const std::size_t sep = path.find_last_of("/\\");
  if (sep == std::string::npos) return {std::string(), path};
  return {path.substr(0, sep), path.substr(sep + 1)};
}

int backup_file(const char* path) {
  if (!readable(path)) return 0;
  const std::string target = std::string(path) + "#";
  return std::rename(path, target.c_str());
}

namespace {

std::string numbered_name(const std::string& parent, const std::string& base, int k) {
  // The root already ends in the separator, so it is dropped here: "/data" becomes "/data.1", not
  // "//data.1".
  const std::string dir = parent == "/" ? std::string() : parent;
  return dir + "/" + base + "." + std::to_string(k);
}

// The first free numbered name. When all nine are taken the oldest (.1) is
// removed and .2 to .9 move down one number, freeing .9. A step that fails
// stops the rotation; the caller then finds its target still taken.
std::string _backup_filenname(const std::string& path) {
  auto parts = getParentPathAndBasename(path);
  std::string& parent = parts.first;
  const std::string& base = parts.second;
  // "/data" and "data" both split into an empty parent; the leading slash tells the root from the
  // working directory.
  if (parent.empty()) parent = (!path.empty() && path[0] == '/') ? "/" : ".";

  for (int k = 1; k <= kMaxBackups; ++k) {
    const std::string name = numbered_name(parent, base, k);
    if (!entry_exists(name)) return name;
  }

  const std::string oldest = numbered_name(parent, base, 1);
  // The name returned here is still taken, which makes make_file_backup report a failure instead
  // of overwriting .9.
  if (std::remove(oldest.c_str()) != 0) return numbered_name(parent, base, kMaxBackups);
  std::fprintf(stderr, "Removed oldest backup %s\n", oldest.c_str());
  // Ascending order matters: each rename moves into the slot that the step before has just
  // emptied. Starting from .9 would replace .8 while it still held a backup.
  for (int k = 2; k <= kMaxBackups; ++k) {
    const std::string from = numbered_name(parent, base, k);
    const std::string to = numbered_name(parent, base, k - 1);
    if (std::rename(from.c_str(), to.c_str()) != 0) break;
  }
  return numbered_name(parent, base, kMaxBackups);
}

}  // namespace

void make_file_backup(const std::string& path) {
  if (path.empty() || !_file_exist(path)) return;
  // This call may already have removed and renumbered older backups, so it comes only after the
  // file is known to be readable.
  const std::string name = _backup_filenname(path);
  // rename() replaces its target; an existing backup is never given up that way.
  if (!entry_exists(name) && std::rename(path.c_str(), name.c_str()) == 0)
    std::fprintf(stderr, "Backed up %s to %s\n", path.c_str(), name.c_str());
  else
    std::fprintf(stderr, "Couldn't backup %s to %s\n", path.c_str(), name.c_str());
}

std::vector<std::string> globFileVector(const std::string& pattern) {
  std::vector<std::string> paths;
  glob_t found{};
  if (glob(pattern.c_str(), GLOB_TILDE, nullptr, &found) == 0) {
    // Each path is copied into its own string, because globfree releases the originals.
    for (std::size_t i = 0; i < found.gl_pathc; ++i) paths.emplace_back(found.gl_pathv[i]);
  }
  globfree(&found);
  return paths;
}
