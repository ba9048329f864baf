// Every way clib::Matrix and its free functions end the process: exact text,
// stream and exit status, each case run in a child process.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "clib/matrix.h"
#include "run_capture.h"

using clib::Matrix;

namespace {

// One refusal: an action that must end its process, and what it leaves on both output streams.
// Exit status 1 is common to the whole table and so is not stored here.
struct Refusal {
  // Printed with a failed check, because all cases share one loop and its line number would not
  // tell them apart.
  const char* name;
  // Runs inside the child process, so the exit it causes does not end the test program. The
  // lambdas capture nothing and build their own matrices, so no case depends on another.
  std::function<void()> act;
  std::string out;  // expected standard output
  std::string err;  // expected standard error
};

// A 2 x 2 matrix with s shelves, for cases where the depth or the shelf index is what gets
// refused.
Matrix shelves(int s) { return Matrix(2, 2, s); }

// Prefix of the two-index reader's messages. move_row and move_col are expected to fail with it
// too: they have no range message of their own in this table.
const std::string kGet2 = "ERROR: get_elem(int r, int c): ";
// Prefix of the three-index reader's messages. It also appears for getRow(0) and getCol(0): an
// index that is too large gets a message of getRow or getCol itself, while zero is reported by the
// element read.
const std::string kGet3 = "ERROR: get_elem(int r, int c, int s): ";
// The setters name themselves at the end of the message, so these two are suffixes where the
// getters' texts are prefixes.
const std::string kSet2 = " in set_elem(double val, int r, int c)\n";
// The shelf messages joined to this suffix begin with "ERROR s", without a colon, and a column
// that is too large is also reported against "rows". The table holds these texts byte for byte, so
// rewording a message in the class means changing it here.
const std::string kSet3 = " in set_elem(double val, int r, int c, int s)\n";

// Several cases pass more than one bad argument to pin the order of the checks. Matrix(-2, -2, -2)
// must complain about rows, get_elem(0, 9) about the row before the column, and set_elem(1.0, 3,
// 0) likewise. Most messages go to standard output; the negative int constructor, matchRow,
// matchCol and the concatenations use standard error, so swapping the last two fields of an entry
// makes it fail.
std::vector<Refusal> refusals() {
  return {
      {"int constructor negative", [] { Matrix m(-1); }, "",
       "ERROR: rows of matrix must be >= 0,\n       you have r -1\n"},
      {"zero rows", [] { Matrix m(0, 1); }, "ERROR: negative number of rows submitted to Matrix\n", ""},
      {"zero cols", [] { Matrix m(1, 0, 1); }, "ERROR: negative number of cols submitted to Matrix\n", ""},
      {"zero shelves", [] { Matrix m(1, 1, 0); }, "ERROR: negative number of shelves submitted to Matrix\n", ""},
      {"rows before cols", [] { Matrix m(-2, -2, -2); }, "ERROR: negative number of rows submitted to Matrix\n", ""},

      {"get 1 low", [] { Matrix(2, 2).get_elem(0); }, "ERROR: get_elem(int r): 0 or negative row submitted\n", ""},
      {"get 1 high", [] { Matrix(2, 2).get_elem(3); },
       "ERROR: get_elem(int r): row value larger than the scope of the Matrix\n", ""},
      {"get 2 row low first", [] { Matrix(2, 2).get_elem(0, 9); }, kGet2 + "0 or negative row submitted\n", ""},
      {"get 2 row high", [] { Matrix(2, 2).get_elem(3, 1); },
       kGet2 + "row value larger than the scope of the Matrix\n", ""},
      {"get 2 col low", [] { Matrix(2, 2).get_elem(1, 0); }, kGet2 + "0 or negative col submitted\n", ""},
      {"get 2 col high", [] { Matrix(2, 2).get_elem(1, 3); },
       kGet2 + "col value larger than the scope of the Matrix\n", ""},
      {"get 3 row high before col", [] { shelves(2).get_elem(3, 0, 0); },
       kGet3 + "row value larger than the scope of the Matrix\n", ""},
      {"get 3 col high", [] { shelves(2).get_elem(1, 3, 1); },
       kGet3 + "col value larger than the scope of the Matrix\n", ""},
      {"get 3 shelf low", [] { shelves(2).get_elem(1, 1, 0); }, kGet3 + "0 or negative shelf submitted\n", ""},
      {"get 3 shelf high", [] { shelves(2).get_elem(1, 1, 3); },
       kGet3 + "shelf value larger than the scope of the Matrix\n", ""},

      {"set 1 high", [] { Matrix(2, 2).set_elem(1.0, 3); },
       "ERROR: r value is greater than rows in set_elem(double val, int r)\n", ""},
      {"set 1 low", [] { Matrix(2, 2).set_elem(1.0, 0); },
       "ERROR: r value is less than or equal to 0 in set_elem(double val, int r)\n", ""},
      {"set 2 row high before col", [] { Matrix(2, 2).set_elem(1.0, 3, 0); },
       "ERROR: r value is greater than rows" + kSet2, ""},
      {"set 2 row low", [] { Matrix(2, 2).set_elem(1.0, 0, 1); },
       "ERROR: r value is less than or equal to 0" + kSet2, ""},
      {"set 2 col high", [] { Matrix(2, 2).set_elem(1.0, 1, 3); }, "ERROR: c value is greater than rows" + kSet2,
       ""},
      {"set 2 col low", [] { Matrix(2, 2).set_elem(1.0, 1, 0); },
       "ERROR: c value is less than or equal to 0" + kSet2, ""},
      {"set 3 col low", [] { shelves(2).set_elem(1.0, 1, 0, 1); },
       "ERROR: c value is less than or equal to 0" + kSet3, ""},
      {"set 3 shelf high", [] { shelves(2).set_elem(1.0, 1, 1, 3); }, "ERROR s value is greater than rows" + kSet3,
       ""},
      {"set 3 shelf low", [] { shelves(2).set_elem(1.0, 1, 1, 0); },
       "ERROR s value is less than or equal to 0" + kSet3, ""},

      {"resize rows", [] { Matrix(2, 2).resize(0, 0); }, "ERROR: must resize row to a value of 1 or greater\n", ""},
      {"resize cols", [] { Matrix(2, 2).resize(1, 0); }, "ERROR: must resize column to a value of 1 or greater\n",
       ""},
      {"unfilled resize rows", [] { Matrix(2, 2).resize_uninitialised(0, 3); },
       "ERROR: must resize row to a value of 1 or greater\n", ""},
      {"unfilled resize cols", [] { Matrix(2, 2).resize_uninitialised(2, -1); },
       "ERROR: must resize column to a value of 1 or greater\n", ""},
      {"assign from no rows",
       [] {
         Matrix m(2, 2);
         // Matrix(0) has no rows, and the assignment is refused with the text resize uses for a
         // row count below 1. An empty matrix can thus be assigned to but not assigned from.
         m = Matrix(0);
       },
       "ERROR: must resize row to a value of 1 or greater\n", ""},
      {"set_rows negative", [] { Matrix(2, 2).set_rows(-1); }, "ERROR: negative number submitted to set_rows\n", ""},
      {"set_cols negative", [] { Matrix(2, 2).set_cols(-1); }, "ERROR: negative number submitted to set_cols\n", ""},
      {"set_shel negative", [] { Matrix(2, 2).set_shel(-1); }, "ERROR: negative number submitted to set_shel\n", ""},

      {"getRow beyond", [] { Matrix(3, 2).getRow(4); },
       "ERROR: Matrix_getRow cannot return R 4       because mat has only 3 rows\n.", ""},
      {"getRow zero", [] { Matrix(3, 2).getRow(0); }, kGet3 + "0 or negative row submitted\n", ""},
      {"getCol beyond", [] { Matrix(3, 2).getCol(3); },
       "ERROR: Matrix_getCol cannot return C 3       because mat has only 2 cols\n.", ""},
      {"getCol zero", [] { Matrix(3, 2).getCol(0); }, kGet3 + "0 or negative col submitted\n", ""},
      {"move_row outside", [] { Matrix(3, 2).move_row(1, 4); }, kGet2 + "row value larger than the scope of the Matrix\n",
       ""},
      {"move_col from outside", [] { Matrix(3, 2).move_col(3, 1); },
       kGet2 + "col value larger than the scope of the Matrix\n", ""},
      {"invert 3d", [] { shelves(2).invert(); }, "ERROR Matrix_Invert only allowed for 1d and 2d arrays not 3d\n",
       ""},
      {"matchRow 3d", [] { Matrix(2, 2).matchRow(shelves(2), 1); }, "", "ERROR shel should be 1\n"},
      {"matchCol 3d", [] { shelves(3).matchCol(Matrix(2, 2), 1); }, "", "ERROR: shel should be 1\n"},

      {"product 3d", [] { Matrix p = shelves(2) * Matrix(2, 2); },
       "ERROR: Matrix_Multiply only allowed for 2d nxm matrix not 3d nxmxl\n", ""},
      {"product sizes", [] { Matrix p = Matrix(2, 3) * Matrix(2, 3); },
       "ERROR: Matrix_Multiply only allowed for nxm by lxn matrices\n"
       "       second matrix must have same number of colums as first\n"
       "       matrix has number of rows\n",
       ""},
      // A size mismatch used to yield a 1 x 1 matrix of 0.0 and go on.
      {"concatenate rows cols", [] { clib::Matrix_concatenate_rows(Matrix(2, 3), Matrix(2, 4)); }, "",
       "ERROR: concatenate the rows mat1 and mat2 must have the same number of cols!\n"},
      {"concatenate rows shelves", [] { clib::Matrix_concatenate_rows(Matrix(2, 3, 1), Matrix(2, 3, 2)); }, "",
       "ERROR: concatenate the rows mat1 and mat2 must have the same number of shelves!\n"},
      {"concatenate cols rows", [] { clib::Matrix_concatenate_cols(Matrix(2, 3), Matrix(3, 3)); }, "",
       "ERROR: concatenate the cols mat1 and mat2 must have the same number of rows!\n"},
      {"concatenate cols shelves", [] { clib::Matrix_concatenate_cols(Matrix(2, 3, 2), Matrix(2, 3, 1)); }, "",
       "ERROR: concatenate the rows mat1 and mat2 must have the same number of shelves!\n"},
  };
}

}  // namespace

// Walks the whole table with EXPECT rather than ASSERT, so one wrong message does not hide the
// results of the cases after it.
TEST(MatrixRefusals, EachEndsWithItsMessageAndStatusOne) {
  for (const Refusal& r : refusals()) {
    // The child is what makes a loop possible: in this process the first refusal would end the
    // run.
    auto res = tavro_test::run_in_child(r.act);
    EXPECT_TRUE(res.exited) << r.name;
    EXPECT_EQ(res.status, 1) << r.name;
    // Both streams are compared in full. An empty expected string is therefore a check too: the
    // case must write nothing there, and a message sent to the wrong stream fails twice.
    EXPECT_EQ(res.out, r.out) << r.name;
    EXPECT_EQ(res.err, r.err) << r.name;
  }
}

