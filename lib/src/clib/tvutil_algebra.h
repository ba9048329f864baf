// Small linear algebra of the utility source: the Jacobi eigen-solver for
// symmetric matrices of order up to 3 with its eigenvalue sort, 3 x 3 and
// 3-vector operations, and the product of two n x n matrices held as tables
// of row pointers. Global namespace, as the programs call them.
//
// A 3 x 3 matrix is double[3][3], addressed [row][column] from 0; a 3-vector
// is double[3]. Eigenvectors are returned as columns: column j of v belongs
// to eigenvalue d[j]. None of these keeps state between calls.
#pragma once

// Cyclic Jacobi method with threshold on the leading n x n block (n <= 3) of
// the symmetric matrix a. On return d holds the eigenvalues sorted
// descending, the columns of v the unit eigenvectors and nrot the number of
// rotations. Only the diagonal and the strictly upper triangle of a are
// read; the latter is destroyed. Without convergence after 50 sweeps it
// prints "ERROR: Too many iterations in routine jacobi" and returns the
// unsorted state.
void jacobi_nr(double a[][3], int n, double d[], double v[][3], int& nrot);

// Sorts d[0..n-1] descending by straight selection (among equal values the
// later one is taken) and carries the columns of v along; v may be null.
void eigsrt_nr(double d[], double v[][3], int n);

// The solver's rotation step on the pair a[i][j], a[k][l].
void rot(double a[][3], double s, double tau, int i, int j, int k, int l);

double det(const double a[3][3]);
void transpose_matrix(double m[3][3]);
// Transposes an n x n matrix held as n row pointers in place.
void transpose_matrix(double* const* m, int n);
// r = a^-1. r being a itself, or |det a| < 1e-30, ends the program (status 255).
void invert(const double a[3][3], double r[3][3]);
double get_magnitude(const double v[3]);
double get_dot(const double a[3], const double b[3]);
// r = m v; r may be v.
void mat_vec_mul(const double m[3][3], const double v[3], double r[3]);
// out[i] = m in[i] for i < n; out may be in.
void mat_vec_mul_n(const double m[3][3], const double in[][3], double out[][3], int n);
// r = a b; r may be a or b.
void mat_mat_mul(const double a[3][3], const double b[3][3], double r[3][3]);
// r = a b for n x n matrices as row pointers. r is cleared first and every
// element accumulates a[i][k] b[k][j] in increasing k with one fused
// multiply-add per step, r[i][j] = std::fma(a[i][k], b[k][j], r[i][j]), so
// the result is bitwise that of the plain triple loop written with std::fma
// (on every processor). r must not be a or b. Rows are
// shared out over OpenMP threads unless the caller is already inside a
// parallel region.
void mat_mat_mul_nxn(const double* const* a, const double* const* b, double* const* r, int n);
void mat_scale(const double a[3][3], double s, double r[3][3]);
void mat_mat_add(const double a[3][3], const double b[3][3], double r[3][3]);
// r = rotation by `angle` degrees about u (Rodrigues' formula; u is taken
// as given, so only a unit u gives a rotation).
void rot_matrix_from_dir_vector_and_angle(double r[3][3], const double u[3], double angle);
// x rounded to the nearest integer, halves away from zero.
double anint(double x);
