#include "qev_application.h"

#include <cstdio>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <vector>

#include "framework/globals.h"
#include "molecule/pdb_file.h"
#include "molecule/units.h"
#include "jcalc.h"
#include "position_file.h"
#include "result_files.h"

namespace po = boost::program_options;

namespace {


void print_triple(const char* format, const std::array<double, 3>& v) {
  std::printf(format, v[0], v[1], v[2]);
}

void print_input(const char* label, const PositionRecord& r) {
  std::printf("molecule %s: %s\n", label, r.name.c_str());
  print_triple("    translated by: %16.8f %16.8f %16.8f\n", r.translation);
  print_triple("    rotated by:    %16.8f %16.8f %16.8f\n", r.rows[0]);
  print_triple("                   %16.8f %16.8f %16.8f\n", r.rows[1]);
  print_triple("                   %16.8f %16.8f %16.8f\n", r.rows[2]);
}

void print_placed(const char* label, ChargeUnit& unit) {
  std::printf("[OUTPUT FROM %s]\n", label);
  std::printf("molecule %s: %s\n", label, unit.getName().c_str());
  const vec3 p = unit.GetPos(0), n = unit.GetNorm(0), q = unit.GetPlane(0);
  std::printf("    position: [%16.8f %16.8f %16.8f]\n", p.getX(), p.getY(), p.getZ());
  std::printf("    norm:     [%16.8f %16.8f %16.8f]\n", n.getX(), n.getY(), n.getZ());
  std::printf("    plane:    [%16.8f %16.8f %16.8f]\n", q.getX(), q.getY(), q.getZ());
}

// Bead 0 at the translation (Angstrom in the file, bohr in the unit), with
// row 3 as the normal and row 2 as the in-plane vector.
void place(ChargeUnit& unit, const PositionRecord& r) {
  unit.SetPos(0, vec3(r.translation.data()) / kAngstromPerBohr);
  unit.SetNorm(0, vec3(r.rows[2].data()));
  unit.SetPlane(0, vec3(r.rows[1].data()));
}

// Counts the records left in `longer` after `shorter` ended, and says which
// records are not used.
void warn_lengths(const PositionFile& shorter, PositionFile& longer) {
  PositionRecord rest;
  while (longer.next(rest)) {
  }
  std::fflush(stdout);
  std::fprintf(stderr,
               "WARNING: position file %s holds %zu records and %s %zu; the last %zu records of "
               "%s are not used\n",
               shorter.path().c_str(), shorter.records(), longer.path().c_str(), longer.records(),
               longer.records() - shorter.records(), longer.path().c_str());
}

// The pairs end with the first file that has no further record: a file
// without any record is an error, and the surplus of the longer file is
// counted for the warning.
void end_of_pairs(PositionFile& a, bool got_a, PositionFile& b, bool got_b) {
  if (!got_a && a.records() == 0)
    throw std::runtime_error("position file " + a.path() + " holds no record");
  if (!got_b && b.records() == 0)
    throw std::runtime_error("position file " + b.path() + " holds no record");
  if (got_b) warn_lengths(a, b);
  if (got_a) warn_lengths(b, a);
}

}  // namespace

void QEVApplication::Initialize() {
  AddProgramOptions("QEV Options")                                                      //
      ("mols", po::value<std::string>(), " xml file describing two molecules")         //
      ("pos1", po::value<std::string>(), " position and orientation of molecule 1")    //
      ("pos2", po::value<std::string>(), " position and orientation of molecule 2")    //
      ("postfix", po::value<int>(), " postfix number to output data filename")         //
      ("pdb", po::value<std::string>()->default_value("dipole.pdb"), " pdb file of two molecules");
}

bool QEVApplication::EvaluateOptions() {
  CheckRequired("mols", "");
  _mols = OptionsMap()["mols"].as<std::string>();
  _pos1 = OptionsMap()["pos1"].as<std::string>();
  _pos2 = OptionsMap()["pos2"].as<std::string>();
  _postfix = OptionsMap()["postfix"].as<int>();
  _pdb = OptionsMap()["pdb"].as<std::string>();
  return true;
}

void QEVApplication::Run() {
  std::vector<double> first_couplings;
  std::vector<double> last_couplings;
  int offset = 0;  // atoms already in the PDB file of this run

  JCalc jcalc(_mols);
  PositionFile file_a(_pos1);
  PositionFile file_b(_pos2);
  pdb_file pdb(pdb_output_name(_postfix, _pdb));

  PositionRecord ra, rb;
  for (;;) {
    const bool got_a = file_a.next(ra);
    const bool got_b = file_b.next(rb);
    if (!got_a || !got_b) {
      end_of_pairs(file_a, got_a, file_b, got_b);
      break;
    }

    if (globals::verbose) {
      std::printf("[INPUT READIN]\n");
      print_input("A", ra);
      print_input("B", rb);
    }
    std::unique_ptr<ChargeUnit> unit_a(jcalc.CreateChargeUnit(0, ra.name, -1));
    std::unique_ptr<ChargeUnit> unit_b(jcalc.CreateChargeUnit(1, rb.name, -1));
    place(*unit_a, ra);
    if (globals::verbose) print_placed("A", *unit_a);
    place(*unit_b, rb);
    if (globals::verbose) print_placed("B", *unit_b);

    for (auto [unit, resname] : {std::pair{unit_a.get(), "m1"}, std::pair{unit_b.get(), "m2"}}) {
      std::unique_ptr<mol_and_orb> placed = unit->placed_atoms();
      pdb.write(*placed, resname, offset);
      offset += static_cast<int>(placed->getN());
    }

    const std::vector<double> j = jcalc.CalcJ(*unit_a, *unit_b);
    first_couplings.push_back(j.front());
    last_couplings.push_back(j.back());
  }
  std::fflush(stdout);
  pdb.close();

  const std::string hole = hole_result_name(_postfix);
  write_result_file(hole, first_couplings);
  try {
    write_result_file(electron_result_name(_postfix), last_couplings);
  } catch (...) {
    std::remove(hole.c_str());  // a run leaves both result files or none
    throw;
  }
}
