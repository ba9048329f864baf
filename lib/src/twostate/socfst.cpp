#include "twostate/socfst.h"

#include <algorithm>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include <omp.h>

#include "clib/signal_stack.h"
#include "recio/format.h"
#include "twostate/rr2socin.h"
#include "vantor/cputime.h"
#include "vantor/integral_frame.h"
#include "vantor/ioscr.h"
#include "vantor/math_tables.h"
#include "vantor/records.h"
#include "vantor/report.h"

namespace twostate {
namespace {

using vantor::imoleculed;
using vantor::rmoleculed;

using Contraction = void (*)(int, int, int, int, double*, double*, const double*, const double*, const double*,
                             const double*, const double*);

// One shell pair of the quartet loops with its geometry (A - B from
// atomdis, the centres of the two atoms).
struct PairEntry {
  int s1, s2;
  Soc2Shell a, b;
  double ca[3], cb[3], v[3], d2;
};

Soc2Shell shell_of(int sh) {
  Soc2Shell s;
  s.l = imoleculed.shl(sh);
  const int p1 = imoleculed.shpr1(sh);
  s.nprim = imoleculed.shpr2(sh) - p1 + 1;
  s.expo = &rmoleculed.expo(p1);
  s.coef = &vantor::rmolecule.ccoef(p1);
  return s;
}

// The pairs in loop order: atoms ia <= ib, shells sa <= sb.
std::vector<PairEntry> shell_pair_list() {
  std::vector<PairEntry> pairs;
  const int natom = imoleculed.natom;
  vantor::FArray1<double, 1, 3> v;
  double d2 = 0;
  for (int ia = 1; ia <= natom; ++ia)
    for (int ib = ia; ib <= natom; ++ib) {
      vantor::atomdis(ia, ib, v, d2);
      for (int sa = imoleculed.atsh1(ia); sa <= imoleculed.atsh2(ia); ++sa)
        for (int sb = std::max(sa, imoleculed.atsh1(ib)); sb <= imoleculed.atsh2(ib); ++sb) {
          PairEntry p;
          p.s1 = sa;
          p.s2 = sb;
          p.a = shell_of(sa);
          p.b = shell_of(sb);
          for (int c = 0; c < 3; ++c) {
            p.ca[c] = vantor::rmolecule.coord(c + 1, ia);
            p.cb[c] = vantor::rmolecule.coord(c + 1, ib);
            p.v[c] = v(c + 1);
          }
          p.d2 = d2;
          pairs.push_back(p);
        }
    }
  return pairs;
}

// Work of one thread: its recurrence sets and integral block, both sized
// before the team starts, so that no thread allocates.
struct Worker {
  Soc2Work sets;
  std::vector<double> block;
  Worker(int lmax, std::size_t max_cd_pairs, std::vector<double> b) : sets(lmax), block(std::move(b)) {
    sets.cd_prefactors.reserve(max_cd_pairs);
  }
};

struct Inputs {
  std::vector<double> p1, p2, u, w;
};

// One half of a quartet: the two shells of a pair, their centres, A - B
// and |A - B|^2.
void set_half(const PairEntry& p, Soc2Shell& s1, Soc2Shell& s2, double c1[3], double c2[3], double v[3],
              double& d2) {
  s1 = p.a;
  s2 = p.b;
  for (int c = 0; c < 3; ++c) {
    c1[c] = p.ca[c];
    c2[c] = p.cb[c];
    v[c] = p.v[c];
  }
  d2 = p.d2;
}

// S1 and S2 (x, y, z each) of the first pair ab against every second pair.
void pair_sums(const PairEntry& ab, const std::vector<PairEntry>& pairs, const Inputs& in, Contraction bld,
               const Soc2Screens& screens, int ncmax, Worker& wk, double acc[6]) {
  Soc2Quartet q;
  set_half(ab, q.a, q.b, q.cena, q.cenb, q.vab, q.ab2);
  for (const PairEntry& cd : pairs) {
    set_half(cd, q.c, q.d, q.cenc, q.cend, q.vcd, q.cd2);
    soc2_block(q, screens, ncmax, wk.sets, wk.block.data());
    bld(ab.s1, ab.s2, cd.s1, cd.s2, acc, acc + 3, in.u.data(), in.w.data(), in.p1.data(), in.p2.data(),
        wk.block.data());
  }
}

// S1 and S2 (x, y, z each) of every first pair, in pair order. The first
// pairs are handed out one at a time over OpenMP's team (their costs differ
// by orders of magnitude); each pair's sums are kept apart, so that the
// caller adds them in pair order and the result is the same for any team.
std::vector<double> quartet_sums(const std::vector<PairEntry>& pairs, const Inputs& in, Contraction bld,
                                 const char* failure) {
  const int ncmax = imoleculed.ncmax;
  const std::size_t nblock = std::size_t(ncmax) * ncmax * ncmax * ncmax * 3;
  int lmax = 0, max_prim = 0;
  for (int s = 1; s <= imoleculed.nshell; ++s) {
    lmax = std::max(lmax, imoleculed.shl(s));
    max_prim = std::max(max_prim, imoleculed.shpr2(s) - imoleculed.shpr1(s) + 1);
  }
  const int npair = int(pairs.size());
  const int team = std::max(1, std::min(omp_get_max_threads(), npair));
  std::vector<std::unique_ptr<Worker>> workers;
  std::vector<double> sums;
  try {
    sums.assign(std::size_t(npair) * 6, 0.0);
  } catch (const std::bad_alloc&) {
    vantor::fail_free(failure);
  }
  for (int t = 0; t < team; ++t) {
    std::vector<double> block;
    try {
      block.resize(nblock);
    } catch (const std::bad_alloc&) {
      vantor::fail_free(failure);
    }
    try {
      workers.push_back(std::make_unique<Worker>(lmax, std::size_t(max_prim) * std::size_t(max_prim), std::move(block)));
    } catch (const std::bad_alloc&) {
      vantor::fail_free("RR2SOCIN: ALLOCATION FAILED");  // the recurrence's work sets
    }
  }
  const Soc2Screens screens{rmoleculed.thrpair, rmoleculed.thrtwo, vantor::rmath.pi};
  auto one_pair = [&](int ip, Worker& wk) {
    // summed here and stored once: neighbouring pairs' sums share cache lines
    double acc[6] = {0, 0, 0, 0, 0, 0};
    pair_sums(pairs[std::size_t(ip)], pairs, in, bld, screens, ncmax, wk, acc);
    std::copy(acc, acc + 6, sums.begin() + std::ptrdiff_t(ip) * 6);
  };
  if (team == 1) {  // no thread started for a team of one
    for (int ip = 0; ip < npair; ++ip) one_pair(ip, *workers[0]);
    return sums;
  }
#pragma omp parallel num_threads(team)
  {
    // As in Vantor's integral frame: the fault of an overrun stack needs a
    // stack for its handler.
    clib::give_this_thread_a_signal_stack();
    // The runtime may give fewer threads than asked; never more.
    Worker& wk = *workers[std::size_t(omp_get_thread_num())];
#pragma omp for schedule(dynamic, 1)
    for (int ip = 0; ip < npair; ++ip) one_pair(ip, wk);
  }
  return sums;
}

void two_electron_coupling(const char* routine, bool spin_flip) {
  if (!vantor::lmolecule.ltwo) return;
  const std::string name(routine);
  const int n = imoleculed.nao;
  Inputs in;
  in.u = vantor::work_array(std::size_t(n), (name + ": ALLOCATION FAILED").c_str());
  in.w = vantor::work_array(std::size_t(n), (name + ": ALLOCATION FAILED").c_str());
  in.p1 = vantor::work_array(std::size_t(n) * n, (name + ": ALLOCATION FAILED").c_str());
  in.p2 = vantor::work_array(std::size_t(n) * n, (name + ": ALLOCATION FAILED").c_str());
  vantor::ioscr(in.p1.data(), n * n, "READ", "PMAT", 1);
  vantor::ioscr(in.p2.data(), n * n, "READ", "PMAT", 2);
  vantor::ioscr(spin_flip ? in.w.data() : in.u.data(), n, "READ", "PMAT", 3);
  vantor::ioscr(spin_flip ? in.u.data() : in.w.data(), n, "READ", "PMAT", 4);

  vantor::cputime();
  const double t0 = rmoleculed.cputot;
  rmoleculed.soc2au.fill(0.0);
  rmoleculed.soc2cm.fill(0.0);
  const std::vector<PairEntry> pairs = shell_pair_list();
  const std::vector<double> sums =
      quartet_sums(pairs, in, spin_flip ? bldsoc2 : bldsoc0, (name + ": ALLOCATION FAILED").c_str());
  double s1[3] = {0, 0, 0}, s2[3] = {0, 0, 0};
  for (std::size_t ip = 0; ip < pairs.size(); ++ip)
    for (int r = 0; r < 3; ++r) {
      s1[r] += sums[ip * 6 + std::size_t(r)];
      s2[r] += sums[ip * 6 + 3 + std::size_t(r)];
    }

  // -(alpha^2/4)(S1 + S2), and the same in cm-1.
  const double fsc = vantor::rmolecule.fsc, hartcm = vantor::rmolecule.hartcm;
  for (int r = 1; r <= 3; ++r) {
    const double t = s1[r - 1] + s2[r - 1];
    rmoleculed.soc2au(r) = -(t * (0.5 * (fsc * fsc))) / 2;
    rmoleculed.soc2cm(r) = -(t * ((0.5 * hartcm) * (fsc * fsc))) / 2;
  }
  vantor::cputime();
  vantor::report("");
  vantor::report(recio::Line()
                     .a(" TWO-ELECTRON SOC INTEGRALS CALCULATED IN")
                     .f(rmoleculed.cputot - t0, 12, 6)
                     .a(" SEC.")
                     .str());
}

}  // namespace

void socfst0() { two_electron_coupling("SOCFST0", false); }
void socfst2() { two_electron_coupling("SOCFST2", true); }

}  // namespace twostate
