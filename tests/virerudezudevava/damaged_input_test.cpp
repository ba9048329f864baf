// Damaged and hostile input through the executable, on the ethylene dimer:
// each damage once gave a plausible coupling with status 0, asked for
// gigabytes, or waited for ever. Now each ends with status 1, a message
// naming the file (and line) at fault, and the results of an earlier run as
// they were, with no file beside them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "ethylene_files.h"
#include "run_capture.h"
#include "temp_dir.h"

namespace {

using tavro_test::read_file;
using tavro_test::RunResult;
using tavro_test::TempDir;
using tavro_test::write_file;
using vv_fixture::Layout;

// The text from the start of line `from` (counted from the line holding
// `marker`, 0) up to the start of line `to`.
struct Lines {
  // Byte offsets, with `end` one past the last newline, so end - begin spans whole lines.
  std::size_t begin, end;
};
// Steps from newline to newline and notes where line `from` starts. `from` must be below `to`, or
// `begin` stays on the marker line, and the text needs `to` line ends from there on, since a
// search that finds none wraps `at` round to 0.
Lines lines_after(const std::string& text, const std::string& marker, int from, int to) {
  std::size_t at = text.find(marker);
  EXPECT_NE(at, std::string::npos) << marker;
  // With the marker in the first line no newline precedes it, and npos + 1 gives 0, the start of
  // the text.
  at = text.rfind('\n', at) + 1;
  Lines l{at, at};
  for (int i = 0; i < to; ++i) {
    if (i == from) l.begin = at;
    at = text.find('\n', at) + 1;
  }
  l.end = at;
  return l;
}

void edit(const std::string& path, const std::function<void(std::string&)>& change) {
  std::string text = read_file(path);
  change(text);
  write_file(path, text);
}

// The assertion leaves only this helper: if `from` is absent the failure is recorded, but the
// caller goes on with the text unchanged.
void replace_first(std::string& text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
}

// One damage to an otherwise good set of files. `layout` picks both the files written and the
// engine option, and `damage` runs after the earlier results are in place. Where a message holds a
// line number that is not fixed here, `expected` lists the parts on either side of it.
struct Case {
  const char* what;
  Layout layout;
  std::function<void(const TempDir&)> damage;
  std::vector<std::string> expected;  // each in standard output or error
};

// The ethylene dimer has 52 basis functions; its overlap printout holds
// groups of 5 columns in the log, blocks of 6 in the ORCA output.
const Case kCases[] = {
    {"Gaussian overlap group with a row left out (gave 390.982 meV)", Layout::kGaussian,
     [](const TempDir& d) {
       edit(d.file("dimer.log"), [](std::string& t) {
         // Row 20 of the second group (columns 6 to 10).
         const Lines group = lines_after(t, "*** Overlap ***", 0, 1 + 53 + 1 + 15);
         // The marker line, a first group of 1 + 52 lines, the second group's heading and its rows
         // 6 to 20 make 70 lines, so group.end is the start of row 21. The search starts at end -
         // 2 to step over the newline that closes row 20 and finds the one before it.
         const std::size_t row = t.rfind('\n', group.end - 2) + 1;
         t.erase(row, group.end - row);
       });
     },
     {"ERROR: dimer.log, line ", ": row 21 where row 20 of the overlap group belongs\n",
      "Failed to read the dimer output file dimer.log\n"}},
    {"ORCA overlap of its first column block only (gave -7.309 meV)", Layout::kOrca,
     [](const TempDir& d) {
       edit(d.file("dimer.out"), [](std::string& t) {
         const Lines first = lines_after(t, "OVERLAP MATRIX", 2, 2 + 53);
         t.insert(first.end, "------------------\n");
       });
     },
     {"ERROR: dimer.out, line ", ": the overlap matrix holds 6 of its 52 columns\n"}},
    {"Molekel coefficient line with a sixth value", Layout::kOrca,
     [](const TempDir& d) {
       edit(d.file("mon1.mkl"), [](std::string& t) {
         const Lines first = lines_after(t, "$COEFF_ALPHA", 3, 4);
         // end - 1 is the line's own newline, so the value joins the same line instead of starting
         // a new one.
         t.insert(first.end - 1, "  0.5");
       });
     },
     {"ERROR: mon1.mkl, line 17: 6 coefficients in a block of 5 MOs\n"}},
    {"NaN coefficient in a checkpoint", Layout::kGaussian,
     [](const TempDir& d) {
       edit(d.file("mon2.fchk"), [](std::string& t) {
         const Lines first = lines_after(t, "Alpha MO coefficients", 1, 2);
         // The replacement fills the same 16 characters, so the other fields of the line keep
         // their columns and only the value is wrong.
         t.replace(first.begin, 16, "             nan");
       });
     },
     {"ERROR: mon2.fchk, line 85: expected a number in \"Alpha MO coefficients\", found \"nan\"\n"}},
    {"overflowing overlap value in a log", Layout::kGaussian,
     [](const TempDir& d) {
       edit(d.file("dimer.log"), [](std::string& t) {
         // Both texts are 14 characters long, so the columns stay in place; 1e400 is beyond the
         // largest double, about 1.8e308.
         replace_first(t, "1.00000000D+00", "1.0000000D+400");
       });
     },
     {"ERROR: dimer.log, line ", ": expected an overlap value, found \"1.0000000e+400\"\n"}},
    {"checkpoint array count one short of its values", Layout::kGaussian,
     [](const TempDir& d) {
       // The full count is 52 * 52 = 2704.
       edit(d.file("dimer.fchk"), [](std::string& t) { replace_first(t, "R   N=        2704", "R   N=        2703"); });
     },
     {"ERROR: dimer.fchk, line 676: \"Alpha MO coefficients\" states 2703 values, its lines hold 2704\n"}},
    {"Q-Chem triangle count one short", Layout::kQChem,
     [](const TempDir& d) {
       // A triangle with its diagonal holds 52 * 53 / 2 = 1378 values. The section's name is part
       // of the search, so that no other array of that length can match.
       edit(d.file("dimer.fchk"), [](std::string& t) { replace_first(t, "Overlap Matrix                             R   N=        1378",
                                                       "Overlap Matrix                             R   N=        1377"); });
     },
     {"ERROR: dimer.fchk, line 1230: \"Overlap Matrix\" states 1377 values, its lines hold 1378\n"}},
    {"65-byte Gaussian log stating 10000 basis functions (asked for 770 MB)", Layout::kGaussian,
     [](const TempDir& d) {
       // The closing line is kept so that the stated size is refused, not a log that looks
       // incomplete.
       write_file(d.file("dimer.log"),
                  " 10000 basis functions,\n *** Overlap ***\n Normal termination of Gaussian\n");
     },
     {"ERROR: dimer.log, line 2: the overlap printout of 10000 basis functions is longer than the rest "
      "of the file\n"}},
    {"six-line ORCA output stating 46340 basis functions (asked for 17 GB)", Layout::kOrca,
     [](const TempDir& d) {
       // 46340 is the largest order whose square, 2147395600, still fits a 32-bit int, so an
       // overflow check on the product would not stop it; as doubles the matrix takes 17 GB.
       write_file(d.file("dimer.out"),
                  " # of contracted basis functions         ...   46340\n"
                  "------------------\nOVERLAP MATRIX\n------------------\n"
                  "                0\n ****ORCA TERMINATED NORMALLY****\n");
     },
     {"ERROR: dimer.out, line 3: the overlap matrix of 46340 basis functions is longer than the rest of "
      "the file\n"}},
    {"75-byte checkpoint stating 64M energies (reserved 512 MB)", Layout::kGaussian,
     [](const TempDir& d) {
       // 67108864 doubles of 8 bytes take 512 MB, though the file ends right after the count.
       write_file(d.file("dimer.fchk"),
                  "t\nNumber of basis functions  I  52\nAlpha Orbital Energies  R   N=    67108864\n");
     },
     {"ERROR: dimer.fchk, line 3: \"Alpha Orbital Energies\" states 67108864 values, more than the rest of "
      "the file can hold\n"}},
    {"truncated log, reported without -verbose", Layout::kGaussian,
     [](const TempDir& d) {
       edit(d.file("mon1.log"), [](std::string& t) { t.resize(t.size() / 2); });
     },
     {"GAUSSIAN: mon1.log is incomplete\n", "Failed to read the monomer 1 output file mon1.log\n"}},
    {"truncated ORCA output, reported without -verbose", Layout::kOrca,
     [](const TempDir& d) {
       edit(d.file("mon2.out"), [](std::string& t) { t.resize(t.size() / 2); });
     },
     {"ORCA: mon2.out is incomplete (no \"ORCA TERMINATED NORMALLY\" line)\n"}},
    {"a pipe without a writer as the dimer log (waited for ever)", Layout::kGaussian,
     [](const TempDir& d) {
       // mkfifo fails on a name that exists, so the log goes first. Opening a pipe to read
       // normally blocks until a writer opens it.
       std::remove(d.file("dimer.log").c_str());
       ASSERT_EQ(mkfifo(d.file("dimer.log").c_str(), 0600), 0);
     },
     {"Failed to open GAUSSIAN log file: dimer.log (not a regular file)\n"}},
    // Rounding leaves a pivot of about 1e-17 where the factorisation of
    // two equal columns would have an exact 0.
    {"dimer MO 2 a copy of MO 1 (gave -169536062.043 meV)", Layout::kGaussian,
     [](const TempDir& d) {
       edit(d.file("dimer.fchk"), [](std::string& t) {
         // 52 coefficients per MO, five fields of 16 characters per line.
         const Lines mos = lines_after(t, "Alpha MO coefficients", 1, 1 + 21);
         // MO 2 starts at field 52, in the middle of a line, so the newlines are taken out before
         // copying and put back every 80 characters. The 21 lines hold 105 fields: 104 for the two
         // MOs, and the first of MO 3, which is left as it was.
         std::string fields;
         for (const char ch : t.substr(mos.begin, mos.end - mos.begin))
           if (ch != '\n') fields += ch;
         fields.replace(52 * 16, 52 * 16, fields.substr(0, 52 * 16));
         std::string lines;
         for (std::size_t at = 0; at < fields.size(); at += 80) lines += fields.substr(at, 80) + "\n";
         t.replace(mos.begin, mos.end - mos.begin, lines);
       });
     },
     {"Matrix is numerically singular!\nin the MO coefficients of the dimer dimer.fchk\n"}},
    {"/dev/zero as the dimer checkpoint (grew without bound)", Layout::kGaussian,
     [](const TempDir& d) {
       std::remove(d.file("dimer.fchk").c_str());
       ASSERT_EQ(symlink("/dev/zero", d.file("dimer.fchk").c_str()), 0);
     },
     {"ERROR: Failed to open file dimer.fchk (not a regular file)\n"}},
};

// The program runs inside the directory and is given relative names, which is why the expected
// messages hold bare file names.
TEST(VvDamagedInput, StatusOneNamedFileEarlierResultsKept) {
  const char* const kResults[] = {"VH-one.inf", "VL-one.inf"};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const auto names = vv_test::write_ethylene(dir.path(), c.layout);
    for (const char* result : kResults) write_file(dir.file(result), std::string("earlier ") + result + "\n");
    c.damage(dir);
    // Listed after the damage, which may itself remove or replace files, so that any difference
    // later comes from the program.
    const std::vector<std::string> before = tavro_test::files_in(dir.path());
    std::vector<std::string> args;
    if (c.layout == Layout::kOrca) args.push_back("-orca");
    if (c.layout == Layout::kQChem) args.push_back("-qchem");
    for (const std::string& a : {std::string("-inp"), names.dimer, names.monomer1, names.monomer2})
      args.push_back(a);
    const RunResult r = tavro_test::run_program(TAVRO_EXE, args, dir.path());
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.status, 1);
    // Both streams are searched as one text, so a case does not fix which of them carries its
    // message.
    for (const std::string& part : c.expected)
      EXPECT_NE((r.out + r.err).find(part), std::string::npos) << part << "\n" << r.out << r.err;
    for (const char* result : kResults)
      EXPECT_EQ(read_file(dir.file(result)), std::string("earlier ") + result + "\n") << result;
    EXPECT_EQ(tavro_test::files_in(dir.path()), before);
  }
}

}  // namespace
