// The program end to end: report start, the water report against its
// golden file, exit statuses and messages of the failures it detects, the
// files it never creates and the scratch files it leaves behind.
#include <gtest/gtest.h>

#include <string>

#include "vantor_fixture.h"

namespace {

using tavro_test::file_exists;
using vantor_test::kBasisCH;
using vantor_test::RunDir;

const char* const kBanner =
    "    ----------------------------------------------\n"
    "    -                                            -\n"
    "    -               PROGRAM Vantor               -\n"
    "    -                Version 0.1                 -\n"
    "    -                                            -\n"
    "    ----------------------------------------------\n"
    "\n"
    "\n"
    "<date>\n";

// The CPU seconds of the spin-orbit timing line (F12.6) as "<seconds>".
std::string mask_seconds(std::string report) {
  const std::string head = " ONE-ELECTRON SOC INTEGRALS CALCULATED IN";
  const auto at = report.find(head);
  if (at != std::string::npos && at + head.size() + 12 <= report.size())
    report.replace(at + head.size(), 12, "<seconds>");
  return report;
}

TEST(VantorProgram, WaterReportMatchesGoldenFile) {
  RunDir run(vantor_test::data_file("water/vantor.inp").c_str(), vantor_test::data_file("water/vantor_basis").c_str());
  const auto r = run.run();
  ASSERT_TRUE(r.exited);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::string report = run.report();
  EXPECT_EQ(report.substr(0, std::string(kBanner).size()), kBanner);
  EXPECT_EQ(mask_seconds(report), vantor_test::data_file("water/vantor.out.golden"));
  // Scratch files are gone after a complete run; the report and soint stay.
  EXPECT_FALSE(file_exists(run.file("ioso.scr")));
  EXPECT_FALSE(file_exists(run.file("iomom.scr")));
  EXPECT_TRUE(file_exists(run.file("soint")));
}

TEST(VantorProgram, MissingInputFilesAreNotCreated) {
  for (const bool input_present : {false, true}) {
    RunDir run(input_present ? "C 0 0 0 1\nEND\n" : nullptr, input_present ? nullptr : kBasisCH);
    const auto r = run.run();
    const std::string missing = input_present ? "vantor_basis" : "vantor.inp";
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "THE FILE " + missing + " CANNOT BE FOUND\n");
    EXPECT_EQ(run.report(), " THE FILE " + missing + " CANNOT BE FOUND\n");
    EXPECT_FALSE(file_exists(run.file(missing)));
  }
}

// Every failure the program detects: its lines at the end of the report,
// the same message as one stderr line, status 1.
TEST(VantorProgram, DetectedFailuresReportAndExitWithStatusOne) {
  struct Case {
    const char* name;
    const char* input;
    const char* basis;
    const char* report_tail;
  };
  const Case cases[] = {
      {"bad coordinate, comments counted", "BOHR\n# one\n# two\nC 0 0 0 1.0\nH 0 0 x 1.0\nEND\n", kBasisCH,
       "\n ERROR READING INPUT LINE     5 OF vantor.inp: bad real 'x' for item 4\n"},
      {"unknown symbol", "Xx 0 0 0 1.0\nEND\n", kBasisCH,
       "\n ERROR READING INPUT LINE     1 OF vantor.inp\n ATOMDATA: NO ATOMIC NUMBER FOUND\n"},
      {"effective charge not available", "ZEF\nTi 0 0 0 1.0\nEND\n", kBasisCH,
       "\n SOZEFF: SOZEFF IS NOT AVAILABLE FOR ATOMIC NUMBER   22 (LINE 2 OF vantor.inp)\n"},
      {"four items, next record not a number", "C 0 0 0\nH 0 0 1 1\nEND\n", kBasisCH,
       "\n ERROR READING INPUT LINE     1 OF vantor.inp: bad real 'H' for item 5\n"},
      // The read of record 2 takes its factor from record 3: record 4 is
      // the fourth record, not the third.
      {"record count after a continued read", "BOHR\nC 0 0 0\n0.5\nH 0 0 x 1\nEND\n", kBasisCH,
       "\n ERROR READING INPUT LINE     4 OF vantor.inp: bad real 'x' for item 4\n"},
      {"no atom", "BOHR\n\nC 0 0 0 1\n", kBasisCH,
       "\n ERROR READING INPUT LINE     2 OF vantor.inp\n THE GEOMETRY HOLDS NO ATOM\n"},
      {"no basis block before END", "N 0 0 0 1\nEND\n", "C 0\nS 1 1.0\n 1.0 1.0\n****\nEND\nN 0\n",
       "\n READBAS: CANNOT FIND BASIS SET FOR THE ELEMENT N  (SEARCH ENDED AT LINE 5 OF vantor_basis)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunDir run(c.input, c.basis);
    const auto r = run.run();
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.status, 1);
    const std::string report = run.report();
    const std::string tail = c.report_tail;
    ASSERT_GE(report.size(), tail.size());
    EXPECT_EQ(report.substr(report.size() - tail.size()), tail);
    std::string line;  // the report lines, trimmed and joined
    for (std::size_t b = 0, e; b < tail.size(); b = e + 1) {
      e = tail.find('\n', b);
      std::string l = tail.substr(b, e - b);
      l.erase(0, l.find_first_not_of(' '));
      l.erase(l.find_last_not_of(' ') + 1);
      if (l.empty()) continue;
      line += (line.empty() ? "" : " ") + l;
    }
    EXPECT_EQ(r.err, line + "\n");
  }
}

TEST(VantorProgram, MoreAtomsThanMxatmStops) {
  std::string input = "BOHR\n";
  for (int i = 0; i < 501; ++i) input += "H 0 0 " + std::to_string(i) + " 1.0\n";
  input += "END\n";
  RunDir run(input.c_str(), kBasisCH);
  const auto r = run.run();
  EXPECT_EQ(r.status, 1);
  const std::string tail = " NUMBER OF ATOMS EXCEEDED. (LINE 502 OF vantor.inp)\n"
                           " INCREASE THE PARAMETER MXATM IN parameter AND\n RECOMPILE AGAIN\n";
  const std::string report = run.report();
  EXPECT_EQ(report.substr(report.size() - tail.size()), tail);
}

TEST(VantorProgram, GeometryWithoutKeywordRecordKeepsDefaults) {
  RunDir run("C 0.0 0.0 0.0 1.0\nH 0.0 0.0 2.0 1.0\nEND\n", kBasisCH);
  ASSERT_EQ(run.run().status, 0);
  EXPECT_EQ(vantor_test::lines_from(run.report(), " *** SPIN-ORBIT CALCULATIONS ***", 6),
            " *** SPIN-ORBIT CALCULATIONS ***\n"
            "\n"
            " GEOMETRY IN BOHR\n"
            " RESTRICTED MOs\n"
            " COEFFICIENTS OF SPHERICAL MOs\n"
            " ONE AND TWO-ELECTRON SOC CALCULATIONS\n");
}

}  // namespace

// The inputs kept beside the fuzz targets of the input and basis files:
// each once passed a value that is no number; each now ends the run with
// status 1. The basis target reads with TDB for inputs of odd length.
TEST(VantorProgram, StoredFuzzInputsAreRefused) {
  const char* const water = "BOHR ONE\nO 0.1 -0.2 0.3 1.0\nH 1.53 0.9 0.35 1.0\nH -1.33 0.9 0.2 1.0\nEND\n";
  const char* const water_tdb = "BOHR ONE TDB\nO 0.1 -0.2 0.3 1.0\nH 1.53 0.9 0.35 1.0\nH -1.33 0.9 0.2 1.0\nEND\n";
  int inputs = 0;
  for (const char* target : {"vantor_input", "vantor_basis"}) {
    for (const std::string& file : tavro_test::stored_fuzz_inputs(target)) {
      SCOPED_TRACE(file);
      const std::string text = tavro_test::read_file(file);
      const bool input = std::string(target) == "vantor_input";
      const std::string basis = input ? "H He C\nS 1 1.0\n 1.0 1.0\n****\n" : text;
      RunDir run(input ? text.c_str() : text.size() % 2 == 0 ? water : water_tdb, basis.c_str());
      const auto r = run.run();
      EXPECT_TRUE(r.exited);
      EXPECT_EQ(r.status, 1) << r.err;
      ++inputs;
    }
  }
  EXPECT_GT(inputs, 0) << "no stored inputs found";
}
