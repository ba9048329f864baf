/*
 * Keeps a list of the result files being written, each tied to its logical unit. Opening adds an
 * entry, closing hands the finished file to hold_result, and a stop in between reaches
 * discard_result_units through discard_results.
 */
#include "vantor/result_units.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "clib/replaced_file.h"
#include "recio/recio.h"
#include "vantor/matrix_files.h"
#include "vantor/report.h"

namespace vantor {
namespace {

// The unit writes through its own duplicate of the file's descriptor, so
// neither outlives the other's stream, however the process ends.
struct ResultUnit {
  int unit;
  std::unique_ptr<clib::ReplacedFile> file;
};

std::vector<ResultUnit>& open_units() {
  static std::vector<ResultUnit> units;
  return units;
}

[[noreturn]] void cannot_write(const std::string& name, const std::string& why) {
  fail(" ERROR TRYING TO WRITE IN THE FILE " + name + ": " + why);
}

}  // namespace

void open_result_unit(int unit, const std::string& name) {
  auto& units = open_units();
  // Listed before it is opened, so that a fail below finds the entry and discards it.
  units.push_back({unit, std::make_unique<clib::ReplacedFile>(name)});
  clib::ReplacedFile& file = *units.back().file;
  if (!file.open()) fail(" ERROR TRYING TO OPEN THE FILE " + name + ": " + std::strerror(errno));
  if (recio::try_open_descriptor(unit, file.descriptor(), name, recio::OpenSpec::text()) != recio::Iostat::Ok)
    fail(" ERROR TRYING TO OPEN THE FILE " + name + ": " + recio::last_reason());
}

void close_result_unit(int unit) {
  auto& units = open_units();
  for (auto it = units.begin(); it != units.end(); ++it) {
    if (it->unit != unit) continue;
    const std::string name = it->file->target();
    // The unit closes first, so its buffered records reach the file before that is completed. On
    // failure the entry is still listed for the discard.
    if (recio::try_close(unit) != recio::Iostat::Ok) cannot_write(name, recio::last_reason());
    if (!it->file->close()) cannot_write(name, std::strerror(errno));
    // Taken out before the erase, which would otherwise destroy the file with its entry.
    std::unique_ptr<clib::ReplacedFile> done = std::move(it->file);
    units.erase(it);
    hold_result(std::move(done));
    return;
  }
}

void discard_result_units() {
  auto& units = open_units();
  // A failed close is ignored, since fail would lead back into this function.
  for (const ResultUnit& r : units) recio::try_close(r.unit);
  units.clear();
}

}  // namespace vantor
