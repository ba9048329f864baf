// Rows of a matrix printed in groups of columns: an index line of column
// numbers, then rows "r v v v ..." holding one value per column of the
// group. Once a group's columns are known its rows are independent, so a
// reader queues the rows while they lie in its buffer and has them
// converted together, on several threads when there are many; each value is
// read as every other value of the readers (clib/real_words.h) and written
// straight to its place.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "qm/qm_spare_vectors.h"

namespace qm::detail {

class Lines;

class ColumnRows {
 public:
  // The rows go into the row-major n x n `matrix` (null: the values are
  // not wanted), columns and rows numbered from 1. In a lower triangle a row
  // holds the values of the group's columns up to the diagonal at least;
  // otherwise one per column. `block` names the block in messages.
  void begin(double* matrix, int n, const char* block, bool lower_triangle);

  // The columns of the next group; rows queued after this take them.
  void new_group(const std::vector<int>& columns);

  // The matrix comes uninitialised: once the last rows are converted, this
  // zeroes what no row wrote (in a lower triangle, what the upper one is
  // mirrored from), which is nothing when the groups list every column once
  // in increasing order, as a well-formed file does.
  void zero_unwritten();

  // Queues a trimmed row whose first word must be the row number `row`
  // (already read when `row_checked`), from line `line` of the file. The
  // text must stay where it is until the next convert().
  void add(std::string_view text, int line, int row, bool row_checked);

  bool empty() const { return pending_->empty(); }
  void reserve(std::size_t rows) { pending_->reserve(rows); }

  // Converts the queued rows. False when one lacks the layout of its group,
  // with the first such row in file order: its line and the reason.
  bool convert(int* fault_line, std::string* fault);

  // Forgets the queued rows.
  void clear() {
    pending_->clear();
    in_file_order_ = false;
  }

  // Rows of one group that lie together in a reader's buffer: lines
  // [first, first + count) of it, holding rows first_row, first_row + 1, ...
  // in the group's `columns`.
  struct Span {
    std::size_t first;
    std::size_t count;
    int first_row;
    const std::vector<int>* columns;
  };

  // Converts the rows of `spans` straight into the matrix, on several
  // threads when there are many (no two spans may list a column both), on
  // the guess that each is well formed: it
  // holds `marker`, starts with its row number, and has the values its
  // group needs. False as soon as one is not; its places and those of the
  // rows after it are then undefined, and the caller reads the rows again
  // one by one, which finds the fault and names it. Values not wanted are
  // not converted, only the rows' form checked. Rows queued by add() are
  // not touched.
  bool convert_well_formed(const Lines& lines, const std::vector<Span>& spans, char marker);

 private:
  struct Pending {
    std::string_view text;
    int line;
    int row;
    bool row_checked;
    const std::vector<int>* columns;
  };

  bool convert_row(std::string_view text, int row, bool row_checked, const std::vector<int>& columns,
                   std::string* fault) const;

  double* matrix_ = nullptr;
  int n_ = 0;
  const char* block_ = "";
  bool triangle_ = false;
  // The column lists of the groups so far (a deque: rows keep pointers to
  // them), the one new rows take (copied in when its first row comes), and
  // the rows not yet converted.
  std::deque<std::vector<int>> groups_;
  std::vector<int> columns_;
  const std::vector<int>* current_ = nullptr;
  SpareVector<Pending> pending_;
  // Columns some group listed. A lower triangle's rows write all of their
  // group's columns only when these increase: after the first group that
  // does not, the columns no group listed are zeroed there and then.
  std::vector<char> listed_;
  bool unwritten_zeroed_ = false;
  // The queued rows hold two groups that list a column both: converted on
  // one thread, in file order.
  bool in_file_order_ = false;

  void zero_unlisted_columns();
};

}  // namespace qm::detail
