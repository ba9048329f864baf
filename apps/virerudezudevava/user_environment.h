// The environment as the user gave it. The program supplies defaults for a
// few runtime settings through its own getenv (runtime_defaults.cpp); code
// that must tell the user's settings from those defaults looks here.
#pragma once

#include <cstring>

extern "C" char** environ;

namespace vv {

// The value of `name` in the process environment, or null.
inline char* user_environment(const char* name) {
  const std::size_t length = std::strlen(name);
  for (char** e = environ; e && *e; ++e)
    if (std::strncmp(*e, name, length) == 0 && (*e)[length] == '=') return *e + length + 1;
  return nullptr;
}

// Whether the user set `name` to something (an empty value counts as unset).
inline bool user_set(const char* name) {
  const char* value = user_environment(name);
  return value && *value;
}

}  // namespace vv
