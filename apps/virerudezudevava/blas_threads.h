// Keeping the BLAS library's own threads out of the way of ours: OpenBLAS
// built on POSIX threads keeps a pool of workers that poll for work for a
// while (a tenth of a second) after the library starts and after every
// threaded call, and would compete with the batch loop's threads and with
// the threaded matrix product for the cores.
#pragma once

namespace vv {

// Sets the BLAS library's thread count to one and ends its idle workers for
// the lifetime of the object, then restores the count (the library starts
// its workers again when it needs them). Does nothing when the library
// offers no such control, and with OpenBLAS built on OpenMP, which runs
// single-threaded inside a parallel region by itself and whose thread count
// is OpenMP's own (setting it would shrink the batch loop).
class SingleThreadedBlas {
 public:
  SingleThreadedBlas();
  ~SingleThreadedBlas();
  SingleThreadedBlas(const SingleThreadedBlas&) = delete;
  SingleThreadedBlas& operator=(const SingleThreadedBlas&) = delete;

 private:
  int previous_ = 0;
};

// Ends the idle workers of OpenBLAS built on POSIX threads after its last
// threaded call of a phase; nothing otherwise, and nothing when called off
// the main thread. The caller makes sure that no other thread is inside the
// library at the time.
void stop_idle_blas_threads();

}  // namespace vv
