// Reader faults through the executable, in single mode and in batch workers:
// an invalid single value ends the run with the reader's own line on standard
// error (no error header), and a matrix index outside the matrix is a file
// fault reported like any other; nothing ends the process from inside a
// worker, and no result file is written.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <regex>
#include <string>

#include "model_sites.h"
#include "run_capture.h"
#include "scoped_env.h"
#include "temp_dir.h"
#include "triple_files.h"

namespace {

using tavro_test::file_exists;
using tavro_test::read_file;
using tavro_test::RunResult;
using tavro_test::TempDir;
using tavro_test::write_file;

const std::regex kHeader("\nERROR  transport : tavro_virerudezudevava : line [0-9]+ : \n");
// The reader's own line, then where the word stands in the input.
const std::regex kInvalidLine(
    "Invalid argument: 'x2' with stoi at [0-9]+ in file qm_gaussian\n"
    "while reading the monomer 1 output file bad_number/mon1\\.log, line [0-9]+\n");

// Three copies of the closed-form triple: good/, bad_number/ (monomer 1's
// electron count is not a number) and bad_index/ (a row of the dimer's
// overlap printout outside the matrix).
struct ReaderFaultDir {
  TempDir dir;
  ReaderFaultDir() {
    for (const char* sub : {"good", "bad_number", "bad_index"}) {
      mkdir(dir.file(sub).c_str(), 0755);
      vv_fixture::write_triple(dir.file(sub), vv_fixture::make_site_dimer(vv_test::kSites, vv_test::kHomo),
                               vv_fixture::Layout::kGaussian);
    }
    edit("bad_number/mon1.log", std::regex(" +[0-9]+ alpha electrons"), "   x2 alpha electrons");
    edit("bad_index/dimer.log", std::regex("(\\*\\*\\* Overlap \\*\\*\\*\n[^\n]*\n) +1 "), "$1    99 ");
  }
  void edit(const std::string& name, const std::regex& what, const std::string& by) const {
    const std::string text = read_file(dir.file(name));
    const std::string edited = std::regex_replace(text, what, by, std::regex_constants::format_first_only);
    ASSERT_NE(edited, text) << name;
    write_file(dir.file(name), edited);
  }
  RunResult run(const std::vector<std::string>& args, int threads) const {
    tavro_test::ScopedEnv env("OMP_NUM_THREADS", std::to_string(threads));
    return tavro_test::run_program(TAVRO_EXE, args, dir.path());
  }
  bool any_result() const {
    for (const char* f : {"VH.dat", "VL.dat", "VH-one.inf", "VL-one.inf"})
      if (file_exists(dir.file(f))) return true;
    return false;
  }
};

std::string triple(const char* sub) {
  const std::string d(sub);
  return d + "/dimer.log " + d + "/mon1.log " + d + "/mon2.log";
}

TEST(VvReaderFault, InvalidNumberInSingleMode) {
  ReaderFaultDir f;
  const RunResult r = f.run({"-inp", "bad_number/dimer.log", "bad_number/mon1.log", "bad_number/mon2.log"}, 1);
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(std::regex_match(r.err, kInvalidLine)) << r.err;
  EXPECT_FALSE(std::regex_search(r.out, kHeader)) << r.out;
  EXPECT_FALSE(f.any_result());
}

// Entry 2 goes to a worker thread (static schedule, four threads); entry 4,
// another worker's, fails too, but the first failing entry is reported.
TEST(VvReaderFault, InvalidNumberInABatchWorker) {
  ReaderFaultDir f;
  write_file(f.dir.file("list.txt"), "1\n4\n" + triple("good") + " 1 1\n" + triple("bad_number") + " 1 1\n" +
                                         triple("good") + " 1 1\n" + triple("bad_index") + " 1 1\n");
  for (int threads : {1, 4}) {
    const RunResult r = f.run({"-batch", "list.txt"}, threads);
    EXPECT_TRUE(r.exited) << threads;
    EXPECT_EQ(r.status, 1) << threads;
    EXPECT_TRUE(std::regex_match(r.err, kInvalidLine)) << r.err;
    EXPECT_FALSE(std::regex_search(r.out, kHeader)) << r.out;
    const std::string context = "in batch entry 2 (line 4 of list.txt): " + triple("bad_number") + "\n";
    ASSERT_GE(r.out.size(), context.size());
    EXPECT_EQ(r.out.substr(r.out.size() - context.size()), context);
    EXPECT_FALSE(f.any_result());
  }
}

TEST(VvReaderFault, IndexOutsideTheMatrixInABatchWorker) {
  ReaderFaultDir f;
  write_file(f.dir.file("list.txt"), "1\n2\n" + triple("good") + " 1 1\n" + triple("bad_index") + " 1 1\n");
  const RunResult r = f.run({"-batch", "list.txt"}, 2);
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("ERROR: bad_index/dimer.log, line "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(": row number 99 outside 1.."), std::string::npos) << r.out;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(r.out, m, kHeader)) << r.out;
  EXPECT_EQ(m.suffix().str(), "Failed to read the dimer output file bad_index/dimer.log\n"
                              "in batch entry 2 (line 4 of list.txt): " +
                                  triple("bad_index") + "\n");
  EXPECT_FALSE(f.any_result());
}

}  // namespace
