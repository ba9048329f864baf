#include "qev_application.h"

#include <omp.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "clib/core_count.h"
#include "framework/globals.h"
#include "jcalc.h"
#include "molecule/pdb_file.h"
#include "pair_loop.h"
#include "position_file.h"
#include "result_files.h"

namespace po = boost::program_options;

namespace {

// The team: the threads OMP_NUM_THREADS asks for, else the cores that are
// idle now (more would only wait for one another).
int team_size() {
  const int most = omp_get_max_threads();
  const char* set = std::getenv("OMP_NUM_THREADS");
  if (set != nullptr && *set != '\0') return most;
  return std::max(1, std::min(most, clib::idle_cores()));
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
  JCalc jcalc(_mols);
  PositionFile file_a(_pos1);
  PositionFile file_b(_pos2);
  pdb_file pdb(pdb_output_name(_postfix, _pdb));

  const PairCouplings couplings = run_pairs(jcalc, file_a, file_b, pdb, globals::verbose, team_size());
  pdb.close();

  const std::string hole = hole_result_name(_postfix);
  write_result_file(hole, couplings.first);
  try {
    write_result_file(electron_result_name(_postfix), couplings.last);
  } catch (...) {
    std::remove(hole.c_str());  // a run leaves both result files or none
    throw;
  }
}
