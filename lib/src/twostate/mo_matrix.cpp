/*
 * Allocates zeroed matrices and vectors, turning the two exceptions a failed vector allocation can
 * raise into a stop under the caller's name.
 */
#include "twostate/mo_matrix.h"

#include <new>
#include <stdexcept>
#include <string>

#include "vantor/report.h"

namespace twostate {
namespace {

[[noreturn]] void allocation_failed(std::string_view who) {
  vantor::fail_free(std::string(who) + (who.empty() ? "" : ": ") + "ALLOCATION FAILED");
}

}  // namespace

MoMatrix make_matrix(int n, std::string_view who) {
  try {
    return MoMatrix(n);
  } catch (const std::bad_alloc&) {
    allocation_failed(who);
  } catch (const std::length_error&) {
    allocation_failed(who);
  }
}

std::vector<double> make_vector(int n, std::string_view who) {
  try {
    return std::vector<double>(std::size_t(n), 0.0);
  } catch (const std::bad_alloc&) {
    allocation_failed(who);
  } catch (const std::length_error&) {
    // A count beyond what a vector can ever hold, such as a negative n converted to std::size_t,
    // arrives here and not as bad_alloc.
    allocation_failed(who);
  }
}

}  // namespace twostate
