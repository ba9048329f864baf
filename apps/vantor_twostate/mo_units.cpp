#include "mo_units.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "recio/recio.h"
#include "twostate/units.h"
#include "vantor/records.h"
#include "vantor/report.h"

namespace {

std::string private_copy;

void remove_private_copy() {
  if (!private_copy.empty()) std::remove(private_copy.c_str());
}

bool same_file(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

// A copy of `file` in the temporary directory; "" when it cannot be made.
std::string copy_to_temporary(const std::string& file) {
  const char* tmp = std::getenv("TMPDIR");
  std::string name = std::string(tmp && *tmp ? tmp : "/tmp") + "/vantor_twostate_XXXXXX";
  const int fd = ::mkstemp(name.data());
  if (fd < 0) return "";
  private_copy = name;
  std::atexit(remove_private_copy);
  std::FILE* in = std::fopen(file.c_str(), "rb");
  std::FILE* out = ::fdopen(fd, "wb");
  bool ok = in && out;
  char buf[65536];
  std::size_t n = 0;
  while (ok && (n = std::fread(buf, 1, sizeof buf, in)) > 0) ok = std::fwrite(buf, 1, n, out) == n;
  ok = ok && !std::ferror(in);
  if (in) std::fclose(in);
  if (out) ok = std::fclose(out) == 0 && ok;
  else ::close(fd);
  return ok ? name : "";
}

void open_mo_file(int unit, const std::string& file, const std::string& shown, const char* state) {
  const bool binary = vantor::imolecule.mosrc == 2;
  const recio::OpenSpec spec =
      binary ? recio::OpenSpec::binary(recio::OpenStatus::Old) : recio::OpenSpec::text(recio::OpenStatus::Old);
  if (file.empty() || recio::try_open(unit, file, spec) != recio::Iostat::Ok)
    vantor::fail_free(std::string("THE MO FILE OF THE ") + state + " STATE CANNOT BE OPENED: " + shown);
}

void open_output(int unit, const std::string& file) {
  if (recio::try_open(unit, file, recio::OpenSpec::text(recio::OpenStatus::Replace)) != recio::Iostat::Ok)
    vantor::fail_free("ERROR TRYING TO OPEN THE FILE " + file);
}

}  // namespace

void connect_two_state_units(const TwoStateSettings& s) {
  open_mo_file(twostate::kStateIUnit, s.mo_file1, s.mo_file1, "FIRST");
  const std::string second = same_file(s.mo_file1, s.mo_file2) ? copy_to_temporary(s.mo_file2) : s.mo_file2;
  open_mo_file(twostate::kStateIIUnit, second, s.mo_file2, "SECOND");
  open_output(twostate::kListingUnit, s.listing);
  open_output(twostate::kAlphaOverlapUnit, s.alpha_overlap);
  open_output(twostate::kBetaOverlapUnit, s.beta_overlap);
}
