// The one frame of Vantor's one-electron AO integrals (overlap, spin-orbit,
// multipole moments). A kernel computes the block of one shell pair; the
// frame does everything else, once for all integral kinds:
//   - the loop over atom pairs i <= j and shell pairs k <= l (shells are
//     numbered atom by atom, so these are exactly the pairs k <= l);
//   - the swap rule: A is the shell with the larger L (the first one on a
//     tie), so L_A >= L_B always; AB = R_A - R_B;
//   - the scatter of the block (rows A, columns B, turned back to rows k,
//     columns l, negated for an antisymmetric operator) with the AO
//     normalisation: out(i, j, c) += w (aonorm(j) aonorm(i) blk(i, j, c));
//   - the lower triangle, set from the upper one afterwards (equal, or
//     negated for an antisymmetric operator; the diagonal kept).
//
// Matrices are nao x nao per component, column-major (row index fastest),
// components one after the other: out[(c nao + j - 1) nao + i - 1].
//
// Kernel contract: `template <class Emit> void operator()(const ShellPair&,
// Emit& emit)` fills blocks in the layout below and calls emit(blk, w) once
// per weighted term (w = 1 for a plain integral; the spin-orbit step emits
// one term per nuclear centre with its charge, in centre order, so that the
// sum has the same rounding as adding the per-centre matrices one by one).
// Kernels are called from several threads at once: operator() is const,
// keeps its scratch on its own stack (fixed-size arrays, no allocation) and
// reads the records only through the ShellView and gammaf's table.
//
// Threads: shell pairs are shared out over OpenMP's team (its default, the
// affinity mask, or OMP_NUM_THREADS), in chunks of consecutive pairs handed
// out as threads come free; a team of one, or a molecule of one chunk, runs
// on the calling thread and starts none. Each pair writes only its own
// elements, in a fixed order, so the result is bitwise the same for any
// team.
//
// Needs the basis tables (genop, norsto), coord and dist2 (sdist).
#pragma once

#include <vector>

#include "vantor/cartesian_components.h"

namespace vantor {

// Read-only view of one contracted shell. Coefficients are those of the
// normalised primitives (norgtf), exponents already scaled; aonorm is
// applied by the frame, not by kernels.
//   e.g. a 6-31G hydrogen inner shell: l = 0, nprim = 3,
//        expo = {18.731137, 2.8253937, 0.6401217}, coef = c_p (2a_p/pi)^(3/4).
struct ShellView {
  int shell = 0;    // shell number, from 1
  int atom = 0;     // atom that carries it, from 1
  int l = 0;        // angular momentum, 0..3
  int nprim = 0;
  const double* expo = nullptr;    // nprim exponents, bohr^-2
  const double* coef = nullptr;    // nprim contraction coefficients
  const double* centre = nullptr;  // x, y, z of the atom, bohr
  int ao1 = 0;      // first Cartesian AO, from 1
};

ShellView shell_view(int k);

// One shell pair as the kernel sees it, roles already assigned.
struct ShellPair {
  ShellView a, b;      // L(a) >= L(b)
  double ab[3] = {};   // R_A - R_B, bohr
  double ab2 = 0;      // |R_A - R_B|^2 from dist2 (0 on one atom)
  bool swapped = false;
};

// Block layout: component c, A-side component ia (index within the shell),
// B-side ib: blk[c * kBlockSize + ia * kShellComponents + ib].
inline constexpr int kBlockSize = kShellComponents * kShellComponents;

enum class PairSymmetry { Symmetric, Antisymmetric };

// The pair (k, l) of the records as the block routines of the run see it:
// AB from rmoleculed.vab (R of k's atom minus R of l's atom, set by atomdis)
// and ab2 from rmoleculed.ab2, roles assigned.
ShellPair shell_pair_from_records(int k, int l);

// Copies a block (A-side rows) into blk_kl, ncmax x ncmax per component,
// column-major, rows = k: transposed back when swapped (and negated for an
// antisymmetric operator); entries beyond the shells' components are 0.
void orient_block(const ShellPair& pair, const double* blk, int ncomp, PairSymmetry sym, int ncmax, double* blk_kl);

// A zeroed work array of n reals, or the run stops with `failure` (one
// free-format record, such as "BLDOVER: ALLOCATION FAILED").
std::vector<double> work_array(std::size_t n, const char* failure);

// The shell pairs of the molecule in frame order (atom pairs i <= j, shell
// pairs k <= l).
struct ShellPairIndex {
  int i, j;  // atoms
  int k, l;  // shells
};
std::vector<ShellPairIndex> shell_pairs();

// The pair (k, l) of atoms (i, j), roles assigned; AB from atomdis.
ShellPair shell_pair(const ShellPairIndex& index);

namespace detail {

// Adds w (aonorm(j) aonorm(i) blk) for ncomp components into out, turning
// a swapped block back (negated when antisymmetric).
void scatter_block(const ShellPair& pair, const double* blk, double w, int ncomp, PairSymmetry sym, int nao,
                   double* out);

void fill_lower_triangle(int ncomp, PairSymmetry sym, int nao, double* out);

// Calls work(ctx, i) for every i in [0, count), shared out over the team;
// std::bad_alloc from any of them is thrown here, once the team has ended.
void run_parallel(int count, void (*work)(void* ctx, int index), void* ctx);

template <class Kernel>
struct FrameJob {
  const std::vector<ShellPairIndex>* pairs;
  const Kernel* prototype;
  int ncomp;
  PairSymmetry sym;
  int nao;
  double* out;
};

}  // namespace detail

// Fills out (nao x nao x ncomp, zeroed here) by the frame with `kernel`.
template <class Kernel>
void integral_frame(const Kernel& kernel, int ncomp, PairSymmetry sym, int nao, double* out) {
  const std::size_t total = std::size_t(nao) * nao * ncomp;
  for (std::size_t e = 0; e < total; ++e) out[e] = 0.0;
  const std::vector<ShellPairIndex> pairs = shell_pairs();
  detail::FrameJob<Kernel> job{&pairs, &kernel, ncomp, sym, nao, out};
  auto work = [](void* ctx, int index) {
    const auto& j = *static_cast<const detail::FrameJob<Kernel>*>(ctx);
    const ShellPair pair = shell_pair((*j.pairs)[std::size_t(index)]);
    auto emit = [&](const double* blk, double w) {
      detail::scatter_block(pair, blk, w, j.ncomp, j.sym, j.nao, j.out);
    };
    (*j.prototype)(pair, emit);
  };
  detail::run_parallel(int(pairs.size()), work, &job);
  detail::fill_lower_triangle(ncomp, sym, nao, out);
}

}  // namespace vantor
