/*
 * Swaps chosen MO columns of one state, following two lists of orbital pairs in the input, alpha
 * first and then beta. `altmos` reads both counts and hands each non-empty list to
 * `exchange_block`, which checks the whole list before it touches the matrix. The position of the
 * input unit is shared state, so reads and skips must follow the record order exactly.
 */
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "recio/format.h"
#include "recio/recio.h"
#include "twostate/bldsoc.h"
#include "twostate/units.h"
#include "vantor/fileio.h"
#include "vantor/records.h"
#include "vantor/report.h"
#include "vantor/text_words.h"

namespace twostate {
namespace {

// Ends the run on any status but Ok, so callers use the values without a check of their own.
void read_ints(std::initializer_list<recio::Item> items) {
  const recio::Iostat st = recio::try_read_free(vantor::kInputUnit, items, vantor::kRecordLength);
  if (st != recio::Iostat::Ok) recio::error_stop_last();
}

void skip_record() {
  std::string rec;
  recio::read_line(vantor::kInputUnit, rec);
}

// `set` names the state and spin ("FIRST STATE ALPHA") in the report and in a refusal.
void exchange_block(MoMatrix& c, int npairs, const std::string& set, int n) {
  // Grown as the pairs are read: a stated count alone sizes nothing that the
  // file does not hold.
  std::vector<std::pair<int, int>> pairs;
  vantor::report("");
  vantor::report_free(recio::fit(set + " MOs ALTERED:", 80));
  // The range check in this loop is what lets the swap loop below fetch columns without testing
  // the indices again.
  for (int k = 0; k < npairs; ++k) {
    int i = 0, j = 0;
    read_ints({i, j});
    vantor::report(recio::Line().x(1).i(i, 5).x(2).i(j, 5).str());
    if (i < 1 || i > n || j < 1 || j > n)
      vantor::fail_free(recio::Line()
                            .a("ALTMOS: ")
                            .a(vantor::kInputFile)
                            .a(", LINE ")
                            .i(recio::records_passed(vantor::kInputUnit), 0)
                            .a(": ")
                            .a(set)
                            .a(" MO PAIR ")
                            .i(i, 0)
                            .a(" ")
                            .i(j, 0)
                            .a(" OUTSIDE 1..")
                            .i(n, 0)
                            .str());
    try {
      pairs.emplace_back(i, j);
    } catch (const std::bad_alloc&) {
      vantor::fail_free("ALTMOS: ALLOCATION FAILED");
    }
  }
  // Swaps act in file order on the columns as they then stand: (1,2) followed by (2,3) turns A, B,
  // C into B, C, A. Listing a pair twice restores both columns.
  for (const auto& [i, j] : pairs) {
    double* a = c.column(i);
    double* b = c.column(j);
    for (int mu = 0; mu < n; ++mu) std::swap(a[mu], b[mu]);
  }
}

}  // namespace

void altmos(MoMatrix& ca, MoMatrix& cb, std::string_view state, int n) {
  // Without the flag nothing is read, so the input unit keeps its position.
  if (!vantor::lmolecule.lalt) return;
  int na = 0, nb = 0;
  read_ints({na, nb});
  if (na < 0 || nb < 0)
    vantor::fail_free(recio::Line()
                          .a("ALTMOS: ")
                          .a(vantor::kInputFile)
                          .a(", LINE ")
                          .i(recio::records_passed(vantor::kInputUnit), 0)
                          .a(": NEGATIVE NUMBER OF MO PAIRS")
                          .str());
  const std::string s(word(state));
  if (na != 0) exchange_block(ca, na, s + " STATE ALPHA", n);
  // This skip happens even when na is 0, while the one below depends on nb. With na = 0 and nb = 1
  // the order is counts, skipped record, one pair, skipped record.
  skip_record();
  if (nb != 0) {
    exchange_block(cb, nb, s + " STATE BETA", n);
    skip_record();
  }
}

}  // namespace twostate
