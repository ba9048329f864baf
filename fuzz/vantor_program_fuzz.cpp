// The whole Vantor run on arbitrary bytes, in the target's private folder,
// with whatever a hostile or careless folder may hold at the program's
// fixed names. The first byte chooses the folder (below); the rest is
// "vantor.inp" up to the first NUL byte and "vantor_basis" after it (one s
// shell for every element when there is no NUL). Before each run the
// matrix files hold a text of their own.
//
// A finding is a stop other than the program's own (status 1) or an end of
// file where a record is required (status 2); a file written through a
// link, or a stale scratch file written into; a refused run that changed a
// matrix file; a completed run that left a matrix file it wrote unreplaced;
// and a temporary or scratch file left behind either way. A FIFO the
// program opened would hold the run past the fuzzer's timeout.
//
// First byte: bits 0-1 what stands at a scratch name (nothing, a stale
// file that is also reachable as "kept", a link to "precious", a FIFO);
// bits 2-3 which name (ioso.scr, iomom.scr, iopm.scr, all three); bits 4-5
// an input that is no file (none, vantor.inp a FIFO, vantor_basis a link to
// /dev/zero, vantor.inp a folder); bit 6 a folder at vantor_dipole.dat;
// bit 7 a link to "precious" at vantor_overlap.dat.
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "vantor/fileio.h"
#include "vantor/ioscr.h"
#include "vantor/main_sequence.h"
#include "vantor/matrix_files.h"
#include "vantor/moment_integrals.h"
#include "vantor/overlap_integrals.h"
#include "vantor/records.h"
#include "vantor/writout.h"
#include "vantor_run.h"

namespace {

using tavro_fuzz::names_in;
using tavro_fuzz::read_back;
using tavro_fuzz::write_text;

const char* const kScratch[] = {"ioso.scr", "iomom.scr", "iopm.scr"};
const char* const kPrecious = "precious";
const char* const kKept = "kept";
const std::string kPreciousText = "not to be written through a link\n";
const std::string kKeptText = "a stale scratch file, also reachable as kept\n";
const std::string kEarlierOverlap = "earlier overlap\n";
const std::string kEarlierDipole = "earlier dipole\n";

// Integrals only for bases this small: the fuzzer's time goes to the paths,
// not to the recurrences.
constexpr int kMaxAos = 64;

// Everything of the last run goes: files, links, FIFOs, folders.
void clear_folder() {
  for (const std::string& n : names_in("."))
    if (::unlink(n.c_str()) != 0) ::rmdir(n.c_str());
}

// The kind of what stands at a name, links not followed; 0 for nothing.
mode_t kind_at(const char* name) {
  struct stat st {};
  return ::lstat(name, &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

bool regular(const char* name) { return kind_at(name) == S_IFREG; }

void place_hazards(unsigned layout) {
  const unsigned what = layout & 3, where = (layout >> 2) & 3;
  if (what == 1) write_text(kKeptText, kKept);
  for (int k = 0; k < 3; ++k) {
    if (where != 3 && where != unsigned(k)) continue;
    if (what == 1) ::link(kKept, kScratch[k]);
    if (what == 2) ::symlink(kPrecious, kScratch[k]);
    if (what == 3) ::mkfifo(kScratch[k], 0600);
  }
  switch ((layout >> 4) & 3) {
    case 1:
      ::unlink(vantor::kInputFile);
      ::mkfifo(vantor::kInputFile, 0600);
      break;
    case 2:
      ::unlink(vantor::kBasisFile);
      ::symlink("/dev/zero", vantor::kBasisFile);
      break;
    case 3:
      ::unlink(vantor::kInputFile);
      ::mkdir(vantor::kInputFile, 0700);
      break;
    default:
      break;
  }
  if (layout & 0x40) {
    ::unlink(vantor::kDipoleFile);
    ::mkdir(vantor::kDipoleFile, 0700);
  }
  if (layout & 0x80) {
    ::unlink(vantor::kOverlapFile);
    ::symlink(kPrecious, vantor::kOverlapFile);
  }
}

void check_folder(unsigned layout, bool completed, bool wrote_dipole) {
  if (read_back(kPrecious) != kPreciousText) tavro_fuzz::finding("a file written through a link");
  if ((layout & 3) == 1 && read_back(kKept) != kKeptText) tavro_fuzz::finding("a stale scratch file written into");
  for (const std::string& n : names_in("."))
    if (n[0] == '.') tavro_fuzz::finding("a temporary file left: " + n);
  // Scratch names: what was placed there stays (a stale file may go), and
  // the run leaves no scratch file of its own.
  const unsigned what = layout & 3, where = (layout >> 2) & 3;
  for (int k = 0; k < 3; ++k) {
    const bool placed = what != 0 && (where == 3 || where == unsigned(k));
    const mode_t kind = kind_at(kScratch[k]);
    if (!placed && kind != 0) tavro_fuzz::finding(std::string("a scratch file left: ") + kScratch[k]);
    if (placed && what == 2 && kind != S_IFLNK) tavro_fuzz::finding(std::string("a link removed: ") + kScratch[k]);
    if (placed && what == 3 && kind != S_IFIFO) tavro_fuzz::finding(std::string("a FIFO removed: ") + kScratch[k]);
  }
  const bool overlap_earlier = !(layout & 0x80), dipole_earlier = !(layout & 0x40);
  if (!completed) {
    if (overlap_earlier && read_back(vantor::kOverlapFile) != kEarlierOverlap)
      tavro_fuzz::finding("a refused run changed the overlap file");
    if (!overlap_earlier && kind_at(vantor::kOverlapFile) != S_IFLNK)
      tavro_fuzz::finding("a refused run replaced the link at the overlap file");
    if (dipole_earlier && read_back(vantor::kDipoleFile) != kEarlierDipole)
      tavro_fuzz::finding("a refused run changed the dipole file");
    return;
  }
  if (!regular(vantor::kOverlapFile) || read_back(vantor::kOverlapFile).rfind("     AO_overlap\n", 0) != 0)
    tavro_fuzz::finding("a completed run did not put the overlap file in place");
  if (wrote_dipole && (!regular(vantor::kDipoleFile) || read_back(vantor::kDipoleFile).rfind("DIM=1\n", 0) != 0))
    tavro_fuzz::finding("a completed run did not put the dipole file in place");
  if (!wrote_dipole && dipole_earlier && read_back(vantor::kDipoleFile) != kEarlierDipole)
    tavro_fuzz::finding("a run without moments changed the dipole file");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tavro_fuzz::vantor_setup();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vantor;
  if (size == 0) return 0;
  const unsigned layout = data[0];
  const char* text = reinterpret_cast<const char*>(data + 1);
  const std::size_t rest = size - 1;
  const void* nul = std::memchr(text, '\0', rest);
  const std::size_t input_size = nul ? std::size_t(static_cast<const char*>(nul) - text) : rest;

  clear_folder();
  write_text(std::string(text, input_size), kInputFile);
  write_text(nul ? std::string(text + input_size + 1, rest - input_size - 1) : tavro_fuzz::kEveryElementBasis,
             kBasisFile);
  write_text(kPreciousText, kPrecious);
  write_text(kEarlierOverlap, kOverlapFile);
  write_text(kEarlierDipole, kDipoleFile);
  place_hazards(layout);

  bool small = false;
  bool completed = tavro_fuzz::vantor_steps([&] {
    start_run();
    read_input();
    small = imoleculed.nao <= kMaxAos;
    if (!small) return;
    derive_basis_tables();
    writout();
    normalise_basis();
    one_electron_integrals();
    end_run();
  });
  if (!completed) {
    // What a stop in this process leaves for the next run, as the end of
    // the process would remove it.
    remove_scratch_files();
    discard_results();
  }
  if (completed && !small) {
    // Too large to integrate here: the run ends without its matrix files.
    tavro_fuzz::vantor_steps([] { end_run(); });
    completed = false;
  }
  check_folder(layout, completed, imoleculed.mord > 0);
  return 0;
}
