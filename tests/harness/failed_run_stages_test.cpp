// Each program, after a good run, failing at each stage of a second run:
// its input refused, its scratch or a result name refused, a write failing
// mid-run, the last flush failing, standard output or error a closed pipe,
// and a results' folder it may write and search but not read. Every row
// runs the real program in a child process, so that its own way out (a
// return, exit() from deep in a library, a signal) is the one taken, and
// checks how it ended, the message, that every result of the good run is
// byte for byte as it was, and that the failed run left no file of its own
// (no temporary beside a result, no scratch file).
//
// A disk that fills is a limit on the size of the files the child writes
// (RLIMIT_FSIZE, SIGXFSZ ignored): its writes beyond it fail with EFBIG.
// A scheduler's memory limit is a limit on the child's address space
// (RLIMIT_AS), under an alarm that ends a run that would hang.
#include <fcntl.h>
#include <sched.h>
#include <gtest/gtest.h>
#include <linux/audit.h>
#include <linux/capability.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "clib/sanitizer_build.h"
#include "run_capture.h"
#include "temp_dir.h"

namespace {

using tavro_test::read_file;
using tavro_test::RunResult;
using tavro_test::TempDir;
using tavro_test::write_file;

const std::string kSource = TAVRO_SOURCE_DIR;

void copy_in(const TempDir& dir, const std::string& from, const std::vector<std::string>& names) {
  for (const std::string& name : names) write_file(dir.file(name), read_file(from + "/" + name));
}

void link_at(const TempDir& dir, const std::string& name, const std::string& target) {
  ::unlink(dir.file(name).c_str());
  ASSERT_EQ(::symlink(target.c_str(), dir.file(name).c_str()), 0) << name;
}

// Every entry of the folder, hidden ones included (those are what a run
// that failed would leave: ".<result>.XXXXXX").
std::vector<std::string> entries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
  return names;
}

struct Program {
  const char* name;
  std::string exe;
  std::function<void(const TempDir&)> inputs;  // the good run's inputs
  std::vector<std::string> args;
  std::vector<std::string> results;  // replaced only by a complete run
};

// How the child is started beside its arguments: in the child, before the
// program replaces it.
using ChildSetup = std::function<void()>;

struct Stage {
  const Program* program;
  const char* stage;
  std::function<void(const TempDir&)> spoil;  // after the good run
  int status;           // a status, or kKilledBy + the signal that ends the run
  std::string message;  // on standard error or standard output
  long file_size_limit = 0;  // 0: none
  std::vector<std::string> args = {};  // empty: the program's own
  const char* limit_short_of = nullptr;  // the limit: this file of the good run less one byte
  ChildSetup setup = nullptr;
  bool may_succeed = false;  // status 0 with the good run's results is sound too
  // Where the message must stand once (a file, for a closed standard error,
  // or kStandardError), in place of anywhere in the streams.
  const char* message_once_in = nullptr;
};

constexpr int kKilledBy = 1000;
// Stage::message_once_in for standard error itself.
constexpr char kStandardError[] = "standard error";

// Standard output (1) or error (2) a pipe whose reader has gone, as for
// `| head` that has read its fill, SIGPIPE at its default.
ChildSetup closed_pipe(int stream) {
  return [stream] {
    int ends[2];
    if (::pipe(ends) != 0) _exit(126);
    ::close(ends[0]);
    ::dup2(ends[1], stream);
    ::close(ends[1]);
    ::signal(SIGPIPE, SIG_DFL);
  };
}

// Standard output (1) or error (2) closed, as some job wrappers and daemons
// start a program: the first file it opened would take the descriptor.
ChildSetup closed_stream(int stream) {
  return [stream] { ::close(stream); };
}

// The memory limits a scheduler or a user sets: KB of address space
// (`ulimit -v`) and of data (`ulimit -d`, which counts every private
// writable map), 0 for none.
struct MemoryLimits {
  long address_space_kb = 0;
  long data_kb = 0;
};

// How a limited run is started beside its limits: on a team of `threads`
// (null: the default team), on the CPUs of `cores` (null: the test's own),
// with OMP_STACKSIZE `stack` (null: the threads' default stacks), and
// with no readable /proc where `hide_proc` (a tmpfs over it, in a mount
// namespace of the run's own: a sandbox's view).
struct RunShape {
  const char* threads = nullptr;
  const cpu_set_t* cores = nullptr;
  const char* stack = nullptr;
  bool hide_proc = false;
};

// Exit status of a child that could not hide /proc.
constexpr int kNoPrivateProc = 123;

bool hide_proc_here() {
  return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         ::mount("none", "/proc", "tmpfs", 0, nullptr) == 0;
}

// The limits set, the run ended by SIGALRM after a minute.
ChildSetup memory_limit(MemoryLimits limits, RunShape shape = {}) {
  return [limits, shape] {
    if (shape.threads) {
      ::setenv("OMP_NUM_THREADS", shape.threads, 1);
    } else {
      ::unsetenv("OMP_NUM_THREADS");
    }
    if (shape.stack) ::setenv("OMP_STACKSIZE", shape.stack, 1);
    if (shape.cores && ::sched_setaffinity(0, sizeof *shape.cores, shape.cores) != 0) _exit(124);
    if (shape.hide_proc && !hide_proc_here()) _exit(kNoPrivateProc);
    for (const auto& [resource, kb] : {std::pair{RLIMIT_AS, limits.address_space_kb}, {RLIMIT_DATA, limits.data_kb}}) {
      if (kb <= 0) continue;
      const struct rlimit r = {rlim_t(kb) * 1024, rlim_t(kb) * 1024};
      ::setrlimit(resource, &r);
    }
    ::alarm(60);
  };
}

ChildSetup address_space_limit(long kb, const char* threads) { return memory_limit({kb, 0}, {threads}); }

// The folder of the results writable and searchable, not readable (0300),
// for a user the permissions bind: root is made such a user by dropping the
// two capabilities that override them, for the program too (they leave the
// bounding set). Where that is not allowed the folder binds no one, and the
// row sees a run that simply succeeds.
void search_only_folder(const TempDir& d) { ASSERT_EQ(::chmod(d.path().c_str(), 0300), 0); }

void bound_by_permissions() {
  if (::geteuid() != 0) return;
  ::prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0);
  ::prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0);
}

// No sync of a folder possible at all: a filter the program inherits fails
// every open of a folder (EACCES) and every sync of a file system (EIO).
void no_folder_sync() {
#if defined(__x86_64__)
  constexpr unsigned kArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
  constexpr unsigned kArch = AUDIT_ARCH_AARCH64;
#endif
  struct sock_filter code[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_syncfs, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EIO),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_openat, 0, 3),
      // The flags' low word (little-endian).
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, args[2])),
      BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, O_DIRECTORY, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EACCES),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  const struct sock_fprog filter = {static_cast<unsigned short>(sizeof code / sizeof code[0]), code};
  if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) != 0)
    _exit(125);
}

RunResult run_stage(const std::string& exe, const std::vector<std::string>& args, const std::string& dir,
                    long limit, const ChildSetup& setup) {
  if (!setup) return limit > 0 ? tavro_test::run_program_with_file_limit(exe, args, dir, limit)
                               : tavro_test::run_program(exe, args, dir);
  return tavro_test::run_program_with_setup(
      exe, args, dir, [&] {
        if (limit > 0) {
          const struct rlimit r = {rlim_t(limit), rlim_t(limit)};
          ::setrlimit(RLIMIT_FSIZE, &r);
          ::signal(SIGXFSZ, SIG_IGN);
        }
        // A private copy of an MO file goes into the folder, where a left
        // one shows.
        ::setenv("TMPDIR", ".", 1);
        setup();
      });
}

const Program kTavroSingle{
    "tavro_virerudezudevava -inp", TAVRO_EXE,
    [](const TempDir& d) {
      copy_in(d, kSource + "/examples/ethylene",
              {"dimer.log", "dimer.fchk", "mon1.log", "mon1.fchk", "mon2.log", "mon2.fchk"});
    },
    {"-inp", "dimer.log", "mon1.log", "mon2.log"},
    {"VH-one.inf", "VL-one.inf"}};

const Program kTavroBatch{
    "tavro_virerudezudevava -batch", TAVRO_EXE,
    [](const TempDir& d) {
      copy_in(d, kSource + "/examples/ethylene",
              {"dimer.log", "dimer.fchk", "mon1.log", "mon1.fchk", "mon2.log", "mon2.fchk"});
      write_file(d.file("list.txt"), "1\n2\ndimer.log mon1.log mon2.log 1 1\ndimer.log mon1.log mon2.log 1 1\n");
    },
    {"-batch", "list.txt"},
    {"VH.dat", "VL.dat"}};

const Program kQev{"qev_overlap", QEV_EXE,
                   [](const TempDir& d) {
                     copy_in(d, kSource + "/examples/qev_overlap",
                             {"types.xml", "ethylene.xyz", "ethylene.orb", "A.pos", "B.pos"});
                   },
                   {"--mols", "types.xml", "--pos1", "A.pos", "--pos2", "B.pos", "--postfix", "1"},
                   {"VH1.dat", "VL1.dat"}};

const Program kVantor{"Vantor", VANTOR_EXE,
                      [](const TempDir& d) {
                        write_file(d.file("vantor.inp"), "BOHR DIP\nH 0 0 0 1.0\nH 0 0 1.4 1.0\nEND\n");
                        write_file(d.file("vantor_basis"), "H 0\nS 1 1.0\n 0.5 1.0\n****\n");
                      },
                      {},
                      {"soint", "vantor_overlap.dat", "vantor_dipole.dat"}};

// H2 with one s shell per atom and two extra electrons (two occupied
// orbitals per determinant): soint (658 bytes), the listing (928) and the
// report stay in their buffers until the end, so that only their last
// flush can fail.
const Program kTwostateH2{
    "vantor_twostate, H2 anion", TWOSTATE_EXE,
    [](const TempDir& d) {
      write_file(d.file("vantor.inp"), "BOHR RKS SPH GAU ONE\nH 0 0 0 1.0\nH 0 0 1.4 1.0\nEND\n");
      write_file(d.file("vantor_basis"), "H 0\nS 1 1.0\n 0.5 1.0\n****\n");
      write_file(d.file("h2.fchk"), "h2\nSP        RHF\n"
                                    "Alpha MO coefficients                      R   N=           4\n"
                                    "  5.56800000E-01  5.56800000E-01  1.13620000E+00 -1.13620000E+00\n");
    },
    {"--mult1", "1", "--mult2", "1", "--charge", "-2", "h2.fchk", "h2.fchk"},
    {"soint", "vantor_overlap.dat", "vantor_mos.lst", "vantor_alpha.ovl", "vantor_beta.ovl"}};

const Program kTwostate{
    "vantor_twostate", TWOSTATE_EXE,
    [](const TempDir& d) {
      write_file(d.file("vantor.inp"),
                 "ANG RKS SPH GAU DIP\nO 0.0 0.0 0.1173 1.0\nH 0.0 0.7572 -0.4692 1.0\n"
                 "H 0.0 -0.7572 -0.4692 1.0\nEND\n");
      copy_in(d, kSource + "/tests/data/twostate", {"water_rhf_sph.fchk"});
      write_file(d.file("vantor_basis"), read_file(kSource + "/tests/data/twostate/basis_cc-pvdz"));
    },
    {"--mult1", "1", "--mult2", "1", "water_rhf_sph.fchk", "water_rhf_sph.fchk"},
    {"soint", "vantor_overlap.dat", "vantor_dipole.dat", "vantor_mos.lst", "vantor_alpha.ovl", "vantor_beta.ovl"}};

void no_spoil(const TempDir&) {}

TEST(FailedRunStages, EarlierResultsStayAndNothingIsLeftBehind) {
  const Stage stages[] = {
      // tavro_virerudezudevava: results are written only after the last
      // entry; a result that cannot be completed is refused with its name.
      {&kTavroSingle, "input refused", [](const TempDir& d) { write_file(d.file("mon2.log"), "cut\n"); }, 1,
       "Failed to read the monomer 2 output file mon2.log"},
      {&kTavroSingle, "a folder at a result name",
       [](const TempDir& d) {
         ::unlink(d.file("VL-one.inf").c_str());
         ASSERT_EQ(::mkdir(d.file("VL-one.inf").c_str(), 0755), 0);
       },
       255, "Failed to open batch output file VL-one.inf"},
      {&kTavroSingle, "the last flush failing", no_spoil, 255, "Failed to write batch output file VH-one.inf", 1},
      // "Write data file" goes to the closed pipe while the results are
      // being written.
      {&kTavroSingle, "standard output a closed pipe", no_spoil, kKilledBy + SIGPIPE, "", 0, {}, nullptr,
       closed_pipe(1)},
      // A closed standard stream is no reason to fail, and the run's files
      // are the bytes of a normal run (status 0 expects those).
      {&kTavroSingle, "standard output closed", no_spoil, 0, "", 0, {}, nullptr, closed_stream(1)},
      // The BLAS's buffer for its one thread (128 MiB) does not fit: the
      // BLAS would try again for ever as the program starts.
      {&kTavroSingle, "an address-space limit below the BLAS's start", no_spoil, 1,
       "lack of memory: the address-space limit (ulimit -v) of 100000 KB", 0, {}, nullptr,
       address_space_limit(100000, "1")},
      {&kTavroBatch, "an entry refused", [](const TempDir& d) { write_file(d.file("mon1.fchk"), "cut\n"); }, 1,
       "mon1.fchk"},
      {&kTavroBatch, "the last flush failing", no_spoil, 1, "Failed to write batch output file VH.dat", 1},
      // qev_overlap: the PDB file is written as the run goes, the results
      // after it is closed.
      {&kQev, "input refused",
       [](const TempDir& d) { write_file(d.file("B.pos"), "nothing 0 0 0 1 0 0 0 1 0 0 0 1\n"); }, 255,
       "Cannot find segment type with name: nothing (position file B.pos, record 1, line 1)"},
      {&kQev, "the PDB file failing mid-run", no_spoil, 255, "Failed to write PDB file mol1_dipole.pdb", 1},
      {&kQev, "the last flush failing", [](const TempDir& d) { link_at(d, "mol1_dipole.pdb", "/dev/null"); }, 255,
       "cannot write result file VH1.dat: File too large", 1},
      // Standard output a closed pipe: the verbose records meet it.
      {&kQev, "standard output a closed pipe", no_spoil, kKilledBy + SIGPIPE, "", 0,
       {"--mols", "types.xml", "--pos1", "A.pos", "--pos2", "B.pos", "--postfix", "1", "-v"}, nullptr,
       closed_pipe(1)},
      {&kQev, "standard output closed", no_spoil, 0, "", 0,
       {"--mols", "types.xml", "--pos1", "A.pos", "--pos2", "B.pos", "--postfix", "1", "-v"}, nullptr,
       closed_stream(1)},
      // Vantor: 1 for every failed write, its matrix files put in place only
      // after the report and soint are complete.
      {&kVantor, "input refused",
       [](const TempDir& d) { write_file(d.file("vantor.inp"), "BOHR DIP\nH 0 0 x 1.0\nEND\n"); }, 1,
       "ERROR READING INPUT LINE     2 OF vantor.inp: bad real 'x' for item 4"},
      {&kVantor, "scratch refused", [](const TempDir& d) { link_at(d, "iomom.scr", "elsewhere"); }, 1,
       "ERROR TRYING TO OPEN THE FILE iomom.scr"},
      {&kVantor, "the report's last flush failing", no_spoil, 1, "ERROR TRYING TO WRITE IN THE FILE vantor.out",
       1024},
      // The report goes where no limit applies; soint is then the largest
      // file.
      {&kVantor, "soint's last flush failing", [](const TempDir& d) { link_at(d, "vantor.out", "/dev/null"); }, 1,
       "ERROR TRYING TO WRITE IN THE FILE soint", 0, {}, "soint"},
      // The refusal's message meets the closed pipe with the scratch file
      // and the results of the run open.
      {&kVantor, "standard error a closed pipe, scratch refused",
       [](const TempDir& d) { link_at(d, "iomom.scr", "elsewhere"); }, kKilledBy + SIGPIPE, "", 0, {}, nullptr,
       closed_pipe(2)},
      {&kVantor, "standard error closed, scratch refused",
       [](const TempDir& d) { link_at(d, "iomom.scr", "elsewhere"); }, 1, "ERROR TRYING TO OPEN THE FILE iomom.scr", 0,
       {}, nullptr, closed_stream(2), false, "vantor.out"},
      // vantor_twostate: Vantor's files and its own are put in place
      // together, at the very end.
      {&kTwostate, "input refused",
       [](const TempDir& d) { write_file(d.file("water_rhf_sph.fchk"), "cut\n"); }, 1, "water_rhf_sph.fchk"},
      {&kTwostate, "scratch refused", [](const TempDir& d) { link_at(d, "ioso.scr", "elsewhere"); }, 1,
       "ERROR TRYING TO OPEN THE FILE ioso.scr"},
      {&kTwostate, "standard error a closed pipe, scratch refused",
       [](const TempDir& d) { link_at(d, "ioso.scr", "elsewhere"); }, kKilledBy + SIGPIPE, "", 0, {}, nullptr,
       closed_pipe(2)},
      {&kTwostate, "standard error closed, scratch refused",
       [](const TempDir& d) { link_at(d, "ioso.scr", "elsewhere"); }, 1, "ERROR TRYING TO OPEN THE FILE ioso.scr", 0,
       {}, nullptr, closed_stream(2), false, "vantor.out"},
      // The BLAS's thread buffer fits, the calling thread's (wanted at the
      // first product, after the run's own allocations) does not.
      {&kTwostate, "an address-space limit below the BLAS's buffers", no_spoil, 1,
       "lack of memory: the address-space limit (ulimit -v) of 250000 KB", 0, {}, nullptr,
       address_space_limit(250000, "1")},
      // soint (83 KB) meets the limit at its first 64 KiB, in the integral
      // step; the private copy of the MO file (19 KB) fits.
      {&kTwostate, "soint failing mid-run", no_spoil, 1, "ERROR TRYING TO WRITE IN THE FILE soint", 32 * 1024},
      {&kTwostateH2, "soint's last flush failing", [](const TempDir& d) { link_at(d, "vantor.out", "/dev/null"); }, 1,
       "ERROR TRYING TO WRITE IN THE FILE soint", 0, {}, "soint"},
      {&kTwostateH2, "the listing's last flush failing",
       [](const TempDir& d) { link_at(d, "vantor.out", "/dev/null"); }, 1,
       "ERROR TRYING TO WRITE IN THE FILE vantor_mos.lst", 0, {}, "vantor_mos.lst"},
      {&kTwostateH2, "the report's last flush failing",
       [](const TempDir& d) { link_at(d, "vantor.out", "/dev/full"); }, 1,
       "ERROR TRYING TO WRITE IN THE FILE vantor.out"},
      // The folder cannot be opened for its sync after the renames: the run
      // either puts every new result in place and ends with status 0, or
      // fails (with the status given) before it touched any.
      {&kTavroSingle, "a folder that cannot be read", search_only_folder, 255, "", 0, {}, nullptr,
       bound_by_permissions, true},
      {&kQev, "a folder that cannot be read", search_only_folder, 255, "", 0, {}, nullptr, bound_by_permissions,
       true},
      {&kVantor, "a folder that cannot be read", search_only_folder, 1, "", 0, {}, nullptr, bound_by_permissions,
       true},
      {&kTwostate, "a folder that cannot be read", search_only_folder, 1, "", 0, {}, nullptr, bound_by_permissions,
       true},
      // Every result in place and no sync possible: the run succeeds and
      // says so once, naming its first result and the folder.
      {&kVantor, "no folder sync possible", no_spoil, 0,
       "warning: vantor_overlap.dat is in place, but the folder . could not be synced to the disk: "
       "Input/output error\n",
       0, {}, nullptr, no_folder_sync, false, kStandardError},
      // The same, the warning meeting a closed pipe.
      {&kVantor, "no folder sync possible, standard error a closed pipe", no_spoil, 0, "", 0, {}, nullptr,
       [] {
         closed_pipe(2)();
         no_folder_sync();
       },
       true},
  };
  for (const Stage& s : stages) {
    const Program& p = *s.program;
    SCOPED_TRACE(std::string(p.name) + ": " + s.stage);
#if defined(CLIB_ADDRESS_SANITIZER)
    // The sanitizer's shadow memory takes more address space than any
    // such limit leaves.
    if (std::string(s.stage).find("address-space limit") != std::string::npos) continue;
#endif
    TempDir dir;
    p.inputs(dir);
    const std::vector<std::string>& args = s.args.empty() ? p.args : s.args;
    const RunResult good = tavro_test::run_program(p.exe, args, dir.path());
    ASSERT_TRUE(good.exited && good.status == 0) << good.out << good.err;
    const std::string good_pdb = read_file(dir.file("mol1_dipole.pdb"));
    // Marked, so that a failed run that put its own results in place shows
    // even where it computed the same numbers.
    std::map<std::string, std::string> complete;
    for (const std::string& r : p.results) {
      complete[r] = read_file(dir.file(r));
      ASSERT_FALSE(complete[r].empty()) << r;
      write_file(dir.file(r), "the earlier " + r + "\n");
    }
    const long limit = s.limit_short_of ? long(complete.at(s.limit_short_of).size()) - 1 : s.file_size_limit;
    s.spoil(dir);
    // What the failed run must leave as it finds it (the spoiling may have
    // put something else at a result's name).
    std::map<std::string, std::string> earlier;
    for (const std::string& r : p.results) earlier[r] = read_file(dir.file(r));
    const std::vector<std::string> before = entries(dir.path());

    const RunResult failed = run_stage(p.exe, args, dir.path(), limit, s.setup);
    ::chmod(dir.path().c_str(), 0700);
    const bool succeeded = (s.may_succeed || s.status == 0) && failed.exited && failed.status == 0;
    if (s.status >= kKilledBy) {
      EXPECT_FALSE(failed.exited) << "status " << failed.status << failed.out << failed.err;
      EXPECT_EQ(failed.signal, s.status - kKilledBy);
    } else if (!succeeded) {
      ASSERT_TRUE(failed.exited) << "signal " << failed.signal;
      EXPECT_EQ(failed.status, s.status) << failed.out << failed.err;
    }
    if (s.message_once_in) {
      const std::string text =
          s.message_once_in == kStandardError ? failed.err : read_file(dir.file(s.message_once_in));
      const std::size_t at = text.find(s.message);
      EXPECT_NE(at, std::string::npos) << text;
      EXPECT_EQ(text.find(s.message, at + 1), std::string::npos) << "twice in " << s.message_once_in << ":\n" << text;
    } else {
      EXPECT_NE((failed.out + failed.err).find(s.message), std::string::npos) << failed.out << failed.err;
    }
    // The PDB file is written as the run goes: a complete run's is the
    // good run's.
    if (succeeded && !good_pdb.empty()) {
      EXPECT_EQ(read_file(dir.file("mol1_dipole.pdb")), good_pdb);
    }
    for (const std::string& r : p.results) {
      // A run that succeeds has put every new result in place.
      EXPECT_EQ(read_file(dir.file(r)), succeeded ? complete[r] : earlier[r]) << r << " changed";
      // The message names the result, never the temporary beside it.
      EXPECT_EQ(failed.err.find("." + r + "."), std::string::npos) << failed.err;
    }
    for (const std::string& name : entries(dir.path())) {
      bool known = false;
      for (const std::string& b : before) known = known || b == name;
      // What every run writes as it goes (the report, the PDB file) may
      // appear; nothing else, and no hidden file at all.
      const bool output = name == "vantor.out" || name == "mol1_dipole.pdb";
      EXPECT_TRUE(known || output) << name << " left behind";
    }
  }
}

}  // namespace

namespace {

// A batch job's usual shape: a core or two by affinity and a memory limit,
// of address space (`ulimit -v`) or of data (`ulimit -d`). For each mask of
// 1 and 2 cores, each limit and the threads' default stacks or 64-MiB ones,
// the smallest limit under which the run completes is found by halving,
// and limits below it halved again: every run, each under an alarm, either
// completes with the bytes of a run without a limit or is refused (status
// 1, the lack of memory and the limit that binds named). None may hang in
// the BLAS's start, nor in the BLAS later in the run. A refusal's figures
// hold: the limit raised by what it says is short passes the start. Then,
// with both limits set, the data limit just below its smallest is refused
// by name; and with no readable /proc (where the test may make a mount
// namespace) the address-space limit just below is still refused.
TEST(FailedRunStages, AMemoryLimitOnOneOrTwoCoresRunsOrIsRefusedAtOnce) {
#if defined(CLIB_ADDRESS_SANITIZER)
  GTEST_SKIP() << "the sanitizer's shadow memory takes more address space than any such limit leaves";
#endif
  cpu_set_t own;
  ASSERT_EQ(::sched_getaffinity(0, sizeof own, &own), 0);
  const bool proc_can_hide = [] {
    const RunResult r = tavro_test::run_in_child([] {
      if (!hide_proc_here() || ::access("/proc/self/statm", F_OK) == 0) _exit(kNoPrivateProc);
    });
    return r.exited && r.status == 0;
  }();
  if (!proc_can_hide) std::printf("no row without /proc: this user cannot make a mount namespace\n");
  for (const Program* p : {&kTavroSingle, &kTwostate}) {
    TempDir dir;
    p->inputs(dir);
    const RunResult good = tavro_test::run_program(p->exe, p->args, dir.path());
    ASSERT_TRUE(good.exited && good.status == 0) << good.out << good.err;
    std::map<std::string, std::string> complete;
    for (const std::string& r : p->results) complete[r] = read_file(dir.file(r));
    // How a run under `limits` ended; a refusal at the start must name
    // `binding`, and its line is kept in `refusal`.
    enum Ending { kCompleted, kRefusedAtStart, kFailedLater };
    const auto ending = [&](MemoryLimits limits, RunShape shape, const char* binding,
                            std::string* refusal = nullptr) {
      SCOPED_TRACE("ulimit -v " + std::to_string(limits.address_space_kb) + " -d " + std::to_string(limits.data_kb) +
                   (shape.hide_proc ? ", no /proc" : ""));
      for (const std::string& r : p->results) ::unlink(dir.file(r).c_str());
      const RunResult run = run_stage(p->exe, p->args, dir.path(), 0, memory_limit(limits, shape));
      EXPECT_TRUE(run.exited) << "signal " << run.signal;
      if (run.exited && run.status == 0) {
        for (const std::string& r : p->results) EXPECT_EQ(read_file(dir.file(r)), complete[r]) << r;
        return kCompleted;
      }
      EXPECT_EQ(run.status, 1) << run.out << run.err;
      for (const std::string& r : p->results) EXPECT_FALSE(tavro_test::file_exists(dir.file(r))) << r;
      const std::string text = run.out + run.err;
      const std::size_t at = text.find("lack of memory: ");
      if (at != std::string::npos) {
        EXPECT_EQ(text.compare(at + 16, std::strlen(binding), binding), 0) << text;
        if (refusal) *refusal = text.substr(at);
        return kRefusedAtStart;
      }
      {
        // The run's own refusals later (tavro's after its error header on
        // standard output).
        bool named = false;
        for (const char* line : {"NOT ENOUGH MEMORY", ": ALLOCATION FAILED", "\nstd::bad_alloc"})
          named = named || text.find(line) != std::string::npos;
        EXPECT_TRUE(named) << text;
      }
      return kFailedLater;
    };
    const auto completes = [&](MemoryLimits limits, RunShape shape, const char* binding) {
      return ending(limits, shape, binding) == kCompleted;
    };
    for (int cores : {1, 2}) {
      if (CPU_COUNT(&own) < cores) continue;  // a mask the machine cannot give
      cpu_set_t mask;
      CPU_ZERO(&mask);
      for (int cpu = 0, taken = 0; taken < cores; ++cpu) {
        if (!CPU_ISSET(cpu, &own)) continue;
        CPU_SET(cpu, &mask);
        ++taken;
      }
      // Of the default stacks, by limit: the smallest that completes and
      // the largest refused at the start.
      long smallest_kb[2] = {0, 0}, refused_kb[2] = {0, 0};
      for (const bool data : {false, true}) {
        const char* binding = data ? "the data limit (ulimit -d)" : "the address-space limit (ulimit -v)";
        const auto limits = [data](long kb) { return data ? MemoryLimits{0, kb} : MemoryLimits{kb, 0}; };
        for (const char* stack : {static_cast<const char*>(nullptr), "64M"}) {
          SCOPED_TRACE(std::string(p->name) + ", " + std::to_string(cores) + " core(s), " + binding +
                       ", OMP_STACKSIZE " + (stack ? stack : "unset"));
          const RunShape shape{nullptr, &mask, stack};
          long runs = 8L << 20, refused = 64L << 10;
          ASSERT_TRUE(completes(limits(runs), shape, binding));
          ASSERT_FALSE(completes(limits(refused), shape, binding));
          while (runs - refused > 1024 && !HasFailure()) {
            const long kb = (runs + refused) / 2;
            (completes(limits(kb), shape, binding) ? runs : refused) = kb;
          }
          // The halving may never come near a limit where the start would
          // hang: limits further below are all refused too.
          for (long kb = refused / 2; kb > (64L << 10) && !HasFailure(); kb /= 2)
            EXPECT_FALSE(completes(limits(kb), shape, binding));
          // The shortfall a refusal names is all the start needs.
          std::string refusal;
          for (long kb = refused; refusal.empty() && kb > (64L << 10) && !HasFailure(); kb -= 1024)
            ending(limits(kb), shape, binding, &refusal);
          long room = 0, need = 0, limit = 0;
          const std::size_t of = refusal.find(") of ");
          ASSERT_TRUE(of != std::string::npos &&
                      std::sscanf(refusal.c_str() + of, ") of %ld KB leaves %ld KB, less than the %ld KB", &limit,
                                  &room, &need) == 3)
              << refusal;
          EXPECT_NE(ending(limits(limit + need - room), shape, binding), kRefusedAtStart) << "after " << refusal;
          if (HasFailure()) return;
          if (!stack) {
            smallest_kb[data] = runs;
            refused_kb[data] = limit;
          }
          std::printf("%s, %d core(s), %s, OMP_STACKSIZE %s: completes from %ld KB, refused at %ld\n", p->name, cores,
                      binding, stack ? stack : "unset", runs, refused);
        }
      }
      SCOPED_TRACE(std::string(p->name) + ", " + std::to_string(cores) + " core(s)");
      const RunShape shape{nullptr, &mask};
      const char* const v = "the address-space limit (ulimit -v)";
      const char* const d = "the data limit (ulimit -d)";
      // Both limits, the data limit the tighter: it is the one named.
      EXPECT_EQ(ending({smallest_kb[0] + (1L << 20), refused_kb[1]}, shape, d), kRefusedAtStart);
      EXPECT_EQ(ending({smallest_kb[0] + (1L << 20), smallest_kb[1]}, shape, d), kCompleted);
      if (proc_can_hide) {
        const RunShape no_proc{nullptr, &mask, nullptr, true};
        EXPECT_EQ(ending({refused_kb[0], 0}, no_proc, v), kRefusedAtStart);
        EXPECT_EQ(ending({smallest_kb[0], 0}, no_proc, v), kCompleted);
      }
    }
  }
}

}  // namespace
