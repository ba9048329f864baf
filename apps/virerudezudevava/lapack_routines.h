// The two LAPACK routines of the Fock build (Fortran calling convention,
// 32-bit integers as in Debian's LAPACK and OpenBLAS builds).
#pragma once

extern "C" {
void dgetrf_(const int* m, const int* n, double* a, const int* lda, int* ipiv, int* info);
void dgetri_(const int* n, double* a, const int* lda, const int* ipiv, double* work,
             const int* lwork, int* info);
}
