// The MO readers: the coefficients of one spin set of one state, from the
// state's MO file on `unit` (4 or 5), into c (nao x nao, column = MO, row =
// this program's Cartesian AO, in its AO order), listed on unit 7.
//
// `readmos` dispatches on imolecule.mosrc: 1 Gaussian formatted checkpoint,
// 2 deMon restart file, 3 Turbomole MO file; any other value stops with
// "UNKNOWN MOs OUTPUT FILES".
//
// Arguments: occv the set's occupations (listed beside the MOs only); spin
// "ALPHA" or "BETA"; state "FIRST" or "SECOND"; coord "SPHERICAL" (the file
// gives nsph coefficients per MO, converted to Cartesian) or "CARTESIAN".
//
// Gaussian and Turbomole files are text and rewound on every call, so the
// alpha and beta blocks may stand in either order. Each reader compares the
// file's own value count with what the basis needs (Gaussian: the "N=" of
// the key record; Turbomole: "nsaos=" of every MO heading; deMon: the byte
// length of the coefficient record) and stops with a message naming the
// file when they differ; a missing block also stops with such a message.
// The deMon file is read on from where the last read on the unit stopped
// (under UKS the second call takes records 3 and 4); its record frames are
// checked against the rest of the file before anything is read, and a
// value that is not a finite number (NaN, infinity) is refused.
//
// A coefficient beyond kLargestCoefficient is refused with the file and the
// line (the record for deMon) that holds it.
//
// Every failure writes its message on the report and stops the run; a
// Gaussian value that is not a number, and a Gaussian or Turbomole file
// that ends inside the coefficients, end the run through the I/O layer's
// error stop, naming unit, file and record.
#pragma once

#include <string>
#include <string_view>

#include "twostate/mo_matrix.h"

namespace twostate {

// The largest magnitude the readers take for an MO coefficient. An MO of
// unit norm over normalised AOs has coefficients of at most 1/sqrt(l), l
// the smallest eigenvalue of the AO overlap; beyond 1e8, l would lie below
// the precision of a double. Such a value is damage, and its products in
// the later steps (overlaps, densities, four-index sums) would leave the
// range of a double, on which the singular value decomposition never ends.
inline constexpr double kLargestCoefficient = 1.0e8;

// Why a reader refuses the value as a coefficient; "" when it takes it.
std::string coefficient_fault(double v);

void readmos(MoMatrix& c, const double* occv, std::string_view spin, std::string_view state, std::string_view coord,
             int unit);
void gaussian(MoMatrix& c, const double* occv, std::string_view spin, std::string_view state,
              std::string_view coord, int unit);
void turbomole(MoMatrix& c, const double* occv, std::string_view spin, std::string_view state,
               std::string_view coord, int unit);
void demon(MoMatrix& c, const double* occv, std::string_view spin, std::string_view state, int unit);

}  // namespace twostate
