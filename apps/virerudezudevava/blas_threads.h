// Keeping the BLAS library from starting threads of its own while the batch
// loop already runs one calculation per core.
#pragma once

namespace vv {

// Sets the BLAS library's thread count to one for the lifetime of the
// object and restores it afterwards. Does nothing when the library offers
// no such control.
class SingleThreadedBlas {
 public:
  SingleThreadedBlas();
  ~SingleThreadedBlas();
  SingleThreadedBlas(const SingleThreadedBlas&) = delete;
  SingleThreadedBlas& operator=(const SingleThreadedBlas&) = delete;

 private:
  int previous_ = 0;
};

}  // namespace vv
