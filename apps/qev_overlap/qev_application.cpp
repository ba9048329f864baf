/*
 * Turns the command line into one run: Initialize declares the options, EvaluateOptions copies
 * their values into members, and Run builds its calculator, position files and PDB file from those
 * members, so the three must be called in that order. The couplings stay in memory until run_pairs
 * returns, and only then go to the result files.
 */
#include "qev_application.h"

#include <omp.h>

#include <stdexcept>
#include <string>

#include "framework/globals.h"
#include "jcalc.h"
#include "molecule/pdb_file.h"
#include "pair_loop.h"
#include "position_file.h"
#include "result_files.h"

namespace po = boost::program_options;

namespace {

// The option library's own error for an option without a value, with the
// option it was.
template <typename T>
T given(po::variables_map& options, const char* key) {
  try {
    // An option left out yields an empty value, on which as<T>() throws bad_any_cast.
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
  // The postfix has no default, so leaving it out throws here; pdb falls back to dipole.pdb.
  _postfix = given<int>(OptionsMap(), "postfix");
  _pdb = given<std::string>(OptionsMap(), "pdb");
  return true;
}

void QEVApplication::Run() {
  JCalc jcalc(_mols);
  PositionFile file_a(_pos1);
  PositionFile file_b(_pos2);
  pdb_file pdb(pdb_output_name(_postfix, _pdb));

  const PairCouplings couplings = run_pairs(jcalc, file_a, file_b, pdb, globals::verbose, omp_get_max_threads());
  // Closed ahead of the result files, so that an exception here leaves earlier VH and VL files
  // untouched.
  pdb.close();

  write_result_files(hole_result_name(_postfix), couplings.first, electron_result_name(_postfix), couplings.last);
}
