/*
 * Turns the words of an input record into run settings and prints those settings as the run
 * header. The two functions pass nothing to each other directly: finkey runs table entries that
 * write straight into the global records, and wrthead reads the same records back, so it has to be
 * called after the input has been applied. It reports whatever the records hold, whoever set it.
 */
#include "vantor/keywords.h"

#include "vantor/records.h"
#include "vantor/report.h"
#include "vantor/text_words.h"

namespace vantor {
namespace {

struct Keyword {
  const char* name;
  void (*apply)();
};

// Table order is the order in which a word is compared; no two keywords
// share their three letters, so at most one matches.
const Keyword kKeywords[] = {
    {"ANG", [] { rmolecule.unitf = rmolecule.bohrang; }},
    {"BOH", [] { rmolecule.unitf = 1.0; }},
    {"ORT", [] { lmolecule.lgs = true; }},
    {"UKS",
     [] {
       // UKS and RKS each write both flags, so the pair stays opposite whichever word comes last;
       // wrthead tests lrks alone.
       lmolecule.luks = true;
       lmolecule.lrks = false;
     }},
    {"RKS",
     [] {
       lmolecule.lrks = true;
       lmolecule.luks = false;
     }},
    {"SPH", [] { lmolecule.lsph = true; }},
    {"CAR", [] { lmolecule.lsph = false; }},
    {"ONE",
     [] {
       // ONE, ZEF and TWO each set qmode and ltwo together, so nothing of an earlier choice
       // survives: TWO followed by ZEF leaves ZEFF with ltwo false.
       cmolecule.qmode = "ATOM";
       lmolecule.ltwo = false;
     }},
    {"ZEF",
     [] {
       cmolecule.qmode = "ZEFF";
       lmolecule.ltwo = false;
     }},
    {"TWO",
     [] {
       cmolecule.qmode = "ATOM";
       lmolecule.ltwo = true;
     }},
    {"DIP", [] { imoleculed.mord = 1; }},
    {"QUA", [] { imoleculed.mord = 2; }},
    {"OCT", [] { imoleculed.mord = 3; }},
    {"GAU", [] { imolecule.mosrc = 1; }},
    {"DEM", [] { imolecule.mosrc = 2; }},
    {"TUR", [] { imolecule.mosrc = 3; }},
    {"ALT", [] { lmolecule.lalt = true; }},
    {"GOR", [] { imolecule.method = 1; }},
    {"MAL", [] { imolecule.method = 2; }},
    {"NOB", [] { lmolecule.lnob = true; }},
    {"TDB", [] { lmolecule.ltdb = true; }},
};

}  // namespace

bool finkey(std::string_view line) {
  bool found = false;
  // Only the first kRecordLength characters count; a keyword beyond them has no effect.
  for (std::string_view word : record_words(line.substr(0, kRecordLength))) {
    const std::string key = word_key(word);
    for (const Keyword& k : kKeywords) {
      if (key == k.name) {
        k.apply();
        found = true;
        break;
      }
    }
  }
  return found;
}

void wrthead() {
  report("");
  report(" *** SPIN-ORBIT CALCULATIONS ***");
  report("");
  // Exact comparison of doubles works here because ANG copies bohrang itself and BOH assigns 1.0;
  // any other factor prints no geometry line.
  if (rmolecule.unitf == rmolecule.bohrang)
    report(" GEOMETRY IN ANGSTROM");
  else if (rmolecule.unitf == 1.0)
    report(" GEOMETRY IN BOHR");
  if (lmolecule.lgs) report(" GRAM-SCHMIDT ORTHOGONALIZATION");
  report(lmolecule.lrks ? " RESTRICTED MOs" : " UNRESTRICTED MOs");
  report(std::string(" COEFFICIENTS OF ") + (lmolecule.lsph ? "SPHERICAL" : "CARTESIAN") + " MOs");
  const bool atom = cmolecule.qmode == "ATOM";
  const bool zeff = cmolecule.qmode == "ZEFF";
  if (atom && !lmolecule.ltwo) report(" ONE-ELECTRON SOC CALCULATIONS");
  if (zeff && !lmolecule.ltwo) report(" ONE-ELECTRON SOC CALCULATIONS WITH Z_eff");
  if (atom && lmolecule.ltwo) report(" ONE AND TWO-ELECTRON SOC CALCULATIONS");
  switch (imoleculed.mord) {
    case 1:
      report(" DIPOLE MOMENT COMPONENTS");
      break;
    case 2:
      report(" DIPOLE AND QUADRUPOLE MOMENT COMPONENTS");
      break;
    case 3:
      report(" DIPOLE, QUADRUPOLE, AND OCTUPOLE MOMENT COMPONENTS");
      break;
    default:
      break;
  }
}

}  // namespace vantor
