// The two-electron spin-orbit integrals of the molecule in Vantor's records
// over every ordered AO quadruple, from the kernel over every ordered shell
// quartet with no symmetry used: the reference the brute-force checks of
// the two-electron coupling contract by hand.
#pragma once

#include <cstddef>
#include <vector>

#include "twostate/rr2socin.h"
#include "vantor/cartesian_components.h"
#include "vantor/records.h"

namespace twostate_test {

using namespace vantor;

// Normalised two-electron spin-orbit integrals over every ordered AO
// quadruple: G[(((r n + d) n + c) n + b) n + a], n = nao, from the kernel
// over every ordered shell quartet (no symmetry used).
inline std::vector<double> full_tensor() {
  const int n = imoleculed.nao, ns = imoleculed.nshell, nc = imoleculed.ncmax;
  std::vector<double> g(std::size_t(n) * n * n * n * 3, 0.0);
  std::vector<double> block(std::size_t(nc) * nc * nc * nc * 3);
  twostate::Soc2Work work(3);
  auto shell = [](int s) {
    twostate::Soc2Shell v;
    v.l = imoleculed.shl(s);
    v.nprim = imoleculed.shpr2(s) - imoleculed.shpr1(s) + 1;
    v.expo = &rmoleculed.expo(imoleculed.shpr1(s));
    v.coef = &rmolecule.ccoef(imoleculed.shpr1(s));
    return v;
  };
  for (int sa = 1; sa <= ns; ++sa)
    for (int sb = 1; sb <= ns; ++sb)
      for (int sc = 1; sc <= ns; ++sc)
        for (int sd = 1; sd <= ns; ++sd) {
          twostate::Soc2Quartet q;
          q.a = shell(sa);
          q.b = shell(sb);
          q.c = shell(sc);
          q.d = shell(sd);
          const int at[4] = {imoleculed.shatom(sa), imoleculed.shatom(sb), imoleculed.shatom(sc),
                             imoleculed.shatom(sd)};
          double* cen[4] = {q.cena, q.cenb, q.cenc, q.cend};
          for (int k = 0; k < 4; ++k)
            for (int i = 0; i < 3; ++i) cen[k][i] = rmolecule.coord(i + 1, at[k]);
          for (int i = 0; i < 3; ++i) {
            q.vab[i] = q.cena[i] - q.cenb[i];
            q.vcd[i] = q.cenc[i] - q.cend[i];
            q.ab2 += q.vab[i] * q.vab[i];
            q.cd2 += q.vcd[i] * q.vcd[i];
          }
          twostate::soc2_block(q, twostate::Soc2Screens{}, nc, work, block.data());
          const int s[4] = {sa, sb, sc, sd};
          int len[4];
          for (int k = 0; k < 4; ++k) len[k] = shell_components(imoleculed.shl(s[k]));
          for (int r = 0; r < 3; ++r)
            for (int l = 0; l < len[3]; ++l)
              for (int k = 0; k < len[2]; ++k)
                for (int j = 0; j < len[1]; ++j)
                  for (int i = 0; i < len[0]; ++i) {
                    const int a = imoleculed.shao1(sa) + i, b = imoleculed.shao1(sb) + j;
                    const int c = imoleculed.shao1(sc) + k, d = imoleculed.shao1(sd) + l;
                    const double v =
                        block[(((std::size_t(r) * nc + l) * nc + k) * nc + j) * nc + i] * rmoleculed.aonorm(a) *
                        rmoleculed.aonorm(b) * rmoleculed.aonorm(c) * rmoleculed.aonorm(d);
                    g[(((std::size_t(r) * n + d - 1) * n + c - 1) * n + b - 1) * n + a - 1] = v;
                  }
        }
  return g;
}

}  // namespace twostate_test
