#include "batch_run.h"

#include <atomic>
#include <exception>
#include <optional>

#include "batch_list.h"
#include "calc_j.h"
#include "clib/tvutil_strings.h"
#include "result_files.h"
#include "run_failure.h"

namespace vv {

namespace {

// Runs one entry; a failure is recorded, never thrown out of the parallel
// region (which would end the process).
void run_entry(const BatchEntry& e, int engine, const std::string& extension, bool verbose,
               double* J_H, double* J_L, std::optional<RunFailure>& failure) {
  try {
    calc_J(e.dimer, e.monomer1, e.monomer2, e.h1, e.l1, e.h2, e.l2, engine, J_H, J_L, extension,
           verbose);
  } catch (const RunFailure& f) {
    failure.emplace(f);
  } catch (const std::exception& ex) {
    failure.emplace(__LINE__, format_string("%s\n", ex.what()));
  } catch (...) {
    failure.emplace(__LINE__, "Unknown failure\n");
  }
}

}  // namespace

void run_batch(const std::string& list_file, int engine, const std::string& extension, bool verbose,
               const std::vector<int>& homo_list, const std::vector<int>& lumo_list) {
  const BatchList list = read_batch_list(list_file, homo_list, lumo_list, verbose);
  const int count = static_cast<int>(list.entries.size());
  std::vector<double> J_H(list.entries.size(), 0.0), J_L(list.entries.size(), 0.0);
  std::vector<std::optional<RunFailure>> failures(list.entries.size());
  // Entries after the earliest failure so far are skipped; entries before it
  // still run, so the failure reported is always that of the first failing
  // entry in list order, whatever the number of threads.
  std::atomic<int> first_failure{count};

  // Each entry is handed to the next free thread, in list order, and runs
  // on that thread alone: one calculation per thread fills the cores, and
  // entries of different sizes, or threads that get less of a shared node,
  // do not hold the others up.
#pragma omp parallel for schedule(dynamic, 1)
  for (int k = 0; k < count; ++k) {
    if (k > first_failure.load(std::memory_order_relaxed)) continue;
    const size_t i = static_cast<size_t>(k);
    run_entry(list.entries[i], engine, extension, verbose, &J_H[i], &J_L[i], failures[i]);
    if (failures[i]) {
      int seen = first_failure.load(std::memory_order_relaxed);
      while (k < seen && !first_failure.compare_exchange_weak(seen, k)) {
      }
    }
  }

  for (size_t i = 0; i < failures.size(); ++i) {
    if (!failures[i]) continue;
    RunFailure failure = *failures[i];
    const BatchEntry& e = list.entries[i];
    failure.set_context(format_string("in batch entry %zu (line %d of %s): %s %s %s\n", i + 1,
                                      e.line, list_file.c_str(), e.dimer.c_str(),
                                      e.monomer1.c_str(), e.monomer2.c_str()));
    throw failure;
  }

  write_batch_results(list, J_H, J_L);
}

}  // namespace vv
