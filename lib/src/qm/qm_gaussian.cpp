#include "qm/qm_gaussian.h"

namespace qm {

Gaussian::Gaussian() : Gaussian(false) {}

Gaussian::Gaussian(bool verbose) : _verbose(verbose) { setPackageName("gaussian"); }

Gaussian::~Gaussian() = default;

}  // namespace qm
