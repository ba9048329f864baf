/*
 * Constructs the reader, not verbose by default, and makes the voice through which its parsers
 * report on a file.
 */
#include "qm/qm_gaussian.h"

#include "qm/qm_voice.h"

namespace qm {

Gaussian::Gaussian() : Gaussian(false) {}

Gaussian::Gaussian(bool verbose) : _verbose(verbose) { setPackageName("gaussian"); }

Gaussian::~Gaussian() = default;

detail::Voice Gaussian::voice(const std::string& file) const {
  return detail::Voice(file, detail::Progress::kWhenVerbose, _verbose);
}

}  // namespace qm
