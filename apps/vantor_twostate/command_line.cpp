/*
 * Turns the argument words into a filled TwoStateSettings in one pass from left to right, then
 * checks what only the end can tell: that both multiplicities were given and that exactly two
 * words were file names. An option either sets a flag or takes the word after it, through two
 * small lambdas that share the loop's index. The first fault ends the parse with false and a
 * message; the settings may be partly filled by then, so they are to be used only after true.
 */
#include "command_line.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

const char* const kTwoStateUsage =
    "usage: vantor_twostate --mult1 M1 --mult2 M2 [--charge Q] [--alpha-major1] [--alpha-major2]\n"
    "                       [--isdisc 0|2] [--listing FILE] [--alpha-overlap FILE] [--beta-overlap FILE]\n"
    "                       MOFILE1 MOFILE2\n"
    "Runs Vantor on vantor.inp and vantor_basis in the working directory, then the two-state\n"
    "steps on the MOs of state I (MOFILE1) and state II (MOFILE2).\n"
    "  --mult1, --mult2    multiplicities 2S+1 of states I and II (required)\n"
    "  --charge            molecular charge (default 0)\n"
    "  --alpha-major1/2    the alpha set of state I/II takes the larger electron count\n"
    "  --isdisc            discoincidence selector: 0 (default) or 2\n"
    "  --listing           MO listing (default vantor_mos.lst)\n"
    "  --alpha-overlap     alpha two-state overlap table (default vantor_alpha.ovl)\n"
    "  --beta-overlap      beta two-state overlap table (default vantor_beta.ovl)\n";

namespace {

// The whole text must be one decimal int, and v is written only on success. "12x" fails because
// strtol stops at the x, and "3000000000" fails either in strtol or at the INT_MAX test, depending
// on the width of long.
bool to_int(const std::string& text, int& v) {
  if (text.empty()) return false;
  // strtol sets errno on overflow but does not clear it on success, so a value left from an
  // earlier call would read as a failure.
  errno = 0;
  char* end = nullptr;
  const long x = std::strtol(text.c_str(), &end, 10);
  if (*end != '\0' || errno != 0 || x < INT_MIN || x > INT_MAX) return false;
  v = int(x);
  return true;
}

}  // namespace

bool parse_command_line(const std::vector<std::string>& args, TwoStateSettings& s, std::string& message) {
  std::vector<std::string> files;
  // Flags of their own, since a given multiplicity of 0 could not be told from the default 0.
  bool have1 = false, have2 = false;
  for (std::size_t k = 0; k < args.size(); ++k) {
    const std::string& a = args[k];
    // Moves k on, so the loop does not meet the value again as an option or file; a stays bound to
    // the option's word for the messages. The value is taken even with a leading dash, so
    // "--charge -1" gives -1.
    const auto value = [&](std::string& out) {
      if (k + 1 >= args.size()) {
        message = "option " + a + " needs a value";
        return false;
      }
      out = args[++k];
      return true;
    };
    const auto integer = [&](int& out) {
      std::string v;
      if (!value(v)) return false;
      if (!to_int(v, out)) {
        message = "option " + a + ": '" + v + "' is not an integer";
        return false;
      }
      return true;
    };
    if (a == "--mult1") {
      if (!integer(s.mult1)) return false;
      have1 = true;
    } else if (a == "--mult2") {
      if (!integer(s.mult2)) return false;
      have2 = true;
    } else if (a == "--charge") {
      if (!integer(s.charge)) return false;
    } else if (a == "--isdisc") {
      if (!integer(s.isdisc)) return false;
      if (s.isdisc != 0 && s.isdisc != 2) {
        message = "option --isdisc: the selector is 0 or 2, not " + std::to_string(s.isdisc);
        return false;
      }
    } else if (a == "--alpha-major1") {
      s.lamaj1 = true;
    } else if (a == "--alpha-major2") {
      s.lamaj2 = true;
    } else if (a == "--listing") {
      if (!value(s.listing)) return false;
    } else if (a == "--alpha-overlap") {
      if (!value(s.alpha_overlap)) return false;
    } else if (a == "--beta-overlap") {
      // A lone "-" is too short to be an option and counts as a file name.
      if (!value(s.beta_overlap)) return false;
    } else if (a.size() > 1 && a[0] == '-') {
      message = "unknown option " + a;
      return false;
    } else {
      files.push_back(a);
    }
  }
  if (!have1 || !have2) {
    message = "both multiplicities (--mult1, --mult2) are required";
    return false;
  }
  if (files.size() != 2) {
    message = "two MO files are required, " + std::to_string(files.size()) + " given";
    return false;
  }
  s.mo_file1 = files[0];
  s.mo_file2 = files[1];
  return true;
}
