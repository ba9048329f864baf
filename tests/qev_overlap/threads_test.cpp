// The program on several threads writes what it writes on one, byte for
// byte: results, PDB records, verbose output and warnings, and for a failure
// in a late record the same message, status and PDB records before it. The
// fixtures hold enough records to span several of the program's chunks.
// Its team is the cores it was given, however busy the rest of the node.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "qev_fixtures.h"
#include "scoped_env.h"
#include "temp_dir.h"

namespace {

using namespace qev_test;
using tavro_test::file_exists;
using tavro_test::read_file;
using tavro_test::RunResult;
using tavro_test::ScopedEnv;
using tavro_test::TempDir;
using tavro_test::write_file;

constexpr int kRecords = 9000;  // several of the program's chunks of pairs

// The example's ethylene frame is left-handed; the type says so once.
const std::string kWarning =
    "WARNING: molecule type ethylene: the frame of bead 1 is left-handed; its placed copies are mirror "
    "images of the reference\n";

// A deterministic stream of numbers in [0, 1).
struct Lcg {
  std::uint64_t state = 12345;
  double next() {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<double>(state >> 11) / 9007199254740992.0;
  }
};

// Random placements of ethylene (mostly) and a carbon atom: the pairs mix
// both orders of the two types.
std::vector<Placement> placements(Lcg& random, double shift) {
  std::vector<Placement> records;
  for (int k = 0; k < kRecords; ++k) {
    const double a = 6.283185307179586 * random.next(), b = 3.141592653589793 * random.next();
    const std::array<double, 3> n = {std::sin(b) * std::cos(a), std::sin(b) * std::sin(a), std::cos(b)};
    // Q: any unit vector orthogonal to N.
    std::array<double, 3> q = {-n[1], n[0], 0.0};
    if (std::abs(n[2]) > 0.9) q = {0.0, -n[2], n[1]};
    const double length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
    for (double& v : q) v /= length;
    const double r = shift + 3.0 * random.next();
    const std::array<double, 3> t = {r * random.next(), r * random.next(), r};
    records.push_back(Placement{k % 7 == 3 ? "C" : "ethylene", t, {{{1, 0, 0}, q, n}}});
  }
  return records;
}

struct Outcome {
  RunResult result;
  std::string vh, vl, pdb;
  bool has_vh = false;
};

class ThreadCounts : public ::testing::Test {
 protected:
  TempDir dir;
  std::string a_text, b_text;

  void SetUp() override {
    const std::string example = TAVRO_SOURCE_DIR "/examples/qev_overlap/";
    for (const char* name : {"ethylene.xyz", "ethylene.orb"})
      write_file(dir.file(name), read_file(example + name));
    write_xyz(dir.file("c.xyz"), {{"C", 0, 0, 0}});
    write_punch(dir.file("c.orb"), unit_orbitals(4));
    write_file(dir.file("types.xml"),
               description({{"ethylene", "ethylene.xyz", "ethylene.orb", "6 7", "1 2 3 4 5 6", "12 12 1 1 1 1"},
                            {"C", "c.xyz", "c.orb", "1 3"},
                            {"bare", "c.xyz"}}));
    Lcg random;
    a_text = position_file(placements(random, 0.0));
    b_text = position_file(placements(random, 3.5));
  }

  Outcome run(int threads, bool verbose = true) {
    const ScopedEnv env("OMP_NUM_THREADS", std::to_string(threads));
    std::vector<std::string> args = {"--mols", "types.xml", "--pos1", "A.pos", "--pos2", "B.pos", "--postfix", "1"};
    if (verbose) args.push_back("-v");
    for (const char* name : {"VH1.dat", "VL1.dat"}) std::remove(dir.file(name).c_str());
    Outcome r;
    r.result = run_qev(dir.path(), args);
    r.has_vh = file_exists(dir.file("VH1.dat"));
    r.vh = read_file(dir.file("VH1.dat"));
    r.vl = read_file(dir.file("VL1.dat"));
    r.pdb = read_file(dir.file("mol1_dipole.pdb"));
    return r;
  }

  // The runs on one and on four threads are alike; returns the first.
  Outcome alike(const std::string& what) {
    write_file(dir.file("A.pos"), a_text);
    write_file(dir.file("B.pos"), b_text);
    const Outcome one = run(1);
    for (int threads : {4}) {
      const Outcome many = run(threads);
      EXPECT_EQ(many.result.status, one.result.status) << what << ", " << threads << " threads";
      EXPECT_EQ(many.result.err, one.result.err) << what << ", " << threads << " threads";
      EXPECT_TRUE(many.result.out == one.result.out) << what << ", " << threads << " threads: stdout differs";
      EXPECT_TRUE(many.pdb == one.pdb) << what << ", " << threads << " threads: PDB differs";
      EXPECT_EQ(many.has_vh, one.has_vh) << what;
      EXPECT_TRUE(many.vh == one.vh && many.vl == one.vl) << what << ", " << threads << " threads: results differ";
    }
    return one;
  }

  // Record k (from 1) of a position text replaced.
  static void replace_record(std::string& text, int k, const std::string& record) {
    std::size_t begin = 0;
    for (int i = 1; i < k; ++i) begin = text.find('\n', begin) + 1;
    const std::size_t end = text.find('\n', begin);
    text.replace(begin, end - begin, record);
  }

  static std::size_t lines(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  }
};

TEST_F(ThreadCounts, ResultsPdbAndVerboseOutput) {
  const Outcome one = alike("whole run");
  ASSERT_EQ(one.result.status, 0) << one.result.err;
  EXPECT_EQ(one.result.err, kWarning);
  EXPECT_EQ(result_values(dir.file("VH1.dat")).size(), static_cast<std::size_t>(kRecords));
  // Six atoms per ethylene, one per carbon; serial numbers run on.
  const std::size_t carbons = 2 * ((kRecords + 3) / 7);
  EXPECT_EQ(lines(one.pdb), 6 * (2 * kRecords - carbons) + carbons);
  std::size_t blocks = 0;
  for (std::size_t at = 0; (at = one.result.out.find("[INPUT READIN]", at)) != std::string::npos; ++at) ++blocks;
  EXPECT_EQ(blocks, static_cast<std::size_t>(kRecords));
}

TEST_F(ThreadCounts, FilesOfDifferentLengths) {
  b_text += position_file({{"C", {0, 0, 4}}, {"C", {0, 0, 5}}});
  const Outcome one = alike("longer B");
  EXPECT_EQ(one.result.status, 0);
  EXPECT_EQ(one.result.err, kWarning + "WARNING: position file A.pos holds 9000 records and B.pos 9002; the last 2 "
                            "records of B.pos are not used\n");
}

// A failure in record k: no result files, and the PDB records of the pairs
// before k (with A's of pair k when only B fails to be placed).
TEST_F(ThreadCounts, FailuresInALateRecord) {
  const std::string a0 = a_text, b0 = b_text;
  const int k = 8000;
  const struct {
    const char* what;
    bool in_b;
    std::string record, error;
    std::size_t extra_atoms;  // PDB records of pair k
  } cases[] = {
      {"malformed", true, "C 1 2 x 1 0 0 0 1 0 0 0 1",
       "ERROR: position file B.pos, record 8000 (line 8000): \"x\" is not a number (translation)\n", 0},
      {"unknown type", false, "Q 1 2 3 1 0 0 0 1 0 0 0 1", "ERROR: Cannot find segment type with name: Q (position file A.pos, record 8000, line 8000)\n", 0},
      {"not orthogonal", true, "C 1 2 3 1 0 0 0 1 0 0 1 1",
       "ERROR: molecule type C, bead 1: normal and in-plane vector are not orthogonal (position file B.pos, record "
       "8000, line 8000)\n",
       6},
      {"no transfer orbitals", false, "bare 1 2 3 1 0 0 0 1 0 0 0 1",
       "ERROR: no orbital information found for molecule bare (position files A.pos and B.pos, record 8000, lines "
       "8000 and 8000)\n",
       1 + 6},
      // Its words run on into the next record's.
      {"short record", true, "C 1 2 3 1 0",
       "ERROR: position file B.pos, record 8000 (line 8001): \"ethylene\" is not a number (orientation row 1)\n",
       0},
  };
  std::size_t before = 0;  // atoms of the pairs before k
  for (int j = 0; j < k - 1; ++j) before += j % 7 == 3 ? 2 : 12;
  for (const auto& c : cases) {
    a_text = a0;
    b_text = b0;
    replace_record(c.in_b ? b_text : a_text, k, c.record);
    const Outcome one = alike(c.what);
    EXPECT_EQ(one.result.status, 255) << c.what;
    EXPECT_EQ(one.result.err, kWarning + c.error) << c.what;
    EXPECT_FALSE(one.has_vh) << c.what;
    EXPECT_EQ(lines(one.pdb), before + c.extra_atoms) << c.what;
  }
  // A file that ends inside its last record.
  a_text = a0;
  b_text = b0.substr(0, b0.size() - 20);
  const Outcome cut = alike("cut");
  EXPECT_EQ(cut.result.status, 255);
  EXPECT_EQ(cut.result.err.rfind(kWarning + "ERROR: position file B.pos, record 9000 (line 9000): the file "
                                           "ends inside the record", 0),
            0u)
      << cut.result.err;
}

// Threads of a running process.
int thread_count(pid_t pid) {
  DIR* d = opendir(("/proc/" + std::to_string(pid) + "/task").c_str());
  if (!d) return -1;
  int n = 0;
  while (const dirent* e = readdir(d)) n += e->d_name[0] != '.';
  closedir(d);
  return n;
}

// Given two cores while a busy thread holds each core of the node, the run
// has a team of two: the cores of its affinity mask, not those the node's
// load leaves. The PDB file is a FIFO left unread, so the run waits inside
// its parallel loop while its threads are counted.
TEST_F(ThreadCounts, TeamOfTheAffinityMaskOnABusyNode) {
  cpu_set_t allowed, two;
  ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
  if (CPU_COUNT(&allowed) < 2) GTEST_SKIP() << "fewer than two cores to run on";
  CPU_ZERO(&two);
  for (int cpu = 0; cpu < CPU_SETSIZE && CPU_COUNT(&two) < 2; ++cpu)
    if (CPU_ISSET(cpu, &allowed)) CPU_SET(cpu, &two);
  write_file(dir.file("A.pos"), a_text);
  write_file(dir.file("B.pos"), b_text);
  const std::string pdb = dir.file("mol1_dipole.pdb");
  ASSERT_EQ(mkfifo(pdb.c_str(), 0600), 0);
  const int fifo = open(pdb.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(fifo, 0);

  const ScopedEnv unset("OMP_NUM_THREADS", nullptr);
  const std::string exe = QEV_EXE, cwd = dir.path();
  const char* argv[] = {"qev_overlap", "--mols", "types.xml", "--pos1", "A.pos", "--pos2", "B.pos",
                        "--postfix", "1", nullptr};
  std::atomic<bool> stop{false};
  std::vector<std::thread> busy;
  for (long k = 0; k < sysconf(_SC_NPROCESSORS_ONLN); ++k)
    busy.emplace_back([&stop] {
      while (!stop.load(std::memory_order_relaxed)) {
      }
    });
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    if (sched_setaffinity(0, sizeof two, &two) != 0 || chdir(cwd.c_str()) != 0 || null < 0) _exit(126);
    dup2(null, 1);
    dup2(null, 2);
    execv(exe.c_str(), const_cast<char* const*>(argv));
    _exit(127);
  }
  // The first PDB bytes come from within the parallel loop.
  pollfd wait_for{fifo, POLLIN, 0};
  int threads = -1, status = 0;
  bool ended = false;
  for (int k = 0; k < 1200 && threads < 0 && !ended; ++k) {
    if (poll(&wait_for, 1, 100) > 0)
      threads = thread_count(pid);
    else
      ended = waitpid(pid, &status, WNOHANG) == pid;
  }
  stop = true;
  for (std::thread& t : busy) t.join();
  fcntl(fifo, F_SETFL, fcntl(fifo, F_GETFL) & ~O_NONBLOCK);
  char buffer[1 << 16];
  while (read(fifo, buffer, sizeof buffer) > 0) {
  }
  close(fifo);
  if (!ended) waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  EXPECT_EQ(threads, 2);
}

}  // namespace
