// Inside of mat_mat_mul_nxn, open to the tests so that every register-tile
// kernel the processor supports can be checked against the plain loop.
#pragma once

#include <vector>

namespace tvutil_matmul {

// generic: no vector FMA (std::fma per lane); avx2_fma: 4-wide; avx512: 8-wide.
enum class Kernel { generic, avx2_fma, avx512 };

// The kernels this processor can run, widest last.
std::vector<Kernel> supported_kernels();

// mat_mat_mul_nxn with the given kernel (which must be supported) and
// with or without OpenMP threads; n must be positive.
void multiply(Kernel kernel, bool threaded, const double* const* a, const double* const* b,
              double* const* r, int n);

}  // namespace tvutil_matmul
