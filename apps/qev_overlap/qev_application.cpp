#include "qev_application.h"

#include <omp.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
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

// The option library's own error for an option without a value, with the
// option it was.
template <typename T>
T given(po::variables_map& options, const char* key) {
  try {
    return options[key].as<T>();
  } catch (const boost::bad_any_cast& e) {
    throw std::runtime_error(std::string(e.what()) + " (option --" + key + " not given)");
  }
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
  _mols = given<std::string>(OptionsMap(), "mols");
  _pos1 = given<std::string>(OptionsMap(), "pos1");
  _pos2 = given<std::string>(OptionsMap(), "pos2");
  _postfix = given<int>(OptionsMap(), "postfix");
  _pdb = given<std::string>(OptionsMap(), "pdb");
  return true;
}

void QEVApplication::Run() {
  JCalc jcalc(_mols);
  PositionFile file_a(_pos1);
  PositionFile file_b(_pos2);
  pdb_file pdb(pdb_output_name(_postfix, _pdb));

  const PairCouplings couplings = run_pairs(jcalc, file_a, file_b, pdb, globals::verbose, team_size());
  pdb.close();

  write_result_files(hole_result_name(_postfix), couplings.first, electron_result_name(_postfix), couplings.last);
}
