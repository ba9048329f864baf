#include "result_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "twostate/units.h"
#include "vantor/fileio.h"
#include "vantor/moment_integrals.h"
#include "vantor/overlap_integrals.h"
#include "vantor/records.h"
#include "vantor/report.h"
#include "vantor/result_units.h"

namespace {

struct NamedFile {
  std::string file;
  std::string role;
};

// Where a name leads: the file itself when it exists, else the folder it
// would be made in (links resolved) and the name there; two names of one
// place are one file, whatever the spelling ("x", "./x", a hard link).
std::string place_of(const std::string& name) {
  struct stat st {};
  if (::stat(name.c_str(), &st) == 0) return "@" + std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
  const std::size_t slash = name.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : name.substr(0, slash == 0 ? 1 : slash);
  char* real = ::realpath(folder.c_str(), nullptr);
  std::string place = (real ? std::string(real) : folder) + "/" + name.substr(slash == std::string::npos ? 0 : slash + 1);
  std::free(real);
  return place;
}

std::vector<NamedFile> other_files_of_the_run(const TwoStateSettings& s) {
  std::vector<NamedFile> files = {
      {s.mo_file1, "THE MO FILE OF THE FIRST STATE"},
      {s.mo_file2, "THE MO FILE OF THE SECOND STATE"},
      {vantor::kInputFile, "THE INPUT FILE"},
      {vantor::kBasisFile, "THE BASIS FILE"},
      {vantor::kReportFile, "THE REPORT"},
      {vantor::kSointFile, "THE INTEGRAL TABLE"},
      {vantor::kOverlapFile, "THE OVERLAP MATRIX FILE"},
      {vantor::kDipoleFile, "THE MOMENT MATRIX FILE"},
  };
  for (int unit = 11; unit <= 13; ++unit)
    files.push_back({std::string(twostate::word(vantor::cfileio.fname(unit).str())), "A SCRATCH FILE"});
  return files;
}

[[noreturn]] void refuse(const std::string& target, const std::string& why) {
  vantor::fail_free("ERROR TRYING TO OPEN THE FILE " + target + ": " + why);
}

void open_result(int unit, const std::string& target, const std::vector<NamedFile>& others) {
  if (target.empty()) refuse("''", "NO FILE NAME GIVEN");
  const std::string place = place_of(target);
  for (const NamedFile& f : others)
    if (!f.file.empty() && place_of(f.file) == place) refuse(target, "IT IS ALSO " + f.role);
  // What a plain create would refuse is refused before any work; a device
  // or pipe in its place would be replaced by the rename, not written.
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) refuse(target, "NOT A REGULAR FILE");
    if (::access(target.c_str(), W_OK) != 0) refuse(target, std::strerror(errno));
  }
  vantor::open_result_unit(unit, target);
}

}  // namespace

void open_result_files(const TwoStateSettings& s) {
  std::vector<NamedFile> others = other_files_of_the_run(s);
  const NamedFile wanted[] = {{s.listing, "THE MO LISTING"},
                              {s.alpha_overlap, "THE ALPHA OVERLAP TABLE"},
                              {s.beta_overlap, "THE BETA OVERLAP TABLE"}};
  const int units[] = {twostate::kListingUnit, twostate::kAlphaOverlapUnit, twostate::kBetaOverlapUnit};
  for (int k = 0; k < 3; ++k) {
    open_result(units[k], wanted[k].file, others);
    others.push_back(wanted[k]);
  }
}
