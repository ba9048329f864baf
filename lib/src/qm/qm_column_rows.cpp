#include "qm/qm_column_rows.h"

#include <algorithm>
#include <atomic>
#include <functional>

#include "clib/real_words.h"
#include "qm/qm_parallel_parts.h"
#include "qm/qm_text_lines.h"

namespace qm::detail {

namespace {

// Rows per thread below which a batch is converted on one thread.
constexpr std::size_t kRowsPerPart = 1024;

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
  columns_.clear();
  current_ = nullptr;
  pending_->clear();
  listed_.assign(matrix != nullptr ? static_cast<std::size_t>(n) : 0, 0);
  unwritten_zeroed_ = matrix == nullptr;
  in_file_order_ = false;
}

void ColumnRows::new_group(const std::vector<int>& columns) {
  columns_ = columns;
  current_ = nullptr;
  if (matrix_ == nullptr) return;
  // A place written by two queued rows must end with the later one's value,
  // as on one thread.
  for (const int c : columns)
    if (listed_[static_cast<std::size_t>(c - 1)] && !pending_->empty()) in_file_order_ = true;
  // Before any row of this group is queued, so that no row's value is lost.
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

void ColumnRows::add(std::string_view text, int line, int row, bool row_checked) {
  if (current_ == nullptr) {
    groups_.push_back(columns_);
    current_ = &groups_.back();
  }
  pending_->push_back(Pending{text, line, row, row_checked, current_});
}

bool ColumnRows::convert_well_formed(const Lines& lines, const std::vector<Span>& spans, char marker) {
  // Row k of all spans is row k - starts[s] of the span s it falls in.
  std::vector<std::size_t> starts(spans.size() + 1, 0);
  for (std::size_t s = 0; s < spans.size(); ++s) starts[s + 1] = starts[s] + spans[s].count;
  const std::size_t count = starts.back();
  std::atomic<bool> failed{false};
  split_work(count, work_parts(count, kRowsPerPart), [&](int, std::size_t begin, std::size_t end) {
    std::size_t s = static_cast<std::size_t>(std::upper_bound(starts.begin(), starts.end(), begin) - starts.begin()) - 1;
    std::string fault;
    for (std::size_t k = begin; k < end; ++k) {
      while (k >= starts[s + 1]) ++s;
      const Span& span = spans[s];
      const std::size_t i = k - starts[s];
      const std::string_view text = lines[span.first + i];
      if (text.find(marker) == std::string_view::npos ||
          !convert_row(trimmed(text), span.first_row + static_cast<int>(i), false, *span.columns, &fault)) {
        failed.store(true, std::memory_order_relaxed);
        return;
      }
      // Another part's fault makes the rest of the work useless.
      if ((k & 255) == 0 && failed.load(std::memory_order_relaxed)) return;
    }
  });
  return !failed.load();
}

bool ColumnRows::convert(int* fault_line, std::string* fault) {
  if (pending_->empty()) return true;
  struct Fault {
    int line = 0;
    std::string what;
  };
  const std::size_t count = pending_->size();
  const int parts = in_file_order_ ? 1 : work_parts(count, kRowsPerPart);
  in_file_order_ = false;
  std::vector<Fault> faults(static_cast<std::size_t>(parts));
  split_work(count, parts, [&](int part, std::size_t begin, std::size_t end) {
    Fault& f = faults[static_cast<std::size_t>(part)];
    for (std::size_t i = begin; i < end; ++i) {
      const Pending& r = (*pending_)[i];
      if (!convert_row(r.text, r.row, r.row_checked, *r.columns, &f.what)) {
        f.line = (*pending_)[i].line;
        return;
      }
    }
  });
  pending_->clear();
  for (Fault& f : faults) {
    if (f.what.empty()) continue;
    *fault_line = f.line;
    *fault = std::move(f.what);
    return false;
  }
  return true;
}

// The row number, then one value per column of the group (in a lower
// triangle, per column up to the diagonal at least), every D read as e.
// Runs on any thread: it touches nothing but its places in the matrix.
bool ColumnRows::convert_row(std::string_view text, int row, bool row_checked, const std::vector<int>& columns,
                             std::string* fault) const {
  WordScanner first(text);
  std::string_view word;
  if (!first.next(&word)) return expected(fault, "an AO number and its coefficients");
  if (!row_checked) {
    int number = 0;
    if (!clib::leading_int(word, &number)) return expected(fault, "an AO number", word);
    if (number != row) {
      *fault = "AO number " + std::to_string(number) + " where AO " + std::to_string(row) + " belongs";
      return false;
    }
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
