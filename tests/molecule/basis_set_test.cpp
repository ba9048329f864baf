/*
 * Exercises basis_set on two fronts: the built-in INDO, STO and TZP tables of electron counts and
 * function labels, and the reader that loads primitive shells from a text file. Elements are
 * numbered from zero, so 5 is carbon and 16 is chlorine. A default-constructed object already
 * holds the INDO table, and several tests rely on that to tell changed data from untouched data.
 * Reader failures are checked by return code and by the exact text on stderr.
 */
#include "molecule/basis_set.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "run_capture.h"
#include "temp_dir.h"

namespace {

std::vector<std::string> labels_of(const basis_set& bs, int element) {
  std::vector<std::string> out;
  for (int k = 0; k < bs.get_nbasis_at(element); ++k) out.push_back(bs.get_basis_lbl_at(element, k));
  return out;
}

std::vector<std::string> repeated(std::vector<std::string> group, int times) {
  std::vector<std::string> out;
  for (int k = 0; k < times; ++k) out.insert(out.end(), group.begin(), group.end());
  return out;
}

// The left operand is a copy, so chained sums leave kP and kD unchanged.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const std::vector<std::string> kP = {"x", "y", "z"};
// Order matters, squares before cross terms, because label lists are compared position by
// position.
const std::vector<std::string> kD = {"xx", "yy", "zz", "xy", "xz", "yz"};

}  // namespace

TEST(BasisTables, ElectronsFunctionsAndLabelsPerTable) {
  struct row {
    const char* table;
    int element;
    int nel;
    std::vector<std::string> labels;
  };
  // INDO counts valence electrons only, so carbon has 4 there but 6 in STO and TZP. Element 18 is
  // present in INDO with no electrons and no functions, which is different from being absent.
  const std::vector<row> rows = {
      {"INDO", 0, 1, {"s"}},
      {"INDO", 1, 2, {"s"}},
      {"INDO", 5, 4, std::vector<std::string>{"s"} + kP},
      {"INDO", 9, 8, std::vector<std::string>{"s"} + kP},
      {"INDO", 10, 1, std::vector<std::string>{"s"} + kP},
      {"INDO", 16, 7, std::vector<std::string>{"s"} + kP},
      {"INDO", 18, 0, {}},
      {"STO", 0, 1, {"s"}},
      {"STO", 5, 6, std::vector<std::string>{"s", "s"} + kP},
      {"STO", 16, 17, std::vector<std::string>{"s", "s"} + kP + std::vector<std::string>{"s"} + kP},
      {"TZP", 0, 1, std::vector<std::string>{"s", "s", "s"} + kP},
      {"TZP", 5, 6, std::vector<std::string>(5, "s") + repeated(kP, 3) + kD},
      {"TZP", 16, 17, std::vector<std::string>(6, "s") + repeated(kP, 5) + kD},
  };
  for (const row& r : rows) {
    basis_set bs;
    bs.set_basis_set(r.table);
    SCOPED_TRACE(std::string(r.table) + " element " + std::to_string(r.element));
    EXPECT_EQ(bs.table_name(), r.table);
    EXPECT_EQ(bs.get_nel_at(r.element), r.nel);
    EXPECT_EQ(bs.get_nbasis_at(r.element), static_cast<int>(r.labels.size()));
    EXPECT_EQ(labels_of(bs, r.element), r.labels);
  }
  basis_set tzp;
  tzp.set_basis_set("TZP");
  EXPECT_EQ(tzp.get_nbasis_at(16), 27);
  // Chlorine has 6 s functions and 5 groups of 3 p functions, so the d block starts at 6 + 15 = 21
  // and its sixth label is at 26.
  EXPECT_EQ(tzp.get_basis_lbl_at(16, 21), "xx");
  EXPECT_EQ(tzp.get_basis_lbl_at(16, 26), "yz");
}

TEST(BasisTables, TableEndsAreRefusedNotReadPast) {
  basis_set indo, sto;
  sto.set_basis_set("STO");
  EXPECT_TRUE(indo.has_element(18));
  EXPECT_FALSE(indo.has_element(19));
  EXPECT_FALSE(sto.has_element(18));
  EXPECT_FALSE(sto.has_element(-1));
  EXPECT_THROW(indo.get_nel_at(19), std::out_of_range);
  EXPECT_THROW(sto.get_nbasis_at(18), std::out_of_range);
  // Carbon in STO has five functions, s s x y z, so 4 is the last valid index and 5 is the first
  // one refused.
  EXPECT_THROW(sto.get_basis_lbl_at(5, 5), std::out_of_range);
}

TEST(BasisTables, UnknownNameKeepsTheTableAndStoresTheName) {
  basis_set bs;
  testing::internal::CaptureStdout();
  bs.set_basis_set("indo");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "To Do: read_basisset_info(indo)\n");
  // Table names are case-sensitive. get_name reports what was asked for and table_name the table
  // in use, so the two differ after an unknown name.
  EXPECT_EQ(bs.get_name(), "indo");
  EXPECT_EQ(bs.table_name(), "INDO");
  EXPECT_EQ(bs.get_nel_at(5), 4);
}

TEST(BasisTables, AssignmentCopiesEighteenEntriesAndSurvivesSelfAssignment) {
  basis_set indo, copy;
  copy.set_basis_set("TZP");
  copy = indo;
  EXPECT_EQ(copy.get_name(), "TZP") << "the name is not copied";
  EXPECT_TRUE(copy.has_element(17));
  EXPECT_FALSE(copy.has_element(18)) << "potassium's empty entry is not copied";
  // These are INDO's argon values, 8 electrons and s x y z, so the data was replaced although the
  // name still reads TZP.
  EXPECT_EQ(copy.get_nel_at(17), 8);
  EXPECT_EQ(copy.get_nbasis_at(17), 4);
  // An assignment that released its own storage before reading the source would lose the entries
  // here.
  copy = copy;
  EXPECT_EQ(copy.get_nel_at(17), 8);
  EXPECT_EQ(labels_of(copy, 5), std::vector<std::string>{"s"} + kP);
  // Copies stay valid after the source is gone.
  basis_set* source = new basis_set;
  source->set_basis_set("STO");
  basis_set kept(*source);
  basis_set assigned;
  assigned = *source;
  delete source;
  // Nine is STO's count for chlorine, s s xyz s xyz. The INDO default would give 4, so this also
  // proves that the copied data came from the source.
  EXPECT_EQ(kept.get_nbasis_at(16), 9);
  EXPECT_EQ(assigned.get_nbasis_at(16), 9);
}

TEST(PrimitiveBasis, ReadsShellsWithGapsAndPrintsThem) {
  tavro_test::TempDir dir;
  const std::string file = dir.file("prim.txt");
  // The first line names the table. Each entry then has a header with element position and shell
  // count, followed by one block of primitives per shell, closed by a blank line or the end of the
  // file. "C 2 2" skips position 1, which must become an entry without shells. Some lines end in
  // CRLF, so a line holding only a carriage return has to count as blank.
  tavro_test::write_file(file,
                         "STO\n"
                         "H 0 1\n"
                         "1 s x 3.425 0.154\n"
                         "1 s x 0.624 0.535\n"
                         "\n"
                         "C 2 2\r\n"
                         "1 s x 71.6 0.154\r\n"
                         "\r\n"
                         "2 p x 2.94 0.155\n"
                         "2 p x 0.68 0.607\n");
  basis_set bs;
  EXPECT_EQ(bs.set_bs_prim(file.c_str()), basis_set::kPrimRead);
  EXPECT_EQ(bs.table_name(), "STO");
  const auto& prim = bs.get_bs_prim();
  ASSERT_EQ(prim.size(), 3u);
  EXPECT_EQ(prim[1].shells.size(), 0u);
  ASSERT_EQ(prim[2].shells.size(), 2u);
  const auto& p = prim[2].shells[1];
  EXPECT_EQ(p.nfunc, 3);
  EXPECT_EQ(p.l, 1);
  EXPECT_EQ(p.nprim, 2);
  EXPECT_EQ(p.exponents, (std::vector<double>{2.94, 0.68}));
  EXPECT_EQ(p.coefficients, (std::vector<double>{0.155, 0.607}));
  std::ostringstream out;
  bs.print_all_primitive_info(out);
  // Each shell prints nfunc and l, then three numbers that here all equal its primitive count,
  // then exponent and coefficient pairs. Atom 1 has no shells and so prints nothing.
  EXPECT_EQ(out.str(),
            " atom: 0 and shell: 0\n1\n0\n2\n2\n2\n3.425\n0.154\n0.624\n0.535\n"
            " atom: 2 and shell: 0\n1\n0\n1\n1\n1\n71.6\n0.154\n"
            " atom: 2 and shell: 1\n3\n1\n2\n2\n2\n2.94\n0.155\n0.68\n0.607\n");
}

TEST(PrimitiveBasis, MalformedFilesGiveTheirCodeAndMessage) {
  struct row {
    const char* name;
    std::string text;
    int code;
    std::string err;  // with FILE for the file name
  };
  // Each text breaks one rule: positions must not go backwards, as 1 then 0 does; f shells are
  // refused; fields 4 and 5 must both be there and be complete numbers, so "1.0e" fails; and a
  // header promising 2 shells needs both. Line numbers in messages count from 1 and include the
  // table name line.
  const std::vector<row> rows = {
      {"position backwards", "INDO\nH 1 1\n1 s x 1 1\n\nC 0 1\n1 s x 1 1\n", basis_set::kPrimPositionBack,
       "ERROR: FILE not in correct format!\n"},
      {"f shell", "INDO\nH 0 1\n1 f x 1 1\n", basis_set::kPrimShellType,
       "f larger then d, need to expand the table!\nreadin line: 1 f x 1 1\n"},
      {"primitive of three fields", "INDO\nH 0 1\n1 s x 1 1\n1 s 0.5\n", basis_set::kPrimShortLine,
       "ERROR: FILE, line 4: a primitive needs its exponent and coefficient as fields 4 and 5: 1 s 0.5\n"},
      {"exponent not a number", "INDO\nH 0 1\n1 s x 1.0e 1\n", basis_set::kPrimShortLine,
       "ERROR: FILE, line 3: a primitive needs its exponent and coefficient as fields 4 and 5: 1 s x 1.0e 1\n"},
      {"file ends inside an entry", "INDO\nH 0 2\n1 s x 1 1\n\n", basis_set::kPrimTruncated,
       "ERROR: FILE ends inside the entry of element position 0\n"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    tavro_test::TempDir dir;
    const std::string file = dir.file("prim.txt");
    tavro_test::write_file(file, r.text);
    int code = -1;
    std::size_t kept = 99;
    const auto run = tavro_test::run_in_child([&] {
      basis_set bs;
      code = bs.set_bs_prim(file.c_str());
      kept = bs.get_bs_prim().size();
      // The exit status carries the reader's return code out of the child, next to the captured
      // stderr.
      std::exit(code);
    });
    std::string err = r.err;
    const auto at = err.find("FILE");
    // The temporary path differs from run to run, so it is filled in here. The f shell message
    // names no file, hence the check for npos.
    if (at != std::string::npos) err.replace(at, 4, file);
    EXPECT_EQ(run.status, r.code);
    EXPECT_EQ(run.err, err);
  }
  // Entries completed before a failure stay.
  tavro_test::TempDir dir;
  const std::string file = dir.file("prim.txt");
  // The H entry is complete, while the C primitive has only four fields and lacks its coefficient,
  // so one entry remains.
  tavro_test::write_file(file, "INDO\nH 0 1\n1 s x 1 1\n\nC 1 1\n1 d x 1\n");
  basis_set bs;
  testing::internal::CaptureStderr();
  EXPECT_EQ(bs.set_bs_prim(file.c_str()), basis_set::kPrimShortLine);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(bs.get_bs_prim().size(), 1u);
}

TEST(PrimitiveBasis, UnopenedFileLeavesEverythingAsItWas) {
  basis_set bs;
  // TZP is not the default, so a reader that reset the table before opening the file would be
  // noticed.
  bs.set_basis_set("TZP");
  testing::internal::CaptureStderr();
  EXPECT_EQ(bs.set_bs_prim("/nonexistent/prim.txt"), basis_set::kPrimUnopened);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Failed to open file /nonexistent/prim.txt\n");
  EXPECT_EQ(bs.table_name(), "TZP");
  EXPECT_TRUE(bs.get_bs_prim().empty());
}
