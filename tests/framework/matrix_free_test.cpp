/*
 * Checks that MatrixFreeOperator builds the full matrix and the diagonal from nothing but get_row
 * and the size given to set_size. StoredRows serves the rows of a known matrix and logs each
 * request, so the tests can compare the values as well as the order of access, and it can cut one
 * row short to provoke the length check.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "framework/matrix_free_operator.h"

namespace {

// Serves the rows of a stored matrix and records which rows were asked for.
class StoredRows : public tools::MatrixFreeOperator {
 public:
  // The default of -1 equals no row index, so each row then keeps its full length.
  explicit StoredRows(const Eigen::MatrixXd& m, int short_row = -1) : _m(m), _short_row(short_row) {
    set_size(static_cast<int>(m.rows()));
  }
  Eigen::RowVectorXd get_row(int index) const override {
    requested.push_back(index);
    if (index == _short_row) return _m.row(index).head(_m.cols() - 1);
    return _m.row(index);
  }
  // Mutable because get_row is const and still has to log.
  mutable std::vector<int> requested;

 private:
  Eigen::MatrixXd _m;
  int _short_row;
};

TEST(MatrixFreeOperator, AssemblesTheMatrixAndItsDiagonalRowByRow) {
  Eigen::MatrixXd a = Eigen::MatrixXd::Random(6, 6);
  const Eigen::MatrixXd symmetric = a + a.transpose();
  StoredRows op(symmetric);
  EXPECT_EQ(op.size(), 6);

  // Exact comparison is possible because the elements are copied, not computed.
  EXPECT_EQ(op.get_full_matrix(), symmetric);
  EXPECT_EQ(op.requested, (std::vector<int>{0, 1, 2, 3, 4, 5}));

  op.requested.clear();
  const Eigen::VectorXd diag = op.diagonal();
  EXPECT_EQ(diag, symmetric.diagonal());
  EXPECT_EQ(op.requested, (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST(MatrixFreeOperator, EmptyOperatorAsksForNoRow) {
  StoredRows op(Eigen::MatrixXd(0, 0));
  EXPECT_EQ(op.diagonal().size(), 0);
  EXPECT_EQ(op.get_full_matrix().size(), 0);
  EXPECT_TRUE(op.requested.empty());

  struct Unsized : tools::MatrixFreeOperator {
    Eigen::RowVectorXd get_row(int) const override { return Eigen::RowVectorXd::Zero(3); }
  } unsized;
  EXPECT_EQ(unsized.size(), 0);  // a defined start value
}

TEST(MatrixFreeOperator, RowOfWrongLengthIsRefused) {
  const Eigen::MatrixXd m = Eigen::MatrixXd::Identity(4, 4);
  StoredRows op(m, 2);
  EXPECT_THROW(op.get_full_matrix(), std::runtime_error);
  EXPECT_THROW(op.diagonal(), std::runtime_error);

  StoredRows longer(m);
  // Size and matrix now disagree, so row 0 is already one element too long and the message names
  // it.
  longer.set_size(3);  // rows of 4 for an operator of 3
  try {
    longer.diagonal();
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "matrix-free operator: row 0 has 4 elements, expected 3");
  }
  EXPECT_THROW(longer.set_size(-1), std::invalid_argument);
}

}  // namespace
