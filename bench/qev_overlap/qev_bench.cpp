// Speed of qev_overlap on 1e5 records (QEV_BENCH_RECORDS overrides), for an
// ethylene pair and a pair of 36-atom molecules with two transfer orbitals
// each:
//  - the whole run (a child process on OpenMP's default team) against the time to
//    write the same PDB and result bytes over the run's own files right
//    after it, the median of the ratios of several such pairs. Target for the ethylene pair: at most 3
//    times the writing. Beside it, the run on one thread and the same PDB
//    bytes written with one open and close per molecule.
//  - with QEV_BENCH_PREVIOUS naming an earlier build of qev_overlap (bench/run
//    builds one), this build's run over that build's, pair by pair in turns,
//    both on this benchmark's team: the earlier build may choose its team
//    otherwise, and the comparison is of the same work on the same threads.
//    Target 1.05; beside it what syncing the result files' bytes alone
//    costs on this disk, the least the durable results add.
//  - where the time of a run goes (in-process, the program's steps for one
//    pair taken apart and timed on one thread): reading the position files
//    (finding the records and converting them), placing the molecules (the
//    units and the working pair), the Fock block with its contraction, and
//    the output (PDB records and result files).
#include <fcntl.h>
#include <omp.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_inputs.h"
#include "child_process.h"
#include "jcalc.h"
#include "molecule/pdb_file.h"
#include "molecule/units.h"
#include "position_file.h"
#include "result_files.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRuns = 7;
// This build against the earlier one: the results are synced now, which
// costs their bytes' trip to the disk.
constexpr double kAgainstPrevious = 1.05;
constexpr double kTarget = 3.0;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

std::string read_all(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) throw std::runtime_error("cannot read " + path);
  std::string text;
  char buffer[1 << 16];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, got);
  std::fclose(f);
  return text;
}

// One fopen ("w", as the program opens its files), one fwrite of the whole
// text and one fclose per file.
double write_bytes(const std::vector<std::string>& paths, const std::vector<std::string>& texts) {
  const Clock::time_point start = Clock::now();
  for (std::size_t k = 0; k < texts.size(); ++k) {
    std::FILE* f = std::fopen(paths[k].c_str(), "w");
    if (!f || std::fwrite(texts[k].data(), 1, texts[k].size(), f) != texts[k].size())
      throw std::runtime_error("cannot write " + paths[k]);
    std::fclose(f);
  }
  return seconds_since(start);
}

// The least that durable results cost: the two result files' bytes written
// to new files beside the run's, each synced, then their folder synced (what
// the program adds to the earlier build's way of writing them).
double sync_results(const std::string& dir, const std::vector<std::string>& texts) {
  const Clock::time_point start = Clock::now();
  for (std::size_t k = 1; k < texts.size(); ++k) {
    const std::string path = dir + "/synced" + std::to_string(k) + ".dat";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, texts[k].data(), texts[k].size()) != static_cast<ssize_t>(texts[k].size()) ||
        ::fsync(fd) != 0)
      throw std::runtime_error("cannot write " + path);
    ::close(fd);
  }
  const int folder = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  ::fsync(folder);
  ::close(folder);
  const double s = seconds_since(start);
  for (std::size_t k = 1; k < texts.size(); ++k) std::remove((dir + "/synced" + std::to_string(k) + ".dat").c_str());
  return s;
}

// The PDB bytes written molecule by molecule, each with its own fopen (the
// first "w", then "a"), fwrite and fclose, as a writer that reopens the file
// per molecule must: the file handling's share of the PDB output.
double write_reopening(const std::string& dir, const std::string& pdb, std::size_t molecules) {
  const std::size_t chunk = pdb.size() / molecules;
  const std::string path = dir + "/reopened.pdb";
  const Clock::time_point start = Clock::now();
  for (std::size_t k = 0; k < molecules; ++k) {
    std::FILE* f = std::fopen(path.c_str(), k == 0 ? "w" : "a");
    if (!f || std::fwrite(pdb.data() + k * chunk, 1, chunk, f) != chunk)
      throw std::runtime_error("cannot write " + path);
    std::fclose(f);
  }
  return seconds_since(start);
}

struct Phases {
  double parse = 0, placement = 0, fock = 0, output = 0;
};

void place(ChargeUnit& unit, const PositionRecord& r) {
  unit.SetPos(0, vec3(r.translation.data()) / kAngstromPerBohr);
  unit.SetNorm(0, vec3(r.rows[2].data()));
  unit.SetPlane(0, vec3(r.rows[1].data()));
}

// The program's steps for each pair, timed part by part on one thread (run
// in the case's directory).
Phases time_phases(const qev_bench::Case& c) {
  Phases t;
  JCalc jcalc(c.description);
  // Reading as the program does it, then once more into memory, untimed,
  // for the loop below.
  Clock::time_point start = Clock::now();
  {
    PositionFile fa(c.pos1), fb(c.pos2);
    PositionText ta, tb;
    PositionRecord r;
    while (fa.next_text(ta) && fb.next_text(tb)) {
      fa.parse(ta, r);
      fb.parse(tb, r);
    }
  }
  t.parse = seconds_since(start);
  std::vector<PositionRecord> a, b;
  PositionFile fa(c.pos1), fb(c.pos2);
  for (PositionRecord r; fa.next(r);) a.push_back(r);
  for (PositionRecord r; fb.next(r);) b.push_back(r);

  std::vector<double> first, last;
  int offset = 0;
  pdb_file pdb("phases.pdb");
  JCalc::Workspace workspace;
  std::string text;
  for (std::size_t k = 0; k < a.size(); ++k) {
    start = Clock::now();
    ChargeUnitType* type_a = jcalc.find_type(a[k].name);
    ChargeUnitType* type_b = jcalc.find_type(b[k].name);
    ChargeUnit ua(0, type_a, -1), ub(1, type_b, -1);
    place(ua, a[k]);
    place(ub, b[k]);
    JCalc::JCalcData& data = jcalc.working_set(type_a, type_b, workspace);
    const bool a_first = type_a->getId() <= type_b->getId();
    mol_and_orb& ma = a_first ? data._mol1 : data._mol2;
    mol_and_orb& mb = a_first ? data._mol2 : data._mol1;
    ua.place_into(ma);
    ub.place_into(mb);
    t.placement += seconds_since(start);

    start = Clock::now();
    const std::vector<double> j = JCalc::integrals(data);
    first.push_back(j.front());
    last.push_back(j.back());
    t.fock += seconds_since(start);

    start = Clock::now();
    text.clear();
    ma.append_pdb(text, "m1", offset);
    pdb.write_records(text, offset);
    offset += static_cast<int>(ma.getN());
    text.clear();
    mb.append_pdb(text, "m2", offset);
    pdb.write_records(text, offset);
    offset += static_cast<int>(mb.getN());
    t.output += seconds_since(start);
  }
  start = Clock::now();
  pdb.close();
  write_result_file("phases_VH.dat", first);
  write_result_file("phases_VL.dat", last);
  t.output += seconds_since(start);
  return t;
}

std::string scratch(const std::string& name) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/qev-bench-" + name + "-XXXXXX";
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a scratch directory");
  return pattern;
}

// This build's run time over the earlier build's, in pairs whose order
// alternates (a neighbour's job that starts or ends then weighs on both
// orders alike).
void against_previous(const std::string& previous, const qev_bench::Case& c, const std::string& dir,
                      const std::vector<std::string>& args, const std::vector<std::string>& outputs,
                      const std::vector<std::string>& texts) {
  if (previous.empty()) return;
  tavro_bench::ChildOptions team;
  team.threads = omp_get_max_threads();
  std::vector<double> ratios, earlier_runs, syncs;
  for (int k = 0; k < kRuns; ++k) {
    syncs.push_back(sync_results(dir, texts));
    double seconds[2];
    for (int turn = 0; turn < 2; ++turn) {
      const bool earlier = (turn + k) % 2 == 1;
      for (const std::string& path : outputs) std::remove(path.c_str());  // see bench()
      const tavro_bench::ChildRun r = tavro_bench::run_child(earlier ? previous : QEV_EXE, dir, args, team);
      if (r.status != 0) throw std::runtime_error("qev_overlap failed on the " + c.name + " case");
      seconds[earlier ? 1 : 0] = r.seconds;
    }
    ratios.push_back(seconds[0] / seconds[1]);
    earlier_runs.push_back(seconds[1]);
  }
  const double ratio = median(ratios);
  std::printf("          this build / %s, both on %d threads: %.3f [%.3f-%.3f over %d pairs] (target <= %.2f: %s)\n",
              previous.c_str(), team.threads, ratio, *std::min_element(ratios.begin(), ratios.end()),
              *std::max_element(ratios.begin(), ratios.end()), kRuns, kAgainstPrevious,
              ratio <= kAgainstPrevious ? "met" : "MISSED");
  std::printf("          syncing the result files' %.1f MB alone: %.3f s, %.3f of the earlier build's run\n",
              static_cast<double>(texts[1].size() + texts[2].size()) / 1e6, median(syncs),
              median(syncs) / median(earlier_runs));
}

void bench(const qev_bench::Case& c, const std::string& dir, long records, bool with_target,
           const std::string& previous) {
  const std::vector<std::string> args = {"--mols", c.description, "--pos1", c.pos1,
                                         "--pos2", c.pos2, "--postfix", "1"};
  const std::vector<std::string> outputs = {dir + "/mol1_dipole.pdb", dir + "/VH1.dat", dir + "/VL1.dat"};
  std::vector<double> runs, serial_runs, writes, ratios;
  tavro_bench::ChildOptions one;
  one.one_thread = true;
  std::vector<std::string> texts;
  // Each run is followed by the reference writing the same bytes, and the
  // pair sees the same load; the ratio is taken pair by pair. Both write into
  // new files: truncating the previous run's 80 MB file makes the file system
  // wait for its write-back first (tens of milliseconds, however fast the
  // writer), which would time the disk, not the writing.
  const auto remove_outputs = [&] {
    for (const std::string& path : outputs) std::remove(path.c_str());
  };
  for (int k = 0; k < kRuns; ++k) {
    remove_outputs();
    const tavro_bench::ChildRun r = tavro_bench::run_child(QEV_EXE, dir, args);
    if (r.status != 0) throw std::runtime_error("qev_overlap failed on the " + c.name + " case");
    if (texts.empty())
      for (const std::string& path : outputs) texts.push_back(read_all(path));
    remove_outputs();
    const double w = write_bytes(outputs, texts);
    runs.push_back(r.seconds);
    writes.push_back(w);
    ratios.push_back(r.seconds / w);
    remove_outputs();
    const tavro_bench::ChildRun s = tavro_bench::run_child(QEV_EXE, dir, args, one);
    if (s.status != 0) throw std::runtime_error("qev_overlap failed on the " + c.name + " case");
    serial_runs.push_back(s.seconds);
  }
  const double run = median(runs), write = median(writes), ratio = median(ratios);
  const double bytes = static_cast<double>(texts[0].size() + texts[1].size() + texts[2].size());
  std::printf("%-9s %ld records: run %.3f s (%.0f records/s); writing its %.1f MB of output %.3f s; "
              "ratio %.2f [%.2f-%.2f over %d runs]",
              c.name.c_str(), records, run, records / run, bytes / 1e6, write, ratio,
              *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()),
              kRuns);
  if (with_target) std::printf(" (target <= %.0f: %s)", kTarget, ratio <= kTarget ? "met" : "MISSED");
  // The disk and other jobs still make single writes slow now and then: the
  // stricter figure against the fastest write is shown beside.
  const double fastest = *std::min_element(writes.begin(), writes.end());
  std::printf("\n          runs %.3f-%.3f s, writes %.3f-%.3f s (median run / fastest write %.2f)",
              *std::min_element(runs.begin(), runs.end()), *std::max_element(runs.begin(), runs.end()), fastest,
              *std::max_element(writes.begin(), writes.end()), run / fastest);
  std::printf("; on %d threads; on one thread: run %.3f s\n", omp_get_max_threads(), median(serial_runs));
  std::vector<double> reopened;
  for (int k = 0; k < 3; ++k) reopened.push_back(write_reopening(dir, texts[0], 2 * records));
  std::printf("          the PDB bytes written with one fopen/fclose per molecule: %.3f s\n",
              median(reopened));
  against_previous(previous, c, dir, args, outputs, texts);

  if (chdir(dir.c_str()) != 0) throw std::runtime_error("cannot enter " + dir);
  const Phases p = time_phases(c);
  const double sum = p.parse + p.placement + p.fock + p.output;
  std::printf("          where the time goes (one thread): parsing %.3f s (%.0f%%), placement %.3f s (%.0f%%), "
              "Fock block %.3f s (%.0f%%), output %.3f s (%.0f%%)\n",
              p.parse, 100 * p.parse / sum, p.placement, 100 * p.placement / sum, p.fock,
              100 * p.fock / sum, p.output, 100 * p.output / sum);
  std::fflush(stdout);
}

}  // namespace

int main() {
  const char* env = std::getenv("QEV_BENCH_RECORDS");
  const long records = env && *env ? std::atol(env) : 100000;
  const char* previous_env = std::getenv("QEV_BENCH_PREVIOUS");
  const std::string previous = previous_env ? previous_env : "";
  try {
    const std::string eth = scratch("ethylene");
    bench(qev_bench::write_ethylene_case(eth, records), eth, records, true, previous);
    const std::string big = scratch("36");
    bench(qev_bench::write_36_atom_case(big, records), big, records, false, previous);
    std::filesystem::remove_all(eth);
    std::filesystem::remove_all(big);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "qev_overlap_bench: %s\n", e.what());
    return 1;
  }
  return 0;
}
