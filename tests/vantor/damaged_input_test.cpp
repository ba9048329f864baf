// Damaged and hostile inputs, and outputs that cannot be written: each ends
// the run with its status and a message naming the file (and the record) on
// the report and on standard error, leaves soint and the matrix files of an
// earlier run byte for byte as they were, and leaves no temporary or scratch
// file behind. Links at the scratch names are never written through.
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "vantor_fixture.h"

namespace {

using tavro_test::file_exists;
using tavro_test::read_file;
using tavro_test::write_file;
using vantor_test::kBasisCH;
using vantor_test::RunDir;

const char* const kMethane = "BOHR DIP\nC 0 0 0 1.0\nH 1.2 1.2 1.2 1.0\nEND\n";

const char* const kEarlierOverlap = "     AO_overlap\n        1.000000000\n";
const char* const kEarlierDipole = "DIM=1\n        0.500000000\n";
const char* const kEarlierSoint = "\n\n ONE-ELECTRON SOC INTEGRALS <PHI|SOC|PHI>\n";

// Every name in the folder, those starting with "." included (the
// temporary files of the results are named so).
std::vector<std::string> all_names(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (const dirent* e = ::readdir(d)) {
      const std::string n = e->d_name;
      if (n != "." && n != "..") names.push_back(n);
    }
    ::closedir(d);
  }
  return names;
}

bool is_symlink(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// The last non-empty line of a text.
std::string last_line(const std::string& text) {
  const auto e = text.find_last_not_of('\n');
  if (e == std::string::npos) return "";
  const auto b = text.rfind('\n', e);
  return text.substr(b == std::string::npos ? 0 : b + 1, e - (b == std::string::npos ? 0 : b + 1) + 1);
}

void replace_with_fifo(const RunDir& run, const char* name) {
  ::unlink(run.file(name).c_str());
  ASSERT_EQ(::mkfifo(run.file(name).c_str(), 0644), 0);
}

void replace_with_link(const RunDir& run, const char* name, const char* to) {
  ::unlink(run.file(name).c_str());
  ASSERT_EQ(::symlink(to, run.file(name).c_str()), 0);
}

void replace_with_folder(const RunDir& run, const char* name) {
  ::unlink(run.file(name).c_str());
  ASSERT_EQ(::mkdir(run.file(name).c_str(), 0755), 0);
}

// Nothing of the run takes a result's name before every output is closed
// without a failure: a write that fails, mid-run or at a file's last flush
// (the report's included), ends the run with status 1 naming the file, as a
// refused input does. The scratch store refused while the dipole file is
// half written leaves no temporary of it either, though the stop ends the
// process from deep in the run.
TEST(VantorDamagedInput, RefusedOrFailedNamingTheFileWithEarlierResultsKept) {
  const char* const h2 = "BOHR DIP\nH 0 0 0 1.0\nH 0 0 1.4 1.0\nEND\n";
  const std::string water = vantor_test::data_file("water/vantor.inp");
  const std::string water_basis = vantor_test::data_file("water/vantor_basis");
  // Octupoles: 19 moment matrices, so that the moment file (237624 bytes)
  // outgrows soint (82630) and is the first to meet a size limit.
  const std::string water_oct = water.substr(0, water.find("DIP")) + "OCT" + water.substr(water.find("DIP") + 3);
  std::string chain = "BOHR\n";  // a report past its 4 KiB buffer before the integrals
  for (int i = 0; i < 60; ++i) chain += "H 0 0 " + std::to_string(2 * i) + " 1.0\n";
  chain += "END\n";
  const auto link = [](const char* name, const char* to) {
    return [name, to](const RunDir& r) { replace_with_link(r, name, to); };
  };
  struct Case {
    const char* name;
    const char* input;
    const char* basis;
    std::function<void(const RunDir&)> damage;
    int status;
    const char* message;    // the last report line, also standard error's line
    long limit = 0;         // on the size of every file the run writes; 0 for none
    bool on_report = true;  // false for the report itself
  };
  const Case cases[] = {
      // Files that are no files: a FIFO would hold the run, a device would be
      // read without end.
      {"input a FIFO", kMethane, kBasisCH, [](const RunDir& r) { replace_with_fifo(r, "vantor.inp"); }, 1,
       " ERROR TRYING TO OPEN THE FILE vantor.inp: not a regular file (a FIFO)"},
      {"basis a link to /dev/zero", kMethane, kBasisCH,
       [](const RunDir& r) { replace_with_link(r, "vantor_basis", "/dev/zero"); }, 1,
       " ERROR TRYING TO OPEN THE FILE vantor_basis: not a regular file (a character device)"},
      {"input a folder", kMethane, kBasisCH, [](const RunDir& r) { replace_with_folder(r, "vantor.inp"); }, 1,
       " ERROR TRYING TO OPEN THE FILE vantor.inp: is a directory"},
      // Finite as read, not once converted: the record that holds it.
      {"coordinate finite in Angstrom, infinite in bohr", "ANG\nC 0 0 0 1\nH 0 1e308 0 1\nEND\n", kBasisCH, nullptr,
       1, " ERROR READING INPUT LINE     3 OF vantor.inp: A COORDINATE BEYOND THE RANGE OF A DOUBLE IN BOHR"},
      {"factor infinite times Z", "C 0 0 0 1\n# factor\nC 0 0 1 1e308\nEND\n", kBasisCH, nullptr, 1,
       " ERROR READING INPUT LINE     3 OF vantor.inp: A SPIN-ORBIT CHARGE BEYOND THE RANGE OF A DOUBLE"},
      // A basis file that simply ends has no block for the element.
      {"basis ends without the element", "N 0 0 0 1\nEND\n", kBasisCH, nullptr, 1,
       " READBAS: CANNOT FIND BASIS SET FOR THE ELEMENT N  (vantor_basis ENDS AFTER LINE 8)"},
      // Cut short where a record is required: the I/O layer's status, and
      // what was missing.
      {"geometry without its end record", "BOHR\nC 0 0 0 1.0\n", kBasisCH, nullptr, 2,
       " END OF FILE vantor.inp AFTER LINE 2: THE GEOMETRY HAS NO END RECORD"},
      {"input of comments only", "# only a comment\n", kBasisCH, nullptr, 2,
       " END OF FILE vantor.inp AFTER LINE 1: NO GEOMETRY"},
      {"empty input", "", kBasisCH, nullptr, 2, " END OF FILE vantor.inp AT ITS START: NO GEOMETRY"},
      {"last atom cut short", "C 0 0 0 1\nH 0 0\n", kBasisCH, nullptr, 2,
       " END OF FILE vantor.inp AFTER LINE 2: THE ATOM OF LINE 2 HAS FEWER THAN FIVE ITEMS"},
      {"basis block without its end record", "C 0 0 0 1\nEND\n", "C 0\nS 1 1.0\n 1.0 1.0\n", nullptr, 2,
       " END OF FILE vantor_basis AFTER LINE 3: THE BLOCK OF ATOM 1 (LINE 1) HAS NO END RECORD"},
      {"shell with fewer primitives than stated", "C 0 0 0 1\nEND\n", "C 0\nS 2 1.0\n 1.0 1.0\n", nullptr, 2,
       " END OF FILE vantor_basis AFTER LINE 3: THE SHELL OF LINE 2 HAS FEWER PRIMITIVES THAN IT STATES"},
      {"SP header cut short", "C 0 0 0 1\nEND\n", "C 0\nSP 1\n", nullptr, 2,
       " END OF FILE vantor_basis AFTER LINE 2: THE SHELL HEADER OF LINE 2 IS CUT SHORT"},
      // The dipole file cannot be written: the overlap file this run had
      // completed does not take its name either.
      {"dipole file cannot be written", kMethane, kBasisCH,
       [](const RunDir& r) { replace_with_folder(r, "vantor_dipole.dat"); }, 1,
       " ERROR TRYING TO OPEN THE FILE vantor_dipole.dat: Is a directory"},
      // Outputs that cannot be written.
      {"report full at its last flush", h2, kBasisCH, link("vantor.out", "/dev/full"), 1,
       " ERROR TRYING TO WRITE IN THE FILE vantor.out: write failed: No space left on device", 0, false},
      {"report beyond the size limit mid-run", chain.c_str(), kBasisCH, nullptr, 1,
       " ERROR TRYING TO WRITE IN THE FILE vantor.out: write failed: File too large", 2048, false},
      {"soint beyond the size limit mid-run", water.c_str(), water_basis.c_str(), nullptr, 1,
       " ERROR TRYING TO WRITE IN THE FILE soint: write failed: File too large", 16384},
      // 19 x (6 + 625 x 20) bytes: one byte short fails only at the close,
      // with soint and the overlap file complete and held.
      {"moment file one byte beyond the limit", water_oct.c_str(), water_basis.c_str(), nullptr, 1,
       " ERROR TRYING TO WRITE IN THE FILE vantor_dipole.dat: File too large", 237623},
      {"moment file beyond the limit mid-run", water_oct.c_str(), water_basis.c_str(), nullptr, 1,
       " ERROR TRYING TO WRITE IN THE FILE vantor_dipole.dat: File too large", 150000},
      {"scratch refused with the dipole file open", kMethane, kBasisCH, link("iomom.scr", "target"), 1,
       " ERROR TRYING TO OPEN THE FILE iomom.scr  (Unit   12): a symbolic link is in the way (a new file is never "
       "written through it)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunDir run(c.input, c.basis);
    write_file(run.file("vantor_overlap.dat"), kEarlierOverlap);
    write_file(run.file("vantor_dipole.dat"), kEarlierDipole);
    write_file(run.file("soint"), kEarlierSoint);
    if (c.damage) c.damage(run);
    auto expected = all_names(run.path());
    const auto r = c.limit == 0 ? run.run()
                                : tavro_test::run_program_with_file_limit(VANTOR_PROGRAM, {}, run.path(), c.limit);
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.status, c.status) << r.err;
    if (c.on_report) {
      EXPECT_EQ(last_line(read_file(run.file("vantor.out"))), c.message);
    }
    EXPECT_EQ(r.err, std::string(c.message).substr(1) + "\n");
    EXPECT_EQ(read_file(run.file("vantor_overlap.dat")), kEarlierOverlap);
    EXPECT_EQ(read_file(run.file("soint")), kEarlierSoint);
    struct stat st;
    if (::stat(run.file("vantor_dipole.dat").c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      EXPECT_EQ(read_file(run.file("vantor_dipole.dat")), kEarlierDipole);
    }
    // Nothing else is left: no temporary result, no scratch file (the
    // report is written as the run goes).
    if (std::find(expected.begin(), expected.end(), "vantor.out") == expected.end()) expected.push_back("vantor.out");
    auto after = all_names(run.path());
    std::sort(after.begin(), after.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(after, expected);
  }
}

// A run that a signal ends (here the kernel's SIGXFSZ at the size limit,
// as a scheduler's SIGTERM or SIGXCPU would) leaves neither its scratch
// files nor the temporaries of its results, those of soint and the
// overlap file, complete and held, among them.
TEST(VantorDamagedInput, ASignalThatEndsTheRunLeavesNoFileOfItsOwn) {
  const std::string water = vantor_test::data_file("water/vantor.inp");
  const std::string water_oct = water.substr(0, water.find("DIP")) + "OCT" + water.substr(water.find("DIP") + 3);
  RunDir run(water_oct.c_str(), vantor_test::data_file("water/vantor_basis").c_str());
  write_file(run.file("vantor_overlap.dat"), kEarlierOverlap);
  write_file(run.file("vantor_dipole.dat"), kEarlierDipole);
  write_file(run.file("soint"), kEarlierSoint);
  auto expected = all_names(run.path());
  expected.push_back("vantor.out");
  // Both scratch files, soint and the overlap file fit; the octupoles'
  // moment file (237624 bytes) does not.
  const auto r = tavro_test::run_in_child(
      [] {
        const struct rlimit limit = {150000, 150000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::signal(SIGXFSZ, SIG_DFL);  // whatever the test runner does with it
        char* const argv[] = {const_cast<char*>(VANTOR_PROGRAM), nullptr};
        ::execv(VANTOR_PROGRAM, argv);
        _exit(127);
      },
      run.path());
  EXPECT_FALSE(r.exited);
  EXPECT_EQ(r.signal, SIGXFSZ);
  EXPECT_EQ(read_file(run.file("vantor_overlap.dat")), kEarlierOverlap);
  EXPECT_EQ(read_file(run.file("vantor_dipole.dat")), kEarlierDipole);
  EXPECT_EQ(read_file(run.file("soint")), kEarlierSoint);
  auto after = all_names(run.path());
  std::sort(after.begin(), after.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(after, expected);
}

// A complete run puts soint and both matrix files in place, over the
// earlier ones; a link at a result's name is replaced, not written through.
TEST(VantorDamagedInput, ACompleteRunReplacesTheEarlierResults) {
  RunDir run(kMethane, kBasisCH);
  write_file(run.file("precious"), "precious");
  ASSERT_EQ(::symlink("precious", run.file("vantor_overlap.dat").c_str()), 0);
  ASSERT_EQ(::symlink("precious", run.file("soint").c_str()), 0);
  write_file(run.file("vantor_dipole.dat"), kEarlierDipole);
  ASSERT_EQ(run.run().status, 0);
  EXPECT_EQ(read_file(run.file("precious")), "precious");
  EXPECT_FALSE(is_symlink(run.file("vantor_overlap.dat")));
  EXPECT_FALSE(is_symlink(run.file("soint")));
  // 4 + 3 (1 + nao^2) lines, nao = 2.
  const std::string soint = read_file(run.file("soint"));
  EXPECT_EQ(std::count(soint.begin(), soint.end(), '\n'), 4 + 3 * (1 + 4));
  const std::string overlap = read_file(run.file("vantor_overlap.dat"));
  EXPECT_EQ(overlap.substr(0, 16), "     AO_overlap\n");
  EXPECT_EQ(overlap.size(), 16u + 4u * 20u);  // 2 AOs
  EXPECT_EQ(read_file(run.file("vantor_dipole.dat")).size(), 3u * (6u + 4u * 20u));
  for (const std::string& name : all_names(run.path())) EXPECT_NE(name[0], '.') << name;
}

// A run that stops before any integral leaves no soint where there was
// none, and no file of its own.
TEST(VantorDamagedInput, ARunWithoutItsInputLeavesNoSoint) {
  RunDir run(nullptr, kBasisCH);
  const auto r = run.run();
  ASSERT_TRUE(r.exited);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "THE FILE vantor.inp CANNOT BE FOUND\n");
  auto after = all_names(run.path());
  std::sort(after.begin(), after.end());
  EXPECT_EQ(after, (std::vector<std::string>{"vantor.out", "vantor_basis"}));
}

// A link at a scratch name stops the run before anything is written
// through it; link and target stay as they were. A stale regular file
// there (here one that is also reachable under another name) is removed,
// not written into, and the run completes.
TEST(VantorDamagedInput, ScratchNamesAreNeverWrittenThrough) {
  for (const char* scratch : {"ioso.scr", "iomom.scr"}) {
    SCOPED_TRACE(scratch);
    RunDir run(kMethane, kBasisCH);
    write_file(run.file("target"), "precious");
    ASSERT_EQ(::symlink("target", run.file(scratch).c_str()), 0);
    const auto r = run.run();
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(std::string("ERROR TRYING TO OPEN THE FILE ") + scratch), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("a symbolic link is in the way"), std::string::npos) << r.err;
    EXPECT_EQ(read_file(run.file("target")), "precious");
    EXPECT_TRUE(is_symlink(run.file(scratch)));
    EXPECT_FALSE(file_exists(run.file("vantor_overlap.dat")));

    RunDir stale(kMethane, kBasisCH);
    write_file(stale.file("kept"), "earlier bytes");
    ASSERT_EQ(::link(stale.file("kept").c_str(), stale.file(scratch).c_str()), 0);
    ASSERT_EQ(stale.run().status, 0);
    EXPECT_EQ(read_file(stale.file("kept")), "earlier bytes");
    EXPECT_FALSE(file_exists(stale.file(scratch)));
  }
}

}  // namespace
