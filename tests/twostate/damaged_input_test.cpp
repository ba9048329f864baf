// vantor_twostate on damaged and hostile input: every refusal ends with
// status 1, names the file at fault (and the line or record where the
// message can), and leaves the folder as it was: the results of an earlier
// run byte for byte, every input untouched, no temporary file beside the
// results and no private copy in the temporary directory. Only Vantor's
// report, written as the run goes, may change. The same holds for an output
// that cannot be written, mid-run or at its last flush.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "run_capture.h"
#include "scoped_env.h"
#include "temp_dir.h"
#include "twostate_fixture.h"
#include "twostate_run_input.h"

namespace fs = std::filesystem;

namespace {

const char* const kResults[] = {"vantor_mos.lst", "vantor_alpha.ovl", "vantor_beta.ovl"};

std::string data(const std::string& name) { return std::string(TAVRO_TEST_DATA_DIR) + "/twostate/" + name; }

std::string water_input(const std::string& keywords) {
  return keywords + "\nO 0.0 0.0 0.1173 1.0\nH 0.0 0.7572 -0.4692 1.0\nH 0.0 -0.7572 -0.4692 1.0\nEND\n";
}

// The folder as a refused run may not change it: regular files by content,
// everything else (FIFOs, links, folders) by kind alone, unread; Vantor's
// report, written as the run goes, left out.
std::map<std::string, std::string> folder_state(const std::string& dir) {
  std::map<std::string, std::string> state;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir)) {
    const std::string name = fs::relative(e.path(), dir).string();
    if (name == "vantor.out") continue;
    const fs::file_status st = fs::symlink_status(e.path());
    state[name] = fs::is_regular_file(st) ? tavro_test::read_file(e.path().string())
                                           : "<kind " + std::to_string(int(st.type())) + ">";
  }
  return state;
}

void expect_as_before(const std::map<std::string, std::string>& before, const std::string& dir) {
  const std::map<std::string, std::string> after = folder_state(dir);
  for (const auto& [name, content] : after) EXPECT_TRUE(before.count(name)) << name << " was left in the folder";
  for (const auto& [name, content] : before)
    EXPECT_TRUE(after.count(name) && after.at(name) == content) << name << " was changed or removed";
}

std::vector<std::string> names_in(const std::string& dir) {
  std::vector<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  return names;
}

struct Folder {
  tavro_test::TempDir dir;
  std::string file(const std::string& name) const { return dir.file(name); }
  void write(const std::string& name, const std::string& text) const { tavro_test::write_file(file(name), text); }
};

tavro_test::RunResult run_program(const Folder& f, const std::vector<std::string>& args) {
  return tavro_test::run_program(TWOSTATE_PROGRAM, args, f.dir.path());
}

// Water's RHF checkpoint with the first `width` characters of its first
// coefficient record (line 70) replaced.
std::string fchk_with(const std::string& replacement, std::size_t width) {
  std::string t = tavro_test::read_file(data("water_rhf_sph.fchk"));
  const std::size_t first = t.find('\n', t.find("Alpha MO coefficients")) + 1;
  return t.replace(first, width, replacement);
}

std::string cut_fchk() {
  const std::string t = tavro_test::read_file(data("water_rhf_sph.fchk"));
  return t.substr(0, t.find('\n', t.find("Alpha MO coefficients")) + 300);
}

// Header and the first record of the first MO of a Turbomole file over the
// 24 spherical AOs of water in cc-pVDZ, then the end of the file.
std::string cut_turbomole() {
  std::string f = "$scfmo    scfconv=7   format(4d20.14)\n#\n#\n";
  f += "     1  a      eigenvalue=-.20000000000000D+02   nsaos=24\n";
  for (int k = 0; k < 4; ++k) f += twostate_test::turbomole_field(0.25);
  return f + "\n";
}

}  // namespace

TEST(VantorTwostateDamagedInput, EachRefusalHasStatusOneNamesTheFileAndLosesNothing) {
  const std::string rhf = data("water_rhf_sph.fchk");
  const std::vector<std::string> singlets = {"--mult1", "1", "--mult2", "1"};
  const auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> a = singlets;
    a.insert(a.end(), more.begin(), more.end());
    return a;
  };

  // The earlier results: a complete run, in a folder whose stale results it
  // replaces whole, with no temporary file left and its private copy of the
  // MO file (given for both states) gone.
  std::map<std::string, std::string> earlier;
  {
    Folder good;
    tavro_test::TempDir tmp;
    tavro_test::ScopedEnv tmpdir("TMPDIR", tmp.path());
    good.write("vantor.inp", water_input("ANG RKS SPH GAU ONE"));
    good.write("vantor_basis", tavro_test::read_file(data("basis_cc-pvdz")));
    for (const char* r : kResults) good.write(r, "stale\n");
    const tavro_test::RunResult r = run_program(good, with({rhf, rhf}));
    ASSERT_TRUE(r.exited);
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* name : kResults) earlier[name] = tavro_test::read_file(good.file(name));
    EXPECT_NE(earlier["vantor_mos.lst"].find("COEFFICIENTS OF CARTESIAN MOs"), std::string::npos);
    EXPECT_NE(earlier["vantor_alpha.ovl"].find("DIAGONAL ELEMENTS"), std::string::npos);
    EXPECT_NE(earlier["vantor_beta.ovl"].find("DIAGONAL ELEMENTS"), std::string::npos);
    for (const std::string& n : names_in(good.dir.path())) EXPECT_NE(n[0], '.') << n;
    EXPECT_TRUE(names_in(tmp.path()).empty());
  }

  struct Case {
    const char* name;
    std::string keywords;                              // of vantor.inp
    std::vector<std::string> args;                     // in the folder of the run
    std::function<void(const Folder&)> prepare;        // the damage
    std::vector<std::string> named;                    // in the message on stderr and on the report
  };
  const auto none = [](const Folder&) {};
  const std::vector<Case> cases = {
      {"MO file a device", "ANG RKS SPH GAU", with({"/dev/zero", rhf}), none,
       {"THE MO FILE OF THE FIRST STATE CANNOT BE OPENED: /dev/zero", "not a regular file"}},
      {"MO file a FIFO", "ANG RKS SPH GAU", with({rhf, "pipe.fchk"}),
       [](const Folder& f) { ASSERT_EQ(::mkfifo(f.file("pipe.fchk").c_str(), 0600), 0); },
       {"THE MO FILE OF THE SECOND STATE CANNOT BE OPENED: pipe.fchk", "not a regular file"}},
      {"input file a FIFO", "", with({rhf, rhf}),
       [](const Folder& f) {
         ::unlink(f.file("vantor.inp").c_str());
         ASSERT_EQ(::mkfifo(f.file("vantor.inp").c_str(), 0600), 0);
       },
       {"vantor.inp", "not a regular file"}},
      {"basis file a link to a device", "ANG RKS SPH GAU", with({rhf, rhf}),
       [](const Folder& f) {
         ::unlink(f.file("vantor_basis").c_str());
         ASSERT_EQ(::symlink("/dev/zero", f.file("vantor_basis").c_str()), 0);
       },
       {"vantor_basis", "not a regular file"}},
      {"basis file cut inside a block", "ANG RKS SPH GAU", with({rhf, rhf}),
       [](const Folder& f) { f.write("vantor_basis", tavro_test::read_file(data("basis_cc-pvdz")).substr(0, 300)); },
       {"vantor_basis"}},
      {"NaN among the coefficients", "ANG RKS SPH GAU", with({"nan.fchk", rhf}),
       [](const Folder& f) { f.write("nan.fchk", fchk_with("             NaN", 16)); },
       {"nan.fchk", "record 70"}},
      {"coefficient beyond the range of a double", "ANG RKS SPH GAU", with({rhf, "huge.fchk"}),
       [](const Folder& f) { f.write("huge.fchk", fchk_with("  1.00000000e+999", 16)); },
       {"huge.fchk", "record 70"}},
      {"coefficient no MO can hold", "ANG RKS SPH GAU", with({rhf, "large.fchk"}),
       [](const Folder& f) { f.write("large.fchk", fchk_with("  6.55533424e+182", 16)); },
       {"GAUSSIAN: large.fchk, LINE 70: COEFFICIENT 6.5553E+182"}},
      {"Gaussian coefficients cut short", "ANG RKS SPH GAU", with({"cut.fchk", "cut.fchk"}),
       [](const Folder& f) { f.write("cut.fchk", cut_fchk()); },
       {"cut.fchk", "end of file"}},
      {"Turbomole file cut inside an MO", "ANG RKS SPH TUR", with({"cut.mos", "cut.mos"}),
       [](const Folder& f) { f.write("cut.mos", cut_turbomole()); },
       {"cut.mos", "end of file after record 5"}},
      {"deMon file empty", "ANG RKS CAR DEM", with({"empty.rst", "empty.rst"}),
       [](const Folder& f) { f.write("empty.rst", ""); },
       {"RSTIO: UNEXPECTED END OF RESTART FILE", "empty.rst, RECORD 1"}},
      {"geometry without its end record", "", with({rhf, rhf}),
       [](const Folder& f) { f.write("vantor.inp", "ANG RKS SPH GAU\nO 0.0 0.0 0.1173 1.0\n"); },
       {"vantor.inp", "AFTER LINE 2"}},
      {"ALT without its pair lists", "ANG RKS SPH GAU ALT", with({rhf, rhf}), none, {"vantor.inp", "end of file"}},
      {"multiplicity the electrons cannot give", "ANG RKS SPH GAU", {"--mult1", "2", "--mult2", "1", rhf, rhf}, none,
       {"I-STATE: AN EVEN MULTIPLICITY IMPLIES AN ODD NUMBER OF ELECTRONS"}},
      {"overlap table in a missing folder", "ANG RKS SPH GAU", with({"--alpha-overlap", "absent/a.ovl", rhf, rhf}),
       none, {"ERROR TRYING TO OPEN THE FILE absent/a.ovl: No such file or directory"}},
      {"listing a folder", "ANG RKS SPH GAU", with({"--listing", "lst", rhf, rhf}),
       [](const Folder& f) { ASSERT_EQ(::mkdir(f.file("lst").c_str(), 0700), 0); },
       {"ERROR TRYING TO OPEN THE FILE lst: NOT A REGULAR FILE"}},
      {"listing a FIFO", "ANG RKS SPH GAU", with({"--listing", "lst", rhf, rhf}),
       [](const Folder& f) { ASSERT_EQ(::mkfifo(f.file("lst").c_str(), 0600), 0); },
       {"ERROR TRYING TO OPEN THE FILE lst: NOT A REGULAR FILE"}},
      // A rename over another file of the run would destroy it.
      {"listing over the report", "ANG RKS SPH GAU", with({"--listing", "vantor.out", rhf, rhf}), none,
       {"ERROR TRYING TO OPEN THE FILE vantor.out: IT IS ALSO THE REPORT"}},
      {"listing over an MO file", "ANG RKS SPH GAU", with({"--listing", "./state.fchk", "state.fchk", rhf}),
       [&](const Folder& f) { f.write("state.fchk", tavro_test::read_file(rhf)); },
       {"ERROR TRYING TO OPEN THE FILE ./state.fchk: IT IS ALSO THE MO FILE OF THE FIRST STATE"}},
      {"both overlap tables one file", "ANG RKS SPH GAU", with({"--beta-overlap", "vantor_alpha.ovl", rhf, rhf}),
       none, {"ERROR TRYING TO OPEN THE FILE vantor_alpha.ovl: IT IS ALSO THE ALPHA OVERLAP TABLE"}},
  };

  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Folder f;
    tavro_test::TempDir tmp;
    tavro_test::ScopedEnv tmpdir("TMPDIR", tmp.path());
    f.write("vantor.inp", water_input(k.keywords));
    f.write("vantor_basis", tavro_test::read_file(data("basis_cc-pvdz")));
    for (const auto& [name, text] : earlier) f.write(name, text);
    k.prepare(f);
    const std::map<std::string, std::string> before = folder_state(f.dir.path());

    const tavro_test::RunResult r = run_program(f, k.args);
    ASSERT_TRUE(r.exited) << "signal " << r.signal;
    EXPECT_EQ(r.status, 1) << r.err;
    const std::string report = tavro_test::read_file(f.file("vantor.out"));
    for (const std::string& n : k.named) {
      EXPECT_NE(r.err.find(n), std::string::npos) << n << " not in: " << r.err;
      EXPECT_NE(report.find(n), std::string::npos) << n << " not on the report";
    }
    expect_as_before(before, f.dir.path());
    EXPECT_TRUE(names_in(tmp.path()).empty());
  }
}

// Every result of the run, Vantor's soint and matrix file among them, takes
// its name only once the report and every result are closed without a
// failure: a write that fails ends with status 1 and a message naming the
// final file on standard error and the report (never the temporary written
// beside it), the earlier results byte for byte, and no file of the run
// left. (The failed-run table covers soint, the listing and the report at
// their last flush.)
TEST(VantorTwostateDamagedInput, AFailedWriteLeavesTheEarlierResultsAndNamesTheFinalFile) {
  // Two names of the MO file: its private copy would meet the limits first.
  const std::vector<std::string> args = {"--mult1", "1", "--mult2", "1", data("water_rhf_sph.fchk"), "state.fchk"};
  const auto prepare = [](const Folder& f, const std::string& keywords) {
    f.write("vantor.inp", water_input(keywords));
    f.write("vantor_basis", tavro_test::read_file(data("basis_cc-pvdz")));
    f.write("state.fchk", tavro_test::read_file(data("water_rhf_sph.fchk")));
  };
  const std::string keywords = "ANG RKS SPH GAU ONE";
  std::map<std::string, std::string> earlier;
  {
    Folder good;
    prepare(good, keywords);
    const tavro_test::RunResult r = run_program(good, args);
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* name : {"vantor_mos.lst", "vantor_alpha.ovl", "vantor_beta.ovl", "vantor_overlap.dat", "soint"})
      earlier[name] = tavro_test::read_file(good.file(name));
  }
  const auto link = [](const char* name, const char* to) {
    return [name, to](const Folder& f) { ASSERT_EQ(::symlink(to, f.file(name).c_str()), 0); };
  };
  struct Case {
    const char* name;
    std::string keywords;
    std::function<void(const Folder&)> damage;
    long limit;                      // on the size of every file written; 0 for none
    std::vector<std::string> named;  // in the message on stderr and on the report
    bool on_report;                  // false for the report itself
  };
  const std::vector<Case> cases = {
      {"report full", keywords, link("vantor.out", "/dev/full"), 0,
       {"ERROR TRYING TO WRITE IN THE FILE vantor.out: write failed: No space left on device"}, false},
      // soint is the largest file until the octupoles' moment file outgrows
      // it: that meets the limit mid-run with every other result open or held.
      {"moment file beyond the size limit mid-run", keywords + " OCT", nullptr, 150000,
       {"ERROR TRYING TO WRITE IN THE FILE vantor_dipole.dat: File too large"}, true},
      // The program never reads its report back to learn how it ended.
      {"report a device, the geometry cut short", keywords,
       [](const Folder& f) {
         f.write("vantor.inp", "ANG RKS SPH GAU ONE\nO 0.0 0.0 0.1173 1.0\n");
         ASSERT_EQ(::symlink("/dev/zero", f.file("vantor.out").c_str()), 0);
       },
       0, {"END OF FILE vantor.inp AFTER LINE 2: THE GEOMETRY HAS NO END RECORD"}, false},
      // The moment step's scratch file, with the results of both parts open.
      {"scratch refused with the results open", keywords + " DIP", link("iomom.scr", "elsewhere"), 0,
       {"ERROR TRYING TO OPEN THE FILE iomom.scr  (Unit   12): a symbolic link is in the way"}, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Folder f;
    prepare(f, k.keywords);
    for (const auto& [name, text] : earlier) f.write(name, text);
    if (k.damage) k.damage(f);
    const std::map<std::string, std::string> before = folder_state(f.dir.path());

    const tavro_test::RunResult r =
        k.limit == 0 ? run_program(f, args)
                     : tavro_test::run_program_with_file_limit(TWOSTATE_PROGRAM, args, f.dir.path(), k.limit);
    ASSERT_TRUE(r.exited) << "signal " << r.signal;
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    const std::string report = k.on_report ? tavro_test::read_file(f.file("vantor.out")) : r.err;
    for (const std::string& n : k.named) {
      EXPECT_NE(r.err.find(n), std::string::npos) << n << " not in: " << r.err;
      EXPECT_NE(report.find(n), std::string::npos) << n << " not on the report";
    }
    EXPECT_EQ(r.err.find(".vantor_"), std::string::npos) << r.err;
    EXPECT_EQ(report.find(".vantor_"), std::string::npos);
    expect_as_before(before, f.dir.path());
  }
}

// A run that a signal ends (the kernel's SIGXFSZ at a size limit, as a
// scheduler's SIGTERM or SIGXCPU would) with every result open or held
// leaves none of their temporaries, no scratch file and no private copy.
TEST(VantorTwostateDamagedInput, ASignalThatEndsTheRunLeavesNoFileOfItsOwn) {
  Folder f;
  tavro_test::TempDir tmp;
  tavro_test::ScopedEnv tmpdir("TMPDIR", tmp.path());
  f.write("vantor.inp", water_input("ANG UKS SPH GAU ONE OCT"));
  f.write("vantor_basis", tavro_test::read_file(data("basis_cc-pvdz")));
  f.write("state.fchk", tavro_test::read_file(data("water_uhf_singlet.fchk")));
  for (const char* r : kResults) f.write(r, "earlier\n");
  f.write("soint", "earlier\n");
  const std::map<std::string, std::string> before = folder_state(f.dir.path());
  // The state file (34 KB) given twice: its private copy fits, and so do
  // soint (83 KB) and the overlap file, held; the octupoles' moment file
  // (238 KB) meets the limit with the two-state results open.
  std::vector<std::string> store = {TWOSTATE_PROGRAM, "--mult1", "1", "--mult2", "1", "state.fchk", "state.fchk"};
  std::vector<char*> argv;
  for (std::string& a : store) argv.push_back(a.data());
  argv.push_back(nullptr);
  const tavro_test::RunResult r = tavro_test::run_in_child(
      [&] {
        const struct rlimit limit = {150000, 150000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::signal(SIGXFSZ, SIG_DFL);  // whatever the test runner does with it
        ::execv(argv[0], argv.data());
        _exit(127);
      },
      f.dir.path());
  EXPECT_FALSE(r.exited) << r.err;
  EXPECT_EQ(r.signal, SIGXFSZ);
  expect_as_before(before, f.dir.path());
  EXPECT_TRUE(names_in(tmp.path()).empty());
}

// The inputs kept beside the fuzz target of the whole run, replayed through
// the program as the target reads them (twostate_run_input.h). Each once
// lost the earlier results or stalled the run; each is now refused with
// status 1 and the folder left as it was.
TEST(VantorTwostateDamagedInput, StoredFuzzInputsAreRefused) {
  int inputs = 0;
  for (const std::string& file : tavro_test::stored_fuzz_inputs("twostate_run")) {
    SCOPED_TRACE(file);
    const std::string bytes = tavro_test::read_file(file);
    ASSERT_FALSE(bytes.empty());
    const twostate_run_input::Run run =
        twostate_run_input::decode(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    Folder f;
    tavro_test::TempDir tmp;
    tavro_test::ScopedEnv tmpdir("TMPDIR", tmp.path());
    f.write("vantor.inp", run.input);
    f.write("vantor_basis", twostate_run_input::kBasis);
    ASSERT_EQ(::mkdir(f.file(twostate_run_input::kResultFolder).c_str(), 0700), 0);
    f.write(run.mo_file1, bytes.substr(1));
    f.write(run.mo_file2, bytes.substr(1));
    for (const std::string& r : run.results) f.write(r, twostate_run_input::earlier_result(r));
    const std::map<std::string, std::string> before = folder_state(f.dir.path());

    const tavro_test::RunResult r = run_program(f, run.args);
    ASSERT_TRUE(r.exited) << "signal " << r.signal;
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_FALSE(r.err.empty());
    expect_as_before(before, f.dir.path());
    EXPECT_TRUE(names_in(tmp.path()).empty());
    ++inputs;
  }
  EXPECT_GT(inputs, 0) << "no stored inputs found";
}
