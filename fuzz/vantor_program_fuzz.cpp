// The whole Vantor run on arbitrary bytes, in the target's private folder,
// with whatever a hostile or careless folder may hold at the program's
// fixed names. The first byte chooses the folder (below); the rest is
// "vantor.inp" up to the first NUL byte and "vantor_basis" after it (one s
// shell for every element when there is no NUL). Before each run the
// matrix files hold a text of their own.
//
// A finding is a stop other than the program's own (status 1) or an end of
// file where a record is required (status 2); a file written through a
// link, or a stale scratch file written into; a refused run that changed a
// matrix file; a completed run that left a matrix file it wrote unreplaced;
// and a temporary or scratch file left behind either way. A FIFO the
// program opened would hold the run past the fuzzer's timeout.
//
// Here the stops are thrown, so that the fuzzer sees the paths to them. A
// user's run ends through exit() from deep in the program, where no
// destructor of the steps runs: an input that stops here after its input
// was read (and one in sixteen of those refused while being read) is run
// once more in the same folder by the program itself, in a child process,
// which must end with the same status and leave the folder as the checks
// above require (a sanitizer's report in the child is a finding too).
//
// First byte: bits 0-1 what stands at a scratch name (nothing, a stale
// file that is also reachable as "kept", a link to "precious", a FIFO);
// bits 2-3 which name (ioso.scr, iomom.scr, iopm.scr, all three); bits 4-5
// an input that is no file (none, vantor.inp a FIFO, vantor_basis a link to
// /dev/zero, vantor.inp a folder); bit 6 a folder at vantor_dipole.dat;
// bit 7 a link to "precious" at vantor_overlap.dat.
#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "vantor/fileio.h"
#include "vantor/ioscr.h"
#include "vantor/main_sequence.h"
#include "vantor/matrix_files.h"
#include "vantor/moment_integrals.h"
#include "vantor/overlap_integrals.h"
#include "vantor/records.h"
#include "vantor/writout.h"
#include "vantor_run.h"

namespace {

using tavro_fuzz::names_in;
using tavro_fuzz::read_back;
using tavro_fuzz::write_text;

const char* const kScratch[] = {"ioso.scr", "iomom.scr", "iopm.scr"};
const char* const kPrecious = "precious";
const char* const kKept = "kept";
const std::string kPreciousText = "not to be written through a link\n";
const std::string kKeptText = "a stale scratch file, also reachable as kept\n";
const std::string kEarlierOverlap = "earlier overlap\n";
const std::string kEarlierDipole = "earlier dipole\n";

// Integrals only for bases this small: the fuzzer's time goes to the paths,
// not to the recurrences.
constexpr int kMaxAos = 64;

// Everything of the last run goes: files, links, FIFOs, folders.
void clear_folder() {
  for (const std::string& n : names_in("."))
    if (::unlink(n.c_str()) != 0) ::rmdir(n.c_str());
}

// The kind of what stands at a name, links not followed; 0 for nothing.
mode_t kind_at(const char* name) {
  struct stat st {};
  return ::lstat(name, &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

bool regular(const char* name) { return kind_at(name) == S_IFREG; }

void place_hazards(unsigned layout) {
  const unsigned what = layout & 3, where = (layout >> 2) & 3;
  if (what == 1) write_text(kKeptText, kKept);
  for (int k = 0; k < 3; ++k) {
    if (where != 3 && where != unsigned(k)) continue;
    if (what == 1) ::link(kKept, kScratch[k]);
    if (what == 2) ::symlink(kPrecious, kScratch[k]);
    if (what == 3) ::mkfifo(kScratch[k], 0600);
  }
  switch ((layout >> 4) & 3) {
    case 1:
      ::unlink(vantor::kInputFile);
      ::mkfifo(vantor::kInputFile, 0600);
      break;
    case 2:
      ::unlink(vantor::kBasisFile);
      ::symlink("/dev/zero", vantor::kBasisFile);
      break;
    case 3:
      ::unlink(vantor::kInputFile);
      ::mkdir(vantor::kInputFile, 0700);
      break;
    default:
      break;
  }
  if (layout & 0x40) {
    ::unlink(vantor::kDipoleFile);
    ::mkdir(vantor::kDipoleFile, 0700);
  }
  if (layout & 0x80) {
    ::unlink(vantor::kOverlapFile);
    ::symlink(kPrecious, vantor::kOverlapFile);
  }
}

void check_folder(unsigned layout, bool completed, bool wrote_dipole) {
  if (read_back(kPrecious) != kPreciousText) tavro_fuzz::finding("a file written through a link");
  if ((layout & 3) == 1 && read_back(kKept) != kKeptText) tavro_fuzz::finding("a stale scratch file written into");
  for (const std::string& n : names_in("."))
    if (n[0] == '.') tavro_fuzz::finding("a temporary file left: " + n);
  // Scratch names: what was placed there stays (a stale file may go), and
  // the run leaves no scratch file of its own.
  const unsigned what = layout & 3, where = (layout >> 2) & 3;
  for (int k = 0; k < 3; ++k) {
    const bool placed = what != 0 && (where == 3 || where == unsigned(k));
    const mode_t kind = kind_at(kScratch[k]);
    if (!placed && kind != 0) tavro_fuzz::finding(std::string("a scratch file left: ") + kScratch[k]);
    if (placed && what == 2 && kind != S_IFLNK) tavro_fuzz::finding(std::string("a link removed: ") + kScratch[k]);
    if (placed && what == 3 && kind != S_IFIFO) tavro_fuzz::finding(std::string("a FIFO removed: ") + kScratch[k]);
  }
  const bool overlap_earlier = !(layout & 0x80), dipole_earlier = !(layout & 0x40);
  if (!completed) {
    if (overlap_earlier && read_back(vantor::kOverlapFile) != kEarlierOverlap)
      tavro_fuzz::finding("a refused run changed the overlap file");
    if (!overlap_earlier && kind_at(vantor::kOverlapFile) != S_IFLNK)
      tavro_fuzz::finding("a refused run replaced the link at the overlap file");
    if (dipole_earlier && read_back(vantor::kDipoleFile) != kEarlierDipole)
      tavro_fuzz::finding("a refused run changed the dipole file");
    return;
  }
  if (!regular(vantor::kOverlapFile) || read_back(vantor::kOverlapFile).rfind("     AO_overlap\n", 0) != 0)
    tavro_fuzz::finding("a completed run did not put the overlap file in place");
  if (wrote_dipole && (!regular(vantor::kDipoleFile) || read_back(vantor::kDipoleFile).rfind("DIM=1\n", 0) != 0))
    tavro_fuzz::finding("a completed run did not put the dipole file in place");
  if (!wrote_dipole && dipole_earlier && read_back(vantor::kDipoleFile) != kEarlierDipole)
    tavro_fuzz::finding("a run without moments changed the dipole file");
}

// The program's own status in a child: a sanitizer's exit is told from
// the program's statuses, and its report (on standard error, kept in memory
// outside the folder) comes with the finding.
constexpr int kSanitizerStatus = 86;

int program_status_in_child() {
  const int err = ::memfd_create("vantor-stderr", MFD_CLOEXEC);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "ASAN_OPTIONS=", 13) != 0 && std::strncmp(*e, "UBSAN_OPTIONS=", 14) != 0) env.push_back(*e);
  for (const char* var : {"ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
    const char* was = std::getenv(var);
    env.push_back(std::string(var) + "=" + (was ? was : "") + ":exitcode=" + std::to_string(kSanitizerStatus));
  }
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  // Spawned, not forked: the fuzzer's process is large, and a copy of its
  // page tables per input would cost more than the run.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  if (err >= 0) posix_spawn_file_actions_adddup2(&actions, err, 2);
  char* const argv[] = {const_cast<char*>(VANTOR_PROGRAM), nullptr};
  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, VANTOR_PROGRAM, &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) tavro_fuzz::finding(std::string("cannot run the program: ") + std::strerror(spawned));
  int ws = 0;
  while (::waitpid(pid, &ws, 0) < 0 && errno == EINTR) {
  }
  const int status = WIFEXITED(ws) ? WEXITSTATUS(ws) : 128 + WTERMSIG(ws);
  if (status != 0 && status != 1 && status != recio::kErrorStopStatus) {
    std::string text;
    char buf[4096];
    for (ssize_t n; err >= 0 && (n = ::pread(err, buf, sizeof buf, off_t(text.size()))) > 0;) text.append(buf, n);
    tavro_fuzz::finding("the program ended with status " + std::to_string(status) + ":\n" + text);
  }
  if (err >= 0) ::close(err);
  return status;
}

// Fifteen of sixteen inputs, by their bytes (the same input, the same answer).
bool sampled_out(const std::uint8_t* data, std::size_t size) {
  std::uint32_t h = 2166136261u;
  for (std::size_t k = 0; k < size; ++k) h = (h ^ data[k]) * 16777619u;
  return (h & 15u) != 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tavro_fuzz::vantor_setup();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vantor;
  if (size == 0) return 0;
  const unsigned layout = data[0];
  const char* text = reinterpret_cast<const char*>(data + 1);
  const std::size_t rest = size - 1;
  const void* nul = std::memchr(text, '\0', rest);
  const std::size_t input_size = nul ? std::size_t(static_cast<const char*>(nul) - text) : rest;

  const auto prepare_folder = [&] {
    clear_folder();
    write_text(std::string(text, input_size), kInputFile);
    write_text(nul ? std::string(text + input_size + 1, rest - input_size - 1) : tavro_fuzz::kEveryElementBasis,
               kBasisFile);
    write_text(kPreciousText, kPrecious);
    write_text(kEarlierOverlap, kOverlapFile);
    write_text(kEarlierDipole, kDipoleFile);
    place_hazards(layout);
  };
  prepare_folder();

  bool read = false, small = false;
  int status = 0;
  bool completed = tavro_fuzz::vantor_steps([&] {
    start_run();
    read_input();
    read = true;
    small = imoleculed.nao <= kMaxAos;
    if (!small) return;
    derive_basis_tables();
    writout();
    normalise_basis();
    one_electron_integrals();
    end_run();
  }, &status);
  const bool stopped = !completed;
  if (stopped) {
    // What a stop in this process leaves for the next run, as the end of
    // the process would remove it.
    remove_scratch_files();
    discard_results();
  }
  if (completed && !small) {
    // Too large to integrate here: the run ends without its matrix files.
    tavro_fuzz::vantor_steps([] { end_run(); });
    completed = false;
  }
  check_folder(layout, completed, imoleculed.mord > 0);
  // Most inputs are refused while they are read, before any result or
  // scratch file is open; one in 16 of those is enough for that path.
  if (!stopped || (!read && sampled_out(data, size))) return 0;

  prepare_folder();
  const int real = program_status_in_child();
  if (real != status)
    tavro_fuzz::finding("the program ended with status " + std::to_string(real) + ", its steps here with " +
                        std::to_string(status));
  check_folder(layout, false, imoleculed.mord > 0);
  return 0;
}
