// Two doubles operated on lane by lane, one register of the baseline vector
// instructions (SSE2 on x86-64; the compiler's generic lowering elsewhere).
// Each lane's sum, difference, product, quotient and square root round as a
// scalar double's does, so a loop may take two values at a time without
// changing a bit. Wider vectors are avoided: without AVX the compiler would
// keep them in memory.
#pragma once

#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace fock_block {

typedef double double2 __attribute__((vector_size(2 * sizeof(double))));

inline void load(const double* p, double2& v) { std::memcpy(&v, p, sizeof v); }
inline void store(double* p, const double2& v) { std::memcpy(p, &v, sizeof v); }

inline double root(const double& v) { return std::sqrt(v); }
inline double2 root(const double2& v) {
#if defined(__SSE2__)
  return reinterpret_cast<double2>(_mm_sqrt_pd(reinterpret_cast<__m128d>(v)));
#else
  return double2{std::sqrt(v[0]), std::sqrt(v[1])};
#endif
}

}  // namespace fock_block
