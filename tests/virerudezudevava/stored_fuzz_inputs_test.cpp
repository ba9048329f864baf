// The regression inputs kept beside the fuzz targets (fuzz/regressions/):
// one file per fault that once gave a wrong result, asked for memory out of
// proportion or overflowed. Each must be refused by the reader or list
// reader it was made for, here in the ordinary build as well.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "adjustment_lists.h"
#include "batch_list.h"
#include "qm/qm_gaussian.h"
#include "qm/qm_orca.h"
#include "qm/qm_qchem.h"
#include "run_failure.h"
#include "temp_dir.h"

namespace {

// True when the input is accepted.
using Reader = std::function<bool(const std::string&)>;

template <class Parse>
bool accepted(Parse parse) {
  try {
    return parse();
  } catch (const std::runtime_error&) {  // qm::InvalidNumber, vv::RunFailure, merged fields
    return false;
  }
}

TEST(StoredFuzzInputs, EveryOneIsRefused) {
  const std::map<std::string, Reader> readers = {
      {"gaussian_log", [](const std::string& f) { return accepted([&] { return qm::Gaussian().ParseLogFile(f); }); }},
      {"gaussian_fchk", [](const std::string& f) { return accepted([&] { return qm::Gaussian().ParseChkFile(f); }); }},
      {"orca_output", [](const std::string& f) { return accepted([&] { return qm::Orca().ParseLogFile(f); }); }},
      {"molekel", [](const std::string& f) { return accepted([&] { return qm::Orca().ParseChkFile(f); }); }},
      {"qchem_fchk", [](const std::string& f) { return accepted([&] { return qm::QChem().ParseChkFile(f); }); }},
      {"batch_list",
       [](const std::string& f) {
         return accepted([&] {
           vv::read_batch_list(f, {}, {}, false);
           return true;
         });
       }},
      {"adjustment_list",
       [](const std::string& f) {
         return accepted([&] {
           vv::read_adjustment_list(f, "HOMO", false);
           return true;
         });
       }},
  };
  int inputs = 0;
  for (const auto& [target, read] : readers) {
    for (const std::string& file : tavro_test::stored_fuzz_inputs(target)) {
      testing::internal::CaptureStdout();
      testing::internal::CaptureStderr();
      const bool ok = read(file);
      testing::internal::GetCapturedStderr();
      testing::internal::GetCapturedStdout();
      EXPECT_FALSE(ok) << file;
      ++inputs;
    }
  }
  EXPECT_GT(inputs, 0) << "no stored inputs found";
}

}  // namespace
