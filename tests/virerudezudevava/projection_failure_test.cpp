// Every way the projection refuses its input: the message after the error
// header, its stream, and that no result slot is written.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

#include "calc_j.h"
#include "fchk_layout.h"
#include "gaussian_log_layout.h"
#include "model_sites.h"
#include "run_capture.h"
#include "run_failure.h"
#include "run_settings.h"
#include "site_model.h"
#include "temp_dir.h"
#include "triple_files.h"

namespace {

using tavro_test::read_file;
using tavro_test::TempDir;
using tavro_test::write_file;
using vv_fixture::Layout;
using vv_fixture::TripleNames;

using vv_test::kHomo;
using vv_test::kSites;

// Changes the first match only. If `from` is absent the assertion records a failure and leaves
// this helper with the file untouched, while the calling test goes on.
void replace_in_file(const std::string& path, const std::string& from, const std::string& to) {
  std::string text = read_file(path);
  const size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
  write_file(path, text);
}

// What a case may change besides the files: the arguments that calc_J receives. The names are full
// paths, so a case can remove or rewrite a file through them.
struct Call {
  TripleNames names;
  // Adjustments added to the HOMO and LUMO numbers, counted from 1, that are read for monomers 1
  // and 2. The model has HOMO 2 and LUMO 3, so h1 = -2 gives 0 and l2 = 2 gives 5, both outside 1
  // .. 4. With 2147483647 the sums are 2147483649 and 2147483650, which an int cannot hold.
  int h1 = 0, l1 = 0, h2 = 0, l2 = 0;
  int engine = vv::kGaussian;
};

// One way to spoil a sound Gaussian set, with the exact message and the stream it is meant for;
// the default is standard output.
struct Case {
  const char* what;
  std::function<void(const TempDir&, Call&)> spoil;
  std::string message;  // "%D" stands for the temporary directory
  vv::Channel channel = vv::Channel::kStdout;
};

std::string expand(std::string text, const std::string& dir) {
  // Each pass searches from the start again, so the loop ends only because the directory's own
  // name does not contain the placeholder.
  for (size_t at; (at = text.find("%D")) != std::string::npos;) text.replace(at, 2, dir);
  return text;
}

// Every case starts from a fresh, sound set of files, so the refusal can come only from what
// `spoil` changed.
TEST(VvProjectionFailure, MessagesBeforeAnyResult) {
  const auto model = vv_fixture::make_site_dimer(kSites, kHomo);
  const char* kArchiveWithoutEnergy =
      " 1\\1\\GINC-NODE\\SP\\RHF\\STO-3G\\C2H4\\USER\\01-Jan-2024\\0\\\\#P HF\\\\title\\\\0,1\\"
      "C,0.,0.,0.\\C,1.3,0.,0.\\\\Version=ES64L-G16RevA.03\\State=1-AG\\\\@\n\n";
  const Case cases[] = {
      {"unknown engine", [](const TempDir&, Call& c) { c.engine = 4; }, "Unknown compute engine\n"},
      {"missing dimer output",
       [](const TempDir& d, Call& c) {
         std::remove(c.names.dimer.c_str());
         (void)d;
       },
       "Failed to read the dimer output file %D/dimer.log\n"},
      {"incomplete dimer log",
       [](const TempDir&, Call& c) {
         // The log keeps all its data; only the line that marks a finished run is lost, and that
         // alone must stop the reading.
         replace_in_file(c.names.dimer, "Normal termination", "Error termination");
       },
       "Failed to read the dimer output file %D/dimer.log\n"},
      {"missing monomer 2 checkpoint",
       [](const TempDir& d, Call&) { std::remove(d.file("mon2.fchk").c_str()); },
       "Failed to read the monomer 2 orbital file %D/mon2.fchk\n"},
      {"dimer log without MO block",
       [](const TempDir&, Call& c) { replace_in_file(c.names.dimer, "Alpha MOs:", "Beta MOs:"); },
       "No orbitals were read for the dimer from %D/dimer.log\n"},
      {"checkpoint of another size",
       [](const TempDir& d, Call&) {
         // The monomer has 4 orbitals where the dimer's log announces 8, so the two files of one
         // calculation contradict each other.
         write_file(d.file("dimer.fchk"), read_file(d.file("mon1.fchk")));
       },
       "The orbital energies read for the dimer from %D/dimer.fchk hold 4 values, expected 8\n"},
      {"merged energy fields",
       [](const TempDir&, Call& c) {
         // The model fills 2 orbitals per monomer, 4 in the dimer. The log now announces five
         // occupied energies and still prints four, which the reader takes for fields that ran
         // together.
         replace_in_file(c.names.dimer, "   4 alpha electrons", "   5 alpha electrons");
       },
       "Gaussian Log file has energy fields merged\nwhile reading the dimer output file "
       "%D/dimer.log\n"},
      {"archive without energy",
       [&](const TempDir&, Call& c) {
         // The archive goes in front of the closing line, so the log still counts as complete and
         // the reader gets as far as the missing energy.
         replace_in_file(c.names.monomer1, " Normal termination",
                         std::string(kArchiveWithoutEnergy) + " Normal termination");
       },
       "ERROR No energy in archive\nwhile reading the monomer 1 output file %D/mon1.log\n"},
      {"monomer without HOMO",
       [](const TempDir&, Call& c) {
         // Both kinds of line are renamed, so no alpha energy is left from which a HOMO could be
         // told.
         replace_in_file(c.names.monomer1, "Alpha  occ. eigenvalues", "Beta  occ. eigenvalues");
         replace_in_file(c.names.monomer1, "Alpha virt. eigenvalues", "Beta virt. eigenvalues");
       },
       "No HOMO index was read for monomer 1 (%D/mon1.log)\n"},
      {"HOMO below the first orbital", [](const TempDir&, Call& c) { c.h1 = -2; },
       "Adjusted HOMO index 0 of monomer 1 (%D/mon1.log) is outside 1 .. 4\n"},
      {"LUMO beyond the last orbital", [](const TempDir&, Call& c) { c.l2 = 2; },
       "Adjusted LUMO index 5 of monomer 2 (%D/mon2.log) is outside 1 .. 4\n"},
      {"monomer sizes add up to n - 1",
       [](const TempDir& d, Call&) {
         // Three sites make a monomer of 3 basis functions. The prefix keeps the smaller set from
         // overwriting the good one; only its monomer 2 files are then copied into place, and the
         // sizes add up to 4 + 3 = 7 against 8.
         const auto smaller = vv_fixture::make_site_dimer({kSites[0], kSites[1], kSites[2]}, 2);
         vv_fixture::write_triple(d.path(), smaller, Layout::kGaussian, "small_");
         write_file(d.file("mon2.log"), read_file(d.file("small_mon2.log")));
         write_file(d.file("mon2.fchk"), read_file(d.file("small_mon2.fchk")));
       },
       "Total number of basis functions in monomers is not equal to \nthe number of basis "
       "functions in dimer.\nmonomer nb1 = 4, monomer nb2 = 3, dimer nb = 8\n"},
      {"singular dimer coefficients",
       [&](const TempDir& d, Call&) {
         qm_layouts::Calculation c = model.dimer;
         // Coefficients are stored by rows of basis functions, so stepping by n from index 3
         // clears MO 4 in every row: a zero column, which has no inverse.
         for (int ao = 0; ao < c.n; ++ao) c.coefficients[static_cast<size_t>(ao * c.n + 3)] = 0.0;
         qm_layouts::write_fchk(d.file("dimer.fchk"), c, false, 17);
       },
       "Matrix is numerically singular!\nin the MO coefficients of the dimer %D/dimer.fchk\n", vv::Channel::kStderr},
      // What holds for any sound input: the placed orbitals have norm 1 in
      // the dimer's overlap, and the pair overlaps by less than 1. An
      // overlap of all ones gave a coupling of thousands of meV, status 0.
      {"overlap that is no overlap",
       [&](const TempDir& d, Call& c) {
         qm_layouts::Calculation ones = model.dimer;
         // Each monomer orbital still has norm 1 in this matrix, so the norm check lets it pass
         // and the pair check has to refuse it, at S_ab = 1.
         for (double& v : ones.overlap) v = 1.0;
         qm_layouts::write_gaussian_log(c.names.dimer, ones);
         (void)d;
       },
       "The HOMO orbitals of the two monomers (%D/mon1.fchk, %D/mon2.fchk) overlap by S_ab = 1 in the AO "
       "overlap of the dimer (%D/dimer.log); |S_ab| must be below 1\n"},
      {"monomer orbitals twice their size",
       [&](const TempDir& d, Call&) {
         qm_layouts::Calculation doubled = model.monomer2;
         // The norm is quadratic in the coefficients: 2 * 2 * 1 = 4.
         for (double& v : doubled.coefficients) v *= 2.0;
         qm_layouts::write_fchk(d.file("mon2.fchk"), doubled, false, 17);
       },
       "The HOMO of monomer 2 (%D/mon2.fchk) has the norm 4 in the AO overlap of the dimer (%D/dimer.log), "
       "not 1 within 0.01: the overlap or the orbital is damaged, or they do not belong together\n"},
      // Adjustments near the limits of int: no overflow, a refusal.
      {"HOMO adjustment near INT_MAX", [](const TempDir&, Call& c) { c.h1 = 2147483647; },
       "Adjusted HOMO index 2147483649 of monomer 1 (%D/mon1.log) is outside 1 .. 4\n"},
      {"LUMO adjustment near INT_MAX", [](const TempDir&, Call& c) { c.l2 = 2147483647; },
       "Adjusted LUMO index 2147483650 of monomer 2 (%D/mon2.log) is outside 1 .. 4\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    Call call;
    call.names = vv_fixture::write_triple(dir.path(), model, Layout::kGaussian);
    c.spoil(dir, call);
    // NAN marks a slot that was not written, since a real coupling would replace it.
    double hole = NAN, electron = NAN;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // The exception is copied out of its handler, so it can be examined after the streams are
    // restored.
    std::optional<vv::RunFailure> failure;
    try {
      vv::calc_J(call.names.dimer, call.names.monomer1, call.names.monomer2, call.h1, call.l1,
                 call.h2, call.l2, call.engine, &hole, &electron, ".fchk", false);
    } catch (const vv::RunFailure& f) {
      failure.emplace(f);
    }
    // Checked once the streams are back, so that a failure shows.
    testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    // Must come before the failure is dereferenced below. It ends the whole test, so later cases
    // do not run once one input is accepted.
    ASSERT_TRUE(failure) << c.what << ": accepted";
    EXPECT_EQ(failure->message(), expand(c.message, dir.path())) << c.what;
    EXPECT_EQ(failure->channel(), c.channel) << c.what;
    EXPECT_EQ(failure->status(), 1) << c.what;
    EXPECT_TRUE(std::isnan(hole) && std::isnan(electron)) << c.what;
  }
}

// The monomer 1 checkpoint is the only file taken away, so the refusal must name it and not an
// output file. The whole of standard error is compared, which also shows that reading the dimer
// printed nothing there.
TEST(VvProjectionFailure, QChemReadsOnlyTheCheckpoints) {
  TempDir dir;
  const auto names = vv_fixture::write_triple(
      dir.path(), vv_fixture::make_site_dimer(kSites, kHomo), Layout::kQChem);
  std::remove(dir.file("mon1.fchk").c_str());
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  double hole = 0, electron = 0;
  try {
    vv::calc_J(names.dimer, names.monomer1, names.monomer2, 0, 0, 0, 0, vv::kQChem, &hole,
               &electron, ".fchk", false);
    // Reached only if calc_J returns, that is, if it accepted the input.
    ADD_FAILURE();
  } catch (const vv::RunFailure& f) {
    EXPECT_EQ(f.message(),
              "Failed to read the monomer 1 orbital file " + dir.file("mon1.fchk") + "\n");
  }
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "ERROR: Failed to open chk file " + dir.file("mon1.fchk") + "\n");
}

// A refusal of a value names the file it was read from: for Q-Chem the
// checkpoint, not the output file that is never opened.
TEST(VvProjectionFailure, QChemRefusalsNameTheCheckpoint) {
  TempDir dir;
  const auto model = vv_fixture::make_site_dimer(kSites, kHomo);
  const auto names = vv_fixture::write_triple(dir.path(), model, Layout::kQChem);
  double hole = 0, electron = 0;
  try {
    // The model's HOMO is 2, so an adjustment of -kHomo leads to index 0, one below the first
    // orbital.
    vv::calc_J(names.dimer, names.monomer1, names.monomer2, -kHomo, 0, 0, 0, vv::kQChem, &hole, &electron,
               ".fchk", false);
    ADD_FAILURE();
  } catch (const vv::RunFailure& f) {
    EXPECT_EQ(f.message(), "Adjusted HOMO index 0 of monomer 1 (" + dir.file("mon1.fchk") + ") is outside 1 .. 4\n");
  }
  qm_layouts::Calculation singular = model.dimer;
  // Clears MO 4 in every row, as in the Gaussian case. This overwrites the dimer's checkpoint in
  // the same directory, so it has to follow the index check above, which needs sound files.
  for (int ao = 0; ao < singular.n; ++ao) singular.coefficients[static_cast<size_t>(ao * singular.n + 3)] = 0.0;
  qm_layouts::write_fchk(dir.file("dimer.fchk"), singular, true, 17);
  testing::internal::CaptureStderr();
  try {
    vv::calc_J(names.dimer, names.monomer1, names.monomer2, 0, 0, 0, 0, vv::kQChem, &hole, &electron, ".fchk",
               false);
    ADD_FAILURE();
  } catch (const vv::RunFailure& f) {
    EXPECT_EQ(f.message(),
              "Matrix is numerically singular!\nin the MO coefficients of the dimer " + dir.file("dimer.fchk") + "\n");
  }
  testing::internal::GetCapturedStderr();
}

// The norm and pair checks name the files the overlap and the orbitals
// came from, which differ by engine: the Gaussian and ORCA overlap is in the
// output, the Q-Chem one in the checkpoint.
TEST(VvProjectionFailure, ChecksNameTheFilesOfTheOverlapAndTheOrbitals) {
  // `extension` is handed to calc_J, which finds the orbital file by it; the last two names are
  // those the message must contain.
  struct EngineCase {
    Layout layout;
    int engine;
    const char* extension;
    const char* overlap_file;
    const char* orbital_file;
  };
  const EngineCase engines[] = {{Layout::kGaussian, vv::kGaussian, ".fchk", "dimer.log", "mon2.fchk"},
                                {Layout::kOrca, vv::kOrca, ".mkl", "dimer.out", "mon2.mkl"},
                                {Layout::kQChem, vv::kQChem, ".fchk", "dimer.fchk", "mon2.fchk"}};
  auto model = vv_fixture::make_site_dimer(kSites, kHomo);
  // Done once for all engines, since the same model is written in each layout. Doubled
  // coefficients give the norm 4, and as the HOMO is checked first, the message speaks of it
  // although the LUMO is doubled too.
  for (double& v : model.monomer2.coefficients) v *= 2.0;
  for (const EngineCase& e : engines) {
    TempDir dir;
    const auto names = vv_fixture::write_triple(dir.path(), model, e.layout);
    double hole = NAN, electron = NAN;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // Stays empty if calc_J accepts the input, and the comparison below then fails.
    std::string message;
    try {
      vv::calc_J(names.dimer, names.monomer1, names.monomer2, 0, 0, 0, 0, e.engine, &hole, &electron, e.extension,
                 false);
    } catch (const vv::RunFailure& f) {
      message = f.message();
    }
    testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(message, "The HOMO of monomer 2 (" + dir.file(e.orbital_file) + ") has the norm 4 in the AO overlap "
                       "of the dimer (" + dir.file(e.overlap_file) + "), not 1 within 0.01: the overlap or the "
                       "orbital is damaged, or they do not belong together\n")
        << e.overlap_file;
    EXPECT_TRUE(std::isnan(hole) && std::isnan(electron));
  }
}

// With two bad files the one read first is reported, and the later one
// prints nothing: the monomers are read only once the dimer's coefficients
// have been factorised, and monomer 2 only after monomer 1.
TEST(VvProjectionFailure, FirstBadFileInReadingOrderWins) {
  const auto model = vv_fixture::make_site_dimer(kSites, kHomo);
  // Both files are bad in each case; `message` belongs to the one read first.
  struct TwoBad {
    const char* what;
    std::function<void(const TempDir&)> spoil;
    std::string message;
    std::string later_file;  // must not appear in the output
  };
  const TwoBad cases[] = {
      {"singular dimer and missing monomer 1",
       [&](const TempDir& d) {
         qm_layouts::Calculation c = model.dimer;
         for (int ao = 0; ao < c.n; ++ao) c.coefficients[static_cast<size_t>(ao * c.n + 3)] = 0.0;
         qm_layouts::write_fchk(d.file("dimer.fchk"), c, false, 17);
         // Without this order the missing log would be reported, as it can be noticed without any
         // arithmetic.
         std::remove(d.file("mon1.log").c_str());
       },
       "Matrix is numerically singular!\nin the MO coefficients of the dimer %D/dimer.fchk\n", "mon1.log"},
      {"both monomers missing",
       [](const TempDir& d) {
         std::remove(d.file("mon1.log").c_str());
         std::remove(d.file("mon2.log").c_str());
       },
       "Failed to read the monomer 1 output file %D/mon1.log\n", "mon2.log"},
      {"monomer 1 checkpoint and monomer 2 log missing",
       [](const TempDir& d) {
         // Shows that both files of monomer 1 are read before the first one of monomer 2.
         std::remove(d.file("mon1.fchk").c_str());
         std::remove(d.file("mon2.log").c_str());
       },
       "Failed to read the monomer 1 orbital file %D/mon1.fchk\n", "mon2.log"},
  };
  for (const TwoBad& c : cases) {
    TempDir dir;
    const TripleNames names = vv_fixture::write_triple(dir.path(), model, Layout::kGaussian);
    c.spoil(dir);
    double hole = NAN, electron = NAN;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    std::optional<vv::RunFailure> failure;
    try {
      vv::calc_J(names.dimer, names.monomer1, names.monomer2, 0, 0, 0, 0, vv::kGaussian, &hole, &electron,
                 ".fchk", false);
    } catch (const vv::RunFailure& f) {
      failure.emplace(f);
    }
    // The text of the exception is not in here, only what was printed on the way, so a reader that
    // had already tried the later file would give itself away by naming it.
    const std::string printed = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    ASSERT_TRUE(failure) << c.what;
    EXPECT_EQ(failure->message(), expand(c.message, dir.path())) << c.what;
    EXPECT_EQ(printed.find(c.later_file), std::string::npos) << c.what << ": " << printed;
    EXPECT_TRUE(std::isnan(hole) && std::isnan(electron)) << c.what;
  }
}

}  // namespace
