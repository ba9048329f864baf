#include "fuzz_support.h"

#include <dirent.h>
#include <omp.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace tavro_fuzz {

void quiet() {
  if (std::freopen("/dev/null", "w", stdout) == nullptr) std::perror("stdout");
  omp_set_num_threads(1);
}

namespace {
std::string dir;
std::string path;

void remove_private_dir() {
  if (DIR* d = ::opendir(dir.c_str())) {
    while (const dirent* e = ::readdir(d))
      if (e->d_name[0] != '.' || (e->d_name[1] != '\0' && e->d_name[1] != '.'))
        std::remove((dir + "/" + e->d_name).c_str());
    ::closedir(d);
  }
  ::rmdir(dir.c_str());
}

const std::string& private_dir() {
  if (dir.empty()) {
    // In memory where the system offers it: a disk-backed /tmp may take
    // milliseconds to rewrite a file, a hundred times the parse itself.
    struct stat st {};
    std::string pattern = (::stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) ? "/dev/shm" : "/tmp");
    pattern += "/tavro-fuzz-XXXXXX";
    if (::mkdtemp(&pattern[0]) == nullptr) finding("no temporary directory");
    dir = pattern;
    // Removed when the run ends (a finding ends it through abort and
    // leaves the input for inspection).
    std::atexit(remove_private_dir);
  }
  return dir;
}
}  // namespace

const std::string& as_file(const std::uint8_t* data, std::size_t size, const char* name) {
  path = private_dir() + "/" + name;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0) finding("cannot write " + path);
  return path;
}

void work_in_private_dir() {
  if (::chdir(private_dir().c_str()) != 0) finding("cannot enter " + dir);
}

void leave_timer_to_fuzzer() {
  struct sigaction now {};
  // Any handler here is the table's (which asks for the signal's details):
  // nothing else sets one before the fuzzer.
  if (::sigaction(SIGALRM, nullptr, &now) != 0) return;
  if ((now.sa_flags & SA_SIGINFO) == 0 && (now.sa_handler == SIG_DFL || now.sa_handler == SIG_IGN)) return;
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  ::sigaction(SIGALRM, &dfl, nullptr);
}

void finding(const std::string& what) {
  std::cerr << "tavro fuzz finding: " << what << std::endl;
  std::abort();
}

void require_finite(const clib::Matrix& m, const char* what) {
  const std::size_t count = static_cast<std::size_t>(m.get_rows()) * static_cast<std::size_t>(m.get_cols()) *
                            static_cast<std::size_t>(m.get_shel());
  const double* v = m.get_elem_ptr();
  for (std::size_t i = 0; i < count; ++i)
    if (!std::isfinite(v[i])) finding(std::string(what) + " holds a value that is not finite");
}

void require_square(const clib::Matrix& m, int n, const char* what) {
  if (m.get_rows() != n || m.get_cols() != n || m.get_shel() != 1)
    finding(std::string(what) + " is " + std::to_string(m.get_rows()) + " x " + std::to_string(m.get_cols()) +
            ", expected " + std::to_string(n) + " x " + std::to_string(n));
}

}  // namespace tavro_fuzz
