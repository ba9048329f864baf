/*
 * User and system time come from one getrusage call, and NaN marks a failed one.
 */
#include "vantor/cputime.h"

#include <sys/resource.h>

#include <cmath>

#include "vantor/records.h"

namespace vantor {

void cputime() {
  double seconds = std::nan("");
  struct rusage ru;
  if (getrusage(RUSAGE_SELF, &ru) == 0) {
    const double t = double(ru.ru_utime.tv_sec) + double(ru.ru_stime.tv_sec) +
                     1e-6 * (double(ru.ru_utime.tv_usec) + double(ru.ru_stime.tv_usec));
    seconds = double(float(t));
  }
  const double floor = rmoleculed.cpumin;
  // NaN is tested explicitly because it compares false with the floor.
  rmoleculed.cputot = (std::isnan(seconds) || seconds < floor) ? floor : seconds;
}

}  // namespace vantor
