/*
 * Remembers whether the variable existed as well as its value, so that a variable set to empty is
 * restored as empty, not removed.
 */
#include "scoped_env.h"

#include <cstdlib>

namespace tavro_test {

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
  const char* old = std::getenv(name);
  had_ = old != nullptr;
  if (had_) old_ = old;
  if (value)
    setenv(name, value, 1);
  else
    unsetenv(name);
}

ScopedEnv::~ScopedEnv() {
  if (had_)
    setenv(name_.c_str(), old_.c_str(), 1);
  else
    unsetenv(name_.c_str());
}

}  // namespace tavro_test
