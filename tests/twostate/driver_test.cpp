// The MO column exchanges of ALT, read from the input after the geometry.
#include <gtest/gtest.h>

#include <string>

#include "recio/recio.h"
#include "run_capture.h"
#include "temp_dir.h"
#include "twostate/bldsoc.h"
#include "twostate_fixture.h"
#include "vantor/records.h"

using twostate::MoMatrix;
using namespace twostate_test;

namespace {

constexpr int kN = 5;

// Column j holds j in every row, so that a column shows where it came from.
MoMatrix numbered() { return matrix_of(kN, kN, kN, [](int, int j) { return double(j); }); }

std::string origins(const MoMatrix& c) {
  std::string s;
  for (int j = 1; j <= kN; ++j) s += std::to_string(int(c(1, j)));
  return s;
}

}  // namespace

TEST(Altmos, ExchangesColumnsInOrderAndConsumesTheSeparatorRecords) {
  tavro_test::TempDir dir;
  tavro_test::ScopedChdir cd(dir.path());
  // State I: two alpha pairs, no beta pair; state II: beta pairs only.
  tavro_test::write_file("vantor.inp", "2 0\n2 3\n3 4\n----\n0 1\n----\n1 5\n----\n");
  open_report();
  recio::open(1, "vantor.inp", recio::OpenSpec::text(recio::OpenStatus::Old));
  vantor::lmolecule.lalt = true;
  MoMatrix a1 = numbered(), b1 = numbered(), a2 = numbered(), b2 = numbered();
  twostate::altmos(a1, b1, "FIRST", kN);
  twostate::altmos(a2, b2, "SECOND", kN);
  // (2, 3) then (3, 4): columns 2, 3, 4 hold the former 3, 4, 2.
  EXPECT_EQ(origins(a1), "13425");
  EXPECT_EQ(origins(b1), "12345");
  EXPECT_EQ(origins(a2), "12345");
  EXPECT_EQ(origins(b2), "52341");
  EXPECT_EQ(recio::records_passed(1), 8);
  EXPECT_EQ(report_text(), "\n FIRST STATE ALPHA MOs ALTERED:" + std::string(50, ' ') +
                               "\n     2      3\n     3      4\n\n SECOND STATE BETA MOs ALTERED:" +
                               std::string(50, ' ') + "\n     1      5\n");
  recio::close_all();

  vantor::lmolecule.lalt = false;
  twostate::altmos(a1, b1, "FIRST", kN);
  EXPECT_EQ(origins(a1), "13425");
}

TEST(Altmos, RefusesPairsOutsideTheMatrix) {
  const struct {
    const char* list;
    const char* names;  // state, spin and pair, where a pair is at fault
  } cases[] = {{"1 0\n2 6\n", "FIRST STATE ALPHA MO PAIR 2 6 OUTSIDE 1..5"},
               {"0 1\n-\n0 2\n", "FIRST STATE BETA MO PAIR 0 2 OUTSIDE 1..5"},
               {"-1 0\n", "NEGATIVE NUMBER OF MO PAIRS"}};
  for (const auto& c : cases) {
    const char* list = c.list;
    SCOPED_TRACE(list);
    tavro_test::TempDir dir;
    tavro_test::write_file(dir.file("vantor.inp"), list);
    const auto r = tavro_test::run_in_child(
        [] {
          open_report();
          recio::open(1, "vantor.inp", recio::OpenSpec::text(recio::OpenStatus::Old));
          vantor::lmolecule.lalt = true;
          MoMatrix a = numbered(), b = numbered();
          twostate::altmos(a, b, "FIRST", kN);
        },
        dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("ALTMOS: vantor.inp, LINE ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.names), std::string::npos) << r.err;
  }
}

// A count of pairs far beyond what the file holds sizes nothing: the read
// runs into the end of the file (the I/O layer's stop, naming unit and file
// once), with no allocation of 2e9 pairs on the way.
TEST(Altmos, StatedCountBeyondTheFileAllocatesNothing) {
  tavro_test::TempDir dir;
  tavro_test::write_file(dir.file("vantor.inp"), "2000000000 0\n1 2\n");
  const auto r = tavro_test::run_in_child(
      [] {
        open_report();
        recio::open(1, "vantor.inp", recio::OpenSpec::text(recio::OpenStatus::Old));
        vantor::lmolecule.lalt = true;
        MoMatrix a = numbered(), b = numbered();
        twostate::altmos(a, b, "FIRST", kN);
      },
      dir.path());
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "recio: unit 1 (file 'vantor.inp'): end of file after record 2\n");
}
