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

// For the LU inversion of one calculation off the batch loop: OpenBLAS's
// threaded factorisation waits for all of its workers at every step, so one
// core taken by another process stalls the whole team (at n = 500, 84 ms on
// 4 threads on a loaded node against 6.5 ms on one). Below n = 768 the
// library runs on one thread (the gain is a few milliseconds at best); from
// there on on the idle cores but one, at most half of all cores
// (idle_cores()), unless
// the user set its thread count in the environment. Restores the count
// afterwards. Nothing for OpenBLAS on OpenMP (its count is OpenMP's own) or
// other libraries.
class LuBlasThreads {
 public:
  explicit LuBlasThreads(int n);
  ~LuBlasThreads();
  LuBlasThreads(const LuBlasThreads&) = delete;
  LuBlasThreads& operator=(const LuBlasThreads&) = delete;

 private:
  int previous_ = 0;
};

// Ends the idle workers of OpenBLAS built on POSIX threads after its last
// threaded call of a phase; nothing otherwise, and nothing when called off
// the main thread. The caller makes sure that no other thread is inside the
// library at the time.
void stop_idle_blas_threads();

}  // namespace vv
