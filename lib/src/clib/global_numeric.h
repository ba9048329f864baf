// The matrix class and the small-matrix algebra under the names the
// molecular model and the overlap program use: Matrix and its free
// functions without the namespace (the very same class, not a copy), and
// the Jacobi solver, which already lives in the global namespace.
#pragma once

#include "clib/matrix.h"
#include "clib/tvutil_algebra.h"

using clib::Matrix;
using clib::Matrix_concatenate_cols;
using clib::Matrix_concatenate_rows;
using clib::Matrix_copy;
using clib::Matrix_diag;
using clib::Matrix_Multiply;
using clib::double_tos;
using clib::operator*;
using clib::operator<<;
