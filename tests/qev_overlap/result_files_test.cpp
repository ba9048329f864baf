#include "result_files.h"

#include <gtest/gtest.h>
#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>
#include <signal.h>
#include <sys/resource.h>

#include "run_capture.h"
#include "temp_dir.h"

namespace {

using tavro_test::file_exists;
using tavro_test::read_file;
using tavro_test::TempDir;

TEST(ResultFiles, NamesOfAnyLength) {
  EXPECT_EQ(pdb_output_name(3, "dipole.pdb"), "mol3_dipole.pdb");
  EXPECT_EQ(pdb_output_name(-12, "x"), "mol-12_x");
  const std::string long_name(400, 'p');
  EXPECT_EQ(pdb_output_name(7, long_name), "mol7_" + long_name);
  EXPECT_EQ(hole_result_name(3), "VH3.dat");
  EXPECT_EQ(electron_result_name(-1), "VL-1.dat");
}

TEST(ResultFiles, CountLineThenRightAlignedMilliElectronVolts) {
  TempDir dir;
  write_result_file(dir.file("VH1.dat"), {0.0123456, -0.5, 0.0, 12.3456789});
  EXPECT_EQ(read_file(dir.file("VH1.dat")),
            "4\n      12.346 meV\n    -500.000 meV\n       0.000 meV\n   12345.679 meV\n");
  write_result_file(dir.file("VH0.dat"), {});
  EXPECT_EQ(read_file(dir.file("VH0.dat")), "0\n");
}

// Many lines go out through a buffer refilled many times; lines of every
// width (a huge coupling fills hundreds of columns) come out as printf
// writes them, wherever a refill falls.
TEST(ResultFiles, LongFilesAreWhatPrintfWrites) {
  std::vector<double> couplings;
  for (int k = 0; k < 20000; ++k) couplings.push_back((k % 7 == 0 ? -1.0 : 1.0) * 1e-3 * k / 3.0);
  for (int k = 0; k < 300; k += 3) couplings[static_cast<std::size_t>(k * 61)] = 1e300 / (k + 1);
  std::string expected = std::to_string(couplings.size()) + "\n";
  for (const double c : couplings) {
    char line[400];
    std::snprintf(line, sizeof line, "%12.3f meV\n", 1000.0 * c);
    expected += line;
  }
  TempDir dir;
  write_result_file(dir.file("VH1.dat"), couplings);
  EXPECT_EQ(read_file(dir.file("VH1.dat")), expected);
}

TEST(ResultFiles, UnwritableFilesAreNamedAndEarlierOnesKept) {
  TempDir dir;
  const std::string missing_dir = dir.file("no/VH1.dat");
  try {
    write_result_file(missing_dir, {1.0});
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()),
              "cannot create result file " + missing_dir + ": No such file or directory");
  }

  // A file size limit makes the writes fail part way, as a full disk would:
  // the earlier file stays as it was.
  const std::string path = dir.file("VL1.dat");
  tavro_test::write_file(path, "1\n       1.000 meV\n");
  const tavro_test::RunResult r = tavro_test::run_in_child([&] {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    try {
      write_result_file(path, std::vector<double>(10000, 1.0));
    } catch (const std::runtime_error& e) {
      std::printf("%s", e.what());
    }
  });
  EXPECT_EQ(r.out, "cannot write result file " + path + ": File too large");
  EXPECT_EQ(read_file(path), "1\n       1.000 meV\n");
  EXPECT_EQ(tavro_test::files_in(dir.path()), std::vector<std::string>{path});
}

// The pair is replaced together or not at all: when the second cannot be
// written, the first keeps its earlier content, and no temporary file stays.
TEST(ResultFiles, APairIsReplacedOnlyWhenBothAreComplete) {
  TempDir dir;
  const std::string vh = dir.file("VH1.dat"), vl = dir.file("VL1.dat");
  write_result_files(vh, {0.001}, vl, {0.002});
  EXPECT_EQ(read_file(vh), "1\n       1.000 meV\n");
  EXPECT_EQ(read_file(vl), "1\n       2.000 meV\n");
  const tavro_test::RunResult r = tavro_test::run_in_child([&] {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    try {
      write_result_files(vh, {0.005}, vl, std::vector<double>(10000, 1.0));
    } catch (const std::runtime_error& e) {
      std::printf("%s", e.what());
    }
  });
  EXPECT_EQ(r.out, "cannot write result file " + vl + ": File too large");
  EXPECT_EQ(read_file(vh), "1\n       1.000 meV\n");
  EXPECT_EQ(read_file(vl), "1\n       2.000 meV\n");
  DIR* d = opendir(dir.path().c_str());
  std::vector<std::string> names;
  while (dirent* e = readdir(d)) names.push_back(e->d_name);
  closedir(d);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{".", "..", "VH1.dat", "VL1.dat"}));
}

}  // namespace
