// How the two-state run target reads its bytes, shared with the test that
// replays the stored inputs through the program itself. The first byte b
// chooses the run, the rest is the MO file of both states, over the water
// of twostate_water.h (12 Cartesian and 11 spherical AOs, 10 electrons):
//   b % 3         the MO files: Gaussian, deMon, Turbomole (GAU, DEM, TUR)
//   (b / 3) % 2   UKS, else RKS
//   (b / 6) % 2   SPH, else CAR
//   (b / 12) % 4  the states: two singlets; singlet and triplet, a spin
//                 flip (--isdisc 2, both alpha-major); two triplets (both
//                 alpha-major); a doublet, which ten electrons refuse
//   (b / 48) % 2  the MO file named once for both states (the program
//                 reads state II from a private copy), else two files
//   (b / 96) % 2  the results under names of their own in the folder
//                 "out", else the default names in the working folder
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "twostate_water.h"

namespace twostate_run_input {

inline const char* const kBasis = tavro_fuzz::kWaterBasis;
inline const char* const kResultFolder = "out";

struct Run {
  std::string input;                 // vantor.inp
  std::string mo_file1, mo_file2;    // both hold the MO bytes
  std::vector<std::string> args;     // the command line
  std::vector<std::string> results;  // listing, alpha and beta overlap tables
};

inline Run decode(const std::uint8_t* data, std::size_t size) {
  const int b = size > 0 ? data[0] : 0;
  Run r;
  const char* const programs[] = {"GAU", "DEM", "TUR"};
  r.input = std::string("BOHR ONE ") + programs[b % 3] + ((b / 3) % 2 ? " UKS" : " RKS") +
            ((b / 6) % 2 ? " SPH" : " CAR") + "\n" + tavro_fuzz::kWaterGeometry;
  const std::vector<std::string> states[] = {
      {"--mult1", "1", "--mult2", "1"},
      {"--mult1", "1", "--mult2", "3", "--isdisc", "2", "--alpha-major1", "--alpha-major2"},
      {"--mult1", "3", "--mult2", "3", "--alpha-major1", "--alpha-major2"},
      {"--mult1", "2", "--mult2", "1"},
  };
  r.args = states[(b / 12) % 4];
  if ((b / 96) % 2) {
    const std::string out = std::string(kResultFolder) + "/";
    r.results = {out + "mos.lst", out + "alpha.ovl", out + "beta.ovl"};
    r.args.insert(r.args.end(),
                  {"--listing", r.results[0], "--alpha-overlap", r.results[1], "--beta-overlap", r.results[2]});
  } else {
    r.results = {"vantor_mos.lst", "vantor_alpha.ovl", "vantor_beta.ovl"};
  }
  r.mo_file1 = "state1.mo";
  r.mo_file2 = (b / 48) % 2 ? r.mo_file1 : "state2.mo";
  r.args.push_back(r.mo_file1);
  r.args.push_back(r.mo_file2);
  return r;
}

// What the results hold before the run: a run that is refused leaves them so.
inline std::string earlier_result(const std::string& name) { return "earlier " + name + "\n"; }

}  // namespace twostate_run_input
