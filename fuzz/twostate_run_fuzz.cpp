// The whole run of vantor_twostate on arbitrary MO bytes, through the
// program's own edge (run_to_status) and output units, in the target's
// private folder: Vantor's steps over water, the MO files of both states,
// the listing and the two overlap tables (twostate_run_input.h says how the
// first byte chooses the run). Before each run the results hold a text of
// their own. A finding is a status other than 0 or 1, a completed run whose
// results are not all replaced, a refused run that changed any result, and
// a temporary file, private copy or scratch file left behind either way.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "command_line.h"
#include "exit_status.h"
#include "recio/recio.h"
#include "twostate_run_input.h"
#include "vantor/fileio.h"
#include "vantor_run.h"

namespace {

const char* const kTemporaryFolder = "tmp";

bool exists(const char* name) {
  struct stat st {};
  return ::stat(name, &st) == 0;
}

// The folders of this target inside the private folder, which removes only
// its own files when the process ends.
void remove_folders() {
  for (const char* folder : {twostate_run_input::kResultFolder, kTemporaryFolder}) {
    for (const std::string& n : tavro_fuzz::names_in(folder)) std::remove((std::string(folder) + "/" + n).c_str());
    ::rmdir(folder);
  }
}

void require_nothing_left() {
  for (const char* folder : {".", twostate_run_input::kResultFolder})
    for (const std::string& n : tavro_fuzz::names_in(folder))
      if (n[0] == '.') tavro_fuzz::finding(std::string("a temporary file left: ") + folder + "/" + n);
  if (!tavro_fuzz::names_in(kTemporaryFolder).empty()) tavro_fuzz::finding("the private copy of an MO file left");
  for (const char* scratch : {"ioso.scr", "iomom.scr", "iopm.scr"})
    if (exists(scratch)) tavro_fuzz::finding(std::string("a scratch file left: ") + scratch);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tavro_fuzz::vantor_setup();
  tavro_fuzz::write_text(twostate_run_input::kBasis, vantor::kBasisFile);
  ::mkdir(twostate_run_input::kResultFolder, 0700);
  ::mkdir(kTemporaryFolder, 0700);
  std::atexit(remove_folders);
  ::setenv("TMPDIR", kTemporaryFolder, 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const twostate_run_input::Run run = twostate_run_input::decode(data, size);
  tavro_fuzz::write_text(run.input, vantor::kInputFile);
  tavro_fuzz::as_file(data + 1, size - 1, run.mo_file1.c_str());
  tavro_fuzz::as_file(data + 1, size - 1, run.mo_file2.c_str());
  for (const std::string& r : run.results) tavro_fuzz::write_text(twostate_run_input::earlier_result(r), r.c_str());

  TwoStateSettings settings;
  std::string message;
  if (!parse_command_line(run.args, settings, message)) tavro_fuzz::finding("the command line is refused: " + message);
  const int status = run_to_status(settings);
  recio::close_all();

  if (status != 0 && status != 1) tavro_fuzz::finding("exit status " + std::to_string(status));
  for (const std::string& r : run.results) {
    const std::string text = tavro_fuzz::read_back(r.c_str());
    if (status == 1 && text != twostate_run_input::earlier_result(r))
      tavro_fuzz::finding("a refused run changed " + r);
    if (status == 0 && (text.empty() || text == twostate_run_input::earlier_result(r)))
      tavro_fuzz::finding("a completed run did not replace " + r);
  }
  require_nothing_left();
  return 0;
}
