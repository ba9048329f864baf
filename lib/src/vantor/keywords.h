// The keyword record of the input and the run header that reports it.
//
// `finkey(line)` applies, left to right, every word of the record whose
// first three characters (upper-cased) are a keyword, so that a later
// keyword overrides an earlier one setting the same member; other words are
// ignored. Returns whether at least one word was a keyword.
//
// Keywords: ANG BOH (unit), ORT, UKS RKS, SPH CAR, ONE ZEF TWO (charge mode
// and two-electron part), DIP QUA OCT (moment order), GAU DEM TUR (MO
// files), ALT, GOR MAL (method), NOB, TDB.
//
// `wrthead()` writes the run header on the report.
#pragma once

#include <string_view>

namespace vantor {

bool finkey(std::string_view line);
void wrthead();

}  // namespace vantor
