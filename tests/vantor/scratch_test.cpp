// The scratch record store: round trips, short reads, refused transfers,
// the messages of every refusal, fresh files per run and their removal.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "recio/recio.h"
#include "vantor/fileio.h"
#include "vantor/ioscr.h"
#include "vantor/records.h"
#include "vantor_fixture.h"

namespace {

using tavro_test::file_exists;
using tavro_test::run_in_child;

// A report on unit 3 in a fresh directory that is also the working
// directory, and the scratch names set as the run sets them.
class Scratch : public ::testing::Test {
 protected:
  void SetUp() override {
    chdir_ = std::make_unique<tavro_test::ScopedChdir>(dir.path());
    recio::open(3, dir.file("vantor.out"), recio::OpenSpec::text(recio::OpenStatus::Replace));
    vantor::fileio("OPEN MOS PERMANENT FILES");
  }
  void TearDown() override {
    vantor::remove_scratch_files();
    recio::close(3);
    chdir_.reset();
  }
  // Runs fn in a child and returns its report; expects status 1.
  std::string failing(const std::function<void()>& fn) {
    const auto r = run_in_child(fn, dir.path());
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.status, 1);
    stderr_line = r.err;
    return tavro_test::read_file(dir.file("vantor.out"));
  }
  tavro_test::TempDir dir;
  std::unique_ptr<tavro_test::ScopedChdir> chdir_;
  std::string stderr_line;
};

TEST_F(Scratch, RoundTripsAndShortReadOfALongerRecord) {
  const int nao = 3;
  std::vector<double> m(nao * nao), v(nao), back(nao * nao, 0.0);
  for (int k = 0; k < nao * nao; ++k) m[k] = 0.5 + k;
  for (int k = 0; k < nao; ++k) v[k] = -1.0 - k;
  vantor::ioscr(m.data(), nao * nao, "WRITE", "PMAT", 1);
  vantor::ioscr(v.data(), nao, "WRITE", "PMAT", 3);
  vantor::ioscr(back.data(), nao * nao, "READ", "PMAT", 1);
  EXPECT_EQ(back, m);
  std::vector<double> first(nao, 0.0);
  vantor::ioscr(first.data(), nao, "READ", "PMAT", 1);  // first nao reals of a longer record
  EXPECT_EQ(first, std::vector<double>(m.begin(), m.begin() + nao));
  vantor::ioscr(first.data(), nao, "READ", "PMAT", 3);
  EXPECT_EQ(first, v);
  EXPECT_TRUE(file_exists(dir.file("iopm.scr")));
  vantor::fileio("CLOSE ALL FILES");
  EXPECT_FALSE(file_exists(dir.file("iopm.scr")));
}

TEST_F(Scratch, FileLeftByAnEarlierRunIsReplacedNotRead) {
  tavro_test::write_file(dir.file("ioso.scr"), std::string(64, 'x'));
  // Without a write in this run nothing is read from it.
  std::vector<double> a(2, 0.0);
  EXPECT_EQ(failing([&] { vantor::ioscr(a.data(), 2, "READ", "ZERO", 1); }),
            " IOSCR: RECORD    1 UNDER KEY ZERO WAS NOT WRITTEN BY THIS RUN\n");
  EXPECT_EQ(stderr_line, "IOSCR: RECORD    1 UNDER KEY ZERO WAS NOT WRITTEN BY THIS RUN\n");
  // The first write of the run starts a fresh file.
  const double one[2] = {1.0, 2.0};
  vantor::ioscr(const_cast<double*>(one), 2, "WRITE", "ZERO", 2);
  recio::flush(11);
  EXPECT_EQ(tavro_test::read_file(dir.file("ioso.scr")).size(), 32u);  // records 1 (zero) and 2
  EXPECT_EQ(failing([&] { vantor::ioscr(a.data(), 2, "READ", "ZERO", 1); }),
            " IOSCR: RECORD    1 UNDER KEY ZERO WAS NOT WRITTEN BY THIS RUN\n");
}

TEST_F(Scratch, RefusalsWriteTheirMessage) {
  std::vector<double> a(8, 1.0);
  struct Case {
    const char* name;
    std::function<void()> call;
    const char* report;
  };
  const Case cases[] = {
      {"not found", [&] { vantor::ioscr(a.data(), 2, "READ", "PMAT", 1); },
       " THE FILE iopm.scr   (UNIT   13) CANNOT BE FOUND TO BE READ\n"},
      {"unknown key", [&] { vantor::ioscr(a.data(), 2, "WRITE", "Z0RO", 1); }, " IOSCR:UNKNOWN KEYWORD Z0RO\n"},
      {"unknown mode", [&] { vantor::ioscr(a.data(), 2, "REWRITE", "MOME", 1); }, " UNKNOWN IOSCR OPTION\n"},
      {"write longer than the record",
       [&] {
         vantor::ioscr(a.data(), 2, "WRITE", "MOME", 1);
         vantor::ioscr(a.data(), 3, "WRITE", "MOME", 2);
       },
       " ERROR TRYING TO WRITE IN THE FILE iomom.scr  (Unit   12): 24 bytes do not fit in a record of 16 bytes\n"},
      {"read longer than the record",
       [&] {
         vantor::ioscr(a.data(), 2, "WRITE", "MOME", 1);
         vantor::ioscr(a.data(), 3, "READ", "MOME", 1);
       },
       " ERROR TRYING TO READ FROM THE FILE iomom.scr  (Unit   12): 24 bytes do not fit in a record of 16 bytes\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(failing(c.call), c.report);
    std::string line = c.report;
    line.erase(0, 1);
    EXPECT_EQ(stderr_line, line);
    // The child removed what it created.
    EXPECT_FALSE(file_exists(dir.file("iomom.scr")));
  }
}

// A link at any scratch name stops the first WRITE under its key before a
// byte goes through it; the link and its target stay as they were.
TEST_F(Scratch, ALinkAtAScratchNameIsNeverWrittenThrough) {
  tavro_test::write_file(dir.file("target"), "precious");
  const std::pair<const char*, const char*> stores[] = {
      {"ZERO", "ioso.scr   (Unit   11)"}, {"MOME", "iomom.scr  (Unit   12)"}, {"PMAT", "iopm.scr   (Unit   13)"}};
  for (const auto& store : stores) {
    const char* key = store.first;
    const char* file = store.second;
    SCOPED_TRACE(key);
    const std::string name = std::string(file).substr(0, std::string(file).find(' '));
    ASSERT_EQ(::symlink("target", dir.file(name).c_str()), 0);
    double a[2] = {1.0, 2.0};
    EXPECT_EQ(failing([&] { vantor::ioscr(a, 2, "WRITE", key, 1); }),
              std::string(" ERROR TRYING TO OPEN THE FILE ") + file +
                  ": a symbolic link is in the way (a new file is never written through it)\n");
    EXPECT_EQ(tavro_test::read_file(dir.file("target")), "precious");
    char to[16] = {};
    EXPECT_EQ(::readlink(dir.file(name).c_str(), to, sizeof to - 1), 6);
    ::unlink(dir.file(name).c_str());
  }
}

// A failure after the store was used, and the I/O layer's own stop, both
// leave no scratch file behind.
TEST_F(Scratch, StopsRemoveTheScratchFiles) {
  double a[2] = {1.0, 2.0};
  auto r = run_in_child(
      [&] {
        vantor::ioscr(a, 2, "WRITE", "ZERO", 1);
        recio::error_stop(1, "end of file");
      },
      dir.path());
  EXPECT_EQ(r.status, recio::kErrorStopStatus);
  EXPECT_FALSE(file_exists(dir.file("ioso.scr")));
  r = run_in_child(
      [&] {
        vantor::ioscr(a, 2, "WRITE", "ZERO", 1);
        vantor::ioscr(a, 2, "READ", "ZERO", 2);
      },
      dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_FALSE(file_exists(dir.file("ioso.scr")));
  // Standard error a closed pipe (`2>&1 | head`): its message ends the
  // process with SIGPIPE, after the files are gone and the report holds it.
  r = run_in_child(
      [&] {
        int ends[2];
        if (::pipe(ends) != 0) std::_Exit(99);
        ::close(ends[0]);
        ::dup2(ends[1], STDERR_FILENO);
        vantor::ioscr(a, 2, "WRITE", "ZERO", 1);
        vantor::ioscr(a, 2, "READ", "ZERO", 2);
      },
      dir.path());
  EXPECT_EQ(r.signal, SIGPIPE) << r.status;
  EXPECT_FALSE(file_exists(dir.file("ioso.scr")));
  const std::string report = tavro_test::read_file(dir.file("vantor.out"));
  EXPECT_NE(report.find(" IOSCR: RECORD    2 UNDER KEY ZERO WAS NOT WRITTEN BY THIS RUN\n"), std::string::npos)
      << report;
}

}  // namespace
