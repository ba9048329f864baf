// Rows of a matrix printed in groups of columns: an index line of column
// numbers, then rows "r v v v ..." holding one value per column of the
// group. Once a group's columns are known its rows are independent, so a
// reader names the lines that hold each group's rows and has the rows of
// the whole block converted together, on several threads when there are
// many; each value is read as every other value of the readers
// (clib/real_words.h) and written straight to its place.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace qm::detail {

class Lines;

class ColumnRows {
 public:
  // The rows go into the row-major n x n `matrix` (null: the values are
  // not wanted, only the rows' numbers checked), columns and rows numbered
  // from 1. In a lower triangle a row holds the values of the group's
  // columns up to the diagonal at least; otherwise one per column. `block`
  // names the block in messages.
  void begin(double* matrix, int n, const char* block, bool lower_triangle);

  // The columns of the next group; rows added after this take them.
  void new_group(const std::vector<int>& columns);

  // Lines [first, first + count) of the file (numbered from 0) hold rows
  // first_row, first_row + 1, ... of the current group, each starting with
  // its number. Rows are added in file order.
  void add(std::size_t first, std::size_t count, int first_row);

  // Converts the rows added, of the file's `lines`, and forgets them. False
  // when one lacks the layout of its group, with the first such row in file
  // order: its line number and the reason. With a `marker`, a row that
  // does not hold it fails too (the reason then left empty): rows taken on
  // the guess that the block is well formed, which a walk of the block
  // reads again to name the fault.
  bool convert(const Lines& lines, char marker, int* fault_line, std::string* fault);

  // The matrix comes uninitialised: once the last rows are converted, this
  // zeroes what no row wrote (in a lower triangle, what the upper one is
  // mirrored from), which is nothing when the groups list every column once
  // in increasing order, as a well-formed file does.
  void zero_unwritten();

 private:
  // Rows of one group on consecutive lines.
  struct Run {
    std::size_t first;
    std::size_t count;
    int first_row;
    const std::vector<int>* columns;
  };

  bool convert_row(std::string_view text, int row, const std::vector<int>& columns, std::string* fault) const;
  void zero_unlisted_columns();

  double* matrix_ = nullptr;
  int n_ = 0;
  const char* block_ = "";
  bool triangle_ = false;
  // The column lists of the groups so far (a deque: runs keep pointers to
  // them) and the runs of rows not yet converted.
  std::deque<std::vector<int>> groups_;
  std::vector<Run> rows_;
  // Columns some group listed. A lower triangle's rows write all of their
  // group's columns only when these increase: after the first group that
  // does not, the columns no group listed are zeroed there and then.
  std::vector<char> listed_;
  bool unwritten_zeroed_ = false;
  // The rows added hold two groups that list a column both: converted on
  // one thread, in file order, so that the later value stands.
  bool in_file_order_ = false;
};

}  // namespace qm::detail
