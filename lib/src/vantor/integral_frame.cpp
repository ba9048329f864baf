#include "vantor/integral_frame.h"

#include <algorithm>
#include <atomic>
#include <new>

#include <omp.h>

#include "clib/signal_stack.h"
#include "vantor/farray.h"
#include "vantor/math_tables.h"
#include "vantor/records.h"
#include "vantor/report.h"

namespace vantor {
ShellView shell_view(int k) {
  ShellView v;
  v.shell = k;
  v.atom = imoleculed.shatom(k);
  v.l = imoleculed.shl(k);
  const int p1 = imoleculed.shpr1(k);
  v.nprim = imoleculed.shpr2(k) - p1 + 1;
  v.expo = &rmoleculed.expo(p1);
  v.coef = &rmolecule.ccoef(p1);
  v.centre = &rmolecule.coord(1, v.atom);
  v.ao1 = imoleculed.shao1(k);
  return v;
}

std::vector<ShellPairIndex> shell_pairs() {
  const int natom = imoleculed.natom, nshell = imoleculed.nshell;
  std::vector<ShellPairIndex> pairs;
  pairs.reserve(std::size_t(nshell) * (nshell + 1) / 2);  // every k <= l once
  for (int i = 1; i <= natom; ++i)
    for (int j = i; j <= natom; ++j)
      for (int k = imoleculed.atsh1(i); k <= imoleculed.atsh2(i); ++k)
        for (int l = std::max(k, imoleculed.atsh1(j)); l <= imoleculed.atsh2(j); ++l) pairs.push_back({i, j, k, l});
  return pairs;
}

namespace {

ShellPair make_pair(int k, int l, const FArray1<double, 1, 3>& vab, double ab2) {
  ShellPair p;
  const ShellView sk = shell_view(k), sl = shell_view(l);
  p.swapped = sk.l < sl.l;
  p.a = p.swapped ? sl : sk;
  p.b = p.swapped ? sk : sl;
  for (int d = 0; d < 3; ++d) p.ab[d] = p.swapped ? -vab(d + 1) : vab(d + 1);
  p.ab2 = ab2;
  return p;
}

}  // namespace

ShellPair shell_pair(const ShellPairIndex& index) {
  FArray1<double, 1, 3> vab;
  double ab2 = 0;
  atomdis(index.i, index.j, vab, ab2);
  return make_pair(index.k, index.l, vab, ab2);
}

ShellPair shell_pair_from_records(int k, int l) { return make_pair(k, l, rmoleculed.vab, rmoleculed.ab2); }

void orient_block(const ShellPair& pair, const double* blk, int ncomp, PairSymmetry sym, int ncmax, double* blk_kl) {
  const double turn = sym == PairSymmetry::Antisymmetric ? -1.0 : 1.0;
  const int nk = shell_components(pair.swapped ? pair.b.l : pair.a.l);
  const int nl = shell_components(pair.swapped ? pair.a.l : pair.b.l);
  for (int c = 0; c < ncomp; ++c) {
    const double* b = blk + c * kBlockSize;
    double* o = blk_kl + std::size_t(c) * ncmax * ncmax;
    for (int j = 0; j < ncmax; ++j)
      for (int i = 0; i < ncmax; ++i) {
        double e = 0.0;
        if (i < nk && j < nl) e = pair.swapped ? turn * b[j * kShellComponents + i] : b[i * kShellComponents + j];
        o[std::size_t(j) * ncmax + i] = e;
      }
  }
}

std::vector<double> work_array(std::size_t n, const char* failure) {
  try {
    return std::vector<double>(n, 0.0);
  } catch (const std::bad_alloc&) {
    fail_free(failure);
  }
}

namespace detail {

void scatter_block(const ShellPair& pair, const double* blk, double w, int ncomp, PairSymmetry sym, int nao,
                   double* out) {
  const double* norm = rmoleculed.aonorm.data() - 1;  // norm[i], i from 1
  // Rows of the matrix belong to shell k (the first of the visited pair).
  const ShellView& k = pair.swapped ? pair.b : pair.a;
  const ShellView& l = pair.swapped ? pair.a : pair.b;
  const int nk = shell_components(k.l), nl = shell_components(l.l);
  const double turn = sym == PairSymmetry::Antisymmetric ? -1.0 : 1.0;
  for (int c = 0; c < ncomp; ++c) {
    const double* b = blk + c * kBlockSize;
    double* m = out + std::size_t(c) * nao * nao;
    for (int jj = 0; jj < nl; ++jj) {
      const int j = l.ao1 + jj;
      double* col = m + std::size_t(j - 1) * nao;
      for (int ii = 0; ii < nk; ++ii) {
        const int i = k.ao1 + ii;
        // Block element (row of k, column of l); a swapped block has A = l.
        const double e = pair.swapped ? turn * b[jj * kShellComponents + ii] : b[ii * kShellComponents + jj];
        col[i - 1] += w * (norm[j] * norm[i] * e);
      }
    }
  }
}

void fill_lower_triangle(int ncomp, PairSymmetry sym, int nao, double* out) {
  const bool anti = sym == PairSymmetry::Antisymmetric;
  for (int c = 0; c < ncomp; ++c) {
    double* m = out + std::size_t(c) * nao * nao;
    for (int i = 0; i < nao; ++i)
      for (int j = i + 1; j < nao; ++j) {
        const double upper = m[std::size_t(j) * nao + i];
        m[std::size_t(i) * nao + j] = anti ? -upper : upper;
      }
  }
}

void run_parallel(int count, void (*work)(void* ctx, int index), void* ctx) {
  // Chunks of consecutive pairs: neighbouring pairs write neighbouring
  // columns, and one hand-out serves many small blocks.
  constexpr int kChunk = 32;
  const int chunks = (count + kChunk - 1) / kChunk;
  const int team = std::min(omp_get_max_threads(), chunks);
  if (team <= 1) {  // no thread started for one chunk or a team of one
    for (int i = 0; i < count; ++i) work(ctx, i);
    return;
  }
  // An exception cannot leave a worker (the runtime would end the process
  // with SIGABRT, leaving the scratch files): a lack of memory there stops
  // the others' work and is thrown again on the calling thread, where the
  // program's refusal of it removes them.
  std::atomic<bool> out_of_memory{false};
#pragma omp parallel num_threads(team)
  {
    // The integrals' frames are deep: under a small `ulimit -s` a worker
    // overruns its stack, and the fault's handler needs one of its own.
    clib::give_this_thread_a_signal_stack();
#pragma omp for schedule(dynamic, kChunk)
    for (int i = 0; i < count; ++i) {
      if (out_of_memory.load(std::memory_order_relaxed)) continue;
      try {
        work(ctx, i);
      } catch (const std::bad_alloc&) {
        out_of_memory = true;
      }
    }
  }
  if (out_of_memory) throw std::bad_alloc();
}

}  // namespace detail
}  // namespace vantor
