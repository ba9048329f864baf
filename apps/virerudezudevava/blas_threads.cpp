#include "blas_threads.h"

// OpenBLAS's controls; weak, so that other BLAS libraries link as well.
extern "C" {
void openblas_set_num_threads(int) __attribute__((weak));
int openblas_get_num_threads(void) __attribute__((weak));
}

namespace vv {

SingleThreadedBlas::SingleThreadedBlas() {
  if (openblas_get_num_threads) previous_ = openblas_get_num_threads();
  if (openblas_set_num_threads) openblas_set_num_threads(1);
}

SingleThreadedBlas::~SingleThreadedBlas() {
  if (openblas_set_num_threads && previous_ > 0) openblas_set_num_threads(previous_);
}

}  // namespace vv
