#include "qm/qm_column_rows.h"

#include <algorithm>
#include <atomic>
#include <functional>

#include "clib/real_words.h"
#include "qm/qm_parallel_parts.h"
#include "qm/qm_text_lines.h"

namespace qm::detail {

namespace {

// Rows per thread below which a block is converted on one thread.
constexpr std::size_t kRowsPerPart = 1024;
// How many rows ahead their places are fetched.
constexpr std::size_t kRowsAhead = 8;

constexpr std::size_t kNoLine = static_cast<std::size_t>(-1);

// "expected <what>, found "<word>"", the word as converted (D as e).
bool expected(std::string* fault, const char* what, std::string_view found = {}) {
  *fault = std::string("expected ") + what;
  if (found.data() != nullptr) *fault += ", found \"" + with_e_exponents(std::string(found)) + "\"";
  return false;
}

}  // namespace

void ColumnRows::begin(double* matrix, int n, const char* block, bool lower_triangle) {
  matrix_ = matrix;
  n_ = n;
  block_ = block;
  triangle_ = lower_triangle;
  groups_.clear();
  rows_.clear();
  listed_.assign(matrix != nullptr ? static_cast<std::size_t>(n) : 0, 0);
  unwritten_zeroed_ = matrix == nullptr;
  in_file_order_ = false;
}

void ColumnRows::new_group(const std::vector<int>& columns) {
  groups_.push_back(columns);
  if (matrix_ == nullptr) return;
  // A place written by two rows must end with the later one's value, as on
  // one thread.
  for (const int c : columns)
    if (listed_[static_cast<std::size_t>(c - 1)] && !rows_.empty()) in_file_order_ = true;
  // Before any row of this group is added, so that no row's value is lost.
  if (!unwritten_zeroed_ && triangle_ && !std::is_sorted(columns.begin(), columns.end(), std::less_equal<int>()))
    zero_unlisted_columns();
  for (const int c : columns) listed_[static_cast<std::size_t>(c - 1)] = 1;
}

void ColumnRows::zero_unwritten() {
  if (!unwritten_zeroed_) zero_unlisted_columns();
}

// Rows of earlier groups write only their own columns' places of a lower
// triangle, so zeroing the other columns whole loses nothing kept.
void ColumnRows::zero_unlisted_columns() {
  const std::size_t n = static_cast<std::size_t>(n_);
  for (std::size_t c = 0; c < listed_.size(); ++c)
    if (!listed_[c])
      for (std::size_t r = 0; r < n; ++r) matrix_[r * n + c] = 0.0;
  unwritten_zeroed_ = true;
}

void ColumnRows::add(std::size_t first, std::size_t count, int first_row) {
  if (count == 0) return;
  const std::vector<int>* columns = &groups_.back();
  if (!rows_.empty()) {
    Run& last = rows_.back();
    if (last.columns == columns && last.first + last.count == first &&
        last.first_row + static_cast<int>(last.count) == first_row) {
      last.count += count;
      return;
    }
  }
  rows_.push_back(Run{first, count, first_row, columns});
}

bool ColumnRows::convert(const Lines& lines, char marker, int* fault_line, std::string* fault) {
  if (rows_.empty()) return true;
  // Row k of the block is row k - starts[r] of the run r it falls in.
  std::vector<std::size_t> starts(rows_.size() + 1, 0);
  for (std::size_t r = 0; r < rows_.size(); ++r) starts[r + 1] = starts[r] + rows_[r].count;
  const std::size_t count = starts.back();
  const int parts = in_file_order_ ? 1 : work_parts(count, kRowsPerPart);
  struct Fault {
    std::size_t line = kNoLine;
    std::string what;
  };
  std::vector<Fault> faults(static_cast<std::size_t>(parts));
  std::atomic<int> first_failed{parts};
  split_work(count, parts, [&](int part, std::size_t begin, std::size_t end) {
    std::size_t r = static_cast<std::size_t>(std::upper_bound(starts.begin(), starts.end(), begin) - starts.begin()) - 1;
    Fault& f = faults[static_cast<std::size_t>(part)];
    for (std::size_t k = begin; k < end; ++k) {
      while (k >= starts[r + 1]) ++r;
      const Run& run = rows_[r];
      const std::size_t i = k - starts[r];
      const std::string_view text = lines[run.first + i];
      // Row after row, the places written lie a matrix row apart, a stride
      // no hardware prefetcher follows: fetched ahead, they take 6-8% off a
      // dimer's parse at n = 1000-3000.
      const std::size_t ahead = static_cast<std::size_t>(run.first_row - 1) + i + kRowsAhead;
      if (matrix_ != nullptr && i + kRowsAhead < run.count && ahead < static_cast<std::size_t>(n_) &&
          !run.columns->empty()) {
        const double* place = matrix_ + ahead * static_cast<std::size_t>(n_) + ((*run.columns)[0] - 1);
        __builtin_prefetch(place, 1);
        __builtin_prefetch(place + 4, 1);
      }
      if ((marker != 0 && text.find(marker) == std::string_view::npos) ||
          !convert_row(trimmed(text), run.first_row + static_cast<int>(i), *run.columns, &f.what)) {
        f.line = run.first + i;
        for (int seen = first_failed.load(); part < seen && !first_failed.compare_exchange_weak(seen, part);) {
        }
        return;
      }
      // A fault in an earlier part makes the rest of this one's work useless.
      if ((k & 255) == 0 && first_failed.load(std::memory_order_relaxed) < part) return;
    }
  });
  rows_.clear();
  in_file_order_ = false;
  for (Fault& f : faults) {
    if (f.line == kNoLine) continue;
    *fault_line = static_cast<int>(f.line + 1);
    *fault = std::move(f.what);
    return false;
  }
  return true;
}

// The row number, then one value per column of the group (in a lower
// triangle, per column up to the diagonal at least), every D read as e.
// Runs on any thread: it touches nothing but its places in the matrix.
bool ColumnRows::convert_row(std::string_view text, int row, const std::vector<int>& columns,
                             std::string* fault) const {
  WordScanner first(text);
  std::string_view word;
  if (!first.next(&word)) return expected(fault, "an AO number and its coefficients");
  int number = 0;
  if (!clib::leading_int(word, &number)) return expected(fault, "an AO number", word);
  if (number != row) {
    *fault = "AO number " + std::to_string(number) + " where AO " + std::to_string(row) + " belongs";
    return false;
  }
  if (matrix_ == nullptr) return true;
  const std::size_t least =
      triangle_ ? static_cast<std::size_t>(std::count_if(columns.begin(), columns.end(), [&](int c) { return c <= row; }))
                : columns.size();
  double* out = matrix_ + static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(n_);
  const char* rest = word.data() + word.size();
  clib::RealWords values(std::string_view(rest, static_cast<std::size_t>(text.data() + text.size() - rest)), true);
  double v = 0.0;
  for (std::size_t k = 0;; ++k) {
    const int got = values.next(&v, &word);
    if (got == 0) {
      if (k >= least) return true;
      *fault = std::to_string(k) + " values where the " + block_ + " needs " + std::to_string(least);
      return false;
    }
    if (k == columns.size()) {
      *fault = std::string("more values than columns in the ") + block_ + " (" + std::to_string(columns.size()) +
               " columns)";
      return false;
    }
    if (got < 0) return expected(fault, triangle_ ? "an overlap value" : "a coefficient", word);
    out[columns[k] - 1] = v;
  }
}

}  // namespace qm::detail
