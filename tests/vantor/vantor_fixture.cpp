#include "vantor_fixture.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "scoped_env.h"

#include "recio/recio.h"
#include "vantor/basis_tables.h"
#include "vantor/initialize.h"
#include "vantor/math_tables.h"

namespace vantor_test {

RunDir::RunDir(const char* input, const char* basis) {
  if (input) tavro_test::write_file(dir_.file("vantor.inp"), input);
  if (basis) tavro_test::write_file(dir_.file("vantor_basis"), basis);
}

tavro_test::RunResult RunDir::run() const { return tavro_test::run_program(VANTOR_PROGRAM, {}, dir_.path()); }

std::string RunDir::report() const { return mask_dates(tavro_test::read_file(dir_.file("vantor.out"))); }

InProcess::InProcess(const std::string& input, const std::string& basis) {
  tavro_test::write_file(dir_.file("vantor.inp"), input);
  tavro_test::write_file(dir_.file("vantor_basis"), basis);
  recio::open(1, dir_.file("vantor.inp"), recio::OpenSpec::text(recio::OpenStatus::Old));
  recio::open(2, dir_.file("vantor_basis"), recio::OpenSpec::text(recio::OpenStatus::Old));
  recio::open(3, dir_.file("vantor.out"), recio::OpenSpec::text(recio::OpenStatus::Replace));
  vantor::initialize();
  vantor::pointer();
  vantor::mathcon();
}

InProcess::~InProcess() {
  for (int unit : {1, 2, 3}) recio::close(unit);
}

std::string InProcess::report() const {
  recio::flush(3);
  return mask_dates(tavro_test::read_file(dir_.file("vantor.out")));
}

std::string mask_dates(const std::string& report) {
  static const std::regex date(R"(^ \*\*\*[ 0-9]{3} [A-Z][a-z]{2}[ 0-9]{5} - \d\d:\d\d:\d\d \*\*\*$)");
  std::istringstream in(report);
  std::string out, line;
  while (std::getline(in, line)) out += (std::regex_match(line, date) ? std::string("<date>") : line) + "\n";
  return out;
}

std::string mask_timings(const std::string& report) {
  static const std::regex seconds(R"([0-9]+\.[0-9]+ SEC\.)");
  return std::regex_replace(mask_dates(report), seconds, "<seconds> SEC.");
}

std::vector<std::string> outputs_on_threads(const std::string& program, const std::vector<std::string>& args,
                                            const std::vector<std::pair<std::string, std::string>>& inputs,
                                            const std::vector<std::string>& outputs, int threads) {
  tavro_test::TempDir dir;
  for (const auto& [name, text] : inputs) tavro_test::write_file(dir.file(name), text);
  tavro_test::ScopedEnv team("OMP_NUM_THREADS", std::to_string(threads));
  const tavro_test::RunResult r = tavro_test::run_program(program, args, dir.path());
  EXPECT_TRUE(r.exited && r.status == 0) << threads << " threads: " << r.err;
  std::vector<std::string> texts;
  for (const std::string& name : outputs) {
    const std::string text = tavro_test::read_file(dir.file(name));
    EXPECT_FALSE(text.empty()) << name;
    texts.push_back(name == "vantor.out" ? mask_timings(text) : text);
  }
  return texts;
}

std::string data_file(const std::string& name) {
  return tavro_test::read_file(std::string(TAVRO_TEST_DATA_DIR) + "/vantor/" + name);
}

std::string lines_from(const std::string& report, const std::string& first, int count) {
  std::istringstream in(report);
  std::string out, line;
  bool on = false;
  while (std::getline(in, line) && count > 0) {
    if (!on && line == first) on = true;
    if (on) {
      out += line + "\n";
      --count;
    }
  }
  return out;
}

}  // namespace vantor_test
