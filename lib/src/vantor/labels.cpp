/*
 * Copies fixed label strings into the AO and moment tables. orbsym takes each AO's offset from the
 * first AO of its shell as the index into the row for that shell's l, so the shell ranges must be
 * set first.
 */
#include "vantor/labels.h"

#include "vantor/records.h"

namespace vantor {
namespace {

const char* const kCartesian[4][10] = {
    {"S"},
    {"PX", "PY", "PZ"},
    {"DXX", "DXY", "DXZ", "DYY", "DYZ", "DZZ"},
    {"FXXX", "FXXY", "FXXZ", "FXYY", "FXYZ", "FXZZ", "FYYY", "FYYZ", "FYZZ", "FZZZ"},
};

const char* const kSpherical[4][7] = {
    {"s"},
    {"py", "pz", "px"},
    {"d-2", "d-1", "d 0", "d+1", "d+2"},
    {"f-3", "f-2", "f-1", "f 0", "f+1", "f+2", "f+3"},
};

const char* const kMoments[19] = {"X",   "Y",   "Z",   "XX",  "XY",  "XZ",  "YY",  "YZ",  "ZZ", "XXX",
                                  "XXY", "XXZ", "XYY", "XYZ", "XZZ", "YYY", "YYZ", "YZZ", "ZZZ"};

}  // namespace

void orbsym() {
  for (int k = 1; k <= imoleculed.nshell; ++k) {
    const int l = imoleculed.shl(k);
    for (int ao = imoleculed.shao1(k); ao <= imoleculed.shao2(k); ++ao)
      cmolecule.aolabc(ao) = kCartesian[l][ao - imoleculed.shao1(k)];
    for (int ao = imoleculed.shsp1(k); ao <= imoleculed.shsp2(k); ++ao)
      cmolecule.aolabs(ao) = kSpherical[l][ao - imoleculed.shsp1(k)];
  }
}

void momesym() {
  // Entry c takes string c - 2, so momlab(2) is "X"; the 19 strings allow MXCOMP up to 20.
  for (int c = 2; c <= MXCOMP; ++c) cmolecule.momlab(c) = kMoments[c - 2];
}

}  // namespace vantor
