#include <algorithm>
#include <vector>

#include "recio/format.h"
#include "twostate/biorthogonal.h"
#include "twostate/lapack.h"
#include "vantor/report.h"

namespace twostate {
namespace {

double sign_product = 1.0;

// Columns 1..k of c replaced by c(:, 1..k) t, t being k x k (op(t) = t or
// its transpose) with leading dimension n.
void transform_block(MoMatrix& c, const MoMatrix& t, const char* op, int k, int n) {
  MoMatrix r = make_matrix(n, "ORTSVDLAP");
  const double one = 1.0, zero = 0.0;
  dgemm_("N", op, &n, &k, &k, &one, c.data(), &n, t.data(), &n, &zero, r.data(), &n);
  std::copy(r.data(), r.data() + std::size_t(n) * k, c.data());
}

}  // namespace

double determinant_sign() { return sign_product; }
void reset_determinant_sign() { sign_product = 1.0; }

double block_determinant_sign(const double* a, int lda, int m) {
  if (m < 1) return 1.0;
  std::vector<double> lu(std::size_t(m) * m);
  for (int j = 0; j < m; ++j)
    for (int i = 0; i < m; ++i) lu[i + std::size_t(j) * m] = a[i + std::size_t(j) * lda];
  std::vector<int> piv(std::size_t(m), 0);
  int info = 0;
  dgetrf_(&m, &m, lu.data(), &m, piv.data(), &info);
  if (info > 0) return 0.0;
  double s = 1.0;
  for (int i = 0; i < m; ++i) {
    if (lu[i + std::size_t(i) * m] < 0) s = -s;
    if (piv[std::size_t(i)] != i + 1) s = -s;
  }
  return s;
}

void ortsvdlap(MoMatrix& ca, MoMatrix& cb, const MoMatrix& o, int na, int nb, int n) {
  if (nb < 1) {
    // One state has no occupied orbital of this spin: no overlap block to
    // decompose (dgesvd would get no workspace).
    vantor::report("");
    vantor::report(" ORTSVDLAP: NO OCCUPIED ORBITALS OF THIS SPIN IN ONE STATE, NO SVD");
    return;
  }
  MoMatrix u = make_matrix(n, "ORTSVDLAP");
  MoMatrix vt = make_matrix(n, "ORTSVDLAP");
  MoMatrix a = o;
  const int mn = std::min(na, nb), mx = std::max(na, nb);
  std::vector<double> s = make_vector(mn + 1, "ORTSVDLAP");
  const int lwork = 5 * std::max(3 * mn + mx, 5 * mn);
  std::vector<double> work = make_vector(lwork, "ORTSVDLAP");
  int info = 0;
  dgesvd_("A", "A", &na, &nb, a.data(), &n, s.data(), u.data(), &n, vt.data(), &n, work.data(), &lwork, &info);

  vantor::report("");
  if (info == 0) {
    vantor::report(recio::Line().a(" ORTSVDLAP: DGESVD SUCCESSFULL EXIT:").i(info, 5).str());
  } else {
    // Vectors from a failed decomposition are no corresponding orbitals:
    // every coupling computed from them would be meaningless.
    const std::string line =
        info < 0 ? recio::Line().a(" ORTSVDLAP: IN DGESVD THE ").i(info, 5).a("-th ARGUMENT HAS AN ILLEGAL VALUE").str()
                 : recio::Line().a(" ORTSVDLAP:").i(info, 5).a("DGESVD DID NOT CONVERGE").str();
    vantor::fail(line);
  }

  transform_block(ca, u, "N", na, n);
  transform_block(cb, vt, "T", nb, n);
  sign_product *= block_determinant_sign(u.data(), n, na) * block_determinant_sign(vt.data(), n, nb);
}

}  // namespace twostate
