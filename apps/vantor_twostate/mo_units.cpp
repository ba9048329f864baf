/*
 * Connects the MO files of the two states to their units and later undoes it. When both names lead
 * to one file, the second unit reads a temporary copy, whose name in private_copy links the step
 * that makes it to release_mo_files. The input must have set mosrc before connect_mo_files runs,
 * as it decides between a binary and a text open.
 */
#include "mo_units.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "clib/leftover_removal.h"
#include "clib/tvutil_files.h"
#include "recio/recio.h"
#include "twostate/units.h"
#include "vantor/records.h"
#include "vantor/report.h"

namespace {

// Stays set when filling the copy fails, so that release_mo_files still removes the partial file.
std::string private_copy;

// Compares device and inode, so other spellings and links count as the same file. A name that stat
// cannot reach gives false, which leaves the refusal to the open that follows.
bool same_file(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

// A copy of `file` in the temporary directory; "" (errno set) when it
// cannot be made. The file is read as every input is (a regular file only).
std::string copy_to_temporary(const std::string& file) {
  std::string text;
  bool not_regular = false;
  if (!read_regular_file(file.c_str(), text, not_regular)) {
    if (not_regular) errno = EINVAL;
    return "";
  }
  const char* tmp = std::getenv("TMPDIR");
  // Listed before it is made: removed however the process ends.
  const int fd = clib::create_listed_unique(std::string(tmp && *tmp ? tmp : "/tmp") + "/vantor_twostate_", 0600,
                                            private_copy);
  if (fd < 0) return "";
  const std::string name = private_copy;
  std::FILE* out = ::fdopen(fd, "wb");
  bool ok = out && std::fwrite(text.data(), 1, text.size(), out) == text.size();
  // Saved before the close below, which may change errno; EIO stands in when no reason was
  // recorded, so a failure is not reported with error 0.
  const int err = errno;
  // fclose stands first in the condition so that it runs even after a short write; it also
  // flushes, so its own failure means an incomplete copy.
  if (out)
    ok = std::fclose(out) == 0 && ok;
  else
    ::close(fd);
  errno = ok ? 0 : (err ? err : EIO);
  return ok ? name : "";
}

[[noreturn]] void cannot_open(const char* state, const std::string& shown, const std::string& why) {
  vantor::fail_free(std::string("THE MO FILE OF THE ") + state + " STATE CANNOT BE OPENED: " + shown + " (" + why +
                    ")");
}

// `file` is what is opened and `shown` is the name the user gave; they differ only for the private
// copy.
void open_mo_file(int unit, const std::string& file, const std::string& shown, const char* state) {
  const recio::OpenStatus input = recio::OpenStatus::Input;
  const recio::OpenSpec spec =
      vantor::imolecule.mosrc == 2 ? recio::OpenSpec::binary(input) : recio::OpenSpec::text(input);
  if (recio::try_open(unit, file, spec) != recio::Iostat::Ok) cannot_open(state, shown, recio::last_reason());
  if (file != shown) twostate::show_unit_as(unit, shown);
}

}  // namespace

void connect_mo_files(const TwoStateSettings& s) {
  open_mo_file(twostate::kStateIUnit, s.mo_file1, s.mo_file1, "FIRST");
  if (!same_file(s.mo_file1, s.mo_file2)) {
    open_mo_file(twostate::kStateIIUnit, s.mo_file2, s.mo_file2, "SECOND");
    return;
  }
  const std::string copy = copy_to_temporary(s.mo_file2);
  if (copy.empty()) cannot_open("SECOND", s.mo_file2, std::string("its private copy: ") + std::strerror(errno));
  open_mo_file(twostate::kStateIIUnit, copy, s.mo_file2, "SECOND");
}

void release_mo_files() {
  for (const int unit : {twostate::kStateIUnit, twostate::kStateIIUnit}) {
    recio::try_close(unit);
    twostate::show_unit_as(unit, "");
  }
  // The file is removed before it leaves the leftover list, so a process that ends between the two
  // steps still has it listed.
  if (!private_copy.empty()) {
    std::remove(private_copy.c_str());
    clib::forget_leftover(private_copy.c_str());
  }
  private_copy.clear();
}
